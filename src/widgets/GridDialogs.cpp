/*
 * Implements the dialogs that filter a grid, find rows in it and show or edit one record. They
 * work on the grid's data set directly: the filter dialog sets a filter and rereads it, the two
 * search dialogs move its current row, and the record dialog writes through the grid model and
 * posts. Filter and searches pass typed text through shownValues(), so that a user can type what
 * the column shows. Field lists and filter rows carry the field under Qt::UserRole and the grid
 * column under ColumnRole.
 */
#include "GridDialogs.h"
#include <QSet>
#include "datastore/Money.h"

#include "DataGrid.h"

#include "datastore/Prompt.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The roles decide which signal the box sends: 确定 ends in accept(), 取消 in reject(). The dialogs
// below hang their work on accepted, so cancelling changes nothing.
QDialogButtonBox *okCancel(QDialog *d)
{
    auto *box = new QDialogButtonBox(d);
    auto *ok = box->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("BtnOk"));
    auto *cancel = box->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("BtnCancel"));
    QObject::connect(box, &QDialogButtonBox::accepted, d, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, d, &QDialog::reject);
    return box;
}

// The grid column an item of a field list stands for.
constexpr int ColumnRole = Qt::UserRole + 1;

// Local to this file, like its two neighbours; changing them does not change the functions of the
// same names in GridDialogSupport.
QComboBox *fieldCombo(DataGrid *grid, QWidget *parent)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(QStringLiteral("ComboField"));
    const GridModel *m = grid->gridModel();
    for (int i = 0; i < m->columnCount(); ++i)
        if (!grid->isColumnHidden(i))
        {
            combo->addItem(m->column(i).title, m->column(i).field);
            combo->setItemData(combo->count() - 1, i, ColumnRole);
        }
    const int current = grid->currentIndex().isValid() ? grid->currentIndex().column() : 0;
    // Searching by field selects the first item with that field, even if the current column is a
    // later one showing the same field.
    combo->setCurrentIndex(qMax(0, combo->findData(m->column(qBound(0, current, m->columnCount() - 1)).field)));
    return combo;
}

// What a typed value means in a column that does not show its stored form:
// money in yuan as shown ("205", "205.00", "1,200.50"), a looked-up column by
// its shown name (from the start), a computed column by its shown value. The
// stored values that match; false for a plain column, compared as stored.
bool shownValues(DataGrid *grid, int col, const QString &typed, QVariantList *values)
{
    const GridModel *m = grid->gridModel();
    if (col < 0 || col >= m->columnCount())
        return false;
    const GridColumn &c = m->column(col);
    const QString field = c.field;
    const QString text = typed.trimmed();
    // Tested before the column kind, because a computed column may have any kind, and its shown
    // text comes from compute() alone. The result is a set of stored values, so a row also matches
    // when it merely shares a stored value with a matching one.
    if (c.compute) {
        DataSet *ds = grid->dataSet();
        QSet<QString> seen;
        for (int r = 0; r < ds->recordCount(); ++r) {
            if (!c.compute(r).startsWith(text, Qt::CaseInsensitive))
                continue;
            const QVariant v = ds->value(r, field);
            if (!seen.contains(v.toString())) {
                seen.insert(v.toString());
                *values << v;
            }
        }
        return true;
    }
    if (c.kind == GridColumn::Kind::Money) {
        Money amount;
        QString plain = text;
        plain.remove(u',');
        // A failed parse still returns true: the caller gets an empty list of values, not a
        // comparison with the raw text.
        if (Money::parse(plain, &amount))
            *values << amount.toDb();
        return true;
    }
    // A column that shows the code itself is left out here and compared as stored.
    if (c.kind == GridColumn::Kind::Lookup && !c.showKey) {
        for (const QStringList &r : m->lookupRows(col))
            if (r.value(1).startsWith(text, Qt::CaseInsensitive))
                *values << r.value(0);
        return true;
    }
    return false;
}

} // namespace

