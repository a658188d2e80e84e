#pragma once

#include "datastore/DataSet.h"

#include <QWidget>

class GridPane;
class QTabWidget;

// "工资计算方法定义": the parameters of the work-age and attendance wages, and
// how the piece wage is computed.
class TFormGzjsbf final : public QWidget
{
    Q_OBJECT
public:
    explicit TFormGzjsbf(QWidget *parent = nullptr);
    DataSet workAge;
    DataSet attendance;
    GridPane *workAgePane;
    GridPane *attendancePane;
    QTabWidget *pages;

protected:
    void closeEvent(QCloseEvent *event) override;
};
