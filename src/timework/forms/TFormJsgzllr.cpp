#include "TFormJsgzllr.h"

#include "widgets/EntryKeys.h"

#include "EmployeeFields.h"
#include "TFormJsgzlxg.h"

#include "datastore/AppContext.h"
#include "datastore/Prompt.h"
#include "timework/WorkEntry.h"
#include "widgets/LookupEdit.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFormJsgzllr::TFormJsgzllr(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FormJsgzllr"));
    setWindowTitle(QStringLiteral("计时工作量录入"));
    auto *grid = new QGridLayout;
    fields = new EmployeeFields(this, grid, 0);
    date = new QDateTimeEdit(QDateTime::currentDateTime(), this);
    date->setObjectName(QStringLiteral("DateGzrq"));
    date->setCalendarPopup(true);
    date->setDisplayFormat(QStringLiteral("yyyy年M月d日 HH:mm"));
    hours = new QLineEdit(this);
    hours->setObjectName(QStringLiteral("EditGzsj"));
    wage = new QLineEdit(this);
    wage->setObjectName(QStringLiteral("EditXsgz"));
    amount = new QLineEdit(this);
    amount->setObjectName(QStringLiteral("EditJe"));
    amount->setReadOnly(true);
    amount->setFocusPolicy(Qt::NoFocus);
    remark = new QLineEdit(this);
    remark->setObjectName(QStringLiteral("EditBz"));
    remark->setMaxLength(50);
    int row = 3;
    for (auto [label, w] : {std::pair<QString, QWidget *>{QStringLiteral("工作日期"), date},
                            {QStringLiteral("工作时间(小时)"), hours}, {QStringLiteral("每小时工资"), wage},
                            {QStringLiteral("金额"), amount}, {QStringLiteral("备注："), remark}}) {
        auto *l = new QLabel(label, this);
        l->setBuddy(w);
        grid->addWidget(l, row, 0);
        grid->addWidget(w, row, 1);
        ++row;
    }
    save = new QPushButton(QStringLiteral("保存&S"), this);
    save->setObjectName(QStringLiteral("BtnSave"));
    save->setAutoDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("放弃&C"), this);
    cancel->setObjectName(QStringLiteral("BtnCancel"));
    auto *back = new QPushButton(QStringLiteral("返回&X"), this);
    back->setObjectName(QStringLiteral("BtnClose"));
    auto *browse = new QPushButton(QStringLiteral("当日录入浏览&L"), this);
    browse->setObjectName(QStringLiteral("BtnBrowse"));
    connect(save, &QPushButton::clicked, this, &TFormJsgzllr::BtnSaveClick);
    connect(cancel, &QPushButton::clicked, this, &TFormJsgzllr::BtnCancelClick);
    connect(back, &QPushButton::clicked, this, &QWidget::close);
    connect(browse, &QPushButton::clicked, this, [this] {
        TFormJsgzlxg list(true, this);
        list.setWindowFlag(Qt::Dialog);
        list.setWindowModality(Qt::ApplicationModal);
        list.exec();
    });
    connect(hours, &QLineEdit::textChanged, this, &TFormJsgzllr::recompute);
    connect(wage, &QLineEdit::textChanged, this, &TFormJsgzllr::recompute);
    status = new QLabel(this);
    status->setObjectName(QStringLiteral("StatusPanel1"));
    auto *keys = new EntryKeys(this);
    keys->watch({fields->employee->lineEdit(), fields->workshop->lineEdit(), date, hours, remark});
    keys->watch(wage, save); // leaving the wage by Enter goes to 保存
    keys->numbersOnly(hours);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(browse);
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    buttons->addWidget(back);
    auto *l = new QVBoxLayout(this);
    l->addLayout(grid);
    l->addLayout(buttons);
    l->addWidget(status);
    resize(640, 360);
}

void TFormJsgzllr::recompute()
{
    bool a = false, b = false;
    const double h = hours->text().toDouble(&a);
    const double w = wage->text().toDouble(&b);
    if (a && b)
        amount->setText(QString::number(h * w, 'g', 12));
}

void TFormJsgzllr::BtnSaveClick()
{
    status->clear();
    const WorkEntry::Result r = WorkEntry::saveTimeWork(fields->serialNumber(), fields->workshop->text().trimmed(), date->dateTime(),
                                                        hours->text(), wage->text(), remark->text(), Globals().operatorName);
    if (!r.saved) {
        Ui::prompt().message(r.message);
        if (r.focus == WorkEntry::Field::Hours)
            hours->setFocus();
        else if (r.focus == WorkEntry::Field::Wage)
            wage->setFocus();
        else if (r.focus == WorkEntry::Field::Employee)
            fields->employee->setFocus();
        return;
    }
    status->setText(QStringLiteral("保存成功!"));
    BtnCancelClick();
}

void TFormJsgzllr::BtnCancelClick()
{
    // Workshop, wage, date and remark stay for the next employee.
    fields->clearEmployee();
    hours->clear();
    amount->clear();
    fields->employee->setFocus();
}

