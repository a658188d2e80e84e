#pragma once

#include "datastore/DataSet.h"

#include <QDialog>

class GridPane;

// "计时工作量修改": the operator's unpaid time-work records, all or today's.
class TFormJsgzlxg final : public QDialog
{
    Q_OBJECT
public:
    explicit TFormJsgzlxg(bool todayOnly, QWidget *parent = nullptr);
    DataSet ds;
    GridPane *pane;
    void deleteCurrent();

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool m_askFilter = false;
};
