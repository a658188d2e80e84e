#include "TFormKkjblr.h"

#include "widgets/EntryKeys.h"

#include "EmployeeFields.h"

#include "datastore/AppContext.h"
#include "datastore/Prompt.h"
#include "timework/WorkEntry.h"
#include "widgets/LookupEdit.h"

#include <QApplication>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFormKkjblr::TFormKkjblr(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FormKkjblr"));
    setWindowTitle(QStringLiteral("扣款加班录入"));
    auto *grid = new QGridLayout;
    fields = new EmployeeFields(this, grid, 0);
    amount = new QLineEdit(this);
    amount->setObjectName(QStringLiteral("EditJe"));
    date = new QDateEdit(QDate::currentDate(), this);
    date->setObjectName(QStringLiteral("DateGzrq"));
    date->setCalendarPopup(true);
    date->setDisplayFormat(QStringLiteral("yyyy年M月d日"));
    remark = new QPlainTextEdit(this);
    remark->setObjectName(QStringLiteral("EditBz"));
    remark->setMaximumHeight(70);
    int row = 3;
    for (auto [label, w] : {std::pair<QString, QWidget *>{QStringLiteral("金额"), amount}, {QStringLiteral("工作日期"), date},
                            {QStringLiteral("备注"), remark}}) {
        auto *l = new QLabel(label, this);
        l->setBuddy(w);
        grid->addWidget(l, row, 0);
        grid->addWidget(w, row, 1, 1, 3);
        ++row;
    }
    grid->addWidget(new QLabel(QStringLiteral("*提示：扣款请录入负值。"), this), row, 1, 1, 3);
    auto *save = new QPushButton(QStringLiteral("保存&S"), this);
    save->setObjectName(QStringLiteral("BtnSave"));
    save->setAutoDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("放弃&C"), this);
    cancel->setObjectName(QStringLiteral("BtnCancel"));
    auto *back = new QPushButton(QStringLiteral("返回&X"), this);
    back->setObjectName(QStringLiteral("BtnClose"));
    connect(save, &QPushButton::clicked, this, &TFormKkjblr::BtnSaveClick);
    connect(cancel, &QPushButton::clicked, this, &TFormKkjblr::BtnCancelClick);
    connect(back, &QPushButton::clicked, this, &QWidget::close);
    status = new QLabel(this);
    status->setObjectName(QStringLiteral("StatusPanel1"));
    auto *keys = new EntryKeys(this);
    keys->watch({fields->employee->lineEdit(), fields->workshop->lineEdit(), date});
    keys->numbersOnly(amount, true); // deductions are typed negative
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    buttons->addWidget(back);
    auto *l = new QVBoxLayout(this);
    l->addLayout(grid);
    l->addLayout(buttons);
    l->addWidget(status);
    resize(640, 380);
}

void TFormKkjblr::BtnSaveClick()
{
    status->clear();
    const WorkEntry::Result r = WorkEntry::saveDeduction(fields->serialNumber(), fields->workshop->text().trimmed(), date->date(),
                                                         amount->text(), remark->toPlainText(), Globals().operatorName);
    if (!r.saved) {
        Ui::prompt().message(r.message);
        if (r.focus == WorkEntry::Field::Amount)
            amount->setFocus();
        else if (r.focus == WorkEntry::Field::Employee)
            fields->employee->setFocus();
        else if (r.focus == WorkEntry::Field::Workshop)
            fields->workshop->setFocus();
        return;
    }
    status->setText(QStringLiteral("保存成功!"));
    BtnCancelClick();
}

void TFormKkjblr::BtnCancelClick()
{
    // Workshop and date stay.
    fields->clearEmployee();
    remark->clear();
    amount->clear();
    fields->employee->setFocus();
}

