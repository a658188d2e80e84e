#pragma once

class QSqlDatabase;
struct sqlite3;
#include "DbError.h"

#include <QString>

#include <functional>

// The database engine layer: opening SQLite files the way every connection of
// the program needs them (the password guard checked, foreign keys on, a busy
// timeout, rollback journal, the date functions year/month/day/now), creating
// the delivered databases from the schema resources, and compaction.
namespace Engine {

// Opens an existing file under a connection name (any previous connection of
// that name is closed and replaced). The file is never created. Checks the
// password guard against password. On failure leaves the connection closed.
DbResult openFile(const QString &connectionName, const QString &path, const QString &password);
// Closes and removes a connection of that name, if any.
void closeConnection(const QString &connectionName);

// The file engine's own handle of an open connection (null for a server's).
sqlite3 *rawHandle(QSqlDatabase &db);

// Registers year, month, day and now on an open connection, and sets the pragmas.
DbResult prepareConnection(QSqlDatabase &db);

// Creates a new database file from schema resources (":/schema/account.sql" ...),
// stamped with the password guard. Fails if the file exists.
DbResult createFile(const QString &path, const QStringList &scriptResources, const QString &password);

// Runs a script of ';'-separated statements (triggers kept whole) on db.
DbResult runScript(QSqlDatabase &db, const QString &script);

// Writes a compacted copy of the closed file source into target (which must
// not exist or be empty), keeping its password guard.
DbResult compact(const QString &source, const QString &target, const QString &password);

// The guard: a salted Argon2id hash of the password in the table jjgz_guard.
DbResult writeGuard(QSqlDatabase &db, const QString &password);
DbResult checkGuard(QSqlDatabase &db, const QString &password);
// Gives the open file target the guard of the open file source when both
// passed their check with password in this run and their guards differ (two
// files made apart): a later start derives the key once for both. Never waits
// for another writer — a file in use keeps its own guard — and a failure
// changes nothing; true when target holds source's guard afterwards.
bool shareGuard(QSqlDatabase &source, QSqlDatabase &target, const QString &password);

// A table or column name as SQL text: double-quoted, embedded quotes doubled.
QString quotedName(const QString &name);

// Error texts of openFile, so callers can tell the cases apart.
QString wrongPasswordText();

// While one of these lives, paid work records may be deleted on that
// connection (the archive, the employee delete, the restore from an older
// backup, the clearing of a new account set's copy). Updates of paid records
// stay refused.
class PaidRecordDeletes final
{
public:
    explicit PaidRecordDeletes(const QString &connectionName);
    ~PaidRecordDeletes();
    PaidRecordDeletes(const PaidRecordDeletes &) = delete;
    PaidRecordDeletes &operator=(const PaidRecordDeletes &) = delete;
private:
    void *m_handle = nullptr;
    QString m_server;   // the connection, when it is one to a server
};

// While one of these lives, the reversal of a pay batch may make that batch's
// paid records unpaid again and remove its pay-out rows on that connection
// (nothing else of a paid record may change).
class PaidBatchReversal final
{
public:
    explicit PaidBatchReversal(const QString &connectionName);
    ~PaidBatchReversal();
    PaidBatchReversal(const PaidBatchReversal &) = delete;
    PaidBatchReversal &operator=(const PaidBatchReversal &) = delete;
private:
    void *m_handle = nullptr;
    QString m_server;   // the connection, when it is one to a server
};

// While one of these lives, the pay-out may write pay-out rows (sfgzb) on
// that connection; no other statement adds one.
class PayoutRows final
{
public:
    explicit PayoutRows(const QString &connectionName);
    ~PayoutRows();
    PayoutRows(const PayoutRows &) = delete;
    PayoutRows &operator=(const PayoutRows &) = delete;
private:
    void *m_handle = nullptr;
    QString m_server;   // the connection, when it is one to a server
};

// While one of these lives, a connection to a server may change the
// operators, their grants and the command table (Grants: an operator who
// holds the operator or permission command), or the signed-in operator's own
// password (OwnPassword). The account file keeps these tables unguarded.
class ServerGrantScope final
{
public:
    enum class Kind { Grants, OwnPassword };
    ServerGrantScope(const QString &connectionName, Kind kind);
    ~ServerGrantScope();
    ServerGrantScope(const ServerGrantScope &) = delete;
    ServerGrantScope &operator=(const ServerGrantScope &) = delete;
private:
    const char *m_name;
    QString m_server;
};

// Puts the content of the database file source (checked beforehand) into the
// database file target, under the engine's own write lock on target: every
// connection to target sees the new content at its next statement, and a
// connection that holds a transaction on target (a pay-out) keeps the
// replace from starting (Busy) instead of losing its work. Before any page
// changes, the content replaced is copied, under the same lock, to keepAs
// (when target held a database and keepAs is given). alsoLocked, another
// database file (the account file the program used until now, when it is not
// target), is held locked meanwhile: a transaction on it also gives Busy.
// whileLocked runs once the content is in place, before the locks go (false
// from it is a failure without a message, the content stays replaced). A
// failure of kind Busy: another connection held target or alsoLocked. source
// and an existing target are never changed when the result is a failure
// (other than whileLocked's).
DbResult replaceContent(const QString &source, const QString &target, const QString &keepAs,
                        const QString &alsoLocked, const std::function<bool()> &whileLocked);

// For tests that stop a run at a given point (to kill it there, or to run
// another program beside it): when $JJGZ_PAUSE_AT names point, writes
// "jjgz: paused at <point>" to standard error and waits for a line on
// standard input. Does nothing otherwise.
void pauseAt(const char *point);

// Gives a system database connection its own selection and budget tables
// (zgb, xzzgb, gzb and their views) as temporary tables.
DbResult makeWorkingTablesPrivate(QSqlDatabase &db);

// The account format: 10 for "1.0", 11 for "1.1", ... 18 for "1.8"; 0 without a version table.
constexpr int CurrentAccountFormat = 19;
int accountFormatVersion(QSqlDatabase &db);
// Brings an account database of an earlier format up to the current one
// (the paid-record protection, the reversal of pay batches); the file's data
// stay as they are. A file
// without a version table (an older backup) is left alone.
DbResult upgradeAccount(QSqlDatabase &db);

} // namespace Engine
