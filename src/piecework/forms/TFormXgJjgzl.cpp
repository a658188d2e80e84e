/*
 * Builds a dialog around one stored work record, lets the operator change it, and writes it back
 * under the same number. The constructor configures a shared header widget, wires the signals and
 * then loads the record, so the amount already follows the fields when values arrive. Amount is
 * display only: it is recomputed from quantity and price and is not passed to the save. BtnOkClick
 * gathers the fields, leaves the checking to PieceCorrection::save, and closes the dialog only
 * when that reports a save.
 */
#include "TFormXgJjgzl.h"

#include "datastore/Prompt.h"
#include "piecework/PieceCorrection.h"
#include "entry/WorkRecordHeader.h"
#include "widgets/DateField.h"
#include "widgets/LookupEdit.h"

#include <QDateEdit>
#include "widgets/DateField.h"
#include <QDoubleValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TFormXgJjgzl::TFormXgJjgzl(int xh, QWidget *parent) : QDialog(parent), m_xh(xh)
{
    setObjectName(QStringLiteral("FormXgJjgzl"));
    setWindowTitle(QStringLiteral("计件工作量修改"));
    WorkRecordHeader::Options o;
    o.employees = Lookups::allEmployees();
    o.workshopFromEmployee = WorkRecordHeader::WorkshopFromEmployee::WhenEmpty;
    o.workshopTitles = {QStringLiteral("车间代码"), QStringLiteral("车间名称"), QStringLiteral("负责人"), QStringLiteral("备注")};
    o.planPart = true;
    o.plans = Lookups::openPlanLineDetails();
    o.planFreeText = true;
    o.processTitles = {QStringLiteral("工序代码"), QStringLiteral("工序名称"), QStringLiteral("参考单价")};
    // The correction shows prices and amounts with three decimals.
    o.priceText = [](const Money &m) { return m.toString(3); };
    // The options are handed over here, so they must be complete before this line.
    auto *h = header = new WorkRecordHeader(o, this);
    workDate = h->date("DateGzrq", QStringLiteral("yyyy-MM-dd"));
    quantity = h->number("EditSl");
    // Three decimals at most. Standard notation keeps exponent input such as 1e5 out of the field.
    auto *v = new QDoubleValidator(0, 1e12, 3, quantity);
    v->setNotation(QDoubleValidator::StandardNotation);
    quantity->setValidator(v);
    amount = h->shown("EditJe");
    h->addRow(QStringLiteral("职工编号"), h->employee, QStringLiteral("姓名"), h->name);
    h->addRow(QStringLiteral("工作地点"), h->workshop, QStringLiteral("工作地点名称"), h->workshopName);
    h->addRow(QStringLiteral("生产计划代码"), h->plan, QStringLiteral("品名代码"), h->productCode);
    h->addRow(QStringLiteral("品名"), h->productName);
    h->addRow(QStringLiteral("工序代码"), h->process, QStringLiteral("工序名称"), h->processName);
    h->addRow(QStringLiteral("工作日期"), workDate, QStringLiteral("数量"), quantity);
    h->addRow(QStringLiteral("单价"), h->price, QStringLiteral("金额"), amount);

    auto *form = new EntryForm(this, h);
    form->addStandardButtons({QStringLiteral("确定&S"), QStringLiteral("取消&C"), QString()});
    form->save->setObjectName(QStringLiteral("BtnOk"));
    connect(form->save, &QPushButton::clicked, this, &TFormXgJjgzl::BtnOkClick);
    connect(form->cancel, &QPushButton::clicked, this, &QDialog::reject);
    status = form->addStatus("StatusBar1", 1);

    // The amount depends on both process price and quantity, so either change recomputes it. These
    // connections come before loadRecord, whose quantity->setText therefore already triggers one.
    connect(h, &WorkRecordHeader::processChanged, this, &TFormXgJjgzl::recomputeAmount);
    connect(quantity, &QLineEdit::textChanged, this, &TFormXgJjgzl::recomputeAmount);
    loadRecord();
    resize(620, 300);
}

// Fills the header in dependency order. The quantity is written with 15 significant digits because
// the default of 6 would turn 1234567.5 into 1.23457e+06.
void TFormXgJjgzl::loadRecord()
{
    PieceCorrection::Record r;
    if (!PieceCorrection::load(m_xh, &r))
        return; // a missing or paid record leaves the fields empty
    WorkRecordHeader *h = header;
    {
        // With these four fields silenced, setting them starts no reaction halfway through the
        // load. The follow-up steps are called by hand below instead, and the blockers end with
        // this scope.
        const QSignalBlocker b1(h->employee), b2(h->workshop), b3(h->plan), b4(h->process);
        h->employee->setText(r.employeeNumber);
        h->name->setText(r.employeeName);
        h->serial->setText(QString::number(r.employeeSerial));
        h->workshop->setKey(r.workshopCode);
        h->workshopLeft();
        // The plan list holds a row per line: select the record's own line.
        if (!h->plan->setKeyWhere(r.planId, 1, r.productCode))
            h->plan->setText(r.planId);
        // The product comes from the record, not from the plan selection, and its processes are
        // loaded before the process code is set and chosen.
        h->productCode->setText(r.productCode);
        h->loadProduct(r.productCode);
        h->loadProcesses(r.productCode);
        h->process->setText(r.processCode);
        h->processChosen();
    }
    // The stored quantity and price stand, whatever the process's price is now.
    quantity->setText(QString::number(r.quantity, 'g', 15));
    // Must follow processChosen, so that the stored price is the one that remains. The amount is
    // then recomputed, since the quantity change above used the price held before.
    h->setProcessPrice(r.price);
    recomputeAmount();
    workDate->setDate(r.workDate.isValid() ? r.workDate : QDate::currentDate());
}

// Quantity times price with three decimals: 120 at 0.125 yuan shows 15.000. Text that is no
// number, including an empty field, blanks the amount.
void TFormXgJjgzl::recomputeAmount()
{
    bool ok = false;
    const double sl = quantity->text().toDouble(&ok);
    amount->setText(ok ? QString::number(sl * header->processPrice().toYuan(), 'f', 3) : QString());
}

void TFormXgJjgzl::BtnOkClick()
{
    status->clear();
    PieceCorrection::Input in;
    in.employeeName = header->name->text();
    in.employeeSerial = header->serialNumber();
    in.planId = header->plan->text().trimmed();
    in.productCode = header->product();
    in.productName = header->productName->text();
    in.processCode = header->process->text().trimmed();
    in.processName = header->processName->text();
    in.workshopCode = header->workshop->key();
    // Passed as typed, not converted, so an unreadable quantity reaches save as it stands.
    in.quantityText = quantity->text();
    in.price = header->processPrice();
    in.workDate = workDate->date();
    const PieceCorrection::Result r = PieceCorrection::save(m_xh, in);
    if (!r.message.isEmpty())
        Ui::prompt().message(r.message);
    status->setText(r.status);
    // Puts the cursor on the field the result points to; the dialog stays open for another try
    // unless the record was saved.
    switch (r.focus) {
    case PieceCorrection::Field::Employee: header->employee->setFocus(); break;
    case PieceCorrection::Field::Plan: header->plan->setFocus(); break;
    case PieceCorrection::Field::Process: header->process->setFocus(); break;
    case PieceCorrection::Field::Quantity: quantity->setFocus(); break;
    case PieceCorrection::Field::None: break;
    }
    if (r.saved)
        accept();
}
