/*
 * Enters a whole page of a collection sheet: one header for plan, process, workshop and date, and
 * many rows of employee number and quantity. The rows live in the in-memory table page and are
 * edited through the DataSet rows, which reads the same table. BtnCheckClick hands everything to
 * CollectionSheet::check and enables the save button only if the page passes; later changes
 * disable it again through invalidateCheck. BtnSaveClick stores the rows and removes the stored
 * ones from the page, so that what remains is what was refused.
 */
#include "TFormJjgzllr1.h"

#include "TFormJjgzldrll.h"

#include "datastore/AppContext.h"
#include "datastore/DataModule1.h"
#include "datastore/DbError.h"
#include "datastore/Prompt.h"
#include "piecework/CollectionSheet.h"
#include "production/TWorkPlan.h"
#include "payroll/TZg.h"
#include "entry/WorkRecordHeader.h"
#include "widgets/DateField.h"
#include "widgets/EntryKeys.h"
#include "widgets/GridModel.h"
#include "widgets/GridPane.h"
#include "widgets/FieldHelpers.h"
#include "widgets/LookupEdit.h"

#include <QCloseEvent>
#include <QDateEdit>
#include "widgets/DateField.h"
#include <QDialog>
#include <QDoubleValidator>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QAction>
#include <QLabel>
#include <QMenuBar>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using FieldHelpers::plainNumber;
using FieldHelpers::shownField;

namespace {
const QString NumberField = QStringLiteral("职工编号");
const QString QuantityField = QStringLiteral("数量");
const QString NameField = QStringLiteral("姓名");
const QString AmountField = QStringLiteral("金额");
// In the page this column carries a row's check or save result, not an operator; the grid titles
// it 校验结果. Empty means there is nothing to report.
const QString ResultField = QStringLiteral("操作人");
} // namespace

