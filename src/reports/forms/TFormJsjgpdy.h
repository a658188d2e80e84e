#pragma once

#include "TicketScreen.h"

class LookupEdit;

// "计时加工票打印": the two-part time-work tickets of a range of days.
class TFormJsjgpdy final : public TicketScreen
{
    Q_OBJECT
public:
    explicit TFormJsjgpdy(QWidget *parent = nullptr);
    LookupEdit *workshop;
    LookupEdit *employee;

    // "打印加工票": the print preview of the tickets of the summary.
    void ActionPrintTicketsExecute();
    // "打印明细表": the print preview of the summary.
    void ActionPrintListExecute();

protected:
    ListQuery summaryQuery() const override;
    ListQuery detailQuery(const QString &employeeNumber) const override;
    void clearConditions() override;
};
