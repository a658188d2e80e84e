#pragma once

#include "datastore/Prompt.h"
#include "widgets/DateEdit.h"

#include <QDate>
#include <QDateEdit>

// The period fields of the statistics screens.
namespace PeriodFields {

// A date picker with a calendar, today at start.
inline QDateEdit *datePicker(QWidget *parent, const char *name)
{
    auto *d = new DateEdit(QDate::currentDate(), parent);
    d->setObjectName(QLatin1String(name));
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return d;
}

// Whole days from the start to the end: the start may not come after the end.
inline bool datesInOrder(QDateEdit *start, QDateEdit *end)
{
    if (start->date() <= end->date())
        return true;
    Ui::prompt().message(QStringLiteral("起始日期不能大于截止日期，请重新录入日期!"));
    start->setFocus();
    return false;
}

} // namespace PeriodFields
