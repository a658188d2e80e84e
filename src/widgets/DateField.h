#pragma once

#include <QDate>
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

    // An invalid date empties the field.
    void setDate(const QDate &date);
    // Invalid when the field is empty or holds no date.
    QDate date() const;
    void setMinimumDate(const QDate &d) { m_minimum = d; }

    // The date a text names (invalid when it names none).
    static QDate parse(const QString &text);

signals:
    // The field was left (or Enter pressed) with another date, or emptied.
    void dateChanged(const QDate &date);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void finish();
    void showCalendar();

    QDate m_date;
    QDate m_minimum;
};
