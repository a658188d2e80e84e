#pragma once

#include "datastore/DataSet.h"

#include <QWidget>

class GridPane;

// "扣款加班修改": the operator's unpaid deductions and overtime.
class TFormKkjbxg final : public QWidget
{
    Q_OBJECT
public:
    explicit TFormKkjbxg(QWidget *parent = nullptr);
    DataSet ds;
    GridPane *pane;
    void ActionDelExecute();

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool m_askFilter = true;
};
