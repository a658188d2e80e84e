#include "DataSet.h"

#include "CountAside.h"
#include "EnginePlan.h"

#include "Config.h"
#include "Engine.h"
#include "ServerDb.h"
#include "Money.h"
#include "SqlDialect.h"
#include "Transaction.h"

#include <QFileInfo>
#include <QSqlError>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>



namespace {

QString likeEscaped(const QString &value, bool keepPercent)
{
    QString out;
    out.reserve(value.size() + 4);
    for (QChar c : value) {
        if (c == u'\\' || c == u'_' || (c == u'%' && !keepPercent))
            out += u'\\';
        out += c;
    }
    return out;
}

// A prefix of a date as the records store it ("2024-03", "2024-03-05 08"):
// the values that start with it lie in one range of the text order, which an
// index on the column reads directly, where a "like" that ignores case reads
// every row. The prefix has no letters and no wildcard, and no number's text
// starts with four digits and a '-', so the range keeps exactly the rows the
// "like" keeps. Gives the range's end (the prefix with its last character
// moved on by one); a year and its dash alone has none, since "2024." would be
// compared as the number 2024 with the date column.
bool datePrefixRange(const QString &prefix, QString *end)
{
    static const QRegularExpression datePrefix(QStringLiteral("^[0-9]{4}-[0-9 :-]+$"));
    if (!datePrefix.match(prefix).hasMatch())
        return false;
    *end = prefix;
    (*end)[end->size() - 1] = QChar(end->back().unicode() + 1);
    return true;
}

// sum() of a column of rows read, as the engine gives it: null without a
// value, whole while every value is whole, else a double.
QVariant columnSum(const QList<QVariantList> &rows, int column, bool inFen)
{
    bool any = false, whole = true;
    if (inFen) {
        // Money shown in fen: each amount as it is shown.
        qint64 units = 0;
        for (const QVariantList &r : rows) {
            const QVariant v = r.value(column);
            if (v.isNull())
                continue;
            any = true;
            units += Money::fromDb(v).rounded(2).units();
        }
        return any ? QVariant(qlonglong(units)) : QVariant();
    }
    qint64 integer = 0;
    double real = 0;
    for (const QVariantList &r : rows) {
        const QVariant v = r.value(column);
        if (v.isNull())
            continue;
        any = true;
        const int type = v.metaType().id();
        if (whole && (type == QMetaType::LongLong || type == QMetaType::Int || type == QMetaType::Bool)) {
            integer += v.toLongLong();
        } else {
            if (whole)
                real = double(integer);
            whole = false;
            real += v.toDouble();
        }
    }
    if (!any)
        return {};
    return whole ? QVariant(qlonglong(integer)) : QVariant(real);
}

} // namespace

DataSet::DataSet(QString connectionName, QObject *parent)
    : QAbstractTableModel(parent), m_connection(std::move(connectionName))
{
    // A page that could not be read is told after the painting or reading that asked for the row.
    m_pager.onFailure = [this](const DbFailure &failure) {
        QMetaObject::invokeMethod(this, [this, failure] {
            m_lastFailure = failure;
            emit pageFailed(failure.message());
        }, Qt::QueuedConnection);
    };
}

DataSet::~DataSet() { stopCounting(); }

void DataSet::stopCounting()
{
    m_counter.reset(); // stops it and waits for its thread
    m_counting = false;
}

QString DataSet::countStatement(QVariantList *params) const
{
    *params = m_table.isEmpty() ? m_params : QVariantList();
    QString columns = QStringLiteral("count(*)");
    for (const QString &f : m_sumFields)
        columns += QStringLiteral(", ") + sumOf(f);
    // One pass over the rows the set holds, the count and the sums together.
    return QStringLiteral("select %1 from (").arg(columns) + baseSelect() + whereClause(params) + QStringLiteral(") as jjgz_rows");
}

