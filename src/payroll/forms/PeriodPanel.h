#pragma once

#include "payroll/PayRun.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class DateField;

// The period and precision choice of the budget and the pay-out: every valid
// record, or those of a range of work dates; amounts to 元, 角 or 分.
class PeriodPanel final : public QWidget
{
    Q_OBJECT
public:
    explicit PeriodPanel(const QString &precisionLabel, QWidget *parent = nullptr);

    QCheckBox *allValid;
    QCheckBox *range;
    DateField *from;
    DateField *to;
    QComboBox *precision;

    PayRun::Period period() const;
    int precisionIndex() const;
    QString precisionText() const;
    // The pickers take the earliest and latest work date of the valid piece records, or today.
    void showValidDates();
};
