/*
 * Copies the open account file into a new PostgreSQL database, proves the copy equal, and moves a
 * program folder over to it. copyToServer() lists the tables, replaces the new database's rows in
 * one transaction, then compares totals and row digests; any failure or difference drops the
 * database again. listOnServer() and switchFolder() are separate steps for the caller and make
 * sense only after a copy with ok set, since otherwise the database they name is gone. The order
 * of tables and columns found by fileTables() governs all later steps.
 */
#include "Migration.h"

#include "datastore/PasswordHash.h"

#include "datastore/AppContext.h"
#include "datastore/DataModule1.h"
#include "datastore/DbError.h"
#include "datastore/Delivery.h"
#include "datastore/IniFile.h"
#include "datastore/Engine.h"
#include "datastore/ServerDb.h"
#include "datastore/Transaction.h"

#include <QCryptographicHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QDir>
#include <QFile>
#include <QUuid>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace Migration {

namespace {

// The flags choose how a column is compared. A column with whole set also has number set; one with
// neither number nor blob counts as text.
struct Column
{
    QString name;
    bool number = false;    // summed; else its values are counted
    bool whole = false;     // summed exactly
    bool blob = false;      // bytes (a picture), not text
};

// The position of a column in this list is also its position in the select lists, the inserted
// tuples and the digests, so the order must not change between steps. Parents are kept in lower
// case and leave out the table itself.
struct Table
{
    QString name;
    QList<Column> columns;
    QStringList parents;    // tables its foreign keys name
};

QString serverName(const QString &name)
{
    // PostgreSQL takes a quoted name literally, so the name is put in lower case first: a file
    // table Czy is addressed as czy.
    return ServerDb::quotedName(name.toLower());
}

// The account file's own tables with their columns, parents before children.
DbValue<QList<Table>> fileTables(QSqlDatabase &file)
{
    QList<Table> all;
    QSqlQuery q(file);
    // SQLite's own tables, such as sqlite_sequence, hold its bookkeeping and are not copied.
    if (!q.exec(QStringLiteral("select name from sqlite_master where type = 'table' and name not like 'sqlite%' "
                               "and name <> 'jjgz_guard' order by name")))
        return DbFailure::fromSqlError(q.lastError());
    while (q.next())
        all.append(Table{q.value(0).toString(), {}, {}});
    for (Table &t : all) {
        QSqlQuery c(file);
        c.prepare(QStringLiteral("select name, upper(type) from pragma_table_info(?) order by cid"));
        c.addBindValue(t.name);
        c.exec();
        while (c.next()) {
            const QString type = c.value(1).toString();
            Column col;
            col.name = c.value(0).toString();
            // The declared type decides by substring: BIGINT and BOOLEAN are whole numbers, DOUBLE
            // is a number with fractions, VARCHAR matches nothing and stays text.
            col.whole = type.contains(QLatin1String("INT")) || type.contains(QLatin1String("BOOL"));
            col.number = col.whole || type.contains(QLatin1String("DOUBLE")) || type.contains(QLatin1String("REAL"))
                || type.contains(QLatin1String("NUMERIC"));
            col.blob = type.contains(QLatin1String("BLOB"));
            t.columns << col;
        }
        // A foreign key over several columns gives one row per column, hence the distinct.
        c.prepare(QStringLiteral("select distinct \"table\" from pragma_foreign_key_list(?)"));
        c.addBindValue(t.name);
        c.exec();
        // A table that refers to itself would wait for its own placing and never become ready, so
        // that reference is skipped. Lower case matches the entries of placed.
        while (c.next())
            if (c.value(0).toString().compare(t.name, Qt::CaseInsensitive) != 0)
                t.parents << c.value(0).toString().toLower();
    }
    // Parents first.
    QList<Table> ordered;
    QStringList placed;
    // Each pass places the tables whose parents are already placed. If a refers to b, the first
    // pass skips a and places b, and the second places a.
    while (ordered.size() < all.size()) {
        bool progress = false;
        for (const Table &t : std::as_const(all)) {
            if (placed.contains(t.name.toLower()))
                continue;
            bool ready = true;
            for (const QString &p : t.parents)
                ready = ready && placed.contains(p);
            if (ready) {
                ordered << t;
                placed << t.name.toLower();
                progress = true;
            }
        }
        // A pass that places nothing would repeat itself without end, so the listing fails here.
        if (!progress)
            return DbFailure::other(QStringLiteral("数据表之间的引用关系有循环，无法迁移。"));
    }
    return ordered;
}

DbResult execOn(QSqlQuery &q, const QString &sql)
{
    if (q.exec(sql))
        return {};
    // Only the first 200 characters of the statement go to the log.
    qWarning("migration: %s: %s", qPrintable(sql.left(200)), qPrintable(q.lastError().text()));
    return DbFailure::fromSqlError(q.lastError());
}

// The rows of one table, in batches of multi-row inserts.
DbResult copyTable(QSqlDatabase &file, QSqlDatabase &server, const Table &t)
{
    // Both lists follow the same column order, so the value read at position i lands in the same
    // column on the server.
    QStringList names, serverNames;
    for (const Column &c : t.columns) {
        names << Engine::quotedName(c.name);
        serverNames << serverName(c.name);
    }
    QSqlQuery read(file);
    // Rows are read once, in order, so the driver need not keep those already passed, which
    // matters for large tables.
    read.setForwardOnly(true);
    if (!read.exec(QStringLiteral("select %1 from %2").arg(names.join(u','), Engine::quotedName(t.name))))
        return DbFailure::fromSqlError(read.lastError());
    const int width = int(t.columns.size());
    // Caps a statement at 4000 bound values: 12 columns give 333 rows, or 3996 values. The inner
    // qMax avoids a division by zero, the outer one keeps at least one row per statement.
    const int perStatement = qMax(1, 4000 / qMax(1, width));
    const QString head = QStringLiteral("insert into %1 (%2) values ").arg(serverName(t.name), serverNames.join(u','));
    QString oneRow = QStringLiteral("(") + QStringList(width, QStringLiteral("?")).join(u',') + u')';
    QVariantList values;
    int rows = 0;
    auto flush = [&]() -> DbResult {
        if (rows == 0)
            return {};
        QSqlQuery w(server);
        // The tuple list is built anew for each batch, because the last one is usually shorter.
        // The values lie flat, row after row, in the order of the question marks.
        QStringList tuples(rows, oneRow);
        if (!w.prepare(head + tuples.join(u',')))
            return DbFailure::fromSqlError(w.lastError());
        for (int i = 0; i < values.size(); ++i)
            w.bindValue(i, values[i]);
        if (!w.exec()) {
            qWarning("migration: %s: %s", qPrintable(t.name), qPrintable(w.lastError().text()));
            return DbFailure::other(QStringLiteral("数据表%1的记录无法写入服务器: %2").arg(t.name, DbFailure::fromSqlError(w.lastError()).message()));
        }
        // Both must be reset together, or the next batch would have more values than placeholders.
        values.clear();
        rows = 0;
        return {};
    };
    while (read.next()) {
        for (int i = 0; i < width; ++i)
            values << read.value(i);
        if (++rows == perStatement)
            if (DbResult written = flush(); !written)
                return written;
    }
    // Writes the rows left over from the last full batch; with none left it succeeds without a
    // statement.
    return flush();
}

// count(*), then per column sum (numbers) or count of values (texts).
DbValue<QVariantList> figures(QSqlDatabase &db, const Table &t, bool onServer)
{
    // The row count sits at index 0, so the figure of column i is found at i + 1. Both sum and
    // count skip nulls, so a value lost to null shows up in a column's count.
    QStringList parts{QStringLiteral("count(*)")};
    for (const Column &c : t.columns) {
        const QString name = onServer ? serverName(c.name) : Engine::quotedName(c.name);
        parts << (c.number ? QStringLiteral("sum(%1)").arg(name) : QStringLiteral("count(%1)").arg(name));
    }
    QSqlQuery q(db);
    // Lets the driver hand over numeric sums as text, so a long sum is not rounded to a double
    // before wholeText() compares it.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    const QString table = onServer ? serverName(t.name) : Engine::quotedName(t.name);
    if (!q.exec(QStringLiteral("select %1 from %2").arg(parts.join(u','), table)) || !q.next())
        return DbFailure::fromSqlError(q.lastError());
    QVariantList out;
    for (int i = 0; i < parts.size(); ++i)
        out << q.value(i);
    return out;
}

// One row's digest (the first 16 bytes of its SHA-256).
using RowDigest = std::array<char, 16>;

// Every column of every row: a digest per row, sorted (the engines order
// texts differently, and the rows need no key). Texts and pictures enter as
// their stored bytes, so a name the file holds in another encoding is not
// taken for the server's text; numbers enter by value.
DbResult rowDigests(QSqlDatabase &db, const Table &t, bool onServer, std::vector<RowDigest> *out)
{
    QStringList parts;
    // The server keeps an operator's password hash only as its digest
    // (PasswordHash::serverForm): the file's column is compared in that form.
    int passwordColumn = -1;
    // Text and bytes are fetched as hex in lower case on both sides. SQLite's hex() turns null
    // into an empty text, so the case expression keeps a null apart from an empty value.
    for (const Column &c : t.columns) {
        const QString name = onServer ? serverName(c.name) : Engine::quotedName(c.name);
        if (!onServer && t.name.compare(QLatin1String("czy"), Qt::CaseInsensitive) == 0
            && c.name.compare(QLatin1String("kl"), Qt::CaseInsensitive) == 0) {
            // The position is remembered so that the reading loop can convert this one column; on
            // the server side it stays -1 and matches no column.
            passwordColumn = int(parts.size());
            parts << name;
        } else if (c.number)
            parts << name;
        else if (onServer)
            parts << (c.blob ? QStringLiteral("encode(%1, 'hex')") : QStringLiteral("encode(convert_to(%1, 'UTF8'), 'hex')")).arg(name);
        else
            parts << QStringLiteral("case when %1 is null then null else lower(hex(%1)) end").arg(name);
    }
    QSqlQuery q(db);
    q.setForwardOnly(true);
    const QString table = onServer ? serverName(t.name) : Engine::quotedName(t.name);
    if (!q.exec(QStringLiteral("select %1 from %2").arg(parts.join(u','), table)))
        return DbFailure::fromSqlError(q.lastError());
    out->clear();
    const int width = int(t.columns.size());
    QByteArray row;
    while (q.next()) {
        row.clear();
        for (int i = 0; i < width; ++i) {
            const QVariant v = q.value(i);
            const Column &c = t.columns[i];
            if (v.isNull()) {
                // Null gets a mark of its own, and every column ends with another mark. Neither
                // occurs in digits or hex, so 1 and 23 never read like 12 and 3, and null differs
                // from an empty text.
                row += '\x1e';
            } else if (i == passwordColumn) {
                // Ends as hex of UTF-8 bytes, the same form the server's select gives for its text
                // columns.
                row += PasswordHash::serverForm(v.toString()).toUtf8().toHex();
            } else if (c.number) {
                // The engines may return one value in different types: 120 as an integer here and
                // 120.0 as a double there must both become "120". Below 2 to the power 53 a double
                // holds each integer exactly, so the cast loses nothing. Other doubles get 17
                // digits, enough to tell any two apart.
                const double d = v.toDouble();
                const bool integral = v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int
                    || v.typeId() == QMetaType::ULongLong || v.typeId() == QMetaType::UInt;
                if (integral)
                    row += QByteArray::number(v.toLongLong());
                else if (c.whole && d == std::floor(d) && std::fabs(d) < 9007199254740992.0)
                    row += QByteArray::number(qint64(d));
                else
                    row += QByteArray::number(d, 'g', 17);
            } else {
                // These values are hex digits already, so Latin-1 loses nothing.
                row += v.toString().toLatin1();
            }
            row += '\x1f';
        }
        RowDigest digest;
        const QByteArray h = QCryptographicHash::hash(row, QCryptographicHash::Sha256);
        std::copy_n(h.constData(), digest.size(), digest.begin());
        out->push_back(digest);
    }
    // Neither select has an order by, and unmatched() needs both lists ascending.
    std::sort(out->begin(), out->end());
    return {};
}

// How many rows of a have no equal row in b (both sorted).
qint64 unmatched(const std::vector<RowDigest> &a, const std::vector<RowDigest> &b)
{
    // Walks both lists once and uses up each row of b at most once, so duplicates count: two equal
    // rows in a against one in b give 1. Rows found only in b are not counted here; the comparison
    // of row counts covers them.
    qint64 n = 0;
    size_t j = 0;
    for (const RowDigest &d : a) {
        while (j < b.size() && b[j] < d)
            ++j;
        if (j < b.size() && b[j] == d)
            ++j;
        else
            ++n;
    }
    return n;
}

// A whole figure as exact text ("120.000" and 120 are the same).
QString wholeText(const QVariant &v)
{
    QString s = v.toString().trimmed();
    const int dot = int(s.indexOf(u'.'));
    if (dot >= 0) {
        bool fraction = false;
        // Only zeros after the point may be dropped; "120.500" keeps its fraction and so differs
        // from "120".
        for (int i = dot + 1; i < s.size(); ++i)
            fraction = fraction || s[i] != u'0';
        if (!fraction)
            s.truncate(dot);
    }
    return s;
}

bool sameFigure(const QVariant &a, const QVariant &b, bool whole)
{
    // A sum over no values is null. Null on both sides is equal, but null against 0 is a
    // difference.
    const bool noneA = a.isNull() || a.toString().isEmpty();
    const bool noneB = b.isNull() || b.toString().isEmpty();
    if (noneA || noneB)
        return noneA == noneB;
    if (whole)
        return wholeText(a) == wholeText(b);
    // Sums of doubles depend on the order of adding, so a small relative gap is allowed: for
    // totals of 2000000 it is 0.002. Near zero the bound stays at 1e-9.
    const double x = a.toDouble(), y = b.toDouble();
    return std::fabs(x - y) <= 1e-9 * qMax(1.0, qMax(std::fabs(x), std::fabs(y)));
}

} // namespace