bool DataSet::countNow()
{
    QVariantList params;
    const QString sql = countStatement(&params);
    QSqlQuery c(QSqlDatabase::database(m_connection, false));
    bool ok = c.prepare(sql);
    SqlDialect::bindAll(c, params);
    ok = ok && c.exec() && c.next();
    if (!ok) {
        setFailure(DbFailure::of(c));
        return false;
    }
    QVariantList sums;
    for (int i = 0; i < m_sumFields.size(); ++i)
        sums << c.value(i + 1);
    m_count = c.value(0).toInt();
    m_sums.clear();
    for (int i = 0; i < m_sumFields.size(); ++i)
        m_sums.insert(m_sumFields[i], sums.value(i));
    return true;
}

void DataSet::takeCount(qint64 count, const QVariantList &sums)
{
    m_sums.clear();
    for (int i = 0; i < m_sumFields.size() && i < sums.size(); ++i)
        m_sums.insert(m_sumFields[i], sums[i]);
    m_counting = false;
    const int n = int(count);
    if (n > m_count) {
        beginInsertRows({}, m_count, n - 1);
        m_count = n;
        endInsertRows();
    } else if (n < m_count) {
        beginRemoveRows({}, n, m_count - 1);
        m_count = n;
        endRemoveRows();
    }
    emit countReady();
}

bool DataSet::countAside(bool wait)
{
    const CountAside::Source source = CountAside::sourceOf(m_connection);
    QSqlDatabase main = QSqlDatabase::database(m_connection, false);
    // Only what another connection sees the same: the account set's own tables
    // and views, not temporary ones, and nothing this connection has not committed.
    bool own = (source.server || (main.driverName() == QLatin1String("QSQLITE") && QFileInfo(source.path).isFile()))
        && !Transaction::open(m_connection);
    if (own) {
        QSqlQuery t(main);
        own = t.exec(source.server ? QStringLiteral("select relname from pg_class where relnamespace = pg_my_temp_schema()")
                                   : QStringLiteral("select name from temp.sqlite_master"));
        const QString statement = m_table.isEmpty() ? m_select : m_table;
        while (own && t.next())
            own = !statement.contains(t.value(0).toString(), Qt::CaseInsensitive);
    }
    if (!own)
        return countNow();
    QVariantList params;
    const QString sql = countStatement(&params);
    QPointer<DataSet> self(this);
    const quint64 generation = ++m_countGeneration;
    m_counter.reset();
    m_counter = std::make_unique<CountAside>(source, sql, params, int(m_sumFields.size()), [self, generation](const CountAside::Result &r) {
        // The opening has gone on: the result comes through the event loop (dropped with the data set or a newer count).
        QMetaObject::invokeMethod(self.data(), [self, generation, r] {
            if (self && self->m_counter && self->m_countGeneration == generation)
                self->takeCount(r.count, r.sums);
        }, Qt::QueuedConnection);
    });
    if (!m_counter->waitFor(wait ? 20 : 0)) {
        m_counting = true;
        return true;
    }
    const CountAside::Result r = m_counter->result();
    m_counter.reset();
    if (!wait) {
        // Started again outside an opening: the result goes the way of a count that ran on.
        m_counting = false;
        if (r.ok)
            takeCount(r.count, r.sums);
        else
            emit countReady();
        return true;
    }
    // A count that failed aside (a busy file, a statement of this connection's own) is made here.
    if (!r.ok)
        return countNow();
    m_count = int(r.count);
    m_sums.clear();
    for (int i = 0; i < m_sumFields.size() && i < r.sums.size(); ++i)
        m_sums.insert(m_sumFields[i], r.sums[i]);
    return true;
}

void DataSet::setTable(const QString &table, const QStringList &keyFields)
{
    close();
    m_table = table;
    m_select.clear();
    m_params.clear();
    // On a server a row's address changes with every update: a table's own
    // primary key finds its rows instead, where it has one.
    m_keyFields = keyFields.isEmpty() ? SqlDialect::serverPrimaryKey(m_connection, table) : keyFields;
    m_useRowid = m_keyFields.isEmpty();
    if (m_useRowid)
        m_keyFields = {RowidField};
}

void DataSet::setQuery(const QString &select, const QVariantList &params)
{
    close();
    m_table.clear();
    m_select = select;
    m_params = params;
    m_queryKey.clear();
    m_keyFields.clear();
    m_useRowid = false;
}

bool DataSet::onServer() const { return SqlDialect::onServer(m_connection); }

