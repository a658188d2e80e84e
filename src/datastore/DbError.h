#pragma once

#include <QString>

class QSqlError;
class QSqlQuery;

// Why the database refused a statement, told apart so that screens and
// imports speak to the operator in Chinese; the engine's own text is kept for
// the log only.
struct DbFailure
{
    enum class Kind {
        None,        // no failure
        NotNull,     // a required column left empty
        Unique,      // a value that must be unique already exists
        ForeignKey,  // a code that does not exist, or a row others still use
        Check,       // a value outside what the column accepts (too long, ...)
        PaidRecord,  // a paid work record cannot be changed or deleted
        AmountRange, // an amount beyond what the money columns hold
        Busy,        // another user holds the database
        Storage,     // the file cannot be written (read-only, disk full, I/O error)
        Lost,        // the connection to the database is gone (the server ended it, the network failed)
        Other        // anything else; message() says what the program knows
    };

    Kind kind = Kind::None;
    QString table;       // the table of that column, when the engine named it
    QString column;      // the column the engine named, when it named one
    QString engineText;  // the engine's text, for the log
    QString text;        // the program's own message for Kind::Other, if any

    bool ok() const { return kind == Kind::None; }
    // The message for the operator, in Chinese; never the engine's text.
    QString message() const;

    static DbFailure fromSqlError(const QSqlError &error);
    // The failure of a statement that did not run: its error, or a connection no longer open.
    static DbFailure of(const QSqlQuery &failed);
    // Classifies the engine's message text.
    static DbFailure fromEngineText(const QString &engineText);
    // A failure reported by a PostgreSQL server: its SQLSTATE and its text.
    static DbFailure fromServerError(const QString &sqlState, const QString &serverText);
    // A failure the program describes itself.
    static DbFailure other(const QString &message);
    // The connection is gone: "与数据库服务器的连接已经中断，…请重新登录。"
    static DbFailure lost();
    // True the first time a lost connection is to be shown since the last
    // connectionRestored(): a run that loses its connection tells it once,
    // not once per employee or statement.
    static bool tellLostOnce();
    static void connectionRestored();
    // The caption of a column in messages ("plan", "id" -> "生产计划代码";
    // "bh" -> "编号"); the name itself when unknown.
    static QString columnCaption(const QString &column, const QString &table = QString());
};

// The outcome of a write: true, or the failure.
class DbResult
{
public:
    DbResult() = default;
    DbResult(const DbFailure &f) : m_failure(f) {} // NOLINT: a failure converts
    bool ok() const { return m_failure.ok(); }
    explicit operator bool() const { return ok(); }
    const DbFailure &failure() const { return m_failure; }
    DbFailure::Kind kind() const { return m_failure.kind; }
    QString message() const { return m_failure.message(); }
private:
    DbFailure m_failure;
};

// The outcome of a call that yields a value: the value, or the failure.
template <class T>
class DbValue
{
public:
    DbValue(T value) : m_value(std::move(value)) {} // NOLINT: a value converts
    DbValue(const DbFailure &f) : m_result(f) {}    // NOLINT: a failure converts
    DbValue(const DbResult &r) : m_result(r) {}     // NOLINT: a failed result converts
    bool ok() const { return m_result.ok(); }
    explicit operator bool() const { return ok(); }
    const T &value() const { return m_value; }
    const DbResult &result() const { return m_result; }
    operator DbResult() const { return m_result; } // NOLINT: its outcome, for DB_TRY
    QString message() const { return m_result.message(); }
private:
    T m_value{};
    DbResult m_result;
};

// Returns from the enclosing function with the failure of an outcome (a
// DbResult or a DbValue), and goes on when it succeeded.
#define DB_TRY(outcome)                                      \
    do {                                                     \
        if (const DbResult jjgzTried = (outcome); !jjgzTried) \
            return jjgzTried;                                \
    } while (false)
