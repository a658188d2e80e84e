/*
 * Lets the operator type one value per visible grid column and turns the values into the data
 * set's filter. The constructor fills the table from the filter in force, filter() reads it back
 * into conditions, and apply() installs them when the dialog is accepted. Each name cell carries
 * its field and grid column number, which the other methods use to find their way back to the
 * column. The setters and limitTo change the table alone, so the data stays as it is until then.
 */
#include "FilterDialog.h"
#include "GridDialogSupport.h"

#include "DataGrid.h"

#include "datastore/Money.h"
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
#include <QSet>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace GridDialogSupport;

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
        // Hidden columns get no row, so table rows and grid columns can differ: with column 1
        // hidden, column 2 sits in row 1. ColumnRole keeps the real number.
        if (grid->isColumnHidden(i))
            continue;
        const int r = m_table->rowCount();
        m_table->insertRow(r);
        auto *name = new QTableWidgetItem(m->column(i).title);
        // Enabled but not editable; the value cell beside it keeps the default flags and can be
        // typed into.
        name->setFlags(Qt::ItemIsEnabled);
        name->setData(Qt::UserRole, m->column(i).field);
        name->setData(ColumnRole, i);
        m_table->setItem(r, 0, name);
        QString value;
        // If several conditions name the field, the last one is shown. A null test is turned back
        // into the word that filter() recognises.
        for (const FilterCondition &c : current.conditions)
            if (c.field == m->column(i).field)
                value = c.op == FilterCondition::Op::IsNull ? QStringLiteral("null") : c.value;
        m_table->setItem(r, 1, new QTableWidgetItem(value));
    }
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
    // Tied to acceptance, so a cancelled dialog leaves the filter in force.
    connect(this, &QDialog::accepted, this, &FilterDialog::apply);
    resize(420, 460);
}

void FilterDialog::setValue(const QString &field, const QString &value)
{
    // The column that shows the field as stored, else the first with the field.
    const GridModel *m = m_grid->gridModel();
    int first = -1;
    for (int r = 0; r < m_table->rowCount(); ++r) {
        if (m_table->item(r, 0)->data(Qt::UserRole).toString() != field)
            continue;
        const GridColumn &c = m->column(m_table->item(r, 0)->data(ColumnRole).toInt());
        // Computed and money columns, and lookups that do not show their key, display something
        // other than the stored value, so they serve only as a fallback. A field without a row
        // changes nothing.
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

void FilterDialog::setValueAt(const QString &title, const QString &value)
{
    // Titles tell apart columns that share a field; each row with this title gets the value.
    for (int r = 0; r < m_table->rowCount(); ++r)
        if (m_table->item(r, 0)->text() == title)
            m_table->item(r, 1)->setText(value);
}

void FilterDialog::setUseOr(bool useOr) { m_or->setChecked(useOr); }

void FilterDialog::limitTo(const QStringList &fields)
{
    // One slot per wanted field, so the rows come back in the order of fields and not of the grid.
    QList<QList<QTableWidgetItem *>> kept(fields.size());
    // Runs from the bottom up, so removing a row does not shift those still to be visited.
    for (int r = m_table->rowCount() - 1; r >= 0; --r) {
        const int at = int(fields.indexOf(m_table->item(r, 0)->data(Qt::UserRole).toString()));
        // The items are taken out first because removeRow deletes those still in the table.
        if (at >= 0)
            kept[at] = {m_table->takeItem(r, 0), m_table->takeItem(r, 1)};
        m_table->removeRow(r);
    }
    for (const QList<QTableWidgetItem *> &items : kept) {
        // A wanted field that had no row leaves its slot empty.
        if (items.isEmpty())
            continue;
        const int r = m_table->rowCount();
        m_table->insertRow(r);
        m_table->setItem(r, 0, items[0]);
        m_table->setItem(r, 1, items[1]);
    }
}

void FilterDialog::clearAll()
{
    // Clears the typed values only; the and/or choice stays.
    for (int r = 0; r < m_table->rowCount(); ++r)
        m_table->item(r, 1)->setText(QString());
}

Filter FilterDialog::filter() const
{
    Filter f;
    f.useOr = m_or->isChecked();
    for (int r = 0; r < m_table->rowCount(); ++r) {
        const QString v = m_table->item(r, 1)->text();
        // An empty cell sets no condition, so a wholly empty table gives a filter without
        // conditions.
        if (v.isEmpty())
            continue;
        FilterCondition c;
        c.field = m_table->item(r, 0)->data(Qt::UserRole).toString();
        // Tested first, so the word is not looked up as a shown value. Case and outer spaces do
        // not matter: " NULL " counts too.
        if (v.trimmed().compare(QLatin1String("null"), Qt::CaseInsensitive) == 0) {
            c.op = FilterCondition::Op::IsNull;
        } else if (shownValues(m_grid, m_table->item(r, 0)->data(ColumnRole).toInt(), v, &c.values)) {
            c.op = FilterCondition::Op::In;
            c.value = v; // shown again when the dialog reopens
        } else {
            // The operator stays at the default of FilterCondition.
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
    // filter() has to run between the two refreshes: it matches shown values against the
    // unfiltered rows just read, and the second refresh then reads the filtered ones.
    ds->setFilter(filter());
    ds->refresh();
}