// Builds one row per visible column and fills in the filter now set on the data set, so the dialog
// opens with the conditions in force.
FilterDialog::FilterDialog(DataGrid *grid, const QString &caption, QWidget *parent) : QDialog(parent), m_grid(grid)
{
    setObjectName(QStringLiteral("FilterDialog"));
    setWindowTitle(caption);
    const GridModel *m = grid->gridModel();
    m_table = new QTableWidget(0, 2, this);
    m_table->setObjectName(QStringLiteral("FilterTable"));
    m_table->setHorizontalHeaderLabels({QStringLiteral("字段"), QStringLiteral("查找值")});
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->verticalHeader()->hide();
    const Filter current = grid->dataSet()->filter();
    for (int i = 0; i < m->columnCount(); ++i) {
        if (grid->isColumnHidden(i))
            continue;
        const int r = m_table->rowCount();
        m_table->insertRow(r);
        auto *name = new QTableWidgetItem(m->column(i).title);
        // Enabled without the editable flag, so only the value column can be typed in.
        name->setFlags(Qt::ItemIsEnabled);
        name->setData(Qt::UserRole, m->column(i).field);
        // Kept on the item because limitTo() moves rows, after which the table row no longer tells
        // the grid column.
        name->setData(ColumnRole, i);
        m_table->setItem(r, 0, name);
        // filter() keeps the typed text in c.value even when it matches by a list of codes, so the
        // user sees the text again and not the codes. An IsNull condition is shown as the word
        // that produces it.
        QString value;
        for (const FilterCondition &c : current.conditions)
            if (c.field == m->column(i).field)
                value = c.op == FilterCondition::Op::IsNull ? QStringLiteral("null") : c.value;
        m_table->setItem(r, 1, new QTableWidgetItem(value));
    }
    // Radio buttons with the same parent exclude each other, so the state of m_or alone tells
    // which one is chosen and andButton needs no member.
    auto *andButton = new QRadioButton(QStringLiteral("同时满足(and)"), this);
    m_or = new QRadioButton(QStringLiteral("满足任一(or)"), this);
    m_or->setObjectName(QStringLiteral("RadioOr"));
    (current.useOr ? m_or : andButton)->setChecked(true);
    auto *clear = new QPushButton(QStringLiteral("清除条件"), this);
    clear->setObjectName(QStringLiteral("BtnClear"));
    connect(clear, &QPushButton::clicked, this, &FilterDialog::clearAll);
    auto *hint = new QLabel(QStringLiteral("提示：从字段开头匹配；%代表任意字符；null表示空值。"), this);
    auto *row = new QHBoxLayout;
    row->addWidget(andButton);
    row->addWidget(m_or);
    row->addStretch();
    row->addWidget(clear);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_table, 1);
    layout->addWidget(hint);
    layout->addLayout(row);
    layout->addWidget(okCancel(this));
    // Tied to the dialog's own signal, so accept() called from code applies the filter as well.
    connect(this, &QDialog::accepted, this, &FilterDialog::apply);
    resize(420, 460);
}

// Fills at most one row, since two would become two conditions. If a field is shown by a name
// column and by a code column, the value goes to the code column, where filter() compares it as
// stored. With only a name column it goes there and is read as the start of a name. An unknown
// field changes nothing.
void FilterDialog::setValue(const QString &field, const QString &value)
{
    // The column that shows the field as stored, else the first with the field.
    const GridModel *m = m_grid->gridModel();
    int first = -1;
    for (int r = 0; r < m_table->rowCount(); ++r) {
        if (m_table->item(r, 0)->data(Qt::UserRole).toString() != field)
            continue;
        const GridColumn &c = m->column(m_table->item(r, 0)->data(ColumnRole).toInt());
        if (!c.compute && c.kind != GridColumn::Kind::Money && (c.kind != GridColumn::Kind::Lookup || c.showKey)) {
            m_table->item(r, 1)->setText(value);
            return;
        }
        if (first < 0)
            first = r;
    }
    if (first >= 0)
        m_table->item(first, 1)->setText(value);
}

// Tells apart columns that share a field, which setValue() cannot. The title must match exactly,
// and every row with that title gets the value.
void FilterDialog::setValueAt(const QString &title, const QString &value)
{
    for (int r = 0; r < m_table->rowCount(); ++r)
        if (m_table->item(r, 0)->text() == title)
            m_table->item(r, 1)->setText(value);
}

void FilterDialog::setUseOr(bool useOr) { m_or->setChecked(useOr); }

void FilterDialog::limitTo(const QStringList &fields)
{
    // One slot per wanted field. With the table rows A, B, C and the fields C, A, slot 0 receives
    // C and slot 1 receives A, and the rows are rebuilt in that order.
    QList<QList<QTableWidgetItem *>> kept(fields.size());
    // Runs from the bottom, so removing a row does not shift those still to be visited.
    for (int r = m_table->rowCount() - 1; r >= 0; --r) {
        const int at = int(fields.indexOf(m_table->item(r, 0)->data(Qt::UserRole).toString()));
        // takeItem() hands the items over; left in the table, they would be deleted with the row.
        // Values already entered therefore survive.
        if (at >= 0)
            kept[at] = {m_table->takeItem(r, 0), m_table->takeItem(r, 1)};
        m_table->removeRow(r);
    }
    for (const QList<QTableWidgetItem *> &items : kept) {
        // A wanted field without a visible column leaves its slot empty.
        if (items.isEmpty())
            continue;
        const int r = m_table->rowCount();
        m_table->insertRow(r);
        m_table->setItem(r, 0, items[0]);
        m_table->setItem(r, 1, items[1]);
    }
}

