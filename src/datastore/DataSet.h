#pragma once

#include <QAbstractTableModel>

#include <memory>
#include <QHash>
#include <QList>
#include <QPointer>
#include "CountAside.h"
#include "DbError.h"
#include "KeyPager.h"
#include "RowWriter.h"
#include "ListQuery.h"

#include <QString>
#include <QStringList>
#include <QVariant>

// A condition of a data set's filter: a column compared with a value typed
// by an operator. The value is always bound, never written into SQL text.
struct FilterCondition
{
    // In: the field holds one of values (stored forms; none matches nothing).
    enum class Op { Equals, StartsWith, IsNull, In };
    QString field;
    Op op = Op::StartsWith;
    QString value;     // "%" stands for any run of characters
    QVariantList values{};
};

struct Filter
{
    QList<FilterCondition> conditions;
    bool useOr = false; // "and" unless "or"
    bool isEmpty() const { return conditions.isEmpty(); }
};

// The record semantics the screens are written in, over QtSql: a table, a
// view or a parameterised SELECT; browse, edit and insert states; a current
// row that moves; fields by name; post, cancel, delete; refresh keeping the
// position; bookmarks; sorting; a filter; master and detail. Rows are read in
// pages as they are needed, so a list of a million rows opens at once.
//
// Values are the stored forms (money in ten-thousandths, dates as
// 'yyyy-MM-dd HH:mm:ss' text); the widget kit converts them for display.
// The pages are the key pager's (KeyPager), the writes the row writer's
// (RowWriter); the count runs aside (CountAside).
class DataSet : public QAbstractTableModel, private PagedList
{
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };
    using Bookmark = QVariantList;

    explicit DataSet(QString connectionName, QObject *parent = nullptr);
    ~DataSet() override;

    // An editable table or view; rows are written back by the key columns
    // (a table's rowid when none are given).
    void setTable(const QString &table, const QStringList &keyFields = {});
    // A read-only SELECT with its bound values.
    void setQuery(const QString &select, const QVariantList &params = {});
    void setQuery(const ListQuery &query) { setQuery(query.sql, query.params); }
    // The field that tells a query's rows apart (a record's serial number):
    // its pages are then read by key, not by position. Set after setQuery.
    void setKeyField(const QString &field)
    {
        m_queryKey = field;
        m_keyFields = field.isEmpty() ? QStringList() : QStringList{field};
    }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool isReadOnly() const { return m_readOnly || m_table.isEmpty(); }
    QString tableName() const { return m_table; }
    QString connectionName() const { return m_connection; }

    bool open();          // false with lastFailure() when the statement fails
    void close();
    bool isActive() const { return m_state != State::Inactive; }
    State state() const { return m_state; }
    // The last failure: its kind, the column, the engine's text (for the log)
    // and the operator's message (lastError(), always Chinese).
    const DbFailure &lastFailure() const { return m_lastFailure; }
    QString lastError() const { return m_lastFailure.message(); }

    // The fields of the rows (a table's hidden rowid key is not among them).
    QStringList fieldNames() const;
    int fieldIndex(const QString &name) const;
    int recordCount() const { return m_count + (m_state == State::Insert ? 1 : 0); }
    bool isEmpty() const { return recordCount() == 0; }

    // The current row (-1 when empty). Moving posts a pending change first and
    // stays when the database refuses it.
    int currentRow() const { return m_current; }
    void setCurrentRow(int row);
    void first() { setCurrentRow(0); }
    void last() { setCurrentRow(recordCount() - 1); }
    void next() { setCurrentRow(m_current + 1); }
    void prior() { setCurrentRow(m_current - 1); }
    void moveBy(int rows) { setCurrentRow(qBound(0, m_current + rows, recordCount() - 1)); }
    bool bof() const { return m_current <= 0; }
    bool eof() const { return m_current < 0 || m_current >= recordCount() - 1; }

    QVariant value(int row, const QString &field) const;
    QVariant value(int row, int column) const;
    QVariant fieldValue(const QString &field) const { return value(m_current, field); }
    // Sets a field of the current row; starts editing when browsing.
    bool setFieldValue(const QString &field, const QVariant &v);

    bool edit();
    bool insert();        // a new row at the end, filled with defaults and the master's key
    // The failure, with the state kept, when the database refuses.
    DbResult post();
    void cancel();
    DbResult remove();    // deletes the current row
    DbResult removeRows(const QList<int> &rows); // all or none
    bool refresh();       // reopens, keeping the current row by its key

    Bookmark bookmark() const;
    bool gotoBookmark(const Bookmark &b);
    // Moves to the first row (from `from`) whose field equals value, or starts
    // with it when partial; case-insensitive when asked.
    bool locate(const QString &field, const QString &value, bool partial = false, bool caseInsensitive = true, int from = 0);
    // Moves to the first row (from `from`) whose field holds one of the stored values.
    bool locateIn(const QString &field, const QVariantList &values, int from = 0);

    void setSort(const QString &field, Qt::SortOrder order);
    // A field the set's rows take from a lookup table by a link column that
    // always finds exactly one row there (姓名 from the employee table by the
    // record's employee): sorted by it, the keys are read lookup row by lookup
    // row in the order of the table's index on the column, each one's rows
    // through the link's index, so that the first and the last page of a
    // large list need no pass over all its rows. File engine only (a server
    // plans the plain statement by its own statistics).
    // The lookup table, its unique key, its column the field shows, and the set's field holding the key.
    using SortLookup = PagedList::Lookup;
    void setSortLookup(const QString &field, const SortLookup &lookup) { m_sortLookups.insert(field, lookup); }
    QString sortField() const { return m_sortField; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }
    // Applies at the next open (refresh does it).
    void setFilter(const Filter &filter);
    Filter filter() const { return m_filter; }
    // A fixed condition of the screen itself, as SQL over the known fields
    // with bound values (e.g. "zt <> ?").
    void setCondition(const QString &sqlCondition, const QVariantList &params = {});
    void setCondition(const ListQuery &condition) { setCondition(condition.sql, condition.params); }
    // This data set holds the rows whose detailField equals the master's current masterField.
    void setMaster(DataSet *master, const QString &masterField, const QString &detailField);

    // sum(field) over all rows of the open set, filters included. Sums are
    // read in one pass with the count: a field asked for once is summed at
    // every later opening together with the count.
    QVariant aggregate(const QString &function, const QString &field) const;
    // Fields whose sums are shown with the list (a grid's footers): summed in
    // the count's one pass from the next opening on; named before open(), the
    // first count already carries them.
    void sumWithCount(const QStringList &fields);
    // Money fields shown in fen: their sums add the amounts each row shows,
    // each rounded to the fen, so that a footer is the sum of the rows above it.
    void sumInFen(const QString &field);
    // While a long count runs after open() (a list of many rows), the first
    // rows are there and recordCount() is the rows read so far; countReady()
    // follows with the whole count and the sums. A new opening stops a count
    // still running.
    bool counting() const { return m_counting; }
    // Default values of a new row, by field name.
    void setDefault(const QString &field, const QVariant &v) { m_defaults.insert(field, v); }

    // QAbstractTableModel: raw stored values, rows fetched on demand.
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    static constexpr int PageSize = KeyPager::PageSize;

