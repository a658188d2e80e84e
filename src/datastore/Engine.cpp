#include "Engine.h"
#include "AppContext.h"
#include "DbError.h"

#include "PasswordHash.h"
#include "SqlDate.h"
#include "ServerDb.h"
#include "SqlStatement.h"
#include "TempFiles.h"
#include "Transaction.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QUuid>

#include <sqlite3.h>

#include <cstdio>
#include <unistd.h>

// Q_INIT_RESOURCE must be used outside any namespace.
static void initSchemaResources() { Q_INIT_RESOURCE(schema); }

namespace Engine {

namespace {

// year(), month(), day() of a stored date-time text; null for anything else.
void datePart(sqlite3_context *ctx, int argc, sqlite3_value **argv, int from, int len)
{
    // Numbers, blobs and null give null instead of being converted, so a year stored as an integer
    // does not pass for a date.
    if (argc != 1 || sqlite3_value_type(argv[0]) != SQLITE_TEXT) {
        sqlite3_result_null(ctx);
        return;
    }
    const char *t = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    const int n = sqlite3_value_bytes(argv[0]);
    // Offsets count bytes from zero. "2024-03" has 7 bytes, so month (5+2) still works, while day
    // (8+2) gives null.
    if (n < from + len) {
        sqlite3_result_null(ctx);
        return;
    }
    int v = 0;
    for (int i = from; i < from + len; ++i) {
        // A single non-digit makes the whole part null. For "2024-03-15", month reads the bytes
        // '0' and '3' and gives 3. The separators are not looked at.
        if (t[i] < '0' || t[i] > '9') {
            sqlite3_result_null(ctx);
            return;
        }
        v = v * 10 + (t[i] - '0');
    }
    sqlite3_result_int(ctx, v);
}

void fnYear(sqlite3_context *c, int n, sqlite3_value **v) { datePart(c, n, v, 0, 4); }
void fnMonth(sqlite3_context *c, int n, sqlite3_value **v) { datePart(c, n, v, 5, 2); }
void fnDay(sqlite3_context *c, int n, sqlite3_value **v) { datePart(c, n, v, 8, 2); }
void fnNow(sqlite3_context *c, int, sqlite3_value **)
{
    const QByteArray now = SqlDate::now().toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the text at once; the byte array is gone when this
    // function returns.
    sqlite3_result_text(c, now.constData(), int(now.size()), SQLITE_TRANSIENT);
}

// Guards already verified in this run, so that opening the same files again
// does not pay for the password hash each time.
QMutex g_verifiedLock;
QSet<QByteArray> g_verified;
// The guards verified or written by this process, as stored: a new file's
// guard for a password already proven takes the same stored form (its salt
// included), so that the files of one program folder cost one derivation of
// the key per run instead of one per file. Each file still holds the whole
// Argon2id hash: a copied file is guessed no cheaper.
QStringList g_knownGuards;

// The zero character keeps the two parts apart: without it "ab" + "c" and "a" + "bc" would share a
// key. As the stored hash is part of the key, a guard that was rewritten misses the cache and is
// verified anew.
QByteArray verifiedKey(const QString &stored, const QString &password)
{
    return QCryptographicHash::hash((stored + QChar(0) + password).toUtf8(), QCryptographicHash::Sha256);
}

// Connections on which a paid-record delete scope is open (see
// account_guard.sql): the value of jjgz_paid_delete_allowed().
QMutex g_paidDeleteLock;
// Maps a connection's handle to the number of scopes open on it. The same mutex also covers
// g_paidReversals.
QHash<sqlite3 *, int> g_paidDeletes;

// Called by SQLite while a statement runs, with the mutex held just for the lookup. value() gives
// 0 for an unlisted handle, so the answer without a scope is 0.
void fnPaidDeleteAllowed(sqlite3_context *c, int, sqlite3_value **)
{
    QMutexLocker lock(&g_paidDeleteLock);
    sqlite3_result_int(c, g_paidDeletes.value(sqlite3_context_db_handle(c)) > 0 ? 1 : 0);
}

// Connections on which a pay batch is being reversed (account_reversal.sql):
// the value of jjgz_paid_reversal_allowed().
QHash<sqlite3 *, int> g_paidReversals;

void fnPaidReversalAllowed(sqlite3_context *c, int, sqlite3_value **)
{
    QMutexLocker lock(&g_paidDeleteLock);
    sqlite3_result_int(c, g_paidReversals.value(sqlite3_context_db_handle(c)) > 0 ? 1 : 0);
}

// Connections on which a pay-out is writing its pay-out rows
// (account_payout.sql): the value of jjgz_payout_allowed().
QHash<sqlite3 *, int> g_payouts;

void fnPayoutAllowed(sqlite3_context *c, int, sqlite3_value **)
{
    QMutexLocker lock(&g_paidDeleteLock);
    sqlite3_result_int(c, g_payouts.value(sqlite3_context_db_handle(c)) > 0 ? 1 : 0);
}

// The first scope creates the entry at 0 and raises it to 1; nested ones raise it further. Each
// call needs one matching leaveScope with the same handle.
void enterScope(QHash<sqlite3 *, int> &scopes, void *handle)
{
    QMutexLocker lock(&g_paidDeleteLock);
    ++scopes[static_cast<sqlite3 *>(handle)];
}

void leaveScope(QHash<sqlite3 *, int> &scopes, void *handle)
{
    QMutexLocker lock(&g_paidDeleteLock);
    auto *h = static_cast<sqlite3 *>(handle);
    // Dropping the entry at zero keeps closed connections from piling up, and a later connection
    // at the same address starts from nothing.
    if (--scopes[h] <= 0)
        scopes.remove(h);
}

// The schema scripts are resources of the core library; a program that
// opens existing files without making any may not have loaded them yet.
void loadSchemaResources()
{
    // A static local is initialised once, even when several threads arrive together, so the
    // resources are registered a single time.
    static const bool loaded = [] {
        initSchemaResources();
        return true;
    }();
    Q_UNUSED(loaded);
}

// Qt's connection names are shared by the whole process; the UUID keeps two creations or
// compactions at the same time from replacing each other's connection.
QString uniqueName(const char *prefix)
{
    return QLatin1String(prefix) + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

} // namespace

sqlite3 *rawHandle(QSqlDatabase &db)
{
    const QVariant v = db.driver()->handle();
    // The type name tells the driver apart. Without this test another driver's handle would be
    // read as a SQLite pointer below.
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(v.constData());
}

// Embedded quotes are doubled before the outer pair is added, so a"b becomes "a""b". In the other
// order the outer quotes would be doubled too.
QString quotedName(const QString &name)
{
    QString n = name;
    n.replace(u'"', QLatin1String("\"\""));
    return u'"' + n + u'"';
}

QString wrongPasswordText()
{
    return QStringLiteral("数据库密码不正确，或者不是本系统的数据库文件。");
}

DbResult prepareConnection(QSqlDatabase &db)
{
    sqlite3 *h = rawHandle(db);
    if (!h)
        return DbFailure::other(QStringLiteral("数据库驱动不可用"));
    const int pure = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    sqlite3_create_function_v2(h, "year", 1, pure, nullptr, fnYear, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(h, "month", 1, pure, nullptr, fnMonth, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(h, "day", 1, pure, nullptr, fnDay, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(h, "now", 0, SQLITE_UTF8 | SQLITE_INNOCUOUS, nullptr, fnNow, nullptr, nullptr,
                               nullptr);
    sqlite3_create_function_v2(h, "jjgz_paid_delete_allowed", 0, SQLITE_UTF8 | SQLITE_INNOCUOUS, nullptr,
                               fnPaidDeleteAllowed, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(h, "jjgz_paid_reversal_allowed", 0, SQLITE_UTF8 | SQLITE_INNOCUOUS, nullptr,
                               fnPaidReversalAllowed, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(h, "jjgz_payout_allowed", 0, SQLITE_UTF8 | SQLITE_INNOCUOUS, nullptr,
                               fnPayoutAllowed, nullptr, nullptr, nullptr);
    QSqlQuery q(db);
    // A page cache of 64 MB keeps a large account set's record indexes in
    // memory during a pay-out; durability stays the default (full sync).
    for (const char *pragma : {"PRAGMA foreign_keys=ON", "PRAGMA journal_mode=DELETE", "PRAGMA cache_size=-65536"}) {
        if (!q.exec(QLatin1String(pragma)))
            return DbFailure::fromSqlError(q.lastError());
    }
    return {};
}

DbResult writeGuard(QSqlDatabase &db, const QString &password)
{
    QString stored;
    {
        QMutexLocker lock(&g_verifiedLock);
        for (const QString &known : std::as_const(g_knownGuards)) {
            if (g_verified.contains(verifiedKey(known, password))) {
                stored = known;
                break;
            }
        }
    }
    if (stored.isEmpty())
        stored = PasswordHash::make(password);
    if (stored.isEmpty())
        return DbFailure::other(QStringLiteral("无法生成密码散列"));
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("create table if not exists jjgz_guard (hash text not null)"))
        || !q.exec(QStringLiteral("delete from jjgz_guard")))
        return DbFailure::fromSqlError(q.lastError());
    q.prepare(QStringLiteral("insert into jjgz_guard(hash) values (?)"));
    q.addBindValue(stored);
    if (!q.exec())
        return DbFailure::fromSqlError(q.lastError());
    QMutexLocker lock(&g_verifiedLock);
    g_verified.insert(verifiedKey(stored, password));
    if (!g_knownGuards.contains(stored))
        g_knownGuards << stored;
    return {};
}

DbResult checkGuard(QSqlDatabase &db, const QString &password)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("select hash from jjgz_guard"))) {
        const QString e = q.lastError().databaseText();
        // A file that is no database at all says so; a database without the
        // guard belongs to another installation.
        if (e.contains(QLatin1String("no such table")))
            return DbFailure::other(wrongPasswordText());
        return DbFailure::fromEngineText(e);
    }
    if (!q.next())
        return DbFailure::other(wrongPasswordText());
    const QString stored = q.value(0).toString();
    q.finish();
    const QByteArray key = verifiedKey(stored, password);
    {
        QMutexLocker lock(&g_verifiedLock);
        if (g_verified.contains(key))
            return {};
    }
    if (!PasswordHash::verify(stored, password))
        return DbFailure::other(wrongPasswordText());
    QMutexLocker lock(&g_verifiedLock);
    g_verified.insert(key);
    if (!g_knownGuards.contains(stored))
        g_knownGuards << stored;
    return {};
}

namespace {
QString storedGuard(QSqlDatabase &db)
{
    QSqlQuery q(db);
    return q.exec(QStringLiteral("select hash from jjgz_guard")) && q.next() ? q.value(0).toString() : QString();
}
} // namespace

bool shareGuard(QSqlDatabase &source, QSqlDatabase &target, const QString &password)
{
    const QString from = storedGuard(source), to = storedGuard(target);
    if (from.isEmpty() || to.isEmpty())
        return false;
    if (from == to)
        return true;
    {
        QMutexLocker lock(&g_verifiedLock);
        if (!g_verified.contains(verifiedKey(from, password)) || !g_verified.contains(verifiedKey(to, password)))
            return false;
    }
    QSqlQuery q(target);
    q.exec(QStringLiteral("PRAGMA busy_timeout = 0"));
    bool ok = q.exec(QStringLiteral("begin immediate"));
    if (ok) {
        q.prepare(QStringLiteral("update jjgz_guard set hash = ?"));
        q.addBindValue(from);
        ok = q.exec() && q.numRowsAffected() == 1 && QSqlQuery(target).exec(QStringLiteral("commit"));
        if (!ok)
            QSqlQuery(target).exec(QStringLiteral("rollback"));
    }
    q.exec(QStringLiteral("PRAGMA busy_timeout = 5000"));
    if (!ok)
        qWarning("guard not shared: %s", qPrintable(q.lastError().text()));
    return ok;
}

// SqlStatement is told first, while the connection still exists. The inner block then ends the
// local QSqlDatabase before removeDatabase, which requires that no copy of the connection is left
// in use.
void closeConnection(const QString &connectionName)
{
    SqlStatement::forgetConnection(connectionName);
    if (!QSqlDatabase::contains(connectionName))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
}

DbResult openFile(const QString &connectionName, const QString &path, const QString &password)
{
    closeConnection(connectionName);
    const QFileInfo fi(path);
    if (path.isEmpty() || !fi.isFile())
        return DbFailure::other(QStringLiteral("找不到数据库文件:") + path);
    DbResult result;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
        // mode=rw: an open never creates a missing file.
        db.setDatabaseName(QUrl::fromLocalFile(fi.absoluteFilePath()).toString(QUrl::FullyEncoded)
                           + QStringLiteral("?mode=rw"));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=5000"));
        if (!db.open()) {
            qWarning("open %s: %s", qPrintable(path), qPrintable(db.lastError().text()));
            result = DbFailure::other(QStringLiteral("无法打开数据库文件:") + path);
        } else {
            result = prepareConnection(db);
            if (result)
                result = checkGuard(db, password);
            if (!result)
                db.close();
        }
    }
    if (!result)
        QSqlDatabase::removeDatabase(connectionName);
    return result;
}

DbResult runScript(QSqlDatabase &db, const QString &script)
{
    QSqlQuery q(db);
    QByteArray pending;
    const QList<QByteArray> lines = script.toUtf8().split('\n');
    for (const QByteArray &line : lines) {
        pending += line;
        pending += '\n';
        if (!sqlite3_complete(pending.constData()))
            continue;
        const QString stmt = QString::fromUtf8(pending).trimmed();
        pending.clear();
        if (stmt.isEmpty() || stmt == QLatin1String(";"))
            continue;
        if (!q.exec(stmt)) {
            DbFailure f = DbFailure::fromSqlError(q.lastError());
            // The statement that failed goes into the message: a script is the developer's, not the clerk's.
            return DbFailure::other(f.message() + u'\n' + stmt);
        }
    }
    return {};
}

DbResult createFile(const QString &path, const QStringList &scriptResources, const QString &password)
{
    if (QFile::exists(path))
        return DbFailure::other(QStringLiteral("文件已经存在:") + path);
    const QString name = uniqueName("create-");
    DbResult result;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (!db.open()) {
            result = DbFailure::fromSqlError(db.lastError());
        } else if ((result = prepareConnection(db))) {
            if (!db.transaction())
                result = DbFailure::fromSqlError(db.lastError());
            for (const QString &res : scriptResources) {
                if (!result)
                    break;
                QFile f(res);
                if (!f.open(QIODevice::ReadOnly)) {
                    result = DbFailure::other(QStringLiteral("缺少数据库结构文件:") + res);
                    break;
                }
                result = runScript(db, QString::fromUtf8(f.readAll()));
            }
            if (result)
                result = writeGuard(db, password);
            if (result) {
                if (!db.commit())
                    result = DbFailure::fromSqlError(db.lastError());
            } else {
                db.rollback();
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    if (!result)
        QFile::remove(path);
    return result;
}

DbResult compact(const QString &source, const QString &target, const QString &password)
{
    if (QFile::exists(target) && QFileInfo(target).size() != 0)
        return DbFailure::other(QStringLiteral("目标文件已经存在:") + target);
    const QString name = uniqueName("compact-");
    DbResult result = openFile(name, source, password);
    if (result) {
        {
            QSqlDatabase db = QSqlDatabase::database(name, false);
            QSqlQuery q(db);
            q.prepare(QStringLiteral("VACUUM INTO ?"));
            q.addBindValue(target);
            if (!q.exec())
                result = DbFailure::fromSqlError(q.lastError());
        }
        closeConnection(name);
    }
    if (!result && QFile::exists(target))
        QFile::remove(target);
    return result;
}

namespace {

// A connection of the engine's own, outside Qt's, for the replace.
struct RawConnection
{
    sqlite3 *db = nullptr;
    ~RawConnection()
    {
        if (db)
            sqlite3_close_v2(db);
    }
    bool open(const QString &path, int flags)
    {
        const bool ok = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr) == SQLITE_OK;
        if (db)
            sqlite3_busy_timeout(db, 5000);
        return ok;
    }
    int exec(const char *sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }
    QString message() const { return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString(); }
};

bool busy(int rc)
{
    return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
}

// The bytes of the main database of db, read through the engine's own file
// handle (a second descriptor of this process on the file would drop the
// engine's locks when closed), into the temporary file fd.
bool copyThroughHandle(sqlite3 *db, int fd)
{
    sqlite3_file *file = nullptr;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file || !file->pMethods)
        return false;
    sqlite3_int64 size = 0;
    if (file->pMethods->xFileSize(file, &size) != SQLITE_OK)
        return false;
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (sqlite3_int64 at = 0; at < size;) {
        const int n = int(qMin<sqlite3_int64>(buffer.size(), size - at));
        if (file->pMethods->xRead(file, buffer.data(), n, at) != SQLITE_OK)
            return false;
        for (int done = 0; done < n;) {
            const ssize_t w = ::write(fd, buffer.constData() + done, size_t(n - done));
            if (w <= 0)
                return false;
            done += int(w);
        }
        at += n;
    }
    return ::fsync(fd) == 0;
}

} // namespace

DbResult replaceContent(const QString &source, const QString &target, const QString &keepAs,
                        const QString &alsoLocked, const std::function<bool()> &whileLocked)
{
    // Busy: another connection holds the file; the engine's text goes to the log only.
    auto failed = [](bool isBusy, const QString &text) {
        DbFailure f = DbFailure::other(text);
        if (isBusy) {
            f.kind = DbFailure::Kind::Busy;
            f.engineText = text;
            f.text.clear();
        }
        return DbResult(f);
    };
    const bool Failed = false;
    RawConnection from, to, other;
    if (!from.open(source, SQLITE_OPEN_READONLY))
        return failed(Failed, QStringLiteral("无法打开数据库文件:") + source);
    const bool existed = QFileInfo(target).isFile();
    if (!to.open(target, SQLITE_OPEN_READWRITE | (existed ? 0 : SQLITE_OPEN_CREATE))) {
        return failed(Failed, QStringLiteral("无法打开数据库文件:") + target);
    }
    auto removeCreated = [&] {
        if (!existed) {
            sqlite3_close_v2(to.db);
            to.db = nullptr;
            QFile::remove(target);
        }
    };
    if (!alsoLocked.isEmpty() && QFileInfo(alsoLocked).isFile()
        && QFileInfo(alsoLocked).canonicalFilePath() != QFileInfo(target).canonicalFilePath()) {
        if (!other.open(alsoLocked, SQLITE_OPEN_READWRITE)) {
            removeCreated();
            return failed(Failed, QStringLiteral("无法打开数据库文件:") + alsoLocked);
        }
        const int rc = other.exec("BEGIN EXCLUSIVE");
        if (rc != SQLITE_OK) {
            removeCreated();
            return failed(busy(rc), DbFailure::fromEngineText(other.message()).message());
        }
    }
    // The content is the engine's to replace page by page; a rollback journal
    // keeps it whole if the program dies halfway.
    if (existed && to.exec("PRAGMA journal_mode=DELETE") != SQLITE_OK) {
        const QString text = to.message();
        return failed(busy(sqlite3_errcode(to.db)),
                      DbFailure::fromEngineText(text).message());
    }
    sqlite3_backup *copy = sqlite3_backup_init(to.db, "main", from.db, "main");
    if (!copy) {
        const QString text = to.message();
        removeCreated();
        return failed(Failed, DbFailure::fromEngineText(text).message());
    }
    // The first step copies nothing: it takes the write lock on target (and
    // waits for a transaction of another connection as any writer does).
    int rc = sqlite3_backup_step(copy, 0);
    if (rc != SQLITE_OK && rc != SQLITE_DONE) {
        sqlite3_backup_finish(copy);
        removeCreated();
        return failed(busy(rc), DbFailure::fromEngineText(to.message()).message());
    }
    pauseAt("restore-locked");
    if (existed && !keepAs.isEmpty()) {
        TempFile kept(keepAs, "old");
        if (!kept.ok() || !copyThroughHandle(to.db, kept.handle()) || !kept.moveTo(keepAs)) {
            sqlite3_backup_finish(copy);
            return failed(Failed, QStringLiteral("无法保存原来的数据:") + keepAs);
        }
    }
    const int pages = sqlite3_backup_pagecount(copy);
    rc = sqlite3_backup_step(copy, qMax(1, pages / 2));
    if (rc == SQLITE_OK) {
        pauseAt("restore-copying");
        rc = sqlite3_backup_step(copy, -1);
    }
    if (rc != SQLITE_DONE) {
        // The destination's transaction is rolled back: target as it was.
        sqlite3_backup_finish(copy);
        removeCreated();
        return failed(busy(rc), DbFailure::fromEngineText(to.message()).message());
    }
    if (sqlite3_backup_finish(copy) != SQLITE_OK)
        return failed(Failed, DbFailure::fromEngineText(to.message()).message());
    if (whileLocked && !whileLocked())
        return failed(Failed, QString());
    return {};
}

void pauseAt(const char *point)
{
    if (qgetenv("JJGZ_PAUSE_AT") != point)
        return;
    std::fprintf(stderr, "jjgz: paused at %s\n", point);
    std::fflush(stderr);
    char line[64];
    if (!std::fgets(line, sizeof line, stdin))
        return;
}

namespace {

// On a server a scope is a row the account set's owner writes: the schema's
// jjgz_open_scope() hands it to jjgz_record_scope(), which runs as the owner,
// checks the operator's password proof
// and grant, and records the scope for the transaction (or, outside one, for
// the session until jjgz_close_scope()); jjgz_paid_delete_allowed() and its
// kind read that row. A connection of the day-to-day role cannot write the
// row itself, so no statement of its own opens a scope. Scopes nest: the
// row goes when the outermost one ends; one opened inside a transaction ends
// with it (a failed transaction takes no more statements, not even the one
// that would end the scope).
struct ServerScope
{
    int depth = 0;
    bool local = false;
};
QMutex g_serverScopesLock;
QHash<QString, ServerScope> g_serverScopes;

bool isServerConnection(const QSqlDatabase &db)
{
    return db.isOpen() && db.driverName() == QLatin1String("QPSQL");
}

void serverScope(const QString &connectionName, const char *scopeName, int step)
{
    QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    const QString key = connectionName + u'\n' + QLatin1String(scopeName);
    const bool inTransaction = Transaction::open(connectionName);
    bool send = false, local = false;
    {
        QMutexLocker lock(&g_serverScopesLock);
        ServerScope &scope = g_serverScopes[key];
        if (step > 0 && ++scope.depth == 1) {
            scope.local = inTransaction;
            send = true;
        } else if (step < 0 && --scope.depth <= 0) {
            send = true;
        }
        local = scope.local;
        if (scope.depth <= 0)
            g_serverScopes.remove(key);
    }
    // A connection already closed took its session, and the scope, with it;
    // a transaction's end (or its failure) took a scope opened inside it along.
    if (!send || !db.isOpen() || (step < 0 && local && (!inTransaction || Transaction::failed(connectionName))))
        return;
    QSqlQuery q(db);
    if (step > 0) {
        const AppContext &g = Globals();
        bool numeric = false;
        const qlonglong operatorId = g.operatorId.toLongLong(&numeric);
        q.prepare(QStringLiteral("select jjgz_open_scope(?, ?, ?, ?)"));
        q.addBindValue(QLatin1String(scopeName));
        q.addBindValue(numeric ? QVariant(operatorId) : QVariant(QMetaType(QMetaType::LongLong)));
        q.addBindValue(QString::fromLatin1(g.operatorProof));
        q.addBindValue(local);
    } else {
        q.prepare(QStringLiteral("select jjgz_close_scope(?)"));
        q.addBindValue(QLatin1String(scopeName));
    }
    // A scope the server refuses leaves the privileged statements refused.
    if (!q.exec())
        qWarning("scope %s not %s: %s", scopeName, step > 0 ? "opened" : "closed", qPrintable(q.lastError().text()));
}

} // namespace

PaidRecordDeletes::PaidRecordDeletes(const QString &connectionName)
{
    QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    if (isServerConnection(db)) {
        m_server = connectionName;
        serverScope(m_server, "paid_delete", 1);
    } else if (db.isOpen() && (m_handle = rawHandle(db))) {
        enterScope(g_paidDeletes, m_handle);
    }
}

PaidRecordDeletes::~PaidRecordDeletes()
{
    if (!m_server.isEmpty())
        serverScope(m_server, "paid_delete", -1);
    if (m_handle)
        leaveScope(g_paidDeletes, m_handle);
}

PaidBatchReversal::PaidBatchReversal(const QString &connectionName)
{
    QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    if (isServerConnection(db)) {
        m_server = connectionName;
        serverScope(m_server, "paid_reversal", 1);
    } else if (db.isOpen() && (m_handle = rawHandle(db))) {
        enterScope(g_paidReversals, m_handle);
    }
}

PaidBatchReversal::~PaidBatchReversal()
{
    if (!m_server.isEmpty())
        serverScope(m_server, "paid_reversal", -1);
    if (m_handle)
        leaveScope(g_paidReversals, m_handle);
}

PayoutRows::PayoutRows(const QString &connectionName)
{
    QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    if (isServerConnection(db)) {
        m_server = connectionName;
        serverScope(m_server, "payout", 1);
    } else if (db.isOpen() && (m_handle = rawHandle(db))) {
        enterScope(g_payouts, m_handle);
    }
}

PayoutRows::~PayoutRows()
{
    if (!m_server.isEmpty())
        serverScope(m_server, "payout", -1);
    if (m_handle)
        leaveScope(g_payouts, m_handle);
}

ServerGrantScope::ServerGrantScope(const QString &connectionName, Kind kind)
    : m_name(kind == Kind::Grants ? "grants" : "password")
{
    if (isServerConnection(QSqlDatabase::database(connectionName, false))) {
        m_server = connectionName;
        serverScope(m_server, m_name, 1);
    }
}

ServerGrantScope::~ServerGrantScope()
{
    if (!m_server.isEmpty())
        serverScope(m_server, m_name, -1);
}

DbResult makeWorkingTablesPrivate(QSqlDatabase &db)
{
    loadSchemaResources();
    const bool server = db.driverName() == QLatin1String("QPSQL");
    QFile f(server ? QStringLiteral(":/schema/postgresql/system_private.sql") : QStringLiteral(":/schema/system_private.sql"));
    if (!f.open(QIODevice::ReadOnly))
        return DbFailure::other(QStringLiteral("缺少数据库结构文件:system_private.sql"));
    QString scriptError;
    if (server) {
        QSqlQuery q(db);
        for (const QString &statement : ServerDb::splitScript(QString::fromUtf8(f.readAll()))) {
            if (!q.exec(statement)) {
                scriptError = q.lastError().text();
                break;
            }
        }
    } else if (const DbResult r = runScript(db, QString::fromUtf8(f.readAll())); !r) {
        scriptError = r.message();
    }
    if (!scriptError.isEmpty()) {
        qWarning("private working tables: %s", qPrintable(scriptError));
        return DbFailure::other(QStringLiteral("无法建立工作表"));
    }
    return {};
}

// Takes the highest row, so older version rows may stay in the table. A missing minor part counts
// as 0, so "2" gives 20. The minor part has to stay a single digit: "1.10" would also give 20.
int accountFormatVersion(QSqlDatabase &db)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("select ver from version")))
        return 0;
    int best = 0;
    while (q.next()) {
        // "1.0" -> 10, "1.1" -> 11
        const QStringList parts = q.value(0).toString().trimmed().split(u'.');
        const int v = parts.value(0).toInt() * 10 + parts.value(1).toInt();
        best = qMax(best, v);
    }
    return best;
}

