/*
 * Presents a data set as a flat table whose columns are the declared grid columns. Reads go from
 * data to displayText, which asks the data set for the raw value and formats it by column kind;
 * lookup names come from rows cached per column, which stay as they were until reloaded. Edits
 * take the opposite way: setData makes the row current, converts the input to its stored form and
 * gives it to the data set. Row changes in the data set are passed on to the views as they happen.
 */
#include "GridModel.h"

#include "datastore/Prompt.h"

#include "datastore/Money.h"
#include "datastore/SqlDate.h"

#include <QBrush>

GridModel::GridModel(DataSet *dataSet, QList<GridColumn> columns, QObject *parent)
    : QAbstractTableModel(parent), m_ds(dataSet), m_columns(std::move(columns))
{
    // Each begin signal must be passed on together with its end signal, or the views would lose
    // step with the data set's rows.
    connect(m_ds, &QAbstractItemModel::modelAboutToBeReset, this, &GridModel::beginResetModel);
    connect(m_ds, &QAbstractItemModel::modelReset, this, &GridModel::endResetModel);
    connect(m_ds, &QAbstractItemModel::rowsAboutToBeInserted, this,
            [this](const QModelIndex &, int first, int last) { beginInsertRows({}, first, last); });
    connect(m_ds, &QAbstractItemModel::rowsInserted, this, &GridModel::endInsertRows);
    connect(m_ds, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex &, int first, int last) { beginRemoveRows({}, first, last); });
    connect(m_ds, &QAbstractItemModel::rowsRemoved, this, &GridModel::endRemoveRows);
    // The data set's column numbers are not the grid's, and a computed column may depend on
    // another field, so the full width of the changed rows is reported.
    connect(m_ds, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex &a, const QModelIndex &b) {
        emit dataChanged(index(a.row(), 0), index(b.row(), columnCount() - 1));
    });
    // Fills the lookup cache before the first cell is shown; this can read the database and show
    // an error message.
    reloadLookups();
}

// Ignores case and returns the first match when a field is shown in several columns, or -1 when it
// is in none.
int GridModel::columnOf(const QString &field) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].field.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void GridModel::reloadLookups()
{
    m_lookups.clear();
    for (int c = 0; c < m_columns.size(); ++c)
        reloadLookup(c);
}

// Does nothing for an index out of range or for a column that is not a lookup, so callers need not
// check first.
void GridModel::reloadLookup(int c)
{
    if (c < 0 || c >= m_columns.size() || m_columns[c].kind != GridColumn::Kind::Lookup)
        return;
    QList<QStringList> rows;
    // A fixed pick list takes precedence over the lookup source and needs no query. Each item
    // serves as both key and shown name, so A is stored as the row A, A.
    if (!m_columns[c].pickItems.isEmpty()) {
        for (const QString &item : m_columns[c].pickItems)
            rows << QStringList{item, item};
        m_lookups.insert(c, rows);
        return;
    }
    // Works on a copy, so the connection filled in below is not kept in the column. The column's
    // own connection comes first, then the one from setLookupConnection, then the data set's.
    LookupSource source = m_columns[c].lookupSource;
    if (source.connection.isEmpty())
        source.connection = m_lookupConnection.isEmpty() ? m_ds->connectionName() : m_lookupConnection;
    const DbResult r = Lookups::read(source, &rows);
    if (!r)
        Ui::prompt().message(Lookups::failureText(source, r), QString(), Prompt::Icon::Error);
    // Stored after a failed read as well; displayText then shows the key itself for codes it
    // cannot find.
    m_lookups.insert(c, rows);
}

const QList<QStringList> &GridModel::lookupRows(int column) const
{
    // Static, so that the reference returned for a column without lookup rows stays valid. A
    // reference to cached rows does not outlast a reload.
    static const QList<QStringList> none;
    auto it = m_lookups.constFind(column);
    return it == m_lookups.constEnd() ? none : *it;
}