QString DataSet::rowidExpr() const { return SqlDialect::writeOrder(m_connection); }

QString DataSet::quoted(const QString &field) const
{
    return Engine::quotedName(onServer() ? field.toLower() : field);
}

QString DataSet::baseSelect() const
{
    if (!m_table.isEmpty())
        return m_useRowid ? QStringLiteral("select *, %1 as %2 from %3").arg(rowidExpr(), RowidField, quoted(m_table))
                          : QStringLiteral("select * from %1").arg(quoted(m_table));
    return QStringLiteral("select * from (%1) as jjgz_query").arg(m_select);
}

QString DataSet::whereClause(QVariantList *params, bool seekRanges) const
{
    // The month's filter of a large list is read through the work date's index
    // when the whole selection is read (its count, its sums, its sorted keys);
    // its pages continue in key order and keep the plain condition.
    seekRanges = seekRanges && !SqlDialect::onServer(m_connection);
    QStringList parts;
    if (!m_condition.isEmpty()) {
        parts << u'(' + m_condition + u')';
        *params << m_conditionParams;
    }
    if (m_master && !m_detailField.isEmpty()) {
        parts << quoted(m_detailField) + QStringLiteral(" = ?");
        *params << (m_master->isActive() ? m_master->fieldValue(m_masterField) : QVariant());
    }
    QStringList conds;
    for (const FilterCondition &c : m_filter.conditions) {
        // Only known fields take part; the value is always a bound parameter.
        if (fieldIndex(c.field) < 0 && !m_fields.isEmpty())
            continue;
        const QString f = quoted(c.field);
        switch (c.op) {
        case FilterCondition::Op::IsNull:
            conds << QStringLiteral("(%1 is null or %1 = '')").arg(f);
            break;
        case FilterCondition::Op::Equals:
            if (c.value.contains(u'%')) {
                conds << f + u' ' + SqlDialect::likeIgnoringCase(m_connection) + QStringLiteral(" ? escape '\\'");
                *params << likeEscaped(c.value, true);
            } else {
                conds << f + QStringLiteral(" = ?");
                *params << c.value;
            }
            break;
        case FilterCondition::Op::StartsWith: {
            QString end;
            if (seekRanges && datePrefixRange(c.value, &end)) {
                conds << QStringLiteral("(%1 like ? escape '\\' and %1 >= ? and %1 < ?)").arg(f);
                *params << likeEscaped(c.value, true) + u'%' << c.value << end;
            } else {
                conds << f + u' ' + SqlDialect::likeIgnoringCase(m_connection) + QStringLiteral(" ? escape '\\'");
                *params << likeEscaped(c.value, true) + u'%';
            }
            break;
        }
        case FilterCondition::Op::In:
            if (c.values.isEmpty()) {
                conds << QStringLiteral("0 = 1");
            } else {
                conds << f + QStringLiteral(" in (") + QStringList(c.values.size(), QStringLiteral("?")).join(u',') + u')';
                *params << c.values;
            }
            break;
        }
    }
    if (!conds.isEmpty())
        parts << u'(' + conds.join(m_filter.useOr ? QStringLiteral(" or ") : QStringLiteral(" and ")) + u')';
    return parts.isEmpty() ? QString() : QStringLiteral(" where ") + parts.join(QStringLiteral(" and "));
}