// Empties the dialog only; the grid keeps its filter until apply() runs.
void FilterDialog::clearAll()
{
    for (int r = 0; r < m_table->rowCount(); ++r)
        m_table->item(r, 1)->setText(QString());
}

// Turns each filled row into one condition; rows without text add none. For computed columns the
// result depends on the rows the data set holds at the time of the call, so apply() prepares those
// first.
Filter FilterDialog::filter() const
{
    Filter f;
    f.useOr = m_or->isChecked();
    for (int r = 0; r < m_table->rowCount(); ++r) {
        const QString v = m_table->item(r, 1)->text();
        if (v.isEmpty())
            continue;
        FilterCondition c;
        c.field = m_table->item(r, 0)->data(Qt::UserRole).toString();
        // Tested before shownValues(), which would otherwise look for a name or an amount called
        // "null". Case and surrounding blanks do not matter.
        if (v.trimmed().compare(QLatin1String("null"), Qt::CaseInsensitive) == 0) {
            c.op = FilterCondition::Op::IsNull;
        } else if (shownValues(m_grid, m_table->item(r, 0)->data(ColumnRole).toInt(), v, &c.values)) {
            c.op = FilterCondition::Op::In;
            c.value = v; // shown again when the dialog reopens
        } else {
            // A plain column: the operator stays at its default and the text goes to the data set
            // as typed.
            c.value = v;
        }
        f.conditions << c;
    }
    return f;
}

void FilterDialog::apply()
{
    DataSet *ds = m_grid->dataSet();
    // Computed columns are matched over every row, not only those the last filter kept.
    ds->setFilter(Filter());
    ds->refresh();
    // filter() must be called after the refresh above, not before it. If the last filter left 3
    // rows of 100, a computed column would otherwise find its values in those 3 only. The second
    // refresh then reads the rows the new filter keeps.
    ds->setFilter(filter());
    ds->refresh();
}

LocateDialog::LocateDialog(DataGrid *grid, QWidget *parent) : QDialog(parent), m_grid(grid)
{
    setObjectName(QStringLiteral("LocateDialog"));
    setWindowTitle(QStringLiteral("万能查找"));
    m_field = fieldCombo(grid, this);
    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("EditText"));
    auto *first = new QPushButton(QStringLiteral("查找第一个"), this);
    first->setObjectName(QStringLiteral("BtnFirst"));
    auto *next = new QPushButton(QStringLiteral("查找下一个"), this);
    next->setObjectName(QStringLiteral("BtnNext"));
    auto *close = new QPushButton(QStringLiteral("关闭"), this);
    connect(first, &QPushButton::clicked, this, &LocateDialog::findFirst);
    connect(next, &QPushButton::clicked, this, &LocateDialog::findNext);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("查找字段:"), m_field);
    form->addRow(QStringLiteral("查找内容:"), m_text);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(first);
    buttons->addWidget(next);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
}

// findData() gives the first item of that field; a field that is not listed leaves the combo
// without a selection.
void LocateDialog::setField(const QString &field) { m_field->setCurrentIndex(m_field->findData(field)); }
void LocateDialog::setText(const QString &text) { m_text->setText(text); }

// The column number stored with the item decides how the text is read, the field where it is
// looked for. A miss is reported to the user here, so callers need no message of their own.
bool LocateDialog::find(int from)
{
    const QString field = m_field->currentData().toString();
    QVariantList values;
    const bool found = shownValues(m_grid, m_field->currentData(ColumnRole).toInt(), m_text->text(), &values)
        ? m_grid->dataSet()->locateIn(field, values, from)
        : m_grid->dataSet()->locate(field, m_text->text(), true, true, from);
    if (!found)
        Ui::prompt().message(QStringLiteral("没有找到符合条件的记录。"), QStringLiteral("万能查找"), Prompt::Icon::Information);
    return found;
}