int GridModel::rowCount(const QModelIndex &parent) const
{
    // A cell has no child rows. The pointer to the data set turns null when that object is
    // destroyed, and the grid is then empty.
    return parent.isValid() || !m_ds ? 0 : m_ds->recordCount();
}

int GridModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_columns.size()); }

QString GridModel::displayText(int row, int column) const
{
    const GridColumn &c = m_columns[column];
    // A computed column is answered before any field is read, so it needs no field in the data
    // set.
    if (c.compute)
        return c.compute(row);
    const QVariant v = m_ds->value(row, c.field);
    // Null gives an empty text for each kind, so a null Bool reads as empty, not as 否.
    if (v.isNull())
        return QString();
    switch (c.kind) {
    case GridColumn::Kind::Money:
        return Money::fromDb(v).toString(c.decimals);
    case GridColumn::Kind::Number: {
        const double d = v.toDouble();
        // Whole numbers drop their decimals: with two decimals declared, 3.0 shows as 3 and 2.5 as
        // 2.50.
        return d == qint64(d) ? QString::number(qint64(d)) : QString::number(d, 'f', c.decimals);
    }
    case GridColumn::Kind::Date: {
        const QDate d = SqlDate::toDate(v.toString());
        // A value that cannot be read as a date is shown as it is stored, so it does not vanish
        // from the grid.
        return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : v.toString();
    }
    case GridColumn::Kind::DateTime: {
        const QDateTime d = SqlDate::toDateTime(v.toString());
        return d.isValid() ? SqlDate::fromDateTime(d) : v.toString();
    }
    case GridColumn::Kind::Bool:
        return v.toBool() ? QStringLiteral("是") : QStringLiteral("否");
    case GridColumn::Kind::Lookup:
        if (c.showKey)
            return v.toString();
        // Keys are compared as text and the first match wins. An unknown key falls through and is
        // shown itself.
        for (const QStringList &r : lookupRows(column))
            if (r.value(0) == v.toString())
                return r.value(1);
        return v.toString();
    case GridColumn::Kind::Text:
        break;
    }
    return v.toString();
}

QString GridModel::footerText(int column) const
{
    const GridColumn &c = m_columns[column];
    switch (c.footer) {
    case GridColumn::Footer::None:
        return QString();
    case GridColumn::Footer::Text:
        return c.footerText;
    case GridColumn::Footer::Computed:
        return c.footerCompute ? c.footerCompute() : QString();
    case GridColumn::Footer::Count:
        // While the list is still being counted no figure is shown.
        return m_ds->counting() ? QString() : QString::number(m_ds->recordCount());
    case GridColumn::Footer::Sum: {
        // Asked while the list is counted, the sum joins the count's pass and comes with it.
        const QVariant s = m_ds->aggregate(QStringLiteral("sum"), c.field);
        // Checked after the aggregate call, because returning earlier would leave the sum out of
        // the count's pass.
        if (m_ds->counting())
            return QString();
        if (c.kind == GridColumn::Kind::Money)
            return Money::fromDb(s).toString(c.decimals);
        const double d = s.toDouble();
        return d == qint64(d) ? QString::number(qint64(d)) : QString::number(d, 'f', c.decimals);
    }
    }
    return QString();
}

QVariant GridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !m_ds)
        return {};
    const GridColumn &c = m_columns[index.column()];
    switch (role) {
    case Qt::DisplayRole:
        // A Bool cell gives no text, as its state is drawn as a check box through CheckStateRole.
        return c.kind == GridColumn::Kind::Bool ? QVariant() : QVariant(displayText(index.row(), index.column()));
    case Qt::EditRole: {
        const QVariant v = m_ds->value(index.row(), c.field);
        // The editor gets four decimals whatever the column displays, so digits hidden by the
        // display rounding are not lost on editing.
        if (c.kind == GridColumn::Kind::Money)
            return v.isNull() ? QVariant() : QVariant(Money::fromDb(v).toString(4));
        if (c.kind == GridColumn::Kind::Date || c.kind == GridColumn::Kind::DateTime)
            return SqlDate::toDate(v.toString());
        return v;
    }
    case Qt::CheckStateRole:
        if (c.kind == GridColumn::Kind::Bool)
            return m_ds->value(index.row(), c.field).toBool() ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::TextAlignmentRole:
        if (c.kind == GridColumn::Kind::Money || c.kind == GridColumn::Kind::Number)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    case Qt::ForegroundRole:
        // The rule is optional, and an invalid colour from it leaves the view's default text
        // colour.
        if (m_rowColour) {
            const QColor col = m_rowColour(index.row());
            if (col.isValid())
                return QBrush(col);
        }
        return {};
    default:
        return {};
    }
}

