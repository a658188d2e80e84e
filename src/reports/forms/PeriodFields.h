#pragma once

#include "datastore/Prompt.h"
#include "widgets/DateField.h"

#include <QDate>

// The period fields of the statistics screens.
namespace PeriodFields {

// A typed date (20240305, 2024-3-5) with a calendar on Alt+Down, today at start; never empty.
inline DateField *datePicker(QWidget *parent, const char *name)
{
    auto *d = new DateField(parent);
    d->setObjectName(QLatin1String(name));
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    d->setRequired(true);
    d->setDate(QDate::currentDate());
    return d;
}

// Whole days from the start to the end: the start may not come after the end.
inline bool datesInOrder(DateField *start, DateField *end)
{
    if (start->date() <= end->date())
        return true;
    Ui::prompt().message(QStringLiteral("起始日期不能大于截止日期，请重新录入日期!"));
    start->setFocus();
    return false;
}

} // namespace PeriodFields
