#pragma once

#include "datastore/DataSet.h"
#include "datastore/ListQuery.h"
#include "reports/WorkTickets.h"
#include "widgets/GridColumn.h"

#include <QDialog>

class GridPane;
class DateField;
class QGridLayout;
class QHBoxLayout;
class QPushButton;

// The frame of the ticket screens: the range of days and the screen's own
// conditions, the buttons, one summary row per employee on the left and the
// current employee's records on the right. "确定" checks the conditions,
// reads both lists and locks the conditions until they are entered anew.
class TicketScreen : public QDialog
{
    Q_OBJECT
public:
    DateField *start;
    DateField *end;
    DataSet summary;
    DataSet detail;
    GridPane *summaryPane;
    GridPane *detailPane;

    void BtnOkClick();
    void BtnResetClick();
    WorkTickets::Range range() const;
    // The summary rows read by "确定" (empty before it).
    QList<WorkTickets::Ticket> summaryTickets() const;

protected:
    TicketScreen(const char *objectName, const QString &caption, const QString &groupTitle, QWidget *parent);
    void addCondition(const QString &label, QWidget *field);
    QPushButton *addButton(const char *objectName, const QString &text);
    // Lays the screen out once the conditions, buttons and detail columns are declared.
    void finish(const QList<GridColumn> &detailColumns);

    // A refusal of the conditions beyond the dates ("" accepts), with the field to focus.
    virtual QString refusal(QWidget **focus) const;
    virtual ListQuery summaryQuery() const = 0;
    virtual ListQuery detailQuery(const QString &employee) const = 0;
    // Empties the screen's own conditions.
    virtual void clearConditions() = 0;

private:
    void showDetail();
    QGridLayout *m_conditions;
    QHBoxLayout *m_buttons;
    QList<QWidget *> m_lockable;
    int m_conditionCount = 0;
};