TFormJjgzllr1::TFormJjgzllr1(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FormJjgzllr1"));
    setWindowTitle(QStringLiteral("计件工资数据采集表录入(注意：请按页录入采集表,每录入完毕一页后,校验并保存.)"));

    WorkRecordHeader::Options o;
    o.employeePart = false;
    o.workshopDisplayColumn = 1;
    o.planPart = true;
    o.newPlanClearsProcess = true;
    auto *h = header = new WorkRecordHeader(o, this);
    workDate = h->date("DateGzrq", QStringLiteral("yyyy-MM-dd"));
    planned = h->shown("EditJhsl");
    recorded = h->shown("EditYlrsl");
    h->addRow(QStringLiteral("生产计划："), h->plan, QStringLiteral("品名:"), h->productName);
    h->addRow(QStringLiteral("工序代码:"), h->process, QStringLiteral("工序名称:"), h->processName);
    h->addRow(QStringLiteral("单价(元):"), h->price, QStringLiteral("工作地点:"), h->workshop);
    h->addRow(QStringLiteral("工作日期:"), workDate);
    h->addRow(QStringLiteral("本工序计划生产数量"), planned, QStringLiteral("本工序已录入数量"), recorded);
    auto *headerGroup = new QGroupBox(QStringLiteral("1. 录入采集表表头信息"), this);
    (new QVBoxLayout(headerGroup))->addWidget(h);

    page = MakeMemTable({{NumberField, QStringLiteral("text"), 15, true},
                         {QuantityField, QStringLiteral("double"), 0, true},
                         {NameField, QStringLiteral("text"), 8},
                         {AmountField, QStringLiteral("double"), 0},
                         {ResultField, QStringLiteral("text"), 50}});
    // A second view of the page's table. Changes made directly through page are not seen here
    // until rows is refreshed, so each such change below is followed by refresh().
    rows = std::make_unique<DataSet>(page->connectionName());
    rows->setTable(page->tableName());
    rows->open();
    pane = new GridPane(rows.get(),
                        {GridColumn::text(NumberField, QStringLiteral("职工编号"), 10),
                         GridColumn::text(QuantityField, QStringLiteral("数量"), 8).as(GridColumn::Kind::Number),
                         GridColumn::text(NameField, QStringLiteral("姓名"), 8).ro(),
                         GridColumn::text(AmountField, QStringLiteral("金额"), 10).as(GridColumn::Kind::Number).ro(),
                         GridColumn::text(ResultField, QStringLiteral("校验结果"), 20).ro()},
                        DBNavigator::Moves | DBNavigator::Insert | DBNavigator::Delete | DBNavigator::Post | DBNavigator::Cancel,
                        QStringLiteral("wwDBGrid1"), this);
    // A row with any result text is shown in red; an invalid QColor leaves the normal colour.
    pane->grid->setRowColour([this](int row) {
        return rows->value(row, ResultField).toString().isEmpty() ? QColor() : QColor(Qt::red);
    });
    connect(rows.get(), &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &from, const QModelIndex &to) {
                // Only an operator's edit of one cell; the name and amount written below change others.
                if (m_inCellChange || from.column() != to.column() || from.row() != to.row())
                    return;
                invalidateCheck();
                // Set around the call and not inside cellChanged, because that method returns
                // early in some cases and would leave the flag set.
                m_inCellChange = true;
                cellChanged(from.row(), from.column());
                m_inCellChange = false;
            });
    auto *deleteAll = new QPushButton(QStringLiteral("全部删除"), this);
    deleteAll->setObjectName(QStringLiteral("BtnDeleteAll"));
    connect(deleteAll, &QPushButton::clicked, this, &TFormJjgzllr1::BtnDeleteAllClick);
    auto *detail = new QGroupBox(QStringLiteral("2.录入本页采集表详细数据"), this);
    auto *dl = new QVBoxLayout(detail);
    dl->addWidget(pane, 1);
    auto *dlb = new QHBoxLayout;
    dlb->addStretch();
    dlb->addWidget(deleteAll);
    dl->addLayout(dlb);

    pageQuantity = new QLineEdit(QStringLiteral("0"), this);
    pageQuantity->setObjectName(QStringLiteral("EditBysl"));
    auto *qv = new QDoubleValidator(0, 1e12, 4, pageQuantity);
    // Standard notation keeps entries like 1e5 out of a field meant for plain figures.
    qv->setNotation(QDoubleValidator::StandardNotation);
    pageQuantity->setValidator(qv);
    pageCount = new QLineEdit(QStringLiteral("0"), this);
    pageCount->setObjectName(QStringLiteral("EditByjls"));
    pageCount->setValidator(new QIntValidator(0, 1000000, pageCount));
    auto *totals = new QGroupBox(QStringLiteral("3.录入本页校验和,用于校验录入的准确性"), this);
    auto *tl = new QHBoxLayout(totals);
    tl->addWidget(new QLabel(QStringLiteral("本页数量合计:"), totals));
    tl->addWidget(pageQuantity);
    tl->addWidget(new QLabel(QStringLiteral("本页记录数合计:"), totals));
    tl->addWidget(pageCount);

    checkButton = new QPushButton(QStringLiteral("4.校验&V"), this);
    checkButton->setObjectName(QStringLiteral("BtnCheck"));
    saveButton = new QPushButton(QStringLiteral("5.保存&S"), this);
    saveButton->setObjectName(QStringLiteral("BtnSave"));
    // The state of this button is the record of a passed check: BtnCheckClick alone can enable it,
    // and BtnSaveClick tests it before storing.
    saveButton->setEnabled(false);
    auto *browse = new QPushButton(QStringLiteral("当日录入浏览"), this);
    browse->setObjectName(QStringLiteral("BtnBrowse"));
    connect(checkButton, &QPushButton::clicked, this, &TFormJjgzllr1::BtnCheckClick);
    connect(saveButton, &QPushButton::clicked, this, &TFormJjgzllr1::BtnSaveClick);
    connect(browse, &QPushButton::clicked, this, &TFormJjgzllr1::BtnBrowseClick);
    memo = new QPlainTextEdit(this);
    memo->setTabChangesFocus(true); // Tab goes on to the next field, as everywhere
    memo->setObjectName(QStringLiteral("Memo1"));
    memo->setAccessibleName(QStringLiteral("核对结果"));
    memo->setReadOnly(true);
    // The rows of the page get the room; the check report needs a few lines.
    memo->setMaximumHeight(110);
    auto *help = new QLabel(QStringLiteral("说明：请按照1、2、3、4、5的顺序操作，在步骤3您可以录入本页采集表的数量合计和记录数合计，以便校验是否录入错误。"), this);
    help->setWordWrap(true);
    status = new QLabel(QStringLiteral("提示:每录入完毕一页，不要忘记做个标记在采集表上，防止重复录入。"), this);
    status->setObjectName(QStringLiteral("StatusPanel3"));

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(browse);
    buttons->addStretch();
    buttons->addWidget(checkButton);
    buttons->addWidget(saveButton);
    auto *l = new QVBoxLayout(this);
    // The day's browser on the screen's menu as well as on its button.
    auto *menu = new QMenuBar(this);
    QAction *browseEntry = menu->addAction(QStringLiteral("当日录入浏览"));
    browseEntry->setObjectName(QStringLiteral("ActionBrowse"));
    connect(browseEntry, &QAction::triggered, this, &TFormJjgzllr1::BtnBrowseClick);
    l->setMenuBar(menu);
    l->addWidget(headerGroup);
    l->addWidget(detail, 1);
    l->addWidget(totals);
    l->addLayout(buttons);
    l->addWidget(memo);
    l->addWidget(help);
    l->addWidget(status);

    // The planned quantity belongs to the plan line, the recorded one to the process on that line,
    // so the two fields are refreshed by different signals.
    connect(h, &WorkRecordHeader::planChanged, this, [this] { planned->setText(plainNumber(header->lineAmount())); });
    connect(h, &WorkRecordHeader::processChanged, this, &TFormJjgzllr1::refreshRecorded);
    // Only what was checked is saved: any change to the header, the page
    // totals or the rows after "4.校验V" asks for a new check.
    connect(rows.get(), &QAbstractItemModel::rowsInserted, this, &TFormJjgzllr1::invalidateCheck);
    // A reset normally means that the rows were replaced and need a new check. The refreshes done
    // by the check and the save are exempt, or a check would cancel its own result.
    connect(rows.get(), &QAbstractItemModel::modelReset, this, [this] {
        if (!m_ownRefresh)
            invalidateCheck();
    });
    for (LookupEdit *e : {h->plan, h->process, h->workshop})
        connect(e, &LookupEdit::keyChanged, this, &TFormJjgzllr1::invalidateCheck);
    connect(workDate, &DateField::dateChanged, this, &TFormJjgzllr1::invalidateCheck);
    connect(pageQuantity, &QLineEdit::textChanged, this, &TFormJjgzllr1::invalidateCheck);
    connect(pageCount, &QLineEdit::textChanged, this, &TFormJjgzllr1::invalidateCheck);
    // Enter moves to the next field, except inside the grid and an open picker.
    h->keys()->watch({pageQuantity, pageCount});
    resize(820, 680);
}