// After the database is created, result carries the first failure through the remaining steps,
// each of which runs only while it holds success. The ok flag is set in one place, after all
// tables have compared equal.
Result copyToServer(const Config::DbServer &server, const QString &database)
{
    Result r;
    r.database = database;
    QSqlDatabase file = QSqlDatabase::database(TDataModule1::ADOConnection1, false);
    if (!file.isOpen()) {
        r.message = QStringLiteral("没有打开帐套，无法迁移。");
        return r;
    }
    const DbValue<QList<Table>> listed = fileTables(file);
    const QList<Table> tables = listed.value();
    if (tables.isEmpty()) {
        // An empty list can mean a file without tables or a failed listing; listed tells which.
        r.message = listed ? QStringLiteral("帐套中没有数据表。") : listed.message();
        return r;
    }
    // Returns without reaching the drop at the end, so only a database that this call has created
    // is ever dropped.
    if (const DbResult made = ServerDb::create(server, database, Delivery::serverAccountScripts()); !made) {
        r.message = made.message();
        return r;
    }
    // The random part keeps the name from colliding with another connection of the process.
    const QString connection = QStringLiteral("migrate-") + QUuid::createUuid().toString(QUuid::Id128);
    // The account set's owner writes the copy (operators, grants and paid records included).
    DbResult result = ServerDb::open(connection, server.administration(), database);
    if (result) {
        QSqlDatabase target = QSqlDatabase::database(connection, false);
        {
        // The query and the transaction live in an inner block, so both have ended before the
        // checks begin and before the connection is closed.
        QSqlQuery q(target);
        // One transaction: the shipped rows of the new database give way to the account set's own rows.
        Transaction tx(connection);
        if (!tx.begun())
            result = tx.failure();
        if (result) {
            // Covers the deletes and the copying, and ends before the commit.
            const Engine::PaidRecordDeletes scope(connection);
            // Children are emptied before their parents, so no deleted row is still referenced.
            // The copying below runs the other way, parents first.
            for (auto it = tables.crbegin(); result && it != tables.crend(); ++it)
                result = execOn(q, QStringLiteral("delete from ") + serverName(it->name));
            for (const Table &t : tables) {
                if (!result)
                    break;
                result = copyTable(file, target, t);
            }
        }
        // The copied rows bring their own key values, and in PostgreSQL explicit values do not
        // advance an identity's sequence. The call comes after the last insert and inside the
        // transaction, so it sees all copied rows.
        if (result)
            result = execOn(q, QStringLiteral("select jjgz_set_identities()"));
        if (result && !tx.commit())
            result = tx.failure();
        }
        // The figures of both sides, table by table.
        for (const Table &t : tables) {
            if (!result)
                break;
            const DbValue<QVariantList> fa = figures(file, t, false);
            const DbValue<QVariantList> fb = figures(target, t, true);
            if (!fa || !fb) {
                // Takes the failure from the side that has one; if both failed, the file's is
                // reported.
                result = fa ? fb.result() : fa.result();
                break;
            }
            const QVariantList a = fa.value(), b = fb.value();
            TableCheck check;
            check.table = t.name;
            check.fileRows = a.value(0).toLongLong();
            check.serverRows = b.value(0).toLongLong();
            if (check.fileRows != check.serverRows)
                check.differences << QStringLiteral("记录数: %1 / %2").arg(check.fileRows).arg(check.serverRows);
            for (int i = 0; i < t.columns.size(); ++i) {
                const Column &c = t.columns[i];
                // Counts are compared exactly, like whole sums; only sums of fractional columns
                // get the tolerance.
                if (!sameFigure(a.value(i + 1), b.value(i + 1), c.whole || !c.number))
                    check.differences << QStringLiteral("%1(%2): %3 / %4")
                                             .arg(c.number ? QStringLiteral("合计") : QStringLiteral("个数"), c.name,
                                                  a.value(i + 1).toString(), b.value(i + 1).toString());
            }
            // Every value of every row, texts as their bytes.
            std::vector<RowDigest> fileRows, serverRows;
            // Totals can agree while rows differ: wages of 100 and 200 swapped between two workers
            // still add up to 300. The digests catch that.
            result = rowDigests(file, t, false, &fileRows);
            if (result)
                result = rowDigests(target, t, true, &serverRows);
            if (!result)
                break;
            if (const qint64 differ = unmatched(fileRows, serverRows); differ > 0)
                check.differences << QStringLiteral("内容: %1条记录的内容不一致(文字按原来的字节核对)").arg(differ);
            r.tables << check;
        }
        target.close();
    }
    // Qt wants no handle or query left on a connection being removed; target went out of scope
    // with the block above.
    QSqlDatabase::removeDatabase(connection);
    int differing = 0;
    // Counts tables, not single differences: a table with three differing columns adds 1.
    for (const TableCheck &c : std::as_const(r.tables))
        differing += c.differences.isEmpty() ? 0 : 1;
    if (result && differing == 0) {
        r.ok = true;
        qint64 rows = 0;
        for (const TableCheck &c : std::as_const(r.tables))
            rows += c.serverRows;
        r.message = QStringLiteral("帐套已复制到数据库服务器(%1)：%2个数据表，%3条记录，记录数、金额和每条记录的内容核对一致。")
                        .arg(database).arg(r.tables.size()).arg(rows);
        return r;
    }
    r.message = result ? QStringLiteral("复制后有%1个数据表的记录数、金额或内容与原帐套不一致，没有迁移。").arg(differing)
                       : QStringLiteral("迁移失败，没有迁移: ") + result.message();
    // Comes after the connection is closed, because PostgreSQL refuses to drop a database that is
    // still in use.
    ServerDb::drop(server, database);
    return r;
}

