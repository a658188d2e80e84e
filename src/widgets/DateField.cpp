/*
 * Text typed into the line edit becomes a date only when editing finishes: finish() parses it,
 * refuses it with a message or passes the result to setDate(). The calendar popup, setDateTime()
 * and a change of display format also end in setDate(), which stores the date, rewrites the text
 * and emits the signal. The time of day is held apart from the date and has to be in place before
 * setDate() runs, because the text is built from both.
 */
#include "DateField.h"

#include "datastore/Prompt.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

DateField::DateField(QWidget *parent) : QLineEdit(parent)
{
    setPlaceholderText(QStringLiteral("年-月-日"));
    setMaxLength(12);
    // The pattern limits characters, not form: a half-typed or empty text is still acceptable, so
    // editingFinished fires and finish() can judge it.
    setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9./年月日-]{0,12}")), this));
    setToolTip(QStringLiteral("按年月日输入，例如19900105或1990-01-05；Alt+↓打开日历"));
    connect(this, &QLineEdit::editingFinished, this, &DateField::finish);
}

void DateField::setDisplayFormat(const QString &format)
{
    m_format = format;
    // A date with its time of day takes a space and the hours too.
    if (showsTime()) {
        setMaxLength(20);
        setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9./年月日: -]{0,20}")), this));
        setPlaceholderText(QStringLiteral("年-月-日 时:分"));
        setToolTip(QStringLiteral("按年月日输入，例如20240305或2024-03-05，后面可以加时间，例如20240305 8:30；Alt+↓打开日历"));
    }
    // Prints the held date in the new format; the date is unchanged, so no dateChanged follows.
    setDate(m_date);
}

QDate DateField::parse(const QString &text) const
{
    QString t = text.trimmed();
    if (showsTime()) {
        if (const QDateTime shown = QDateTime::fromString(t, m_format); shown.isValid())
            return shown.date();
        // A time after the date is the time's, not the date's.
        static const QRegularExpression time(QStringLiteral("\\s+\\d{1,2}:\\d{2}$"));
        // "20240305 8:30" is cut to "20240305", which the patterns below can match.
        t.remove(time);
    }
    if (const QDate shown = QDate::fromString(t, m_format); shown.isValid())
        return shown;
    static const QRegularExpression digits(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})$"));
    static const QRegularExpression parts(QStringLiteral("^(\\d{4})[./-](\\d{1,2})[./-](\\d{1,2})$"));
    QRegularExpressionMatch m = digits.match(t);
    if (!m.hasMatch())
        m = parts.match(t);
    if (!m.hasMatch())
        return {};
    // Digits that fit a pattern but name no day, such as 19900231, give an invalid QDate here.
    return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
}

void DateField::setDate(const QDate &date)
{
    const QDate before = m_date;
    m_date = date.isValid() ? date : QDate();
    // The text is rewritten even for an equal date, so "1990-1-5" turns into "1990-01-05".
    setText(m_date.isValid() ? QDateTime(m_date, m_time).toString(m_format) : QString());
    if (before != m_date)
        emit dateChanged(m_date);
}

void DateField::setDateTime(const QDateTime &dateTime)
{
    // Seconds are dropped. Without hours in the format the time becomes midnight, so the format
    // has to be set first.
    m_time = showsTime() && dateTime.isValid() ? QTime(dateTime.time().hour(), dateTime.time().minute()) : QTime(0, 0);
    setDate(dateTime.date());
}

QDate DateField::date() const
{
    return m_date;
}

void DateField::finish()
{
    const QString t = text().trimmed();
    const QDate d = parse(t);
    if (t.isEmpty() && m_required) {
        Ui::prompt().message(QStringLiteral("请录入日期，例如19900105或1990-01-05。"));
        setFocus(Qt::OtherFocusReason);
        return;
    }
    // The minimum itself is accepted. A refusal returns before setDate(), so date() keeps the last
    // accepted value while the wrong text stays selected.
    if (!t.isEmpty() && (!d.isValid() || (m_minimum.isValid() && d < m_minimum))) {
        Ui::prompt().message(QStringLiteral("“%1”不是正确的日期，请按年月日输入，例如19900105或1990-01-05。").arg(t));
        setFocus(Qt::OtherFocusReason);
        selectAll();
        return;
    }
    if (showsTime()) {
        // "8:30" after the date sets the time; a date alone keeps the time shown.
        static const QRegularExpression time(QStringLiteral("(\\d{1,2}):(\\d{2})$"));
        const QDateTime shown = QDateTime::fromString(t, m_format);
        if (shown.isValid()) {
            m_time = shown.time();
        } else if (const QRegularExpressionMatch m = time.match(t); m.hasMatch() && t.contains(u' ')) {
            const QTime typed(m.captured(1).toInt(), m.captured(2).toInt());
            if (typed.isValid())
                m_time = typed;
        }
    }
    setDate(d);
}

void DateField::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier)) {
        showCalendar();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void DateField::showCalendar()
{
    auto *popup = new QWidget(this, Qt::Popup);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    auto *calendar = new QCalendarWidget(popup);
    calendar->setObjectName(QStringLiteral("DateFieldCalendar"));
    // With no date held, today is only highlighted; the field stays empty until a day is
    // activated.
    calendar->setSelectedDate(m_date.isValid() ? m_date : QDate::currentDate());
    auto *l = new QVBoxLayout(popup);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(calendar);
    connect(calendar, &QCalendarWidget::activated, this, [this, popup](const QDate &d) {
        setDate(d);
        popup->close();
        setFocus(Qt::OtherFocusReason);
    });
    popup->move(mapToGlobal(QPoint(0, height())));
    popup->show();
    calendar->setFocus();
}