// Withdraws a passed check. It may run many times during one edit, as disabling a disabled button
// changes nothing.
void TFormJjgzllr1::invalidateCheck()
{
    saveButton->setEnabled(false);
}

void TFormJjgzllr1::refreshRecorded()
{
    // Without a process there is no figure to look up, and the one of the previous process must
    // not stay on screen.
    if (header->process->key().isEmpty()) {
        recorded->clear();
        return;
    }
    // Plan and product together pick the plan line; GetLrsl then gives the quantity for the chosen
    // process.
    TWorkPlan line;
    line.ID = header->plan->key();
    line.Pmdm = header->product();
    recorded->setText(plainNumber(line.GetLrsl(header->process->key())));
}

// Completes a row after a single cell was edited: an employee number brings the name, a quantity
// brings the amount. Edits in other columns need nothing. It runs with m_inCellChange set, so its
// own writes do not come back here.
void TFormJjgzllr1::cellChanged(int row, int column)
{
    if (column == rows->fieldIndex(NumberField)) {
        const QString typed = rows->value(row, NumberField).toString().trimmed();
        TZg z;
        z.bh = typed;
        if (!z.GetZgxx())
            return;
        // An unknown number stores null, which removes the name of the employee who was there
        // before.
        rows->setFieldValue(NameField, z.xm.isEmpty() ? QVariant() : QVariant(z.xm));
        // An emptied number clears the name without a message; only a typed number that finds
        // nobody is reported.
        if (z.xm.isEmpty() && !typed.isEmpty())
            Ui::prompt().message(QStringLiteral("无此职工!"));
    } else if (column == rows->fieldIndex(QuantityField)) {
        bool ok = false, priceOk = false;
        const double q = rows->value(row, QuantityField).toString().toDouble(&ok);
        const double p = header->price->text().toDouble(&priceOk);
        // Both figures must parse before an amount is written: 40 pieces at 0.25 yuan give 10,
        // while with no price shown the amount is left alone.
        if (ok && priceOk)
            rows->setFieldValue(AmountField, q * p);
    }
}

