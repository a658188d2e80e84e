#pragma once

#include "DbError.h"

#include <QString>

// One scoped transaction of a connection, for every write of more than one
// statement: it begins (taking the write lock at once), commit() is checked,
// and any way out without a successful commit rolls back. Inside another
// transaction of the same connection it becomes a savepoint, so a nested
// guard undoes only its own part.
class Transaction final
{
public:
    // How a transaction of its own begins. The file's always takes the write
    // lock at once (begin immediate). On a server: Write reads committed rows
    // and takes the account set's turn of writers as its first statement;
    // Snapshot reads one snapshot of the database for the whole transaction
    // (repeatable read) and leaves the turn to the caller, who has taken it
    // for his session before (the pay-out).
    enum class Begin { Write, Snapshot };
    explicit Transaction(const QString &connectionName, Begin begin = Begin::Write);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    // False when the transaction could not begin (failure() says why).
    bool begun() const { return m_active; }
    bool nested() const { return !m_savepoint.isEmpty(); }
    // Makes the work permanent; false (and everything undone) when the
    // database refuses the commit.
    bool commit();
    // Undoes the work now; the destructor does the same. False (failure()
    // says why) when the undoing itself failed: a savepoint the database no
    // longer knows, a connection that is gone.
    bool rollback();
    const DbFailure &failure() const { return m_failure; }
    // Whether the connection is inside a transaction now (its changes not yet
    // seen by other connections).
    static bool open(const QString &connectionName);
    // Whether a server connection's transaction has failed: it takes no
    // statement but its rollback.
    static bool failed(const QString &connectionName);

private:
    bool run(const QString &sql);

    QString m_connection;
    QString m_savepoint;
    bool m_active = false;
    DbFailure m_failure;
};
