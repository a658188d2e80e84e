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
    setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9./年月日-]{0,12}")), this));
    setToolTip(QStringLiteral("按年月日输入，例如19900105或1990-01-05；Alt+↓打开日历"));
    connect(this, &QLineEdit::editingFinished, this, &DateField::finish);
}

void DateField::setDisplayFormat(const QString &format)
{
    m_format = format;
    setDate(m_date);
}

QDate DateField::parse(const QString &text) const
{
    const QString t = text.trimmed();
    if (const QDate shown = QDate::fromString(t, m_format); shown.isValid())
        return shown;
    static const QRegularExpression digits(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})$"));
    static const QRegularExpression parts(QStringLiteral("^(\\d{4})[./-](\\d{1,2})[./-](\\d{1,2})$"));
    QRegularExpressionMatch m = digits.match(t);
    if (!m.hasMatch())
        m = parts.match(t);
    if (!m.hasMatch())
        return {};
    return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
}

void DateField::setDate(const QDate &date)
{
    const QDate before = m_date;
    m_date = date.isValid() ? date : QDate();
    setText(m_date.isValid() ? m_date.toString(m_format) : QString());
    if (before != m_date)
        emit dateChanged(m_date);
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
    if (!t.isEmpty() && (!d.isValid() || (m_minimum.isValid() && d < m_minimum))) {
        Ui::prompt().message(QStringLiteral("“%1”不是正确的日期，请按年月日输入，例如19900105或1990-01-05。").arg(t));
        setFocus(Qt::OtherFocusReason);
        selectAll();
        return;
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
