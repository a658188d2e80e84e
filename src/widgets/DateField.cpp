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
    setMaxLength(10);
    setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9./-]{0,10}")), this));
    setToolTip(QStringLiteral("按年月日输入，例如19900105或1990-01-05；Alt+↓打开日历"));
    connect(this, &QLineEdit::editingFinished, this, &DateField::finish);
}

QDate DateField::parse(const QString &text)
{
    const QString t = text.trimmed();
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
    m_date = date.isValid() ? date : QDate();
    setText(m_date.isValid() ? m_date.toString(QStringLiteral("yyyy-MM-dd")) : QString());
}

QDate DateField::date() const
{
    return m_date;
}

void DateField::finish()
{
    const QString t = text().trimmed();
    const QDate d = parse(t);
    if (!t.isEmpty() && (!d.isValid() || (m_minimum.isValid() && d < m_minimum))) {
        Ui::prompt().message(QStringLiteral("“%1”不是正确的日期，请按年月日输入，例如19900105或1990-01-05。").arg(t));
        setFocus(Qt::OtherFocusReason);
        selectAll();
        return;
    }
    const QDate before = m_date;
    setDate(d);
    if (before != m_date)
        emit dateChanged(m_date);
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
        const QDate before = m_date;
        setDate(d);
        popup->close();
        setFocus(Qt::OtherFocusReason);
        if (before != m_date)
            emit dateChanged(m_date);
    });
    popup->move(mapToGlobal(QPoint(0, height())));
    popup->show();
    calendar->setFocus();
}
