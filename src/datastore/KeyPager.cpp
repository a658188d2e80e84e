#include "KeyPager.h"

#include "EnginePlan.h"
#include "SqlDialect.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>

void KeyPager::drop()
{
    m_pages.clear();
    m_pageOrder.clear();
    m_pageEdges.clear();
    m_keyList.clear();
    m_keyListRead = false;
    m_pagesFailed = false;
    m_failure = DbFailure();
}

QString KeyPager::orderBy(bool reverse, bool outer) const
{
    const bool desc = (m_list.pagedSortOrder() == Qt::DescendingOrder && !m_list.pagedSortField().isEmpty()) != reverse;
    const QString dir = desc ? QStringLiteral(" desc") : QStringLiteral(" asc");
    QStringList parts;
    if (!m_list.pagedSortField().isEmpty())
        parts << m_list.pagedQuoted(m_list.pagedSortField()) + SqlDialect::direction(m_list.pagedConnection(), desc);
    if (pagedByKey())
        parts << (outer ? m_list.pagedQuoted(m_list.pagedKeyColumn()) : m_list.pagedKeyExpr()) + dir;
    return parts.isEmpty() ? QString() : QStringLiteral(" order by ") + parts.join(QStringLiteral(", "));
}

QString KeyPager::beyond(const QVariantList &edge, bool forward, QVariantList *params) const
{
    // Ascending, the engine puts empty (null) values first.
    const bool larger = forward != (m_list.pagedSortOrder() == Qt::DescendingOrder && !m_list.pagedSortField().isEmpty());
    const QString t = m_list.pagedKeyExpr();
    const QVariant kv = edge.value(0), tv = edge.value(1);
    if (m_list.pagedSortField().isEmpty()) {
        *params << tv;
        return t + (larger ? QStringLiteral(" > ?") : QStringLiteral(" < ?"));
    }
    const QString k = m_list.pagedQuoted(m_list.pagedSortField());
    if (larger) {
        if (kv.isNull()) {
            *params << tv;
            return QStringLiteral("(%1 is null and %2 > ?) or %1 is not null").arg(k, t);
        }
        *params << kv << kv << tv;
        return QStringLiteral("%1 > ? or (%1 = ? and %2 > ?)").arg(k, t);
    }
    if (kv.isNull()) {
        *params << tv;
        return QStringLiteral("%1 is null and %2 < ?").arg(k, t);
    }
    *params << kv << kv << tv;
    return QStringLiteral("%1 < ? or (%1 = ? and %2 < ?) or %1 is null").arg(k, t);
}

QVariantList KeyPager::edgeOf(const QVariantList &row) const
{
    return {m_list.pagedSortField().isEmpty() ? QVariant() : row.value(m_list.pagedFieldIndex(m_list.pagedSortField())), row.value(m_list.pagedFieldIndex(m_list.pagedKeyColumn()))};
}

QList<QVariantList> KeyPager::fetchRows(const QString &cond, const QVariantList &condParams, bool reverse, int limit, bool *ok,
                                       qint64 offset) const
{
    QVariantList params;
    QString where = m_list.pagedWhere(&params, false);
    if (!cond.isEmpty()) {
        where += (where.isEmpty() ? QStringLiteral(" where (") : QStringLiteral(" and (")) + cond + u')';
        params << condParams;
    }
    QString sql = m_list.pagedSelect() + where + orderBy(reverse) + QStringLiteral(" limit %1").arg(limit);
    if (offset > 0)
        sql += QStringLiteral(" offset %1").arg(offset);
    QList<QVariantList> rows;
    QSqlQuery q(QSqlDatabase::database(m_list.pagedConnection(), false));
    q.setForwardOnly(true);
    *ok = q.prepare(sql);
    SqlDialect::bindAll(q, params);
    *ok = *ok && q.exec();
    if (!*ok) {
        m_failure = DbFailure::of(q);
        return rows;
    }
    const int n = q.record().count();
    while (q.next()) {
        QVariantList r;
        r.reserve(n);
        for (int i = 0; i < n; ++i)
            r << q.value(i);
        rows << r;
    }
    if (reverse)
        std::reverse(rows.begin(), rows.end());
    return rows;
}