signals:
    void currentRowChanged(int row);
    void stateChanged(DataSet::State state);
    void opened();
    // Before a post: screens may refuse by returning an error text (empty accepts).
    void errorOccurred(const QString &text);
    // The count and the sums of a count that ran on after open() are there.
    void countReady();
    // A page of the list could not be read (the rows stay empty until the list
    // is opened again); comes once per opening, through the event loop.
    void pageFailed(const QString &message);

private:
    QString baseSelect() const;
    // The selection's condition; seekRanges adds what lets the engine read a
    // whole selection through an index (not for pages read in key order).
    QString whereClause(QVariantList *params, bool seekRanges = true) const;
    QString quoted(const QString &field) const;
    // The sum of a field as the count's pass and aggregate() read it.
    QString sumOf(const QString &field) const;
    // On a server: the row's physical address stands for the file's rowid, and
    // mixed-case names are the server's lower-case ones.
    bool onServer() const;
    QString rowidExpr() const;
    const QVariantList *rowAt(int row) const;
    // Paging by key: the rows continue from the sort value and the unique
    // key (rowid or the one key field) of a row already read, never by OFFSET.
    QString tiebreakColumn() const;   // the key's column in the rows
    QString tiebreakExpr() const;     // the key as the statement names it
    bool pagedByKey() const { return m_pager.pagedByKey(); }

    // The list as the pager reads it.
    QString pagedConnection() const override { return m_connection; }
    QString pagedSelect() const override { return baseSelect(); }
    QString pagedSource() const override;
    QString pagedWhere(QVariantList *params, bool seekRanges) const override;
    QString pagedQuoted(const QString &field) const override { return quoted(field); }
    int pagedFieldIndex(const QString &field) const override { return fieldIndex(field); }
    QString pagedSortField() const override { return m_sortField; }
    Qt::SortOrder pagedSortOrder() const override { return m_sortOrder; }
    const Lookup *pagedSortLookup() const override;
    QString pagedKeyColumn() const override { return tiebreakColumn(); }
    QString pagedKeyExpr() const override { return tiebreakExpr(); }
    int pagedCount() const override { return m_count; }
    // "select count(*), sum(..) .." over the rows the set holds, and its bound values.
    QString countStatement(QVariantList *params) const;
    // Counts (and sums) on this connection; false with the failure set.
    bool countNow();
    void takeCount(qint64 count, const QVariantList &sums);
    // Starts the count on a connection of its own and waits a moment for it
    // (not at all unless wait); false with the failure set when it failed.
    bool countAside(bool wait = true);
    void stopCounting();
    void setState(State s);
    void masterMoved();
    QVariantList keyOf(int row) const;
    // The writer of this set's rows to its table.
    RowWriter rowWriter() const;
    void setFailure(const DbFailure &f);
    // Moves to the first row from `from` on that meets cond (SQL over the fields, bound values).
    bool locateWhere(const QString &cond, const QVariantList &condParams, int from);
    int findByKey(const QVariantList &key) const;

    QString m_connection;
    QString m_table;
    QStringList m_keyFields;
    bool m_useRowid = false;
    QString m_select;
    QString m_queryKey;
    QVariantList m_params;
    bool m_readOnly = false;
    bool m_dropping = false;   // cancel() is taking the new row away
    State m_state = State::Inactive;
    DbFailure m_lastFailure;
    QStringList m_fields;
    int m_count = 0;
    int m_current = -1;
    KeyPager m_pager{*this};
    // Fields summed with the count, and their sums at this opening.
    mutable QStringList m_sumFields;
    QStringList m_fenSums;
    mutable QHash<QString, QVariant> m_sums;
    bool m_counting = false;
    std::unique_ptr<CountAside> m_counter; // a count running aside
    quint64 m_countGeneration = 0;         // which count a result that comes late belongs to
    QVariantList m_buffer;          // the row being edited or inserted
    QString m_sortField;
    QHash<QString, SortLookup> m_sortLookups;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    Filter m_filter;
    QString m_condition;
    QVariantList m_conditionParams;
    QPointer<DataSet> m_master;
    QString m_masterField;
    QString m_detailField;
    QHash<QString, QVariant> m_defaults;
};