DbResult listOnServer(const Config::DbServer &server, const QString &database, const QString &accountName)
{
    const DbValue<bool> there = ServerDb::exists(server, server.name);
    // A failed question is not the same as a "no": on failure nothing is created.
    if (!there)
        return there.result();
    if (!there.value())
        if (DbResult made = ServerDb::create(server, server.name, {QStringLiteral(":/schema/postgresql/system.sql")}); !made)
            return made;
    const QString connection = QStringLiteral("migrate-system-") + QUuid::createUuid().toString(QUuid::Id128);
    DbResult result = ServerDb::open(connection, server.administration(), server.name);
    if (result) {
        QSqlQuery q(QSqlDatabase::database(connection, false));
        // The condition makes the call repeatable: a database already listed under this filename
        // gets no second row. The name is bound twice, because placeholders go by position.
        q.prepare(QStringLiteral("insert into zt(name, filename, filepath, memo) select ?, ?, '', ? "
                                 "where not exists (select 1 from zt where filename = ?)"));
        q.addBindValue(accountName);
        q.addBindValue(database);
        q.addBindValue(QStringLiteral("由帐套文件迁移"));
        q.addBindValue(database);
        if (!q.exec())
            result = DbFailure::fromSqlError(q.lastError());
    }
    QSqlDatabase::database(connection, false).close();
    QSqlDatabase::removeDatabase(connection);
    return result;
}