bool KeyPager::sortedKeys(bool reverse, int limit, QVariantList *keys) const
{
    QVariantList params;
    const QString source = m_list.pagedSource();
    const QString where = m_list.pagedWhere(&params, true);
    const QString limitText = limit >= 0 ? QStringLiteral(" limit %1").arg(limit) : QString();
    QString sql = QStringLiteral("select %1 from %2%3%4").arg(m_list.pagedKeyExpr(), source, where, orderBy(reverse)) + limitText;
    QSqlQuery q(QSqlDatabase::database(m_list.pagedConnection(), false));
    q.setForwardOnly(true);
    const bool file = !SqlDialect::onServer(m_list.pagedConnection());
    // How the engine would read the plain sorted statement, asked once for the choices below.
    const EnginePlan::Plan plain = m_list.pagedSortField().isEmpty() ? EnginePlan::Plan() : EnginePlan::of(m_list.pagedConnection(), sql, params);
    const bool desc = (m_list.pagedSortOrder() == Qt::DescendingOrder) != reverse;
    const QString dir = desc ? QStringLiteral(" desc") : QStringLiteral(" asc");
    const PagedList::Lookup *lookup = m_list.pagedSortLookup();
    QString throughLookup;
    if (!m_list.pagedSortField().isEmpty() && lookup && file) {
        // The lookup table first (a cross join keeps it the outer loop), in
        // its column's order; the set's rows of each lookup row follow in key
        // order, and rows of lookup rows with equal values are sorted among
        // themselves. The same rows in the same order as the plain statement,
        // since every row finds its one lookup row. The key is given as an
        // expression, so that the engine sorts each lookup row's rows itself
        // and reads them through the index that serves the condition, not
        // through one chosen because it holds them in key order (which may
        // need every row read from the table: a unique lookup column, the
        // employee's number, did so).
        throughLookup = QStringLiteral("select v.k from %1 as l cross join (select %2 as k, %3 as jjgz_link from %4%5) as v "
                                       "on v.jjgz_link = l.%6 order by l.%7%8, +v.k%8")
                            .arg(m_list.pagedQuoted(lookup->table), m_list.pagedKeyExpr(), m_list.pagedQuoted(lookup->link), source, where,
                                 m_list.pagedQuoted(lookup->key), m_list.pagedQuoted(lookup->column), dir)
            + limitText;
    }
    if (!throughLookup.isEmpty() && EnginePlan::readsAlike(m_list.pagedConnection(), plain, throughLookup, params)) {
        sql = throughLookup;
    } else if (!m_list.pagedSortField().isEmpty() && file && EnginePlan::readsRowsAtRandom(m_list.pagedConnection(), plain, QStringLiteral("select %1 from %2").arg(m_list.pagedQuoted(m_list.pagedSortField()), source))) {
        // Read in key order, which is the table's own order, and sorted apart;
        // in the direction of the sort, so that of rows with equal values the
        // first read are the first wanted.
        sql = QStringLiteral("select k from (select %1 as k, %2 as v from %3%4 order by %1%5 limit -1) as jjgz_rows order by v%5, k%5")
                  .arg(m_list.pagedKeyExpr(), m_list.pagedQuoted(m_list.pagedSortField()), source, where, dir)
            + limitText;
    } else if (!m_list.pagedSortField().isEmpty()) {
        const QString narrowed = QStringLiteral("with s as materialized (select %1 as k, %2 as v from %3%4) select k from s order by v%5, k%6")
                                     .arg(m_list.pagedKeyExpr(), m_list.pagedQuoted(m_list.pagedSortField()), source, where, SqlDialect::direction(m_list.pagedConnection(), desc), dir)
            + limitText;
        if (EnginePlan::sortsApart(m_list.pagedConnection(), plain, narrowed, params))
            sql = narrowed;
    }
    bool ok = q.prepare(sql);
    SqlDialect::bindAll(q, params);
    if (!ok || !q.exec()) {
        m_failure = DbFailure::of(q);
        return false;
    }
    keys->clear();
    keys->reserve(limit >= 0 ? limit : m_list.pagedCount());
    while (q.next())
        *keys << q.value(0);
    if (reverse)
        std::reverse(keys->begin(), keys->end());
    return true;
}

const QVariantList *KeyPager::keyList() const
{
    if (!m_keyListRead) {
        if (!sortedKeys(false, -1, &m_keyList))
            return nullptr;
        m_keyListRead = true;
    }
    return &m_keyList;
}

