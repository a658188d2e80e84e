#pragma once

#include "TicketScreen.h"

class LookupEdit;
class QLineEdit;

// "计件加工票打印": the piece-work tickets of a range of days, of one workshop or all.
class TFormJjjgpdy : public TicketScreen
{
    Q_OBJECT
public:
    explicit TFormJjjgpdy(QWidget *parent = nullptr) : TFormJjjgpdy(false, parent) {}

    LookupEdit *workshop = nullptr;   // the printing screen
    QLineEdit *employee = nullptr;    // the reprint screen

    // "输出工票": the tickets of the summary into a workbook chosen by the operator.
    void ActionExportExecute();

protected:
    TFormJjjgpdy(bool reprint, QWidget *parent);
    QString refusal(QWidget **focus) const override;
    ListQuery summaryQuery() const override;
    ListQuery detailQuery(const QString &employeeNumber) const override;
    void clearConditions() override;

private:
    QString workshopCode() const;
    QString employeeNumber() const;
};