bool DataSet::open()
{
    if (m_table.isEmpty() && m_select.isEmpty())
        return false;
    stopCounting();
    beginResetModel();
    m_pager.drop();
    m_sums.clear();
    m_count = 0;
    m_buffer.clear();
    m_lastFailure = DbFailure();
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        QSqlQuery q(db);
        // The field names first (no rows), so that filters can be checked.
        if (q.prepare(baseSelect() + QStringLiteral(" limit 0"))) {
            if (m_table.isEmpty())
                SqlDialect::bindAll(q, m_params);
            ok = q.exec();
        }
        if (ok) {
            m_fields.clear();
            const QSqlRecord r = q.record();
            for (int i = 0; i < r.count(); ++i)
                m_fields << r.fieldName(i);
            // Fields to sum named before the opening are kept as the set names them, when it has them.
            QStringList sumFields;
            for (const QString &f : std::as_const(m_sumFields))
                if (const int i = fieldIndex(f); i >= 0 && !sumFields.contains(m_fields[i]))
                    sumFields << m_fields[i];
            m_sumFields = sumFields;
            // The first page at once; the count (and the sums) with it when the
            // page is the whole list, else in one pass that may run on aside.
            const QList<QVariantList> first = m_pager.fetchPage(0, &ok);
            if (!ok) {
                QSqlQuery c(db);
                QVariantList params;
                c.prepare(countStatement(&params));
                SqlDialect::bindAll(c, params);
                c.exec();
                setFailure(DbFailure::of(c));
            } else if (first.size() < PageSize) {
                // The whole list is this page: its count, and the sums added up from its rows.
                m_count = int(first.size());
                m_sums.clear();
                for (const QString &f : std::as_const(m_sumFields))
                    m_sums.insert(f, columnSum(first, fieldIndex(f), m_fenSums.contains(f, Qt::CaseInsensitive)));
            } else {
                m_count = int(first.size());
                ok = pagedByKey() ? countAside() : countNow();
            }
            if (ok && !first.isEmpty())
                m_pager.keepFirstPage(first);
        } else {
            setFailure(DbFailure::of(q));
        }
    }
    m_state = ok ? State::Browse : State::Inactive;
    m_current = ok && m_count > 0 ? 0 : -1;
    if (!ok)
        m_count = 0;
    endResetModel();
    emit stateChanged(m_state);
    emit currentRowChanged(m_current);
    if (ok)
        emit opened();
    return ok;
}

void DataSet::close()
{
    if (m_state == State::Inactive)
        return;
    stopCounting();
    beginResetModel();
    m_state = State::Inactive;
    m_pager.drop();
    m_buffer.clear();
    m_count = 0;
    m_current = -1;
    endResetModel();
    emit stateChanged(m_state);
    emit currentRowChanged(m_current);
}

QStringList DataSet::fieldNames() const
{
    QStringList out = m_fields;
    out.removeAll(RowidField);
    return out;
}

