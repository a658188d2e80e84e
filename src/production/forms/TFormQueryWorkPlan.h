/*
 * Declares the search screen for production plans: a widget that holds the condition editors, one
 * data set and grid for the plans found and another pair for their lines, with a progress panel
 * beside them.
 */
#pragma once

#include "datastore/DataSet.h"
#include "production/TPlan.h"

#include <QHash>
#include <QWidget>

class DataGrid;
class LookupEdit;
class PlanProgressPanel;
class QCheckBox;
class DateField;
class QLabel;
class QLayout;

// "生产计划查询": plans by number, product, date and completion, with their
// lines and the completion of each line.
class TFormQueryWorkPlan final : public QWidget
{
    Q_OBJECT
public:
    explicit TFormQueryWorkPlan(QWidget *parent = nullptr);

    LookupEdit *plan;
    LookupEdit *product;
    QCheckBox *useDates;
    DateField *from;
    DateField *to;
    QCheckBox *finished;
    DataSet result;
    DataSet lines;
    DataGrid *resultGrid;
    DataGrid *lineGrid;
    PlanProgressPanel *progress;
    QLabel *header;

    void BtnQueryClick();
    void BtnClearClick();
    bool planRed(int row) const;

private:
    QLayout *conditions();
    void makeLineGrid();
    void lineMenu(const QPoint &pos);
    void showPlan();
    // Mutable, so that a const member such as planRed is allowed to update the cache.
    mutable PlanCompletionCache m_planDone;
};