// Ends a row edit still in progress, so that the page table holds what is on screen. A row that
// cannot be posted is cancelled, which gives up its unposted input and returns false; with nothing
// pending the result is true.
bool TFormJjgzllr1::postPending()
{
    if (rows->state() == DataSet::State::Edit || rows->state() == DataSet::State::Insert) {
        if (!rows->post()) {
            rows->cancel();
            return false;
        }
    }
    return true;
}

void TFormJjgzllr1::BtnCheckClick()
{
    // The rows are read below from page and not from the grid, so a row still being typed has to
    // be posted first.
    postPending();
    memo->clear();
    CollectionSheet::Header h;
    h.planId = header->plan->key();
    h.processCode = header->process->key();
    h.workshopCode = header->workshop->key();
    // Taken from the fields on screen; an empty one counts as 0.
    h.planned = planned->text().toDouble();
    h.recorded = recorded->text().toDouble();
    QList<CollectionSheet::Row> list;
    // Runs parallel to list: ids[i] is the page record behind list[i], which is how results find
    // their way back to the rows.
    QList<qint64> ids;
    for (const MemTable::Row &row : page->rows({NumberField, QuantityField, NameField})) {
        ids << row.id;
        list << CollectionSheet::Row{row.values[0].toString(), row.values[1].toDouble(), row.values[2].toString(), QString()};
    }
    // Besides the report, the check leaves its finding for each row in that row's result.
    const CollectionSheet::CheckReport r = CollectionSheet::check(h, list, pageQuantity->text().toDouble(), pageCount->text().toInt());
    for (const QString &m : r.messages)
        Ui::prompt().message(m);
    switch (r.focus) {
    case CollectionSheet::Field::Plan: header->plan->setFocus(); break;
    case CollectionSheet::Field::Process: header->process->setFocus(); break;
    case CollectionSheet::Field::Workshop: header->workshop->setFocus(); break;
    case CollectionSheet::Field::None: break;
    }
    // When the header itself is at fault the focus goes to its field, and the results already in
    // the rows stay as they are.
    if (r.focus == CollectionSheet::Field::None && !list.isEmpty()) {
        // Null is written for a row without a finding, which also removes the red left by an
        // earlier check.
        for (int i = 0; i < list.size(); ++i)
            page->setValue(ids[i], ResultField, list[i].result.isEmpty() ? QVariant() : QVariant(list[i].result));
        m_ownRefresh = true;
        rows->refresh();
        m_ownRefresh = false;
    }
    memo->setPlainText(r.memo.join(u'\n'));
    // Set last, once the results are written and the rows refreshed, so that nothing in this
    // method can withdraw it again.
    saveButton->setEnabled(r.passed);
}

