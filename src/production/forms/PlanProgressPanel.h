#pragma once

#include "datastore/DataSet.h"

#include <QWidget>

class DataGrid;
class QLabel;

// The completion of one plan line by process, from v_jjgz1_tj2; a row is red
// unless the planned quantity still exceeds the completed one.
class PlanProgressPanel final : public QWidget
{
    Q_OBJECT
public:
    PlanProgressPanel(const QString &title, QWidget *parent = nullptr);
    void show(const QString &planId, const QString &productCode);
    DataSet ds;
    DataGrid *grid;
    QLabel *title;
    bool isRed(int row) const;
};
