/*
 * Reads the record behind each code the clerk enters and writes its details into the neighbouring
 * fields. The handlers call one another directly: employeeLeft may go on to workshopLeft and
 * processChosen, while planLeft and productLeft load the product and its processes and end in
 * processChosen, which also refreshes the progress. Signals are blocked while a picker is refilled
 * by code, so that a step doesn't run twice. The options decide which fields exist; those left out
 * stay null, and code shared by all screens must test for them. When a lookup by an employee,
 * workshop, product or process handler fails, it returns without its changed signal.
 */
#include "WorkRecordHeader.h"

#include "datastore/DbError.h"
#include "datastore/Prompt.h"
#include "payroll/TZg.h"
#include "production/TChanPin.h"
#include "production/TCj.h"
#include "production/TGx.h"
#include "production/TPlan.h"
#include "production/TWorkPlan.h"
#include "timework/WorkEntry.h"
#include "widgets/FieldHelpers.h"
#include "widgets/LookupEdit.h"

#include <QEvent>
#include <QLineEdit>

using FieldHelpers::plainNumber;


WorkRecordHeader::WorkRecordHeader(const Options &options, QWidget *parent) : EntryGrid(parent), m_options(options)
{
    if (options.employeePart) {
        employee = lookup("EditBh", true);
        name = shown("EditXm");
        sex = shown("EditXb");
        serial = shown("EditXh");
        serial->hide();
        // With this connection one entry can reach employeeLeft twice, through editingFinished and
        // through keyChanged, so the handler has to bear repeated calls.
        if (options.lookUpOnEveryLeave)
            connect(employee->lineEdit(), &QLineEdit::editingFinished, this, &WorkRecordHeader::employeeLeft);
        connect(employee, &LookupEdit::keyChanged, this, &WorkRecordHeader::employeeLeft);
    }
    workshop = lookup("EditCjdm", options.workshopFreeText);
    workshop->setUnknownText(QStringLiteral("不存在您录入的车间代码!"));
    workshopName = shown("EditCjmc");
    connect(workshop, &LookupEdit::keyChanged, this, &WorkRecordHeader::workshopLeft);
    workshop->lineEdit()->installEventFilter(this); // leaving the field completes it
    if (options.planPart) {
        plan = lookup("EditJhdm", options.planFreeText);
        plan->setUnknownText(QStringLiteral("请正确选择生产计划代码！您选择的代码并不存在！"));
        if (options.productPicker) {
            productPicker = lookup("EditPmdm");
            productPicker->setUnknownText(QStringLiteral("不存在您录入的产品编码!"));
            connect(productPicker, &LookupEdit::keyChanged, this, &WorkRecordHeader::productLeft);
        } else {
            productCode = shown("EditPmdm");
        }
        productName = shown("EditPm");
        unit = shown("EditJldw");
        // The process code may be set before its product is known (the post's default).
        process = lookup("EditGxdm", true);
        process->setUnknownText(QStringLiteral("请正确选择工序，您录入的工序不存在于当前产品中"));
        processName = shown("EditGxmc");
        price = shown("EditDj");
        target = shown("EditMbs");
        target->hide();
        connect(plan, &LookupEdit::keyChanged, this, &WorkRecordHeader::planLeft);
        connect(process, &LookupEdit::keyChanged, this, &WorkRecordHeader::processChosen);
    }
    // Progress needs the plan part too, as showPlanProgress reads the plan and process pickers.
    if (options.progress) {
        planned = shown("EditJhsl");
        entered = shown("EditYlrsl");
        remaining = shown("EditSysl");
    }
    reloadLists();
}

// The product and process pickers are not refilled here, because their lists depend on the chosen
// plan line and are set by planLeft and loadProcesses.
void WorkRecordHeader::reloadLists()
{
    if (employee)
        employee->setSource(m_options.employees, {}, 0, 0);
    workshop->setSource(Lookups::workshops(), m_options.workshopTitles, 0, m_options.workshopDisplayColumn);
    if (plan)
        plan->setSource(m_options.plans, m_options.planTitles, 0, 0);
}

void WorkRecordHeader::employeeLeft()
{
    TZg z;
    z.bh = employee->text().trimmed();
    if (!z.GetZgxx())
        return;
    // An employee counts as found when the read brought a name. An empty number is not an unknown
    // one: it passes the check below, empties the fields and still emits employeeChanged.
    const bool found = !z.xm.isEmpty();
    const QString typed = employee->text().trimmed();
    if (!found && !typed.isEmpty() && !m_options.unknownEmployeeText.isEmpty()) {
        name->clear();
        sex->clear();
        serial->clear();
        // Told once for the number typed (leaving the field and Enter both
        // come here), and the keyboard stays in the field to mend it.
        if (m_toldUnknown != typed) {
            // Remembered before the message is shown, since the box takes the focus and that can
            // bring editingFinished back here.
            m_toldUnknown = typed;
            Ui::prompt().message(m_options.unknownEmployeeText);
            employee->lineEdit()->setFocus(Qt::OtherFocusReason);
            employee->lineEdit()->selectAll();
        }
        return;
    }
    // Forgotten after any other outcome, so 999, then a known number, then 999 again is told
    // twice.
    m_toldUnknown.clear();
    if (found && m_options.refuseLeavers && z.zt == QStringLiteral("离职")) {
        name->clear();
        sex->clear();
        serial->clear();
        Ui::prompt().message(WorkEntry::leftEmployeeText());
        return;
    }
    name->setText(z.xm);
    sex->setText(z.xb);
    serial->setText(found ? QString::number(z.xh) : QString());
    if (found) {
        const QString cj = z.cjdm.trimmed();
        bool take = false;
        // Say the field holds 03. An employee of workshop 05 changes it to 05 under Always and
        // WhenGiven, but not under WhenEmpty. An employee without a workshop empties it under
        // Always and leaves 03 under the other two.
        switch (m_options.workshopFromEmployee) {
        case WorkshopFromEmployee::Always: take = true; break;
        case WorkshopFromEmployee::WhenGiven: take = !cj.isEmpty(); break;
        case WorkshopFromEmployee::WhenEmpty: take = !cj.isEmpty() && workshop->key().isEmpty(); break;
        }
        if (take) {
            if (m_options.workshopFreeText)
                workshop->setText(z.cjdm);
            else
                workshop->setKey(z.cjdm);
            workshopLeft();
        }
        if (process && m_options.processFromEmployee && !z.gxdm.isEmpty()) {
            process->setText(z.gxdm);
            processChosen();
        }
    }
    // Emitted last, so listeners find the workshop and process already filled in.
    emit employeeChanged();
}