void TFormJjgzllr1::BtnSaveClick()
{
    // Only a page that passed its check, unchanged since, is saved.
    if (!saveButton->isEnabled())
        return;
    postPending();
    // Posting a row can change the data and withdraw the check, so the button is tested a second
    // time.
    if (!saveButton->isEnabled())
        return;
    // Unlike the check, the save also needs product, date and price, because each row becomes a
    // complete record.
    CollectionSheet::Header h;
    h.planId = header->plan->key();
    h.productCode = header->product();
    h.processCode = header->process->key();
    h.workshopCode = header->workshop->key();
    h.workDate = workDate->date();
    h.price = header->price->text().toDouble();
    QList<CollectionSheet::Row> list;
    QList<qint64> ids;
    for (const MemTable::Row &row : page->rows({NumberField, QuantityField, NameField, ResultField})) {
        ids << row.id;
        list << CollectionSheet::Row{row.values[0].toString(), row.values[1].toDouble(), row.values[2].toString(),
                                     row.values[3].toString()};
    }
    if (list.isEmpty())
        return;
    // Returns one flag per row in the order of list. Rows are stored or refused singly, so a page
    // can be saved in part.
    const QList<bool> stored = CollectionSheet::save(h, list, Globals().operatorName);
    // Stored rows leave the page at once, so a second save cannot store them twice.
    for (int i = 0; i < list.size(); ++i) {
        // Of 20 rows with 3 refused, 17 leave the page and 3 stay, with the reason in their result
        // column and shown in red.
        if (stored[i])
            page->remove(ids[i]);
        else
            page->setValue(ids[i], ResultField, list[i].result);
    }
    m_ownRefresh = true;
    rows->refresh();
    m_ownRefresh = false;
    // The line's recorded quantity now holds this page: the next check compares against it.
    refreshRecorded();
    // The page counts as finished only when no row is left. Totals go back to 0 for the next page,
    // while the header is kept, as the next sheet may share it.
    if (rows->recordCount() == 0) {
        pageQuantity->setText(QStringLiteral("0"));
        pageCount->setText(QStringLiteral("0"));
        checkButton->setEnabled(true);
        saveButton->setEnabled(false);
        Ui::prompt().message(QStringLiteral("保存成功!"));
    }
}

void TFormJjgzllr1::BtnDeleteAllClick()
{
    if (!Ui::prompt().askYesNo(QStringLiteral("您要删除所有录入的数据,确认吗?")))
        return;
    // An edit in progress is dropped before the table is emptied, so that the data set does not
    // hold on to a row that no longer exists.
    if (rows->state() != DataSet::State::Browse)
        rows->cancel();
    page->clear();
    // Not marked as an own refresh, so the reset also withdraws a check passed by the deleted
    // rows.
    rows->refresh();
}

void TFormJjgzllr1::BtnBrowseClick()
{
    // Modal and on the stack: the browser is its child and goes with it when the operator closes
    // the dialog, and the page cannot change meanwhile.
    QDialog dialog(this);
    dialog.setWindowTitle(QStringLiteral("当日计件工作量浏览"));
    auto *browser = new TFormJjgzldrll(&dialog);
    auto *l = new QVBoxLayout(&dialog);
    l->addWidget(browser);
    dialog.resize(browser->size());
    dialog.exec();
}

void TFormJjgzllr1::closeEvent(QCloseEvent *event)
{
    // Posted before counting, so that a row still being typed also keeps the window open.
    postPending();
    if (rows->recordCount() > 0) {
        Ui::prompt().message(QStringLiteral("还存在没有保存的数据,不能退出!如果不想保存，请先删除录入的数据，然后再退出。"));
        // Ignoring the event is what keeps the window open; the page exists only in memory and
        // would be lost with it.
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

