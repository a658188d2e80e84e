#include "Transaction.h"

#include <QAtomicInt>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <libpq-fe.h>
#include <sqlite3.h>

namespace {

// A server connection's transaction state (PQTRANS_UNKNOWN for the file's).
PGTransactionStatusType serverState(QSqlDatabase &db)
{
    const QVariant v = db.driver()->handle();
    // The server's driver hands out its libpq connection (the type's name is
    // the struct's, "pg_conn*").
    if (!v.isValid() || db.driverName() != QLatin1String("QPSQL"))
        return PQTRANS_UNKNOWN;
    PGconn *c = *static_cast<PGconn *const *>(v.constData());
    if (!c)
        return PQTRANS_UNKNOWN;
    // A forward-only statement still being read leaves the connection
    // busy, inside a transaction or not; the next statement ends it.
    if (PQtransactionStatus(c) == PQTRANS_ACTIVE)
        QSqlQuery(db).exec(QStringLiteral("select 1"));
    return PQtransactionStatus(c);
}

bool insideTransaction(QSqlDatabase &db)
{
    const QVariant v = db.driver()->handle();
    if (!v.isValid())
        return false;
    if (db.driverName() == QLatin1String("QPSQL")) {
        const PGTransactionStatusType status = serverState(db);
        return status == PQTRANS_INTRANS || status == PQTRANS_INERROR;
    }
    // The file's driver hands out its sqlite3 handle.
    if (qstrcmp(v.typeName(), "sqlite3*") != 0)
        return false;
    sqlite3 *h = *static_cast<sqlite3 *const *>(v.constData());
    return h && sqlite3_get_autocommit(h) == 0;
}

bool onServer(QSqlDatabase &db)
{
    return db.driverName() == QLatin1String("QPSQL");
}

QAtomicInt g_savepoints;

// Whether a server database has the turn of writers (an account set's does;
// the system database does not). Asked once per connection.
bool takesTurns(QSqlDatabase &db)
{
    const QVariant known = db.driver()->property("jjgzTakesTurns");
    if (known.isValid())
        return known.toBool();
    QSqlQuery q(db);
    const bool has = q.exec(QStringLiteral("select 1 from pg_proc where proname = 'jjgz_take_turn'")) && q.next();
    db.driver()->setProperty("jjgzTakesTurns", has);
    return has;
}

} // namespace

bool Transaction::open(const QString &connectionName)
{
    QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    return db.isOpen() && insideTransaction(db);
}

bool Transaction::failed(const QString &connectionName)
{
    QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    return db.isOpen() && serverState(db) == PQTRANS_INERROR;
}

Transaction::Transaction(const QString &connectionName, Begin begin) : m_connection(connectionName)
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    if (!db.isOpen()) {
        m_failure = DbFailure::lost();
        return;
    }
    if (insideTransaction(db)) {
        m_savepoint = QStringLiteral("jjgz_tx_") + QString::number(g_savepoints.fetchAndAddRelaxed(1) + 1);
        m_active = run(QStringLiteral("savepoint ") + m_savepoint);
    } else {
        // The file's write lock is taken at the start; on a server its twin,
        // the account set's turn of writers, is taken as the first statement
        // (the system database has none: its writers touch their own rows).
        const bool snapshot = begin == Begin::Snapshot;
        m_active = run(!onServer(db) ? QStringLiteral("begin immediate")
                       : snapshot    ? QStringLiteral("begin isolation level repeatable read")
                                     : QStringLiteral("begin"));
        if (m_active && onServer(db) && !snapshot && takesTurns(db) && !run(QStringLiteral("select jjgz_take_turn('exclusive')"))) {
            QSqlQuery(db).exec(QStringLiteral("rollback"));
            m_active = false;
        }
    }
}

Transaction::~Transaction()
{
    if (m_active)
        rollback();
}

bool Transaction::run(const QString &sql)
{
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    if (q.exec(sql))
        return true;
    m_failure = DbFailure::of(q);
    if (!m_failure.engineText.isEmpty())
        qWarning("transaction: %s: %s", qPrintable(sql), qPrintable(m_failure.engineText));
    return false;
}

bool Transaction::commit()
{
    if (!m_active)
        return false;
    const bool ok = nested() ? run(QStringLiteral("release ") + m_savepoint) : run(QStringLiteral("commit"));
    if (!ok) {
        // What refused the commit is the failure told, whatever the undoing says.
        const DbFailure refused = m_failure;
        rollback();
        m_failure = refused;
        return false;
    }
    m_active = false;
    return true;
}

bool Transaction::rollback()
{
    if (!m_active)
        return true;
    m_active = false;
    if (nested())
        return run(QStringLiteral("rollback to ") + m_savepoint) && run(QStringLiteral("release ") + m_savepoint);
    return run(QStringLiteral("rollback"));
}
