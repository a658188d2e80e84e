/*
 * Helpers for dialogs that work on a grid's columns. fieldCombo() stores the data set field and
 * the grid column with each item, and locateShown() reads both back to search the data set.
 * shownValues() stands between them: it turns typed text into stored values where the column shows
 * something else than it stores.
 */
#include "GridDialogSupport.h"

#include "DataGrid.h"

#include "datastore/Money.h"
#include "datastore/Prompt.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTableWidget>
#include <QVBoxLayout>

namespace GridDialogSupport {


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


QComboBox *fieldCombo(DataGrid *grid, QWidget *parent)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(QStringLiteral("ComboField"));
    const GridModel *m = grid->gridModel();
    for (int i = 0; i < m->columnCount(); ++i)
        if (!grid->isColumnHidden(i))
        {
            // The item position is no column number once a column is hidden: with column 1 of 0 to
            // 2 hidden, the items carry 0 and 2 under ColumnRole. The field alone would not do
            // either, since two columns may show the same field.
            combo->addItem(m->column(i).title, m->column(i).field);
            combo->setItemData(combo->count() - 1, i, ColumnRole);
        }
    // Starts at the grid's current column. When that one is hidden and its field is not in the
    // list, findData() gives -1 and the first item is taken.
    const int current = grid->currentIndex().isValid() ? grid->currentIndex().column() : 0;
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
    if (c.compute) {
        DataSet *ds = grid->dataSet();
        QSet<QString> seen;
        // Only rows now in the data set are looked at. Each stored value is added once, however
        // many rows show it, and an empty text matches every row.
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
        // "1,200.50" is parsed as "1200.50". Text that is no amount leaves the list empty but
        // still returns true, so it is not compared as stored text.
        QString plain = text;
        plain.remove(u',');
        if (Money::parse(plain, &amount))
            *values << amount.toDb();
        return true;
    }
    if (c.kind == GridColumn::Kind::Lookup && !c.showKey) {
        // With the rows 01 北京 and 02 北海, typing 北 gives the codes 01 and 02.
        for (const QStringList &r : m->lookupRows(col))
            if (r.value(1).startsWith(text, Qt::CaseInsensitive))
                *values << r.value(0);
        return true;
    }
    return false;
}

bool locateShown(DataGrid *grid, QComboBox *fieldList, const QString &typed, int from)
{
    const QString field = fieldList->currentData().toString();
    QVariantList values;
    // The list starts empty because shownValues() only appends to it.
    return shownValues(grid, fieldList->currentData(ColumnRole).toInt(), typed, &values)
        ? grid->dataSet()->locateIn(field, values, from)
        : grid->dataSet()->locate(field, typed, true, true, from);
}

} // namespace GridDialogSupport
