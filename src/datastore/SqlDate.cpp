#include "SqlDate.h"

#include <QFileInfo>

#include <ctime>

namespace SqlDate {

void pinLocalZone()
{
    if (!qEnvironmentVariableIsEmpty("TZ") || !QFileInfo::exists(QStringLiteral("/etc/localtime")))
        return;
    qputenv("TZ", ":/etc/localtime");
    tzset();
}

namespace {
QString two(int v) { return QString::number(v).rightJustified(2, u'0'); }
}

QString fromDateTime(const QDateTime &dt)
{
    if (!dt.isValid())
        return QString();
    const QDate d = dt.date();
    const QTime t = dt.time();
    return QString::number(d.year()).rightJustified(4, u'0') + u'-' + two(d.month()) + u'-' + two(d.day())
        + u' ' + two(t.hour()) + u':' + two(t.minute()) + u':' + two(t.second());
}

QString fromDate(const QDate &d)
{
    return d.isValid() ? fromDateTime(QDateTime(d, QTime(0, 0))) : QString();
}


QString dayEnd(const QDate &d)
{
    return d.isValid() ? fromDateTime(QDateTime(d, QTime(23, 59, 59))) : QString();
}

QString now() { return fromDateTime(QDateTime::currentDateTime()); }

QDateTime toDateTime(const QString &text)
{
    const QString t = text.trimmed();
    if (t.size() >= 19) {
        QDateTime dt = QDateTime::fromString(t.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!dt.isValid())
            dt = QDateTime::fromString(t.left(19), QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
        return dt;
    }
    if (t.size() == 10) {
        const QDate d = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
        return d.isValid() ? QDateTime(d, QTime(0, 0)) : QDateTime();
    }
    return QDateTime();
}

QDate toDate(const QString &text) { return toDateTime(text).date(); }

} // namespace SqlDate
