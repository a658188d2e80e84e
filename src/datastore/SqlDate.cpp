/*
 * Turns dates and times into fixed-width text and back. The writers end in fromDateTime, whose
 * zero padding makes plain text comparison follow time order; the readers end in toDateTime, which
 * reads by position before trying the general parser. An invalid date becomes an empty text and
 * unreadable text an invalid date, so callers check the result.
 */
#include "SqlDate.h"

#include <QFileInfo>

#include <ctime>

namespace SqlDate {

void pinLocalZone()
{
    if (!qEnvironmentVariableIsEmpty("TZ") || !QFileInfo::exists(QStringLiteral("/etc/localtime")))
        return;
    qputenv("TZ", ":/etc/localtime");
    // Makes the C library take up the changed TZ at once; the leading colon marks the value as a
    // file to read.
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
    // Stored times carry whole seconds, so a range that includes 23:59:59 covers the whole day.
    return d.isValid() ? fromDateTime(QDateTime(d, QTime(23, 59, 59))) : QString();
}

QString now() { return fromDateTime(QDateTime::currentDateTime()); }

namespace {
// The digits of t from position at on, count of them; -1 when one is no digit.
int digits(const QString &t, int at, int count)
{
    // The caller makes sure that at + count lies within t. For "2024-03-05" with at 5 and count 2,
    // v becomes 0, then 3.
    int v = 0;
    for (int i = at; i < at + count; ++i) {
        const char16_t c = t[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        v = v * 10 + (c - u'0');
    }
    return v;
}
} // namespace

QDateTime toDateTime(const QString &text)
{
    const QString t = text.trimmed();
    // The stored form read by position (a list reads thousands of them); any
    // other text goes through the general parser.
    if (t.size() >= 19 && t[4] == u'-' && t[7] == u'-' && (t[10] == u' ' || t[10] == u'T') && t[13] == u':' && t[16] == u':') {
        const int y = digits(t, 0, 4), mo = digits(t, 5, 2), da = digits(t, 8, 2);
        const int h = digits(t, 11, 2), mi = digits(t, 14, 2), se = digits(t, 17, 2);
        if (y >= 0 && mo >= 0 && da >= 0 && h >= 0 && mi >= 0 && se >= 0) {
            const QDate d(y, mo, da);
            const QTime tm(h, mi, se);
            if (d.isValid() && tm.isValid())
                return QDateTime(d, tm);
        }
    }
    if (t.size() >= 19) {
        QDateTime dt = QDateTime::fromString(t.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!dt.isValid())
            dt = QDateTime::fromString(t.left(19), QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
        return dt;
    }
    // Trimmed lengths from 11 to 18, such as a time without seconds, fit neither form and end as
    // invalid.
    if (t.size() == 10) {
        const QDate d = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
        return d.isValid() ? QDateTime(d, QTime(0, 0)) : QDateTime();
    }
    return QDateTime();
}

QDate toDate(const QString &text) { return toDateTime(text).date(); }

} // namespace SqlDate
