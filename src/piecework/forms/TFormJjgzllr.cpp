#include "TFormJjgzllr.h"

#include "widgets/EntryKeys.h"

#include "datastore/AppContext.h"
#include "datastore/DataModule1.h"
#include "datastore/DataSet.h"
#include "datastore/DbError.h"
#include "datastore/Prompt.h"
#include "employees/forms/TFormZgxxxg.h"
#include "piecework/PieceEntry.h"
#include "piecework/forms/TFormJjgzldrll.h"
#include "production/TChanPin.h"
#include "production/TCj.h"
#include "production/TGx.h"
#include "production/TPlan.h"
#include "production/TWorkPlan.h"
#include "production/TZg.h"
#include "widgets/FieldHelpers.h"
#include "widgets/LookupEdit.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using FieldHelpers::plainNumber;
using FieldHelpers::shownField;

TFormJjgzllr::TFormJjgzllr(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FormJjgzllr"));
    setWindowTitle(QStringLiteral("计件工作量录入"));

    employee = new LookupEdit(this);
    employee->setObjectName(QStringLiteral("EditBh"));
    employee->setAcceptFreeText(true);
    employee->setButtonsVisible(true, true);
    workshop = new LookupEdit(this);
    workshop->setObjectName(QStringLiteral("EditCjdm"));
    workshop->lineEdit()->setReadOnly(true);
    workshop->setFocusPolicy(Qt::ClickFocus);
    plan = new LookupEdit(this);
    plan->setObjectName(QStringLiteral("EditJhdm"));
    product = new LookupEdit(this);
    product->setObjectName(QStringLiteral("EditPmdm"));
    process = new LookupEdit(this);
    process->setObjectName(QStringLiteral("EditGxdm"));
    // The process code may be set before its product is known (the post's default).
    process->setAcceptFreeText(true);
    quantity = new QLineEdit(this);
    quantity->setObjectName(QStringLiteral("EditSl"));
    workDate = new QDateEdit(QDate::currentDate(), this);
    workDate->setObjectName(QStringLiteral("DateGzrq"));
    workDate->setCalendarPopup(true);
    workDate->setDisplayFormat(QStringLiteral("yyyy年M月d日"));
    planned = shownField(this, "EditJhsl");
    entered = shownField(this, "EditYlrsl");
    remaining = shownField(this, "EditSysl");
    name = shownField(this, "EditXm");
    sex = shownField(this, "EditXb");
    productName = shownField(this, "EditPm");
    unit = shownField(this, "EditJldw");
    amount = shownField(this, "EditJe");
    processName = shownField(this, "EditGxmc");
    price = shownField(this, "EditDj");
    workshopName = shownField(this, "EditCjmc");
    serial = shownField(this, "EditXh");
    serial->setEnabled(false);
    defective = new QLineEdit(QStringLiteral("0"), this);
    defective->setObjectName(QStringLiteral("EditBls"));
    defective->hide();
    target = shownField(this, "EditMbs");
    target->hide();

    auto *modes = new QGroupBox(QStringLiteral("录入方式选择"), this);
    byEmployee = new QRadioButton(QStringLiteral("按职工录入"), modes);
    byEmployee->setObjectName(QStringLiteral("RadioByEmployee"));
    byProcess = new QRadioButton(QStringLiteral("按工序录入"), modes);
    byProcess->setObjectName(QStringLiteral("RadioByProcess"));
    mixed = new QRadioButton(QStringLiteral("混合录入"), modes);
    mixed->setObjectName(QStringLiteral("RadioMixed"));
    byEmployee->setChecked(true);
    auto *ml = new QHBoxLayout(modes);
    ml->addWidget(byEmployee);
    ml->addWidget(byProcess);
    ml->addWidget(mixed);

    save = new QPushButton(QStringLiteral("保存&S"), this);
    save->setObjectName(QStringLiteral("BtnSave"));
    save->setAutoDefault(true);   // Enter on the button saves
    auto *cancel = new QPushButton(QStringLiteral("放弃&C"), this);
    cancel->setObjectName(QStringLiteral("BtnCancel"));
    auto *back = new QPushButton(QStringLiteral("返回&X"), this);
    back->setObjectName(QStringLiteral("BtnClose"));
    auto *browse = new QPushButton(QStringLiteral("浏览当日录入&B"), this);
    browse->setObjectName(QStringLiteral("BtnBrowse"));
    connect(save, &QPushButton::clicked, this, &TFormJjgzllr::BtnSaveClick);
    connect(cancel, &QPushButton::clicked, this, &TFormJjgzllr::ResetEntry);
    connect(back, &QPushButton::clicked, this, &QWidget::close);
    connect(browse, &QPushButton::clicked, this, [this] {
        // The day's browser, beside the entry as a window of its own.
        auto *w = new TFormJjgzldrll(this);
        w->setWindowFlag(Qt::Window);
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
    });

    auto *group = new QGroupBox(QStringLiteral("计件工资数据录入"), this);
    auto *g = new QGridLayout(group);
    auto row = [g, this](int r, const QString &label, QWidget *field, const QString &label2 = QString(), QWidget *field2 = nullptr) {
        auto *l = new QLabel(label, this);
        l->setBuddy(field);
        g->addWidget(l, r, 0);
        g->addWidget(field, r, 1);
        if (field2) {
            auto *l2 = new QLabel(label2, this);
            l2->setBuddy(field2);
            g->addWidget(l2, r, 2);
            g->addWidget(field2, r, 3);
        }
    };
    row(0, QStringLiteral("职工编号"), employee, QStringLiteral("姓名"), name);
    row(1, QStringLiteral("性别"), sex, QStringLiteral("职工序号"), serial);
    row(2, QStringLiteral("车间代码"), workshop, QStringLiteral("车间名称"), workshopName);
    row(3, QStringLiteral("生产计划代码"), plan, QStringLiteral("计划数量"), planned);
    row(4, QStringLiteral("品名代码"), product, QStringLiteral("品名"), productName);
    row(5, QStringLiteral("计量单位"), unit, QStringLiteral("已录入数量"), entered);
    row(6, QStringLiteral("工序代码"), process, QStringLiteral("工序名称"), processName);
    row(7, QStringLiteral("单价"), price, QStringLiteral("剩余数量"), remaining);
    row(8, QStringLiteral("数量"), quantity, QStringLiteral("金额"), amount);
    row(9, QStringLiteral("工作日期"), workDate);

    status1 = new QLabel(this);
    status1->setObjectName(QStringLiteral("StatusPanel1"));
    status2 = new QLabel(this);
    status2->setObjectName(QStringLiteral("StatusPanel2"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(browse);
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    buttons->addWidget(back);
    auto *statusRow = new QHBoxLayout;
    statusRow->addWidget(status1);
    statusRow->addWidget(status2, 1);
    auto *l = new QVBoxLayout(this);
    l->addWidget(modes);
    l->addWidget(group);
    l->addLayout(buttons);
    l->addLayout(statusRow);

    setTabOrder(employee->lineEdit(), plan->lineEdit());
    setTabOrder(plan->lineEdit(), product->lineEdit());
    setTabOrder(product->lineEdit(), process->lineEdit());
    setTabOrder(process->lineEdit(), quantity);
    setTabOrder(quantity, save);
    auto *keys = new EntryKeys(this);
    keys->watch({employee->lineEdit(), plan->lineEdit(), product->lineEdit(), process->lineEdit(), defective,
                 static_cast<QWidget *>(workDate), workshop->lineEdit()});
    keys->watch(quantity, save); // Enter on the quantity goes to 保存
    keys->numbersOnly(quantity);
    keys->numbersOnly(defective);
    // Leaving these fields completes them.
    defective->installEventFilter(this);
    workshop->lineEdit()->installEventFilter(this);

    connect(employee->lineEdit(), &QLineEdit::editingFinished, this, &TFormJjgzllr::employeeLeft);
    connect(employee, &LookupEdit::keyChanged, this, &TFormJjgzllr::employeeLeft);
    connect(plan, &LookupEdit::keyChanged, this, &TFormJjgzllr::planLeft);
    connect(product, &LookupEdit::keyChanged, this, &TFormJjgzllr::productLeft);
    connect(process, &LookupEdit::keyChanged, this, &TFormJjgzllr::processChosen);
    connect(quantity, &QLineEdit::textChanged, this, &TFormJjgzllr::recomputeAmount);
    connect(defective, &QLineEdit::textChanged, this, &TFormJjgzllr::recomputeAmount);
    connect(employee, &LookupEdit::addRequested, this, [this] {
        // A new employee, entered on the employee screen.
        DataSet ds(TDataModule1::ADOConnection1);
        ds.setTable(QStringLiteral("v_zgqk"), {QStringLiteral("xh")});
        ds.open();
        ds.insert();
        TFormZgxxxg edit(&ds, this);
        edit.exec();
        reloadLists();
    });
    connect(employee, &LookupEdit::removeRequested, this, [this](const QString &bh) {
        TZg z;
        z.bh = bh;
        try {
            z.GetZgxx();
        } catch (const DbError &) {
            return;
        }
        if (z.xh == 0)
            return;
        // Deleting an employee deletes his work records too: only after the warning.
        if (!Ui::prompt().askYesNo(QStringLiteral("删除职工后，该职工的所有计件、计时、加班扣款明细也全部删除,如果要保留其工资数据，请勿删除，而是将其标为离职！\n确定要删除职工") + z.xm + QStringLiteral("吗?"),
                                   QStringLiteral("警告"), Prompt::Icon::Warning))
            return;
        z.Del();
        reloadLists();
    });
    reloadLists();
    ShowTodayTotals();
    resize(760, 520);
}

void TFormJjgzllr::reloadLists()
{
    employee->setSource(Lookups::currentEmployees(), {}, 0, 0);
    workshop->setSource(Lookups::workshops(), {}, 0, 0);
    plan->setSource(Lookups::openPlanLines(), {QStringLiteral("计划ID"), QStringLiteral("生产产品代码"), QStringLiteral("生产数量")}, 0, 0);
}

void TFormJjgzllr::employeeLeft()
{
    TZg z;
    z.bh = employee->text().trimmed();
    try {
        z.GetZgxx();
    } catch (const DbError &) {
        return;
    }
    name->setText(z.xm);
    sex->setText(z.xb);
    serial->setText(z.xm.isEmpty() ? QString() : QString::number(z.xh));
    if (!z.cjdm.trimmed().isEmpty() && !z.xm.isEmpty()) {
        workshop->setKey(z.cjdm);
        workshopLeft();
    }
    if (!z.gxdm.isEmpty() && !z.xm.isEmpty()) {
        process->setText(z.gxdm);
        processChosen();
    }
}

void TFormJjgzllr::workshopLeft()
{
    TCj c;
    c.Dm = workshop->key();
    try {
        c.GetCjxx();
    } catch (const DbError &) {
        return;
    }
    workshopName->setText(c.Mc);
    if (byProcess->isChecked() && workshop->lineEdit()->hasFocus())
        quantity->setFocus();
}

void TFormJjgzllr::loadProcesses(const QString &productCode)
{
    const QString keep = process->key();
    process->blockSignals(true);
    process->setSource(Lookups::processesOf(productCode), {}, 0, 0);
    process->setText(keep);
    process->blockSignals(false);
    processChosen();
}

void TFormJjgzllr::planLeft()
{
    const QString planId = plan->key();
    const QString productCode = plan->currentRow().value(1);
    TWorkPlan line;
    line.ID = planId;
    line.Pmdm = productCode;
    line.GetJhxx();
    // The product list: the lines of this plan.
    product->blockSignals(true);
    product->setSource(Lookups::linesOfPlan(planId), {}, 1, 1);
    product->setKey(line.Pmdm);
    product->blockSignals(false);
    TChanPin p;
    p.Dm = line.Pmdm;
    try {
        p.GetCPxx();
    } catch (const DbError &) {
        return;
    }
    productName->setText(p.Mc);
    unit->setText(p.jldw);
    loadProcesses(line.Pmdm);
}

void TFormJjgzllr::productLeft()
{
    if (product->key().trimmed().isEmpty())
        return;
    TChanPin p;
    p.Dm = product->key();
    try {
        p.GetCPxx();
    } catch (const DbError &) {
        return;
    }
    productName->setText(p.Mc);
    unit->setText(p.jldw);
    loadProcesses(p.Dm);
}

void TFormJjgzllr::processChosen()
{
    TGx g;
    g.pmdm = product->key();
    g.gxdm = process->key();
    try {
        g.GetGxxx();
    } catch (const DbError &) {
        return;
    }
    processName->setText(g.gxmc);
    price->setText(g.gxmc.isEmpty() ? QString() : FieldHelpers::priceText(g.dj));
    target->setText(plainNumber(g.mrbzgzl));
    recomputeAmount();
    ShowPlanProgress();
}

void TFormJjgzllr::recomputeAmount()
{
    bool q = false, p = false;
    const double sl = quantity->text().toDouble(&q);
    const double dj = price->text().toDouble(&p);
    if (q && p)
        amount->setText(FieldHelpers::amountText(sl * dj));
}

void TFormJjgzllr::ShowPlanProgress()
{
    TPlan p;
    p.ID = plan->key();
    p.Pmdm = product->key();
    p.Gxdm = process->key();
    p.GetAmount();
    planned->setText(plainNumber(p.Jhsl));
    entered->setText(plainNumber(p.Wcsl));
    remaining->setText(plainNumber(p.Sysl));
    entered->setStyleSheet(p.Wcsl > p.Jhsl ? QStringLiteral("color: red;") : QString());
}

void TFormJjgzllr::ShowTodayTotals() { status2->setText(PieceEntry::todayTotals(Globals().operatorName)); }

void TFormJjgzllr::ResetEntry()
{
    quantity->clear();
    amount->clear();
    if (byProcess->isChecked()) {
        employee->setText(QString());
        name->clear();
        sex->clear();
        employee->setFocus();
    } else if (byEmployee->isChecked()) {
        plan->setFocus();
    } else {
        employee->setFocus();
    }
}

void TFormJjgzllr::BtnSaveClick()
{
    status1->clear();
    PieceEntry::Input in;
    in.employeeName = name->text();
    in.employeeSerial = serial->text().toInt();
    in.planId = plan->key();
    in.productCode = product->text();
    in.productName = productName->text();
    in.processCode = process->key();
    in.processName = processName->text();
    in.workshopCode = workshop->key();
    in.quantityText = quantity->text();
    in.priceText = price->text();
    in.workDate = workDate->date();
    in.defective = defective->text().toDouble();
    in.target = target->text().toDouble();
    const PieceEntry::Result r = PieceEntry::save(in, Globals().operatorName);
    if (!r.message.isEmpty())
        Ui::prompt().message(r.message);
    status1->setText(r.status);
    switch (r.focus) {
    case PieceEntry::Field::Employee: employee->setFocus(); break;
    case PieceEntry::Field::Plan: plan->setFocus(); break;
    case PieceEntry::Field::Process: process->setFocus(); break;
    case PieceEntry::Field::Quantity: quantity->setFocus(); break;
    case PieceEntry::Field::None: break;
    }
    if (!r.saved)
        return;
    ResetEntry();
    ShowTodayTotals();
    ShowPlanProgress();
}

bool TFormJjgzllr::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut) {
        if (watched == defective && defective->text().trimmed().isEmpty())
            defective->setText(QStringLiteral("0"));
        if (watched == workshop->lineEdit())
            workshopLeft();
    }
    return QWidget::eventFilter(watched, event);
}