bool LocateDialog::findFirst() { return find(0); }
// Starts one row further, or the current row would be found again. With no current row, -1 + 1
// starts at the first.
bool LocateDialog::findNext() { return find(m_grid->dataSet()->currentRow() + 1); }

SearchDialog::SearchDialog(DataGrid *grid, QWidget *parent) : QDialog(parent), m_grid(grid)
{
    setObjectName(QStringLiteral("SearchDialog"));
    setWindowTitle(QStringLiteral("万能搜索"));
    m_field = fieldCombo(grid, this);
    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("EditText"));
    // textEdited is sent for the user's typing only, so the setText() in type() does not call
    // type() again.
    connect(m_text, &QLineEdit::textEdited, this, &SearchDialog::type);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("搜索字段:"), m_field);
    form->addRow(QStringLiteral("搜索内容:"), m_text);
    auto *close = new QPushButton(QStringLiteral("关闭"), this);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(close, 0, Qt::AlignRight);
}

void SearchDialog::setField(const QString &field) { m_field->setCurrentIndex(m_field->findData(field)); }

// Also meant to be called from code, which is why it first brings the line edit into step with the
// text.
void SearchDialog::type(const QString &text)
{
    if (m_text->text() != text)
        m_text->setText(text);
    // An empty text would match from the start of any value, so the current row is left where it
    // is.
    if (text.isEmpty())
        return;
    const QString field = m_field->currentData().toString();
    // Each keystroke searches again from row 0, so going from "1" to "12" may move forward and
    // deleting a character may move back. A miss gives no message, as it would interrupt the
    // typing.
    QVariantList values;
    if (shownValues(m_grid, m_field->currentData(ColumnRole).toInt(), text, &values))
        m_grid->dataSet()->locateIn(field, values, 0);
    else
        m_grid->dataSet()->locate(field, text, true, true, 0);
}

// Shows the row that is current when the dialog is built; without one the fields are empty. Hidden
// columns get a line too.
RecordViewDialog::RecordViewDialog(DataGrid *grid, bool editable, QWidget *parent)
    : QDialog(parent), m_grid(grid), m_editable(editable)
{
    setObjectName(QStringLiteral("RecordViewDialog"));
    setWindowTitle(QStringLiteral("记录查看"));
    auto *form = new QFormLayout;
    const GridModel *m = grid->gridModel();
    const int row = grid->dataSet()->currentRow();
    for (int i = 0; i < m->columnCount(); ++i) {
        auto *e = new QLineEdit(row >= 0 ? m->displayText(row, i) : QString(), this);
        e->setObjectName(QStringLiteral("Field_") + m->column(i).field);
        // A lookup column is locked even in an editable dialog, because its line may show a name
        // while the model stores a code.
        e->setReadOnly(!editable || m->column(i).readOnly || m->column(i).kind == GridColumn::Kind::Lookup);
        form->addRow(m->column(i).title + u':', e);
        // One edit per column in column order: save() uses the position in this list as the column
        // number, so no column may be skipped.
        m_edits << e;
    }
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    if (editable) {
        layout->addWidget(okCancel(this));
        connect(this, &QDialog::accepted, this, &RecordViewDialog::save);
    } else {
        auto *close = new QPushButton(QStringLiteral("关闭"), this);
        close->setObjectName(QStringLiteral("BtnClose"));
        connect(close, &QPushButton::clicked, this, &QDialog::accept);
        layout->addWidget(close, 0, Qt::AlignRight);
    }
}

// Finds the edit by the object name given in the constructor. The first column with the field
// wins, and an unknown field gives an empty string, just as an empty one does.
QString RecordViewDialog::fieldText(const QString &field) const
{
    for (QLineEdit *e : m_edits)
        if (e->objectName() == QStringLiteral("Field_") + field)
            return e->text();
    return QString();
}

bool RecordViewDialog::save()
{
    if (!m_editable)
        return false;
    GridModel *m = m_grid->gridModel();
    // The row is read again here, so the current row must not have moved since the dialog was
    // filled, or the texts would go to another record.
    const int row = m_grid->dataSet()->currentRow();
    // Only fields whose text differs from what the grid shows are written, so an untouched value
    // is not replaced by its display form.
    for (int i = 0; i < m_edits.size(); ++i)
        if (!m_edits[i]->isReadOnly() && m_edits[i]->text() != m->displayText(row, i))
            m->setData(m->index(row, i), m_edits[i]->text(), Qt::EditRole);
    // Posted once after all fields, so the changes are saved together; the result tells whether
    // that worked.
    return m_grid->dataSet()->post().ok();
}
