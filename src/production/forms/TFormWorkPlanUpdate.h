/*
 * Holds the two linked datasets, the panes showing them and the completion cache behind the plan
 * colours.
 */
#pragma once

#include "datastore/DataSet.h"
#include "production/TPlan.h"

#include <QHash>
#include <QWidget>

class GridPane;
class PlanProgressPanel;

// "生产计划维护": plans on the left, the selected plan's lines on the right.
class TFormWorkPlanUpdate final : public QWidget
{
    Q_OBJECT
public:
    explicit TFormWorkPlanUpdate(QWidget *parent = nullptr);

    // Declared before lines, so the detail is destroyed before its master.
    DataSet plans;
    DataSet lines;
    GridPane *left;
    GridPane *right;
    PlanProgressPanel *progress;

    bool planRed(int row) const;
    bool lineRed(int row) const;
    void toggleProgress();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // Mutable because the const planRed() asks it.
    mutable PlanCompletionCache m_planDone;
};
