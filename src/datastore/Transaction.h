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
    explicit Transaction(const QString &connectionName);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    // False when the transaction could not begin (failure() says why).
    bool begun() const { return m_active; }
    bool nested() const { return !m_savepoint.isEmpty(); }
    // Makes the work permanent; false (and everything undone) when the
    // database refuses the commit.
    bool commit();
    // Undoes the work now; the destructor does the same.
    void rollback();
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
