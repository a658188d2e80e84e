#pragma once

#include "datastore/DataSet.h"

#include <QWidget>

class GridPane;
class QCheckBox;
class QLineEdit;
class QPushButton;

// "月工资表制作": makes the monthly wage table of a year-month and shows it
// as a cross-tab, one column per wage item, to print and export.
class TFormYgzff : public QWidget
{
    Q_OBJECT
public:
    explicit TFormYgzff(QWidget *parent = nullptr) : TFormYgzff(false, parent) {}

    QLineEdit *yearMonth;
    QPushButton *doButton;
    QCheckBox *withPiece;
    DataSet result;
    GridPane *pane;

    // "发放": makes the table of the year-month entered.
    void ActionDoExecute();
    // Shows the table of the year-month entered (nothing when there is none).
    void ActionSeeExecute();
    void ActionPrintExecute();
    void ActionExpXlsExecute();

protected:
    // queryOnly: the query screen, which shows tables and makes none.
    TFormYgzff(bool queryOnly, QWidget *parent);
    void closeTable();
    class QHBoxLayout *buttonRow;   // the buttons under the table
    // The year-month entered; "" (and said) when it is no month.
    QString validYearMonth();

private:
    // The year-month entered, after the table shown is closed; "" (and said) when it is no month.
    QString enteredYearMonth();
    QString title() const;
};