QList<QVariantList> KeyPager::rowsByKeys(const QVariantList &keys, bool *ok) const
{
    if (keys.isEmpty()) {
        *ok = true;
        return {};
    }
    const QString cond = m_list.pagedKeyExpr() + QStringLiteral(" in (") + QStringList(keys.size(), QStringLiteral("?")).join(u',') + u')';
    QList<QVariantList> rows = fetchRows(cond, keys, false, int(keys.size()), ok);
    QHash<QString, int> rank;
    for (int i = 0; i < keys.size(); ++i)
        rank.insert(keys[i].toString(), i);
    const int t = m_list.pagedFieldIndex(m_list.pagedKeyColumn());
    std::stable_sort(rows.begin(), rows.end(), [&](const QVariantList &a, const QVariantList &b) {
        return rank.value(a.value(t).toString()) < rank.value(b.value(t).toString());
    });
    return rows;
}

QList<QVariantList> KeyPager::fetchPage(int page, bool *ok) const
{
    const qint64 first = qint64(page) * PageSize;
    // A statement without a unique key can only be read by position.
    if (!pagedByKey())
        return fetchRows(QString(), {}, false, PageSize, ok, first);
    const bool sorted = !m_list.pagedSortField().isEmpty();
    const int lastPage = (m_list.pagedCount() - 1) / PageSize;
    if (!m_keyListRead) {
        QVariantList keys;
        if (!sorted) {
            if (page == 0)
                return fetchRows(QString(), {}, false, PageSize, ok);
            // The next or the previous page of one already read: a seek from its edge.
            QVariantList params;
            auto before = m_pageEdges.constFind(page - 1);
            if (before != m_pageEdges.constEnd()) {
                const QString cond = beyond(before->second, true, &params);
                return fetchRows(cond, params, false, PageSize, ok);
            }
            auto after = m_pageEdges.constFind(page + 1);
            if (after != m_pageEdges.constEnd()) {
                const QString cond = beyond(after->first, false, &params);
                return fetchRows(cond, params, true, PageSize, ok);
            }
            // The last page: the list read from its end.
            if (page == lastPage)
                return fetchRows(QString(), {}, true, int(m_list.pagedCount() - first), ok);
        } else if (page == 0 || page == lastPage) {
            // A sorted list's first and last page: their keys from either end.
            if (!sortedKeys(page != 0, page == 0 ? PageSize : int(m_list.pagedCount() - first), &keys)) {
                *ok = false;
                return {};
            }
            return rowsByKeys(keys, ok);
        }
        if (!keyList()) {
            *ok = false;
            return {};
        }
    }
    // From the key list: the page's rows by their keys, in the list's order.
    return rowsByKeys(m_keyList.mid(first, PageSize), ok);
}

const QVariantList *KeyPager::rowAt(int row) const
{
    if (row < 0 || row >= m_list.pagedCount())
        return nullptr;
    const int page = row / PageSize;
    auto it = m_pages.constFind(page);
    if (it == m_pages.constEnd()) {
        // A failed page is not read again for every cell the grid paints.
        if (m_pagesFailed)
            return nullptr;
        bool ok = false;
        m_failure = DbFailure();
        const QList<QVariantList> rows = fetchPage(page, &ok);
        if (!ok) {
            m_pagesFailed = true;
            if (m_failure.ok())
                m_failure = DbFailure::other(QStringLiteral("数据库操作失败!"));
            if (!m_failure.engineText.isEmpty())
                qWarning("data set page: %s", qPrintable(m_failure.engineText));
            if (onFailure)
                onFailure(m_failure);
            return nullptr;
        }
        keep(page, rows);
        it = m_pages.constFind(page);
    }
    const int inPage = row % PageSize;
    return inPage < it->size() ? &(*it)[inPage] : nullptr;
}

void KeyPager::keep(int page, const QList<QVariantList> &rows) const
{
    if (pagedByKey() && !rows.isEmpty())
        m_pageEdges.insert(page, {edgeOf(rows.first()), edgeOf(rows.last())});
    // A bounded cache: the oldest pages go first.
    if (m_pageOrder.size() >= 64)
        m_pages.remove(m_pageOrder.takeFirst());
    m_pageOrder << page;
    m_pages.insert(page, rows);
}
