/*
 * Declares the widget around the deduction list; deleting is passed straight on to the list, which
 * owns the records.
 */
#pragma once

#include "WorkRecordList.h"

#include <QWidget>

// "扣款加班修改": the operator's unpaid deductions and overtime.
class TFormKkjbxg final : public QWidget
{
    Q_OBJECT
public:
    explicit TFormKkjbxg(QWidget *parent = nullptr);
    WorkRecordList *list;
    DataSet &ds;
    GridPane *pane;
    void ActionDelExecute() { list->deleteCurrent(); }

private:
    WorkRecordList *makeList();
};
