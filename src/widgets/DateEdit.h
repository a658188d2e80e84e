#pragma once

#include <QDateEdit>
#include <QDateTimeEdit>

// Date and date-time editors whose sections are typed, not walked: Tab and
// Shift+Tab leave the field for the next or previous one, as from any other
// field of a screen (the spin box would walk day, month and year first, and
// a clerk who does not know it is held there).
class DateEdit final : public QDateEdit
{
public:
    using QDateEdit::QDateEdit;

protected:
    bool focusNextPrevChild(bool next) override { return QWidget::focusNextPrevChild(next); }
};

class DateTimeEdit final : public QDateTimeEdit
{
public:
    using QDateTimeEdit::QDateTimeEdit;

protected:
    bool focusNextPrevChild(bool next) override { return QWidget::focusNextPrevChild(next); }
};
