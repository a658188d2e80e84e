/*
 * Takes piece-work records one at a time: the shared WorkRecordHeader supplies employee, plan,
 * product, process and price, and this form adds quantity, amount and date. BtnSaveClick gathers
 * the fields into a PieceEntry::Input, and PieceEntry::save decides whether the record is stored,
 * which message appears and where the focus goes. After a save ResetEntry prepares the next record
 * according to the chosen entry mode, then the day's totals and the plan's progress are shown
 * again. The constructor also sets up the keyboard paths, which depend on the mode too.
 */
#include "TFormJjgzllr.h"

#include <QKeyEvent>

#include "datastore/AppContext.h"
#include "datastore/DataModule1.h"
#include "datastore/DataSet.h"
#include "datastore/DbError.h"
#include "datastore/Prompt.h"
#include "employees/forms/TFormZgxxxg.h"
#include "piecework/PieceEntry.h"
#include "piecework/forms/TFormJjgzldrll.h"
#include "payroll/TZg.h"
#include "entry/WorkRecordHeader.h"
#include "widgets/DateField.h"
#include "widgets/EntryKeys.h"
#include "widgets/FieldHelpers.h"
#include "widgets/LookupEdit.h"

#include <QDateEdit>
#include "widgets/DateField.h"
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

TFormJjgzllr::TFormJjgzllr(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FormJjgzllr"));
    setWindowTitle(QStringLiteral("计件工作量录入"));

    WorkRecordHeader::Options o;
    o.processFromEmployee = true;
    o.planPart = true;
    o.planTitles = {QStringLiteral("计划ID"), QStringLiteral("生产产品代码"), QStringLiteral("生产数量")};
    o.productPicker = true;
    o.progress = true;
    auto *h = header = new WorkRecordHeader(o, this);
    h->employee->setButtonsVisible(true, true);
    // The workshop comes with the employee; it is changed by picking only.
    h->workshop->lineEdit()->setReadOnly(true);
    h->workshop->setFocusPolicy(Qt::ClickFocus);
    h->serial->setEnabled(false);
    quantity = h->number("EditSl");
    amount = h->shown("EditJe");
    workDate = h->date("DateGzrq");
    defective = h->number("EditBls");
    defective->setText(QStringLiteral("0"));
    // Never shown, yet still read by BtnSaveClick, so it has to hold a number; it starts at 0.
    defective->hide();
    h->addRow(QStringLiteral("职工编号"), h->employee, QStringLiteral("姓名"), h->name);
    h->addRow(QStringLiteral("性别"), h->sex, QStringLiteral("职工序号"), h->serial);
    h->addRow(QStringLiteral("车间代码"), h->workshop, QStringLiteral("车间名称"), h->workshopName);
    h->addRow(QStringLiteral("生产计划代码"), h->plan, QStringLiteral("计划数量"), h->planned);
    h->addRow(QStringLiteral("品名代码"), h->productPicker, QStringLiteral("品名"), h->productName);
    h->addRow(QStringLiteral("计量单位"), h->unit, QStringLiteral("已录入数量"), h->entered);
    h->addRow(QStringLiteral("工序代码"), h->process, QStringLiteral("工序名称"), h->processName);
    h->addRow(QStringLiteral("单价"), h->price, QStringLiteral("剩余数量"), h->remaining);
    h->addRow(QStringLiteral("数量"), quantity, QStringLiteral("金额"), amount);
    h->addRow(QStringLiteral("工作日期"), workDate);

    auto *form = new EntryForm(this, h, QStringLiteral("计件工资数据录入"));
    addModes(form);
    form->addStandardButtons();
    save = form->save;
    connect(save, &QPushButton::clicked, this, &TFormJjgzllr::BtnSaveClick);
    connect(form->cancel, &QPushButton::clicked, this, &TFormJjgzllr::ResetEntry);
    QPushButton *browse = form->addLeadingButton("BtnBrowse", QStringLiteral("浏览当日录入&B"));
    connect(browse, &QPushButton::clicked, this, [this] {
        // The day's browser, beside the entry as a window of its own.
        auto *w = new TFormJjgzldrll(this);
        w->setWindowFlag(Qt::Window);
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
    });
    status1 = form->addStatus("StatusPanel1");
    status2 = form->addStatus("StatusPanel2", 1);

    // Built only now, because the list needs the buttons and the mode choices to exist. It holds
    // the inner line edits of the lookup fields, as those are what focusWidget() reports.
    m_tabOrder = {h->employee->lineEdit(), h->plan->lineEdit(), h->productPicker->lineEdit(), h->process->lineEdit(), quantity,
                  workDate, save, form->cancel, browse, byEmployee, byProcess, mixed};
    // The back button may be absent; when there is one it follows the browse button.
    if (form->back)
        m_tabOrder.insert(m_tabOrder.indexOf(browse) + 1, form->back);
    h->enterGoesTo(quantity, save); // Enter on an empty quantity goes to 保存 (and saves nothing)
    // Enter on a quantity saves the record at once (one key less per record).
    quantity->installEventFilter(this);
    // Fewer keys per record: a plan of one line has its product already, Enter
    // goes on to the process; by process, with the plan line and process kept,
    // the employee's Enter goes straight to the quantity.
    h->enterGoesTo(h->plan->lineEdit(), [h]() -> QWidget * {
        // A plan with one line and its product filled in sends Enter to the process. With two
        // lines the product must still be picked, so no target is named here.
        return h->productPicker && h->productPicker->rows().size() == 1 && !h->product().isEmpty() ? h->process->lineEdit() : nullptr;
    });
    // All the conditions are needed: while the name, the process or the price is empty, there is
    // still something to fill in before the quantity.
    h->enterGoesTo(h->employee->lineEdit(), [this, h]() -> QWidget * {
        return byProcess->isChecked() && !h->name->text().isEmpty() && !h->process->key().isEmpty() && !h->price->text().trimmed().isEmpty()
            ? static_cast<QWidget *>(quantity)
            : nullptr;
    });
    // An emptied field goes back to 0 when it is left.
    connect(defective, &QLineEdit::editingFinished, this, [this] {
        if (defective->text().trimmed().isEmpty())
            defective->setText(QStringLiteral("0"));
    });
    connect(h, &WorkRecordHeader::workshopChanged, this, [this] {
        // The focus test tells a pick by the operator from a workshop that arrived with the
        // employee; the latter must not pull the cursor away.
        if (byProcess->isChecked() && header->workshop->lineEdit()->hasFocus())
            quantity->setFocus();
    });
    // The amount depends on price and quantity, so a change of either one recomputes it.
    connect(h, &WorkRecordHeader::processChanged, this, &TFormJjgzllr::recomputeAmount);
    connect(quantity, &QLineEdit::textChanged, this, &TFormJjgzllr::recomputeAmount);
    connectEmployeeButtons();
    ShowTodayTotals();
    resize(760, 520);
}

