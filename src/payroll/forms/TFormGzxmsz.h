#pragma once

#include "datastore/DataSet.h"

#include <QWidget>

class GridPane;
class QLabel;
class QPushButton;
class QStackedWidget;

// "固定工资项目设置": the operator's own wage items on the left, the items the
// program computes on the right, each of those with its parameters below it.
class TFormGzxmsz final : public QWidget
{
    Q_OBJECT
public:
    explicit TFormGzxmsz(QWidget *parent = nullptr);

    DataSet custom;
    DataSet computed;
    DataSet workAge;
    DataSet attendance;
    GridPane *customPane;
    GridPane *computedPane;
    GridPane *workAgePane;
    GridPane *attendancePane;
    QStackedWidget *detail;     // the parameters of the expanded computed item
    QPushButton *expandButton;  // "+": shows or hides them

    // Shows or hides the parameters of the current computed item.
    void toggleParameters();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QWidget *customGroup();
    QWidget *computedGroup();
};