DbResult upgradeAccount(QSqlDatabase &db)
{
    const int version = accountFormatVersion(db);
    // No version table: an older backup; it is read, never written.
    if (version == 0 || version >= CurrentAccountFormat)
        return {};
    loadSchemaResources();
    // The steps from the file's format to the current one, in order.
    QString script;
    for (const auto &[from, name] : {std::pair{11, "account_guard.sql"}, std::pair{12, "account_reversal.sql"},
                                           std::pair{13, "account_lists.sql"}, std::pair{14, "account_dates.sql"},
                                           std::pair{15, "account_names.sql"}, std::pair{16, "account_wages.sql"},
                                           std::pair{16, "account_paid.sql"}, std::pair{17, "account_payout.sql"},
                                           std::pair{18, "account_tax.sql"}, std::pair{19, "account_pretax.sql"},
                                           // last, on every upgrade: the commands of the later formats and their grants
                                           std::pair{CurrentAccountFormat, "account_commands.sql"}}) {
        if (version >= from)
            continue;
        QFile f(QStringLiteral(":/schema/") + QLatin1String(name));
        if (!f.open(QIODevice::ReadOnly))
            return DbFailure::other(QStringLiteral("缺少数据库结构文件:") + QLatin1String(name));
        script += QString::fromUtf8(f.readAll()) + u'\n';
    }
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("begin immediate")))
        return DbFailure::other(QStringLiteral("帐套文件正被其他用户使用，无法升级，请稍后再试。"));
    const DbResult ran = runScript(db, script);
    if (!ran || !q.exec(QStringLiteral("commit"))) {
        qWarning("account upgrade failed: %s", qPrintable(ran ? DbFailure::fromSqlError(q.lastError()).message() : ran.message()));
        QSqlQuery(db).exec(QStringLiteral("rollback"));
        return DbFailure::other(QStringLiteral("帐套文件升级失败，帐套没有改变。"));
    }
    return {};
}

} // namespace Engine
