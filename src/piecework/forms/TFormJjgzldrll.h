#pragma once

#include "datastore/DataSet.h"

#include <QWidget>

class GridPane;
class QLabel;

// "当日计件工作量浏览": the unpaid piece-work records the operator entered
// today, to be corrected or deleted.
class TFormJjgzldrll final : public QWidget
{
    Q_OBJECT
public:
    explicit TFormJjgzldrll(QWidget *parent = nullptr);

    DataSet ds;
    GridPane *pane;
    QLabel *status;

    void BtnUpdateClick();
    void BtnDeleteClick();
    void BtnRefreshClick();
};
