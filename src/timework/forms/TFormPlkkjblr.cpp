/*
 * Enters one amount, date and remark for a group of employees picked in a SelectionPane. Saving
 * reads the selection through PayRun::selection, hands each employee's number and workshop to
 * WorkEntry::saveDeductionBatch, and shows progress from its callback in the status line. On
 * success the pane is started again and the amount and remark are cleared; after a refusal this
 * screen leaves the selection and the typed fields, so the operator can correct and save again.
 */
#include "TFormPlkkjblr.h"
#include "widgets/DateField.h"

#include "datastore/AppContext.h"
#include "datastore/Prompt.h"
#include "payroll/PayRun.h"
#include "entry/SelectionPane.h"
#include "timework/WorkEntry.h"

#include <QDateEdit>
#include "widgets/DateField.h"
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFormPlkkjblr::TFormPlkkjblr(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FormPlkkjblr"));
    setWindowTitle(QStringLiteral("批量扣款加班录入"));
    SelectionPane::Captions captions;
    captions.numberTitle = QStringLiteral("职工编号");
    captions.selectedCaption = QStringLiteral("已选择的参与本次录入的职工");
    captions.deselectName = QStringLiteral("ActionUnSelect");
    captions.selectedHint = QStringLiteral("提示:双击鼠标可以删除已经选择的职工.");
    pane = new SelectionPane(captions, this);
    // The screen is built to the end even when the start fails, because the slots rely on the
    // widgets created below.
    if (!pane->start())
        Ui::prompt().message(QStringLiteral("系统错误!"));
    amount = new QLineEdit(this);
    amount->setObjectName(QStringLiteral("EditJe"));
    date = new DateField(this);
    date->setObjectName(QStringLiteral("DateGzrq"));
    date->setDisplayFormat(QStringLiteral("yyyy年M月d日"));
    date->setRequired(true);
    date->setDate(QDate::currentDate());
    remark = new QPlainTextEdit(this);
    remark->setTabChangesFocus(true); // Tab goes on to the next field, as everywhere
    remark->setObjectName(QStringLiteral("EditBz"));
    remark->setMaximumHeight(80);
    auto *box = new QGroupBox(QStringLiteral("本次扣款加班录入详情"), this);
    auto *form = new QFormLayout(box);
    form->addRow(QStringLiteral("扣款或加班金额"), amount);
    form->addRow(QStringLiteral("工作日期"), date);
    form->addRow(QString(), new QLabel(QStringLiteral("*提示：扣款请录入负值。"), box));
    form->addRow(QStringLiteral("备注"), remark);
    auto *save = new QPushButton(QStringLiteral("确定&S"), box);
    save->setObjectName(QStringLiteral("BtnSave"));
    auto *cancel = new QPushButton(QStringLiteral("放弃&C"), box);
    cancel->setObjectName(QStringLiteral("BtnCancel"));
    auto *exit = new QPushButton(QStringLiteral("退出&X"), box);
    exit->setObjectName(QStringLiteral("BtnExit"));
    connect(save, &QPushButton::clicked, this, &TFormPlkkjblr::BtnSaveClick);
    connect(cancel, &QPushButton::clicked, this, &TFormPlkkjblr::reset);
    connect(exit, &QPushButton::clicked, this, &QWidget::close);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    buttons->addWidget(exit);
    form->addRow(buttons);
    status = new QLabel(QStringLiteral("提示:批量扣款加班操作要求每个职工都有明确的所在车间，否则会出现错误，无法批量录入！"), this);
    status->setObjectName(QStringLiteral("StatusBar1"));
    auto *body = new QHBoxLayout;
    body->addWidget(pane, 3);
    body->addWidget(box, 2);
    auto *l = new QVBoxLayout(this);
    l->addLayout(body, 1);
    l->addWidget(status);
    resize(1100, 560);
}

void TFormPlkkjblr::BtnSaveClick()
{
    // An empty batch would commit nothing and still be reported as a success.
    if (!pane->selected.isActive() || pane->selected.recordCount() == 0)
        return;
    QList<WorkEntry::Selected> employees;
    // An employee without a workshop is passed on as he is; the batch then refuses him and rolls
    // back the others.
    for (const PayRun::Selected &s : PayRun::selection())
        employees << WorkEntry::Selected{s.bh, s.cjdm};
    QStringList saved;
    // The status bar follows the batch: each employee's number as his entry is written.
    const WorkEntry::Result r = WorkEntry::saveDeductionBatch(employees, date->date(), amount->text(), remark->toPlainText(),
                                                              Globals().operatorName, &saved, [this](const QString &bh) {
                                                                  status->setText(bh + QStringLiteral("保存成功!"));
                                                                  // The save loop keeps this slot busy and setText
                                                                  // only schedules a redraw, so repaint draws each
                                                                  // number at once.
                                                                  status->repaint();
                                                              });
    if (!r.saved) {
        // Nothing of the batch is stored: the status bar does not keep a number written before the rollback.
        status->setText(r.message);
        Ui::prompt().message(r.message);
        // The amount is the one field of this screen that a batch refusal names; the other
        // failures come with Field::None.
        if (r.focus == WorkEntry::Field::Amount)
            amount->setFocus();
        return;
    }
    Ui::prompt().message(r.message);
    reset();
}

// Serves both the cancel button and a successful save. The date stays for the next batch, and so
// does the status text, which after a save still shows the last employee's number.
void TFormPlkkjblr::reset()
{
    if (!pane->start())
        Ui::prompt().message(QStringLiteral("系统错误!"));
    amount->clear();
    remark->clear();
}
