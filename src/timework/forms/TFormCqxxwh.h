#pragma once

#include "datastore/DataSet.h"

#include <QHash>
#include <QWidget>

class GridPane;
class QLabel;
class QRadioButton;

// "出勤信息维护": the attendance exceptions (leave, absence, late arrival,
// early departure). Current rows are edited here; rows a monthly wage table
// has consumed are history and only shown.
class TFormCqxxwh final : public QWidget
{
    Q_OBJECT
public:
    explicit TFormCqxxwh(QWidget *parent = nullptr);

    // Shows the current rows (editable) or the history rows (read-only).
    void showCurrent(bool current);

    DataSet ds;
    GridPane *pane = nullptr;
    QRadioButton *current = nullptr;
    QRadioButton *history = nullptr;
    QLabel *status = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void loadNames();
    QHash<QString, QString> m_names; // employee number -> name
};