void WorkRecordHeader::workshopLeft()
{
    TCj c;
    // With free text the typed code counts even if it is not in the list; otherwise only a chosen
    // key does. This runs on each focus loss too, so workshopChanged can come again for an
    // unchanged code.
    c.Dm = m_options.workshopFreeText ? workshop->text().trimmed() : workshop->key();
    if (!c.GetCjxx())
        return;
    workshopName->setText(c.Mc);
    emit workshopChanged();
}

void WorkRecordHeader::loadProduct(const QString &code)
{
    TChanPin p;
    p.Dm = code;
    if (!p.GetCPxx())
        return;
    productName->setText(p.Mc);
    unit->setText(p.jldw);
}

void WorkRecordHeader::loadProcesses(const QString &productCode)
{
    // Blocked so that swapping the list doesn't start processChosen halfway; callers run it
    // themselves afterwards. The text is saved first because it is put back after the new source
    // is set.
    const QSignalBlocker b(process);
    const QString keep = process->text();
    process->setSource(Lookups::processesOf(productCode), m_options.processTitles, 0, 0);
    process->setText(m_options.newPlanClearsProcess ? QString() : keep);
}

void WorkRecordHeader::planLeft()
{
    // The line: the chosen plan number with the product of the chosen row.
    TWorkPlan line;
    line.ID = plan->key();
    // A plan number can have several product lines, so the key alone doesn't name the line; the
    // product comes from column 1 of the chosen row.
    line.Pmdm = plan->currentRow().value(1);
    line.GetJhxx();
    m_lineAmount = line.amount;
    if (productPicker) {
        // Keeps setKey from starting productLeft, which would load the product and its processes a
        // second time.
        const QSignalBlocker b(productPicker);
        productPicker->setSource(Lookups::linesOfPlan(line.ID), {}, 1, 1);
        productPicker->setKey(line.Pmdm);
    } else {
        productCode->setText(line.Pmdm);
    }
    loadProduct(line.Pmdm);
    loadProcesses(line.Pmdm);
    // Listeners still see the former process name, price and progress here; processChanged follows
    // once those are read.
    emit planChanged();
    processChosen();
}

void WorkRecordHeader::productLeft()
{
    const QString code = product().trimmed();
    if (code.isEmpty())
        return;
    loadProduct(code);
    loadProcesses(code);
    processChosen();
}

void WorkRecordHeader::processChosen()
{
    TGx g;
    g.pmdm = product();
    g.gxdm = process->key();
    if (!g.GetGxxx())
        return;
    processName->setText(g.gxmc);
    // An unknown process gets a zero price, and the text is then cleared so that no zero is shown.
    // The clearing must follow setProcessPrice, which writes the text.
    setProcessPrice(g.gxmc.isEmpty() ? Money() : Money::fromYuan(g.dj));
    if (g.gxmc.isEmpty())
        price->clear();
    target->setText(plainNumber(g.mrbzgzl));
    showPlanProgress();
    emit processChanged();
}

void WorkRecordHeader::setProcessPrice(const Money &p)
{
    // The amount is kept apart from its text, so processPrice doesn't depend on the display
    // format. A later processChosen replaces it, so a record's own price has to be set after the
    // plan and process are filled in.
    m_price = p;
    price->setText(m_options.priceText(p));
}

void WorkRecordHeader::showPlanProgress()
{
    if (!planned)
        return;
    TPlan p;
    p.ID = plan->key();
    p.Pmdm = product();
    p.Gxdm = process->key();
    p.GetAmount();
    planned->setText(plainNumber(p.Jhsl));
    entered->setText(plainNumber(p.Wcsl));
    remaining->setText(plainNumber(p.Sysl));
    // Red only above the plan: 120 entered of 100 planned is red, exactly 100 is not. The empty
    // style takes the colour off again.
    entered->setStyleSheet(p.Wcsl > p.Jhsl ? QStringLiteral("color: red;") : QString());
}

void WorkRecordHeader::clearEmployee()
{
    // Needs the employee part. The workshop is left standing for the next record.
    employee->setText(QString());
    name->clear();
    sex->clear();
    serial->clear();
}

// Gives 0 without the employee part and also when the field is empty or holds no number.
int WorkRecordHeader::serialNumber() const { return serial ? serial->text().toInt() : 0; }

// The one place that knows which of the two product fields exists; without a plan part the code is
// empty.
QString WorkRecordHeader::product() const
{
    if (productPicker)
        return productPicker->key();
    return productCode ? productCode->text() : QString();
}

bool WorkRecordHeader::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut && watched == workshop->lineEdit())
        workshopLeft();
    // The event is passed on, so the line edit still does its own work on losing the focus.
    return EntryGrid::eventFilter(watched, event);
}
