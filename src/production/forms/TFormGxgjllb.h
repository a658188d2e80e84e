#pragma once

#include "datastore/DataSet.h"

#include <QDialog>

class GridPane;

// "产品工序工价一览表": every product process with its price, read-only.
class TFormGxgjllb final : public QDialog
{
    Q_OBJECT
public:
    explicit TFormGxgjllb(QWidget *parent = nullptr);
    DataSet ds;
    GridPane *pane;
};
