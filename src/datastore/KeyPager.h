#pragma once

#include "DbError.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

// What the pager reads its pages from: the statement parts of a list, as the
// data set builds them for its opening (the table or query, its condition,
// its order, its key).
class PagedList
{
public:
    virtual ~PagedList() = default;
    virtual QString pagedConnection() const = 0;
    // "select ... from ..." of the list's rows.
    virtual QString pagedSelect() const = 0;
    // The rows as a table to select from: the table, or the query with a name.
    virtual QString pagedSource() const = 0;
    // The list's condition (" where ..." or empty); params starts with the
    // query's own bound values. seekRanges: see DataSet::whereClause.
    virtual QString pagedWhere(QVariantList *params, bool seekRanges) const = 0;
    virtual QString pagedQuoted(const QString &field) const = 0;
    virtual int pagedFieldIndex(const QString &field) const = 0;
    // The field the list is sorted by (empty: by key) and its direction.
    virtual QString pagedSortField() const = 0;
    virtual Qt::SortOrder pagedSortOrder() const = 0;
    // The lookup the sort field comes from (null when none).
    struct Lookup
    {
        QString table, key, column, link;
    };
    virtual const Lookup *pagedSortLookup() const = 0;
    // The unique key's column in the rows (empty: the list can only be read
    // by position) and the key as the statement names it.
    virtual QString pagedKeyColumn() const = 0;
    virtual QString pagedKeyExpr() const = 0;
    // The rows of the list at this opening.
    virtual int pagedCount() const = 0;
};

// The rows of a list, read in pages as they are wanted and kept in a bounded
// cache. A page continues from the sort value and key of a neighbour already
// read (never by OFFSET); a jump or a sorted list reads the keys of the whole
// list once, in its order, and the page's rows by their keys.
class KeyPager
{
public:
    static constexpr int PageSize = 256;

    explicit KeyPager(const PagedList &list) : m_list(list) {}

    // Forgets every page and the key list (a new opening, a new order).
    void drop();
    // Whether the list has a unique key, so that pages are read by key.
    bool pagedByKey() const { return !m_list.pagedKeyColumn().isEmpty(); }
    // The list's order (reversed when asked); outer: as a statement over the rows names it.
    QString orderBy(bool reverse, bool outer = false) const;
    // One page's rows; false in *ok (the failure in failure()) when it could not be read.
    QList<QVariantList> fetchPage(int page, bool *ok) const;
    // Keeps the first page an opening read.
    void keepFirstPage(const QList<QVariantList> &rows) const { keep(0, rows); }
    // The row of the list (null past its end, or when its page failed: the
    // failure is told once per opening through onFailure).
    const QVariantList *rowAt(int row) const;
    // The keys of the whole list in its order; null when they could not be read.
    const QVariantList *keyList() const;
    const DbFailure &failure() const { return m_failure; }
    std::function<void(const DbFailure &)> onFailure;

private:
    QString beyond(const QVariantList &edge, bool forward, QVariantList *params) const;
    QVariantList edgeOf(const QVariantList &row) const;
    // The rows of the list that also meet cond, in its order (reversed when asked), from offset on.
    QList<QVariantList> fetchRows(const QString &cond, const QVariantList &condParams, bool reverse, int limit, bool *ok,
                                  qint64 offset = 0) const;
    // The keys of a sorted list in its order (reversed when asked; limit < 0:
    // all). The rows are narrowed to key and sort value first and sorted
    // apart: a statement that sorts the whole rows of a joined view lets the
    // engine walk the records in an index's order, a random read per row.
    bool sortedKeys(bool reverse, int limit, QVariantList *keys) const;
    // The rows of the given keys, in the keys' order (rows gone meanwhile leave no gap).
    QList<QVariantList> rowsByKeys(const QVariantList &keys, bool *ok) const;
    void keep(int page, const QList<QVariantList> &rows) const;

    const PagedList &m_list;
    mutable QHash<int, QList<QVariantList>> m_pages;
    mutable QList<int> m_pageOrder;
    // The first and last row's (sort value, key) of every page read, kept when the page itself goes.
    mutable QHash<int, std::pair<QVariantList, QVariantList>> m_pageEdges;
    // The keys of all rows in the list's order, read once per opening when a
    // page is wanted that no page read so far leads to (a jump, a sorted list).
    mutable QVariantList m_keyList;
    mutable bool m_keyListRead = false;
    // Why the last page read failed, and whether one has since this opening.
    mutable DbFailure m_failure;
    mutable bool m_pagesFailed = false;
};