int DataSet::fieldIndex(const QString &name) const
{
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString DataSet::tiebreakColumn() const
{
    if (m_useRowid)
        return RowidField;
    if (!m_table.isEmpty() && m_keyFields.size() == 1)
        return m_keyFields.first();
    return m_table.isEmpty() ? m_queryKey : QString();
}

QString DataSet::tiebreakExpr() const { return m_useRowid ? rowidExpr() : quoted(tiebreakColumn()); }

const QVariantList *DataSet::rowAt(int row) const
{
    return m_state == State::Inactive ? nullptr : m_pager.rowAt(row);
}

QString DataSet::pagedSource() const
{
    // A server wants a name for a statement read as a table.
    return m_table.isEmpty() ? QStringLiteral("(") + m_select + QStringLiteral(") as jjgz_query") : quoted(m_table);
}

QString DataSet::pagedWhere(QVariantList *params, bool seekRanges) const
{
    *params = m_table.isEmpty() ? m_params : QVariantList();
    return whereClause(params, seekRanges);
}

RowWriter DataSet::rowWriter() const { return RowWriter(m_connection, m_table, m_fields, m_keyFields, m_useRowid); }

const PagedList::Lookup *DataSet::pagedSortLookup() const
{
    const auto it = m_sortLookups.constFind(m_sortField);
    return it == m_sortLookups.constEnd() ? nullptr : &*it;
}

QVariant DataSet::value(int row, int column) const
{
    if (column < 0)
        return {};
    if ((m_state == State::Edit || m_state == State::Insert) && row == m_current)
        return m_buffer.value(column);
    const QVariantList *r = rowAt(row);
    return r ? r->value(column) : QVariant();
}

QVariant DataSet::value(int row, const QString &field) const { return value(row, fieldIndex(field)); }

void DataSet::setCurrentRow(int row)
{
    if (m_state == State::Inactive || m_dropping)
        return;
    const int n = recordCount();
    if (n == 0)
        row = -1;
    else
        row = qBound(0, row, n - 1);
    if (row == m_current)
        return;
    // Moving posts a pending change; a refused post keeps the row.
    if ((m_state == State::Edit || m_state == State::Insert) && !post())
        return;
    m_current = qBound(-1, row, recordCount() - 1);
    emit currentRowChanged(m_current);
}

void DataSet::setState(State s)
{
    if (m_state == s)
        return;
    m_state = s;
    emit stateChanged(s);
}

bool DataSet::edit()
{
    if (m_state == State::Edit || m_state == State::Insert)
        return true;
    if (m_state != State::Browse || isReadOnly() || m_current < 0)
        return false;
    const QVariantList *r = rowAt(m_current);
    if (!r)
        return false;
    m_buffer = *r;
    setState(State::Edit);
    return true;
}

bool DataSet::insert()
{
    if (m_state != State::Browse || isReadOnly())
        return false;
    m_buffer = QVariantList();
    for (int i = 0; i < m_fields.size(); ++i)
        m_buffer << m_defaults.value(m_fields[i]);
    if (m_master && !m_detailField.isEmpty() && fieldIndex(m_detailField) >= 0)
        m_buffer[fieldIndex(m_detailField)] = m_master->fieldValue(m_masterField);
    beginInsertRows({}, m_count, m_count);
    m_current = m_count;
    m_state = State::Insert;
    endInsertRows();
    emit stateChanged(m_state);
    emit currentRowChanged(m_current);
    return true;
}

bool DataSet::setFieldValue(const QString &field, const QVariant &v)
{
    const int col = fieldIndex(field);
    if (col < 0 || field == RowidField)
        return false;
    if (m_state == State::Browse && !edit())
        return false;
    if (m_state != State::Edit && m_state != State::Insert)
        return false;
    m_buffer[col] = v;
    const QModelIndex ix = index(m_current, col);
    emit dataChanged(ix, ix);
    return true;
}

QVariantList DataSet::keyOf(int row) const
{
    QVariantList key;
    for (const QString &k : m_keyFields)
        key << value(row, k);
    return key;
}

int DataSet::findByKey(const QVariantList &key) const
{
    if (key.isEmpty() || key.size() != m_keyFields.size())
        return -1;
    if (pagedByKey() && key.size() == 1) {
        // Sorted: its place in the list's keys. Unsorted: the rows before it in key order.
        if (!m_sortField.isEmpty()) {
            const QVariantList *keys = m_pager.keyList();
            return keys ? int(keys->indexOf(key.first())) : -1;
        }
        QVariantList params = m_table.isEmpty() ? m_params : QVariantList();
        QString where = whereClause(&params);
        QVariantList second = params;
        where += where.isEmpty() ? QStringLiteral(" where ") : QStringLiteral(" and ");
        const QString t = tiebreakExpr();
        const QString sql = QStringLiteral("select (select count(*) from (%1%2%3 < ?) as jjgz_before), (select count(*) from (%1%2%3 = ?) as jjgz_at)")
                                .arg(baseSelect(), where, t);
        params << key.first() << second << key.first();
        QSqlQuery q(QSqlDatabase::database(m_connection, false));
        if (!q.prepare(sql))
            return -1;
        SqlDialect::bindAll(q, params);
        if (!q.exec() || !q.next() || q.value(1).toInt() == 0)
            return -1;
        return q.value(0).toInt();
    }
    QVariantList params = m_table.isEmpty() ? m_params : QVariantList();
    const QString order = m_pager.orderBy(false, true).mid(1);
    QString sql = QStringLiteral("select rn from (select row_number() over (%1) - 1 as rn, * from (")
                      .arg(order)
        + baseSelect() + whereClause(&params) + QStringLiteral(") as jjgz_rows) as jjgz_numbered where ");
    QStringList conds;
    for (int i = 0; i < m_keyFields.size(); ++i) {
        conds << quoted(m_keyFields[i]) + QStringLiteral(" = ?");
        params << key[i];
    }
    sql += conds.join(QStringLiteral(" and ")) + QStringLiteral(" limit 1");
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    if (!q.prepare(sql))
        return -1;
    SqlDialect::bindAll(q, params);
    return q.exec() && q.next() ? q.value(0).toInt() : -1;
}

void DataSet::setFailure(const DbFailure &f)
{
    m_lastFailure = f;
    if (!f.engineText.isEmpty())
        qWarning("data set %s: %s", qPrintable(m_table.isEmpty() ? m_select.left(60) : m_table), qPrintable(f.engineText));
}

DbResult DataSet::post()
{
    if (m_state != State::Edit && m_state != State::Insert)
        return m_state == State::Browse ? DbResult() : DbResult(DbFailure::other(QStringLiteral("没有要保存的记录")));
    const RowWriter writer = rowWriter();
    DbValue<QVariantList> written = QVariantList();
    if (m_state == State::Edit) {
        const QVariantList *orig = rowAt(m_current);
        if (!orig)
            return DbFailure::other(QStringLiteral("没有要保存的记录"));
        written = writer.update(*orig, m_buffer, keyOf(m_current));
    } else {
        written = writer.insert(m_buffer);
    }
    if (!written) {
        setFailure(writer.namedLongValue(written.result().failure(), m_buffer));
        emit errorOccurred(lastError());
        return m_lastFailure;
    }
    const QVariantList key = written.value();
    const int oldCurrent = m_current;
    // The rows as they were, with an inserted one: what the list shows if it cannot be counted again.
    const int expected = m_state == State::Insert ? m_count + 1 : m_count;
    m_state = State::Browse;
    m_buffer.clear();
    beginResetModel();
    m_pager.drop();
    stopCounting();
    // The write is done; a failed recount must not empty the list.
    if (!countNow())
        m_count = expected;
    int row = findByKey(key);
    if (row < 0)
        row = qMin(oldCurrent, m_count - 1);
    m_current = row;
    endResetModel();
    emit stateChanged(m_state);
    emit currentRowChanged(m_current);
    return {};
}

void DataSet::cancel()
{
    if (m_state == State::Insert) {
        // A view moves its current row off the dropped one while it goes:
        // that move must not post the very row being dropped.
        m_dropping = true;
        beginRemoveRows({}, m_count, m_count);
        m_state = State::Browse;
        m_buffer.clear();
        endRemoveRows();
        m_dropping = false;
        m_current = m_count > 0 ? qMin(m_current, m_count - 1) : -1;
        emit stateChanged(m_state);
        emit currentRowChanged(m_current);
    } else if (m_state == State::Edit) {
        m_state = State::Browse;
        m_buffer.clear();
        emit dataChanged(index(m_current, 0), index(m_current, columnCount() - 1));
        emit stateChanged(m_state);
    }
}

DbResult DataSet::remove()
{
    if (m_current < 0)
        return DbFailure::other(QStringLiteral("没有要删除的记录"));
    return removeRows({m_current});
}

DbResult DataSet::removeRows(const QList<int> &rows)
{
    if (isReadOnly() || m_state != State::Browse || rows.isEmpty())
        return DbFailure::other(QStringLiteral("没有要删除的记录"));
    QList<QVariantList> keys;
    for (int r : rows) {
        const QVariantList *row = rowAt(r);
        if (!row)
            continue;
        QVariantList k;
        for (const QString &f : m_keyFields)
            k << row->value(fieldIndex(f));
        keys << k;
    }
    if (const DbResult removed = rowWriter().remove(keys); !removed) {
        setFailure(removed.failure());
        emit errorOccurred(lastError());
        return m_lastFailure;
    }
    const int keep = m_current;
    open();
    setCurrentRow(qMin(keep, m_count - 1));
    return {};
}

bool DataSet::refresh()
{
    if (m_state == State::Edit || m_state == State::Insert)
        cancel();
    const Bookmark b = m_state == State::Browse ? bookmark() : Bookmark();
    const int keep = m_current;
    if (!open())
        return false;
    if (!gotoBookmark(b))
        setCurrentRow(keep);
    return true;
}

DataSet::Bookmark DataSet::bookmark() const
{
    if (m_current < 0)
        return {};
    if (m_keyFields.isEmpty()) {
        // A read-only query: the whole row stands for itself.
        const QVariantList *r = rowAt(m_current);
        return r ? *r : Bookmark();
    }
    return keyOf(m_current);
}

bool DataSet::gotoBookmark(const Bookmark &b)
{
    if (b.isEmpty() || m_state == State::Inactive)
        return false;
    if (m_keyFields.isEmpty()) {
        for (int r = 0; r < m_count; ++r) {
            const QVariantList *row = rowAt(r);
            if (row && *row == b) {
                setCurrentRow(r);
                return true;
            }
        }
        return false;
    }
    const int row = findByKey(b);
    if (row < 0)
        return false;
    setCurrentRow(row);
    return true;
}

bool DataSet::locateWhere(const QString &cond, const QVariantList &condParams, int from)
{
    QVariantList params = m_table.isEmpty() ? m_params : QVariantList();
    const QString order = m_pager.orderBy(false, true).mid(1);
    const QString sql = QStringLiteral("select rn from (select row_number() over (%1) - 1 as rn, * from (").arg(order)
        + baseSelect() + whereClause(&params) + QStringLiteral(") as jjgz_rows) as jjgz_numbered where rn >= ? and ") + cond
        + QStringLiteral(" order by rn limit 1");
    params << from << condParams;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    if (!q.prepare(sql))
        return false;
    SqlDialect::bindAll(q, params);
    if (!q.exec() || !q.next())
        return false;
    setCurrentRow(q.value(0).toInt());
    return true;
}

bool DataSet::locateIn(const QString &field, const QVariantList &values, int from)
{
    if (fieldIndex(field) < 0 || m_state == State::Inactive || values.isEmpty())
        return false;
    return locateWhere(quoted(field) + QStringLiteral(" in (") + QStringList(values.size(), QStringLiteral("?")).join(u',') + u')',
                       values, from);
}

bool DataSet::locate(const QString &field, const QString &value, bool partial, bool caseInsensitive, int from)
{
    if (fieldIndex(field) < 0 || m_state == State::Inactive)
        return false;
    // Compared as text, whatever the column holds (a server's lower() and
    // substr() take text only).
    const QString f = QStringLiteral("cast(%1 as text)").arg(quoted(field));
    QString cond;
    QVariantList condParams;
    if (partial && caseInsensitive) {
        cond = QStringLiteral("lower(%1) like lower(?) escape '\\'").arg(f);
        condParams << likeEscaped(value, false) + u'%';
    } else if (partial) {
        cond = QStringLiteral("substr(%1, 1, length(?)) = ?").arg(f);
        condParams << value << value;
    } else if (caseInsensitive) {
        cond = QStringLiteral("lower(%1) = lower(?)").arg(f);
        condParams << value;
    } else {
        cond = quoted(field) + QStringLiteral(" = ?");
        condParams << value;
    }
    return locateWhere(cond, condParams, from);
}

void DataSet::setSort(const QString &field, Qt::SortOrder order)
{
    if ((m_state == State::Edit || m_state == State::Insert) && !post())
        return;
    const Bookmark b = m_state == State::Browse ? bookmark() : Bookmark();
    m_sortField = fieldIndex(field) >= 0 || m_fields.isEmpty() ? field : QString();
    m_sortOrder = order;
    if (m_state != State::Browse)
        return;
    if (!pagedByKey()) {
        if (open())
            gotoBookmark(b);
        return;
    }
    // The rows, their count and sums stay what they are: only the pages go (a count still running goes on).
    // A list looked at from its first row shows the first rows of the new order; else the row stays current.
    const bool fromTop = m_current <= 0;
    beginResetModel();
    m_pager.drop();
    m_current = m_count > 0 ? 0 : -1;
    endResetModel();
    emit currentRowChanged(m_current);
    if (!fromTop && !gotoBookmark(b))
        setCurrentRow(0);
}

void DataSet::setFilter(const Filter &filter) { m_filter = filter; }

void DataSet::setCondition(const QString &sqlCondition, const QVariantList &params)
{
    m_condition = sqlCondition;
    m_conditionParams = params;
}

void DataSet::setMaster(DataSet *master, const QString &masterField, const QString &detailField)
{
    if (m_master)
        disconnect(m_master, nullptr, this, nullptr);
    m_master = master;
    m_masterField = masterField;
    m_detailField = detailField;
    if (master) {
        connect(master, &DataSet::currentRowChanged, this, &DataSet::masterMoved);
        connect(master, &DataSet::opened, this, &DataSet::masterMoved);
    }
}

void DataSet::masterMoved()
{
    if (m_state == State::Inactive)
        return;
    if (m_state == State::Edit || m_state == State::Insert)
        cancel();
    open();
}

void DataSet::sumWithCount(const QStringList &fields)
{
    bool added = false;
    for (const QString &f : fields) {
        const int i = fieldIndex(f);
        const QString name = i >= 0 ? m_fields[i] : f;
        if (!m_sumFields.contains(name)) {
            m_sumFields << name;
            added = true;
        }
    }
    // A count still running starts again once, with these sums in its pass.
    if (added && m_counting) {
        stopCounting();
        countAside(false);
    }
}

void DataSet::sumInFen(const QString &field)
{
    if (!m_fenSums.contains(field, Qt::CaseInsensitive)) {
        m_fenSums << field;
        // Sums read before were of the exact amounts.
        m_sums.clear();
    }
}

QString DataSet::sumOf(const QString &field) const
{
    if (m_fenSums.contains(field, Qt::CaseInsensitive))
        return QStringLiteral("sum(%1)").arg(SqlDialect::fenRounded(quoted(field)));
    return QStringLiteral("sum(%1)").arg(quoted(field));
}

QVariant DataSet::aggregate(const QString &function, const QString &field) const
{
    static const QStringList allowed = {QStringLiteral("sum"), QStringLiteral("count"), QStringLiteral("min"),
                                        QStringLiteral("max"), QStringLiteral("avg")};
    if (!allowed.contains(function.toLower()) || fieldIndex(field) < 0 || m_state == State::Inactive)
        return {};
    if (function.toLower() == QLatin1String("sum")) {
        // Known from the count's pass; a field asked for the first time joins the fields summed with the count.
        const QString name = m_fields[fieldIndex(field)];
        if (m_counting) {
            if (!m_sumFields.contains(name)) {
                // The count still running starts again with this sum in its pass.
                m_sumFields << name;
                auto *self = const_cast<DataSet *>(this);
                self->stopCounting();
                self->countAside(false);
            }
            return {};
        }
        auto it = m_sums.constFind(name);
        if (it != m_sums.constEnd())
            return *it;
        if (!m_sumFields.contains(name))
            m_sumFields << name;
        QVariantList params = m_table.isEmpty() ? m_params : QVariantList();
        QString columns;
        for (const QString &f : m_sumFields)
            columns += (columns.isEmpty() ? QString() : QStringLiteral(", ")) + sumOf(f);
        QSqlQuery q(QSqlDatabase::database(m_connection, false));
        if (!q.prepare(QStringLiteral("select %1 from (").arg(columns) + baseSelect() + whereClause(&params) + QStringLiteral(") as jjgz_rows")))
            return {};
        SqlDialect::bindAll(q, params);
        if (!q.exec() || !q.next())
            return {};
        for (int i = 0; i < m_sumFields.size(); ++i)
            m_sums.insert(m_sumFields[i], q.value(i));
        return m_sums.value(name);
    }
    QVariantList params = m_table.isEmpty() ? m_params : QVariantList();
    const QString sql = QStringLiteral("select %1(%2) from (").arg(function.toLower(), quoted(field)) + baseSelect()
        + whereClause(&params) + QStringLiteral(") as jjgz_rows");
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    if (!q.prepare(sql))
        return {};
    SqlDialect::bindAll(q, params);
    return q.exec() && q.next() ? q.value(0) : QVariant();
}

int DataSet::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : recordCount(); }

int DataSet::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_fields.size()); }

QVariant DataSet::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return value(index.row(), index.column());
}

bool DataSet::setData(const QModelIndex &index, const QVariant &v, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    if (index.row() != m_current) {
        if (m_state != State::Browse)
            return false;
        setCurrentRow(index.row());
    }
    return setFieldValue(m_fields.value(index.column()), v);
}

QVariant DataSet::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return m_fields.value(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags DataSet::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && !isReadOnly() && m_fields.value(index.column()) != RowidField)
        f |= Qt::ItemIsEditable;
    return f;
}
