/*
 * Runs one counting statement on a worker thread with its own database connection, so the caller's
 * connection stays free. The constructor starts the worker; waitFor then settles how the result
 * travels, by result() when the count finished in time, or else by the worker's call of ranOn.
 * Both threads meet in State, whose mutex guards the cancel handles, the flags and the result.
 * stop, which the destructor also calls, cancels the statement and joins the thread.
 */
#include "CountAside.h"

#include "Config.h"
#include "Engine.h"
#include "ServerDb.h"
#include "SqlDialect.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QUrl>
#include <QUuid>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

// The worker holds a shared pointer of its own to this. Apart from the thread object, which the
// owner joins, the fields are touched under the mutex once the worker runs.
struct CountAside::State
{
    std::thread thread;
    std::mutex mutex;
    std::condition_variable finished;
    sqlite3 *handle = nullptr;        // the count's connection, to interrupt it
    PGcancel *serverCancel = nullptr; // or the server's, to cancel its statement
    bool stopped = false;
    bool done = false;
    bool waiting = true;              // the opening still waits for it
    Result result;
};

CountAside::Source CountAside::sourceOf(const QString &connectionName)
{
    // Qt allows a connection to be used only in the thread that made it, so its settings are
    // copied out here, in the caller's thread. The false keeps the lookup from opening it.
    QSqlDatabase main = QSqlDatabase::database(connectionName, false);
    Source s;
    s.server = main.driverName() == QLatin1String("QPSQL");
    s.path = main.databaseName();
    if (s.path.startsWith(QLatin1String("file:")))
        s.path = QUrl(s.path).toLocalFile();
    if (s.server) {
        s.host = main.hostName();
        s.port = main.port();
        s.user = main.userName();
        s.password = main.password();
    }
    return s;
}

CountAside::CountAside(const Source &source, const QString &sql, const QVariantList &params, int sums,
                       std::function<void(const Result &)> ranOn)
    : m_state(std::make_shared<State>())
{
    std::shared_ptr<State> state = m_state;
    state->thread = std::thread([state, source, sql, params, sums, ranOn] {
        // Qt's connection names are shared by the whole process, so counts running at the same
        // time need different ones.
        const QString name = QStringLiteral("count-") + QUuid::createUuid().toString(QUuid::Id128);
        {
            bool ok = false;
            QSqlDatabase db;
            if (source.server) {
                Config::DbServer settings;
                settings.host = source.host;
                settings.port = source.port;
                settings.user = source.user;
                settings.password = source.password;
                ok = ServerDb::open(name, settings, source.path).ok();
                db = QSqlDatabase::database(name, false);
            } else {
                db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
                // The path is percent-encoded so that a "#" or "?" in a file name is not taken for
                // the end of the path.
                db.setDatabaseName(QUrl::fromLocalFile(source.path).toString(QUrl::FullyEncoded) + QStringLiteral("?mode=ro"));
                db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=5000"));
                ok = db.open() && Engine::prepareConnection(db).ok();
                // The count reads its rows once, in order: a page cache of the
                // engine's usual size serves it better than the large one of
                // the program's connections, which a new connection would first
                // have to allocate page by page.
                ok = ok && QSqlQuery(db).exec(QStringLiteral("PRAGMA cache_size=-2000"));
            }
            if (ok) {
                std::lock_guard<std::mutex> lock(state->mutex);
                // The variant holds the driver's pointer, so constData() is the address of that
                // pointer and is read through once.
                const QVariant h = db.driver()->handle();
                if (source.server)
                    state->serverCancel = PQgetCancel(*static_cast<PGconn *const *>(h.constData()));
                else
                    state->handle = *static_cast<sqlite3 *const *>(h.constData());
                // A stop that came before the handle was published had nothing to interrupt; it is
                // noticed here and the statement is not started.
                ok = !state->stopped;
            }
            Result r;
            if (ok) {
                QSqlQuery q(db);
                q.setForwardOnly(true);
                ok = q.prepare(sql);
                SqlDialect::bindAll(q, params);
                ok = ok && q.exec() && q.next();
                if (ok) {
                    r.count = q.value(0).toLongLong();
                    // Column 0 is the count, so with two sums they are read from columns 1 and 2.
                    for (int i = 0; i < sums; ++i)
                        r.sums << q.value(i + 1);
                }
            }
            r.ok = ok;
            std::unique_lock<std::mutex> lock(state->mutex);
            // The handles are withdrawn under the lock before the connection closes, so stop
            // cannot reach one that is gone.
            state->handle = nullptr;
            if (state->serverCancel) {
                PQfreeCancel(state->serverCancel);
                state->serverCancel = nullptr;
            }
            state->done = true;
            state->result = r;
            // The mutex is still held while ranOn runs, so ranOn must not call waitFor, result or
            // stop on this object: it would block on itself. It should hand the result on and
            // return.
            if (state->waiting)
                state->finished.notify_all();
            else if (ok && !state->stopped && ranOn)
                ranOn(r);
        }
        // Must stay outside the block above: Qt wants every copy of the connection and its queries
        // destroyed before the name is removed.
        QSqlDatabase::removeDatabase(name);
    });
}

CountAside::~CountAside() { stop(); }

bool CountAside::waitFor(int milliseconds)
{
    std::unique_lock<std::mutex> lock(m_state->mutex);
    m_state->finished.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return m_state->done; });
    // Cleared under the same lock that reads done, so the result takes one route only: a worker
    // that finishes later sees false and turns to ranOn.
    m_state->waiting = false;
    const bool done = m_state->done;
    lock.unlock();
    if (done && m_state->thread.joinable())
        m_state->thread.join();
    return done;
}

CountAside::Result CountAside::result() const
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->result;
}

// The lock is released before the join, since the worker needs the mutex to record its end. A
// repeated call finds the thread no longer joinable and does not wait.
void CountAside::stop()
{
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->stopped = true;
        if (m_state->handle)
            sqlite3_interrupt(m_state->handle);
        if (m_state->serverCancel) {
            char reason[256];
            PQcancel(m_state->serverCancel, reason, sizeof reason);
        }
    }
    if (m_state->thread.joinable())
        m_state->thread.join();
}
