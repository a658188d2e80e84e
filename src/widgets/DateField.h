#pragma once

#include <QDate>
#include <QDateTime>
#include <QLineEdit>

// A date typed as a clerk types it: 19900105, 1990-01-05, 1990-1-5 (or with
// "/" or "."), shown as yyyy-MM-dd once the field is left; empty means no
// date. Tab and Enter leave it like any text field (no sections to walk
// through); Alt+Down opens a calendar. A text that is no date is said at
// once, and the keyboard stays to mend it.
class DateField final : public QLineEdit
{
    Q_OBJECT
public:
    explicit DateField(QWidget *parent = nullptr);

    // An invalid date empties the field; another date is told by dateChanged.
    void setDate(const QDate &date);
    // Invalid when the field is empty or holds no date.
    QDate date() const;
    void setMinimumDate(const QDate &d) { m_minimum = d; }
    // How the date is shown once the field is left (typed in that form too).
    void setDisplayFormat(const QString &format);
    // A required date (a work record's) cannot be emptied: leaving the field
    // empty says so and keeps the keyboard there.
    void setRequired(bool on) { m_required = on; }
    // The date with its time of day: midnight, or, when the display format
    // shows hours ("yyyy年M月d日 HH:mm"), the time typed after the date
    // ("20240305 8:30"; a date typed alone keeps the time shown).
    QDateTime dateTime() const { return QDateTime(m_date, m_time); }
    void setDateTime(const QDateTime &dateTime);

    // The date a text names (invalid when it names none): 19900105,
    // 1990-01-05, 1990-1-5, 1990/1/5, 1990.1.5, or the display format.
    QDate parse(const QString &text) const;

signals:
    // Another date: the field was left (or Enter pressed) with it, it was
    // picked, or set.
    void dateChanged(const QDate &date);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void finish();
    void showCalendar();

    QDate m_date;
    QTime m_time = QTime(0, 0);
    bool showsTime() const { return m_format.contains(u'H'); }
    QDate m_minimum;
    QString m_format = QStringLiteral("yyyy-MM-dd");
    bool m_required = false;
};
