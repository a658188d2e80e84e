#pragma once

#include <QString>

#include <stdexcept>

// A failed database call: the text is the database's own message.
class DbError : public std::runtime_error
{
public:
    explicit DbError(const QString &text) : std::runtime_error(text.toStdString()), m_text(text) {}
    QString text() const { return m_text; }
private:
    QString m_text;
};
