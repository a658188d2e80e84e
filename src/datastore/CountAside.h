#pragma once

#include <QString>
#include <QVariantList>

#include <functional>
#include <memory>

// A count (and sums) of a list run on a connection of its own, so that a long
// list shows its first rows at once: started with the statement, waited for a
// moment by the opening, then left to finish on its own thread, its result
// handed to ranOn (on that thread) unless it was stopped. Stopping interrupts
// the file's statement or cancels the server's and waits for the thread.
class CountAside final
{
public:
    // Where the count reads: a copy of the connection's settings (the file
    // read-only, or the same server and database).
    struct Source
    {
        bool server = false;
        QString path;       // the file, or the server's database
        QString host;
        int port = 0;
        QString user;
        QString password;
    };
    static Source sourceOf(const QString &connectionName);

    struct Result
    {
        bool ok = false;
        qint64 count = 0;
        QVariantList sums;
    };

    // sums: how many sum columns follow count(*) in the statement.
    CountAside(const Source &source, const QString &sql, const QVariantList &params, int sums,
               std::function<void(const Result &)> ranOn);
    ~CountAside();
    CountAside(const CountAside &) = delete;
    CountAside &operator=(const CountAside &) = delete;

    // Waits up to milliseconds for the count; true when it is done (its
    // result then comes from result(), never through ranOn). Called once.
    bool waitFor(int milliseconds);
    Result result() const;
    void stop();

private:
    struct State;
    std::shared_ptr<State> m_state;
};
