#pragma once

#include "WorkRecordList.h"

#include <QDialog>

// "计时工作量修改": the operator's unpaid time-work records, all or today's.
class TFormJsgzlxg final : public QDialog
{
    Q_OBJECT
public:
    explicit TFormJsgzlxg(bool todayOnly, QWidget *parent = nullptr);
    WorkRecordList *list;
    DataSet &ds;
    GridPane *pane;
    void deleteCurrent() { list->deleteCurrent(); }

private:
    WorkRecordList *makeList(bool todayOnly);
};