DbResult switchFolder(const QString &folder, const Config::DbServer &server, const QString &database, QString *kept)
{
    const QDir dir(folder);
    const QString ini = dir.filePath(QStringLiteral("jjgz.ini"));
    // The settings as they were, never over an earlier copy.
    QString copy = dir.filePath(QStringLiteral("jjgz迁移前备份.ini"));
    // Tries the plain name first, then the numbers 1, 2 and so on until a name is free.
    for (int n = 1; QFile::exists(copy); ++n)
        copy = dir.filePath(QStringLiteral("jjgz迁移前备份%1.ini").arg(n));
    // Nothing in the settings file is touched until this copy exists, since it is what a failed
    // change is restored from.
    if (!QFile::copy(ini, copy))
        return DbFailure::other(QStringLiteral("无法保存原来的设置:") + copy);
    *kept = copy;
    Config::DbServer settings = server;
    // Works on a copy of the settings, so the password stays out of the file while the caller's
    // own value is unchanged.
    settings.password.clear();
    if (!Delivery::writeServerSettings(ini, settings)
        || !IniFile(ini).writeString(QStringLiteral("Account"), QStringLiteral("File"), database)) {
        // Half a change would leave the folder pointing nowhere: the old settings go back.
        QFile::remove(ini);
        // QFile::copy does not overwrite, so the half-written file had to be removed first. The
        // saved copy stays in the folder in either case.
        QFile::copy(copy, ini);
        return DbFailure::other(QStringLiteral("无法写入设置文件:") + ini);
    }
    return {};
}

} // namespace Migration
