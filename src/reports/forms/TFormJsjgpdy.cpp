/*
 * Lists and prints time-work tickets for a range of days, which a workshop and an employee number
 * can narrow. TicketScreen runs the checking, reading and locking; this class supplies the
 * conditions, the columns and the two queries. Both print actions need an open summary. The
 * tickets are read from the database again with the same conditions, while the printed list is
 * taken from the summary grid.
 */
#include "TFormJsjgpdy.h"

#include "TimeTicketPrinter.h"

#include "datastore/DbError.h"
#include "datastore/Prompt.h"
#include "datastore/Uglobal.h"
#include "widgets/GridPane.h"
#include "widgets/GridPrinter.h"
#include "widgets/LookupEdit.h"

#include <QDateEdit>
#include "widgets/DateField.h"
#include <QPushButton>

TFormJsjgpdy::TFormJsjgpdy(QWidget *parent)
    : TicketScreen("FormJsjgpdy", QStringLiteral("计时加工票打印"), QStringLiteral("加工票打印范围条件"), parent)
{
    // QDialog gives itself the dialog window type. With those bits cleared the screen is an
    // ordinary widget, which is shown inside its parent if it has one.
    setWindowFlag(Qt::Dialog, false);
    workshop = new LookupEdit(this);
    workshop->setObjectName(QStringLiteral("LookupWorkshop"));
    workshop->setAcceptFreeText(true);
    workshop->setSource(Lookups::workshops(), {}, 0, 0);
    workshop->setToolTip(QStringLiteral("如果不选择，则打印所有车间"));
    // BtnOkClick compares a field with its list only if an unknown text is set, so this line
    // switches the check on for the workshop.
    workshop->setUnknownText(QStringLiteral("不存在您录入的车间代码!"));
    addCondition(QStringLiteral("车间班组"), workshop);
    employee = new LookupEdit(this);
    employee->setObjectName(QStringLiteral("LookupEmployee"));
    employee->setAcceptFreeText(true);
    employee->setSource(Lookups::allEmployees(), {}, 0, 0);
    addCondition(QStringLiteral("职工编号"), employee);
    connect(addButton("BtnOk", QStringLiteral("确定")), &QPushButton::clicked, this, &TicketScreen::BtnOkClick);
    connect(addButton("BtnReset", QStringLiteral("重新输入条件")), &QPushButton::clicked, this, &TicketScreen::BtnResetClick);
    connect(addButton("ActionPrintTickets", QStringLiteral("打印加工票")), &QPushButton::clicked, this,
            &TFormJsjgpdy::ActionPrintTicketsExecute);
    connect(addButton("ActionPrintList", QStringLiteral("打印明细表")), &QPushButton::clicked, this, &TFormJsjgpdy::ActionPrintListExecute);
    connect(addButton("BtnClose", QStringLiteral("退出")), &QPushButton::clicked, this, &QWidget::close);
    auto col = [](const char16_t *f, int w) { return GridColumn::text(QString::fromUtf16(f), QString::fromUtf16(f), w).ro(); };
    // These strings are both field names and titles, and must match the columns of the detail
    // query.
    finish({col(u"职工编号", 8), col(u"姓名", 8), col(u"工作小时数", 8).as(GridColumn::Kind::Number),
            col(u"小时工资", 8).as(GridColumn::Kind::Money), col(u"金额", 10).as(GridColumn::Kind::Money), col(u"车间代码", 6),
            col(u"有效标志", 6).as(GridColumn::Kind::Bool), col(u"备注", 12), col(u"操作人", 8),
            col(u"加工日期", 16).as(GridColumn::Kind::DateTime), col(u"录入日期", 16).as(GridColumn::Kind::DateTime)});
    setWindowState(Qt::WindowMaximized);
}

ListQuery TFormJsjgpdy::summaryQuery() const
{
    // A field left blank goes in as empty text. ActionPrintTicketsExecute passes the same three
    // values, so a change here belongs there as well.
    return WorkTickets::timeSummary(range(), workshop->text().trimmed(), employee->text().trimmed());
}

ListQuery TFormJsjgpdy::detailQuery(const QString &number) const { return WorkTickets::timeDetail(number, range()); }

void TFormJsjgpdy::clearConditions()
{
    workshop->setText(QString());
    employee->setText(QString());
}

void TFormJsjgpdy::ActionPrintTicketsExecute()
{
    // Without an open summary the conditions are neither checked nor locked, so nothing is printed
    // from them.
    if (!summary.isActive())
        return;
    const DbValue<QList<WorkTickets::TimeTicket>> tickets =
        WorkTickets::timeTickets(range(), workshop->text().trimmed(), employee->text().trimmed());
    // The result carries either the tickets or a message, so it is tested before value() is used.
    if (!tickets) {
        Ui::prompt().message(tickets.message());
        return;
    }
    TimeTicketPrinter::preview(WorkTickets::layoutTimeTickets(tickets.value(), range()), windowTitle());
}

void TFormJsjgpdy::ActionPrintListExecute()
{
    if (!summary.isActive())
        return;
    GridPrinter::Page page;
    page.title = range().code() + QStringLiteral("计时工资汇总");
    // Works on the grid's own model, so this method runs no query.
    GridPrinter::preview(summaryPane->grid->gridModel(), page);
}
