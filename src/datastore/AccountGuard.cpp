/*
 * Compares the schema stored in an account file with one built by running the delivered scripts in
 * an in-memory SQLite database, and puts missing or altered parts back. Both sides go through the
 * same reader and become a hash of objects by name, so checking and repairing are lookups between
 * two hashes. The delivered side is cached for the process behind a mutex. An empty delivered
 * schema means it couldn't be built, and both checking and repairing then stop with an error
 * instead of judging the file.
 */
#include "AccountGuard.h"

#include "Delivery.h"
#include "Engine.h"

#include <QFile>
#include <QHash>
#include <QMutex>
#include <QSqlDatabase>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace AccountGuard {

namespace {

struct Object
{
    QString type;   // table, index, trigger, view
    QString sql;    // as the engine keeps it, whitespace folded
    QStringList columns; // a table's columns
};
using Schema = QHash<QString, Object>;

// Folding lets two definitions that differ only in spacing or line breaks compare equal. The
// folded text is also what repair() executes to create an object.
QString folded(QString sql)
{
    static const QRegularExpression space(QStringLiteral("\\s+"));
    return sql.replace(space, QStringLiteral(" ")).trimmed();
}

// Objects of the program's own that every file has beside the schema.
bool ownExtra(const QString &name) { return name == QLatin1String("jjgz_guard") || name.startsWith(QLatin1String("sqlite_")); }

Schema read(QSqlDatabase &db)
{
    Schema s;
    QSqlQuery q(db);
    // The escape makes the underscore literal; bare, it would match any character, and a foreign
    // name such as sqliteXlog would be skipped too.
    q.exec(QStringLiteral("select type, name, sql from main.sqlite_master where name not like 'sqlite\\_%' escape '\\'"));
    while (q.next())
        s.insert(q.value(1).toString(), {q.value(0).toString(), folded(q.value(2).toString()), {}});
    for (auto it = s.begin(); it != s.end(); ++it) {
        if (it->type != QLatin1String("table"))
            continue;
        QSqlQuery c(db);
        // The name goes into a quoted literal, so single quotes are doubled: a'b becomes a''b. The
        // copy is needed because replace() edits in place and the key is const.
        c.exec(QStringLiteral("select name from pragma_table_info('%1')").arg(QString(it.key()).replace(u'\'', QLatin1String("''"))));
        while (c.next())
            it->columns << c.value(0).toString();
    }
    return s;
}

// The delivered schema of the current format, built once in memory from the scripts.
const Schema &reference()
{
    // Serialises the first build. Once built is set, the schema is not written again, so the
    // returned reference can be read after the lock is released.
    static QMutex lock;
    static Schema schema;
    static bool built = false;
    QMutexLocker locked(&lock);
    if (built)
        return schema;
    // A fresh name for each attempt keeps this connection from replacing another one in Qt's
    // registry.
    const QString name = QStringLiteral("jjgz-reference-") + QUuid::createUuid().toString(QUuid::Id128);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(QStringLiteral(":memory:"));
        if (db.open()) {
            bool ok = true;
            for (const QString &res : Delivery::accountScripts()) {
                QFile f(res);
                // The first failure short-circuits the remaining scripts. built then stays false,
                // so this call returns an empty schema and the next one tries again.
                ok = ok && f.open(QIODevice::ReadOnly) && Engine::runScript(db, QString::fromUtf8(f.readAll())).ok();
            }
            if (ok) {
                schema = read(db);
                built = true;
            }
            db.close();
        }
    }
    // The block above has ended by now, so no QSqlDatabase handle is left; Qt warns that a
    // connection is still in use if it is removed earlier.
    QSqlDatabase::removeDatabase(name);
    return schema;
}

QString typeName(const QString &type)
{
    if (type == QLatin1String("table"))
        return QStringLiteral("表");
    if (type == QLatin1String("view"))
        return QStringLiteral("视图");
    if (type == QLatin1String("trigger"))
        return QStringLiteral("触发器");
    return QStringLiteral("索引");
}

} // namespace

