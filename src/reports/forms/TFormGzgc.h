#pragma once

#include "datastore/DataSet.h"

#include <QDialog>
#include <QWidget>

class GridPane;

// The wage composition of one employee in one pay batch.
class TFormGzgc final : public QDialog
{
    Q_OBJECT
public:
    TFormGzgc(const QString &batch, const QString &employeeNumber, QWidget *parent = nullptr);
    DataSet pieces;
    DataSet hours;
    DataSet deductions;
};