bool GridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || !m_ds)
        return false;
    const GridColumn &c = m_columns[index.column()];
    // setFieldValue writes to the data set's current record, so the edited row has to become
    // current first.
    if (index.row() != m_ds->currentRow())
        m_ds->setCurrentRow(index.row());
    // The move may not have taken place; writing then would change a different record, so the edit
    // is refused.
    if (index.row() != m_ds->currentRow())
        return false;
    QVariant stored = value;
    if (role == Qt::CheckStateRole && c.kind == GridColumn::Kind::Bool) {
        stored = value.toInt() == Qt::Checked ? 1 : 0;
    } else if (role != Qt::EditRole) {
        return false;
    } else if (c.kind == GridColumn::Kind::Money) {
        Money m;
        // Empty input clears the field to null, while text that is not an amount is refused and
        // nothing is written.
        if (value.toString().trimmed().isEmpty())
            stored = QVariant();
        else if (Money::parse(value.toString(), &m))
            stored = m.toDb();
        else
            return false;
    } else if (c.kind == GridColumn::Kind::Number) {
        bool ok = false;
        const double d = value.toString().trimmed().toDouble(&ok);
        // Tested before ok, since an empty text also fails the conversion but means null, not an
        // error.
        if (value.toString().trimmed().isEmpty())
            stored = QVariant();
        else if (ok)
            stored = d;
        else
            return false;
    } else if (c.kind == GridColumn::Kind::Date || c.kind == GridColumn::Kind::DateTime) {
        // A QDate from the editor is converted to the stored form; a value of another type is
        // passed on unchanged.
        stored = value.typeId() == QMetaType::QDate ? QVariant(SqlDate::fromDate(value.toDate())) : value;
    } else if (c.kind == GridColumn::Kind::Text && value.toString().isEmpty()) {
        // An emptied text field is stored as null, not as an empty string.
        stored = QVariant();
    }
    return m_ds->setFieldValue(c.field, stored);
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section >= 0 && section < m_columns.size()) {
        if (role == Qt::DisplayRole) {
            QString t = m_columns[section].title;
            // The arrow is added only to the heading shown here. The column's title stays clean,
            // so exports and prints, which read the title, carry no sort mark.
            if (section == m_sortColumn)
                t += m_sortOrder == Qt::DescendingOrder ? QStringLiteral(" ▼") : QStringLiteral(" ▲");
            return t;
        }
        return {};
    }
    if (orientation == Qt::Vertical && role == Qt::DisplayRole && m_ds) {
        const bool editing = m_ds->state() == DataSet::State::Edit || m_ds->state() == DataSet::State::Insert;
        // The current row shows a pencil while it is being edited or inserted and a triangle
        // otherwise; other rows stay blank.
        if (section == m_ds->currentRow())
            return editing ? QStringLiteral("✎") : QStringLiteral("▶");
        return QString();
    }
    return {};
}

Qt::ItemFlags GridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid() || !m_ds)
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const GridColumn &c = m_columns[index.column()];
    // A computed column, or one whose field the data set does not have, has nowhere to store an
    // edit and so is never editable.
    const bool editable = !c.readOnly && !c.compute && !m_ds->isReadOnly() && m_ds->fieldIndex(c.field) >= 0;
    // A Bool cell is toggled by its check box and opens no editor.
    if (editable)
        f |= c.kind == GridColumn::Kind::Bool ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
    return f;
}
