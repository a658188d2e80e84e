#pragma once

#include "datastore/DataSet.h"

#include <QHash>
#include <QWidget>

class GridPane;
class QLabel;

// "职工缴费基数": each employee's contribution base of social insurance and
// housing fund and whether he takes part; the monthly table that withholds
// computes his contributions from it (the base kept within the city's limits
// of 个人所得税设置).
class TFormZgjs final : public QWidget
{
    Q_OBJECT
public:
    explicit TFormZgjs(QWidget *parent = nullptr);

    DataSet ds;
    GridPane *pane = nullptr;
    QLabel *status = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void loadNames();
    QHash<QString, QString> m_names; // employee number -> name
};