QStringList problems(QSqlDatabase &db)
{
    const Schema &want = reference();
    // Without this test an empty reference would make every object in the file look foreign.
    if (want.isEmpty())
        return {QStringLiteral("无法读取程序自带的数据库结构")};
    const Schema have = read(db);
    QStringList out;
    for (auto it = want.cbegin(); it != want.cend(); ++it) {
        const auto found = have.constFind(it.key());
        if (found == have.cend()) {
            out << QStringLiteral("缺少%1 %2").arg(typeName(it->type), it.key());
        } else if (found->type != it->type) {
            out << QStringLiteral("%1 %2 被换成了%3").arg(typeName(it->type), it.key(), typeName(found->type));
        } else if ((it->type == QLatin1String("trigger") || it->type == QLatin1String("view")) && found->sql != it->sql) {
            out << QStringLiteral("%1 %2 被改动").arg(typeName(it->type), it.key());
        } else if (it->type == QLatin1String("table")) {
            // Tables are compared by column name only, ignoring case as SQLite does; additional
            // columns are not reported. Indexes are checked just for presence and type.
            for (const QString &c : it->columns)
                if (!found->columns.contains(c, Qt::CaseInsensitive))
                    out << QStringLiteral("表 %1 缺少列 %2").arg(it.key(), c);
        }
    }
    for (auto it = have.cbegin(); it != have.cend(); ++it)
        if (!want.contains(it.key()) && !ownExtra(it.key()))
            out << QStringLiteral("多出%1 %2").arg(typeName(it->type), it.key());
    // QHash iterates in no fixed order; sorting gives the same list for the same file.
    out.sort();
    return out;
}

QString refusalText(const QStringList &problems)
{
    // Caps the message at 20 entries: 25 problems give 20 lines plus a tail with the total 25,
    // while exactly 20 give no tail.
    QStringList shown = problems.mid(0, 20);
    if (problems.size() > shown.size())
        shown << QStringLiteral("等共%1处").arg(problems.size());
    return QStringLiteral("帐套文件的数据库结构被改动过，为保护工资数据，帐套没有打开：") + shown.join(QStringLiteral("；"))
        + QStringLiteral("。请系统管理员在帐套管理中“修复”这个帐套，或者用“jjgzctl repair”重新安装保护规则。");
}

// Success can still leave names in *left, so callers must look at both. left must not be null, and
// it is untouched if the reference or the transaction can't be had.
DbResult repair(QSqlDatabase &db, QStringList *left)
{
    const Schema &want = reference();
    if (want.isEmpty())
        return DbFailure::other(QStringLiteral("无法读取程序自带的数据库结构"));
    const Schema have = read(db);
    QSqlQuery q(db);
    // Takes SQLite's write lock at once, so a competing writer shows up here, before anything is
    // dropped.
    if (!q.exec(QStringLiteral("begin immediate")))
        return DbFailure::other(QStringLiteral("帐套文件正被其他用户使用，请稍后再试。"));
    auto run = [&](const QString &sql) {
        if (q.exec(sql))
            return true;
        qWarning("guard repair: %s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
        return false;
    };
    // Names come from the file, so embedded double quotes are doubled: a"b becomes "a""b".
    auto quoted = [](const QString &name) { return u'"' + QString(name).replace(u'"', QLatin1String("\"\"")) + u'"'; };
    bool ok = true;
    left->clear();
    // Foreign and changed triggers and views go first.
    for (auto it = have.cbegin(); ok && it != have.cend(); ++it) {
        if (ownExtra(it.key()) || (it->type != QLatin1String("trigger") && it->type != QLatin1String("view")))
            continue;
        const auto w = want.constFind(it.key());
        if (w == want.cend() || w->type != it->type || w->sql != it->sql)
            ok = run(QStringLiteral("drop %1 %2").arg(it->type, quoted(it.key())));
    }
    // Foreign tables and indexes are named, never dropped.
    for (auto it = have.cbegin(); it != have.cend(); ++it)
        if (!ownExtra(it.key()) && (it->type == QLatin1String("table") || it->type == QLatin1String("index")) && !want.contains(it.key()))
            *left << QStringLiteral("多出%1 %2").arg(typeName(it->type), it.key());
    // The delivered objects that are missing or were dropped above: tables first, then indexes, views, triggers.
    for (const char *type : {"table", "index", "view", "trigger"}) {
        for (auto it = want.cbegin(); ok && it != want.cend(); ++it) {
            if (it->type != QLatin1String(type))
                continue;
            const auto h = have.constFind(it.key());
            // have is the snapshot from before the drops, so a changed trigger is still in it; its
            // differing sql is what marks it for creation. A table counts as present even if it
            // lacks columns, and problems() goes on reporting those.
            const bool present = h != have.cend() && h->type == it->type && (it->type == QLatin1String("table") || it->type == QLatin1String("index") || h->sql == it->sql);
            if (!present)
                ok = run(it->sql);
        }
    }
    if (ok)
        ok = run(QStringLiteral("commit"));
    // Also reached when the commit itself fails. SQLite's schema changes are transactional, so the
    // rollback brings dropped triggers and views back.
    if (!ok) {
        QSqlQuery(db).exec(QStringLiteral("rollback"));
        return DbFailure::other(QStringLiteral("重新安装保护规则失败，帐套没有改变。"));
    }
    return {};
}

QStringList problemsOf(const QString &connectionName)
{
    // false keeps Qt from opening the connection here, so the caller must have opened it already.
    QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    return problems(db);
}

DbResult repairOf(const QString &connectionName, QStringList *left)
{
    QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    return repair(db, left);
}

} // namespace AccountGuard