bool TFormJjgzllr::focusNextPrevChild(bool next)
{
    // A widget outside the list, such as the workshop field, gives -1 and is left to Qt's own
    // order.
    const int at = int(m_tabOrder.indexOf(focusWidget()));
    if (at < 0)
        return QWidget::focusNextPrevChild(next);
    const int n = int(m_tabOrder.size());
    for (int step = 1; step < n; ++step) {
        // Adding n - step walks backwards without a negative index. With 12 entries and the focus
        // on entry 0, Shift+Tab first tries (0 + 11) % 12 = 11, the last one.
        QWidget *w = m_tabOrder[(at + (next ? step : n - step)) % n];
        // Of the entry modes only the chosen one takes the keyboard (arrows pick another).
        auto *radio = qobject_cast<QRadioButton *>(w);
        // Hidden, disabled or click-only widgets are passed over, and the loop stops short of the
        // starting widget, so it ends even when nothing else can take the focus.
        if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && (!radio || radio->isChecked())) {
            w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return QWidget::focusNextPrevChild(next);
}

void TFormJjgzllr::addModes(EntryForm *form)
{
    auto *modes = new QGroupBox(QStringLiteral("录入方式选择"), this);
    byEmployee = new QRadioButton(QStringLiteral("按职工录入"), modes);
    byEmployee->setObjectName(QStringLiteral("RadioByEmployee"));
    byProcess = new QRadioButton(QStringLiteral("按工序录入"), modes);
    byProcess->setObjectName(QStringLiteral("RadioByProcess"));
    mixed = new QRadioButton(QStringLiteral("混合录入"), modes);
    mixed->setObjectName(QStringLiteral("RadioMixed"));
    // One mode is chosen from the start; ResetEntry treats neither of the first two being checked
    // as the mixed mode.
    byEmployee->setChecked(true);
    auto *ml = new QHBoxLayout(modes);
    ml->addWidget(byEmployee);
    ml->addWidget(byProcess);
    ml->addWidget(mixed);
    form->addAbove(modes);
}

void TFormJjgzllr::connectEmployeeButtons()
{
    connect(header->employee, &LookupEdit::addRequested, this, [this] {
        // A new employee, entered on the employee screen.
        DataSet ds(TDataModule1::ADOConnection1);
        ds.setTable(QStringLiteral("v_zgqk"), {QStringLiteral("xh")});
        ds.open();
        // The dialog gets a data set that already stands on a new row. The data set is declared
        // before the dialog and so outlives it.
        ds.insert();
        TFormZgxxxg edit(&ds, this);
        edit.exec();
        // Reloaded whatever the dialog's outcome, so a new employee can be looked up at once.
        header->reloadLists();
    });
    connect(header->employee, &LookupEdit::removeRequested, this, [this](const QString &bh) {
        TZg z;
        z.bh = bh;
        if (!z.GetZgxx())
            return;
        // A serial of 0 means there is no employee to delete, so the warning is not shown either.
        if (z.xh == 0)
            return;
        // Deleting an employee deletes his work records too: only after the warning.
        if (!Ui::prompt().askYesNo(QStringLiteral("删除职工后，该职工的所有计件、计时、加班扣款明细也全部删除,如果要保留其工资数据，请勿删除，而是将其标为离职！\n确定要删除职工") + z.xm + QStringLiteral("吗?"),
                                   QStringLiteral("警告"), Prompt::Icon::Warning))
            return;
        z.Del();
        // Without this the deleted employee would stay in the header's lookup list.
        header->reloadLists();
    });
}

// Fills the amount for display only: BtnSaveClick passes on the quantity and the price, not this
// figure. For example, 120 pieces at 0.35 yuan give 42 yuan. An empty quantity does not parse, so
// clearing the field computes nothing.
void TFormJjgzllr::recomputeAmount()
{
    bool ok = false;
    const double sl = quantity->text().toDouble(&ok);
    if (ok && !header->price->text().isEmpty())
        amount->setText(FieldHelpers::amountText(sl * header->processPrice().toYuan()));
}

void TFormJjgzllr::ShowTodayTotals() { status2->setText(PieceEntry::todayTotals(Globals().operatorName)); }

bool TFormJjgzllr::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == quantity && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // An empty quantity is let through, so that the Enter rule set in the constructor can move
        // on to the save button.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !quantity->text().trimmed().isEmpty()) {
            BtnSaveClick();
            // Returning true ends the handling of this key; otherwise Enter would also move the
            // focus that the save has just placed.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Prepares the next record, after a save and on cancel. The quantity goes in each mode; what else
// stays depends on the mode: by process the employee is cleared and the plan and process remain,
// by employee the cursor returns to the plan, and in mixed mode to the employee.
void TFormJjgzllr::ResetEntry()
{
    quantity->clear();
    amount->clear();
    if (byProcess->isChecked()) {
        header->clearEmployee();
        header->employee->setFocus();
    } else if (byEmployee->isChecked()) {
        header->plan->setFocus();
        // Selected so that typing replaces the old plan code, while leaving it alone keeps the
        // same plan.
        header->plan->lineEdit()->selectAll();
    } else {
        // The next employee's number is typed over the last one.
        header->employee->setFocus();
        header->employee->lineEdit()->selectAll();
    }
}

void TFormJjgzllr::BtnSaveClick()
{
    // Cleared first, so a status from the previous record cannot be taken for this one's.
    status1->clear();
    PieceEntry::Input in;
    in.employeeName = header->name->text();
    in.employeeSerial = header->serialNumber();
    in.planId = header->plan->key();
    in.productCode = header->product();
    in.productName = header->productName->text();
    in.processCode = header->process->key();
    in.processName = header->processName->text();
    in.workshopCode = header->workshop->key();
    // Passed as typed: PieceEntry::save judges the text, so nothing is converted here.
    in.quantityText = quantity->text();
    in.priceText = header->price->text();
    in.workDate = workDate->date();
    in.defective = defective->text().toDouble();
    in.target = header->target->text().toDouble();
    const PieceEntry::Result r = PieceEntry::save(in, Globals().operatorName);
    if (!r.message.isEmpty())
        Ui::prompt().message(r.message);
    status1->setText(r.status);
    // Moved after the message box is closed, so that the cursor ends up in the field that has to
    // be corrected.
    switch (r.focus) {
    case PieceEntry::Field::Employee: header->employee->setFocus(); break;
    case PieceEntry::Field::Plan: header->plan->setFocus(); break;
    case PieceEntry::Field::Process: header->process->setFocus(); break;
    case PieceEntry::Field::Quantity: quantity->setFocus(); break;
    case PieceEntry::Field::None: break;
    }
    // A refused record leaves every field as typed, ready to be corrected and saved again.
    if (!r.saved)
        return;
    ResetEntry();
    ShowTodayTotals();
    // The new record counts towards the plan, so the entered and remaining quantities are read
    // again after the save.
    header->showPlanProgress();
}
