/*
 * A statistic of unpaid wages per workshop, built on PeriodStatistic. On each run prepare() has
 * WorkshopWages refill the working table for the chosen days and then points the result at the
 * list read from it; the base class opens that list and feeds grid and chart.
 */
#include "TFormCjgz.h"

#include "datastore/DataModule1.h"
#include "datastore/Prompt.h"
#include "datastore/Uglobal.h"
#include "reports/ReportLists.h"
#include "reports/WorkshopWages.h"

#include <QDateEdit>
#include "widgets/DateField.h"

TFormCjgz::TFormCjgz(QWidget *parent)
    : PeriodStatistic(TDataModule1::ADOConnection2, QStringLiteral("统计"),
                      {GridColumn::text(QStringLiteral("车间代码"), QStringLiteral("车间代码"), 8).label(QStringLiteral("合计")),
                       GridColumn::text(QStringLiteral("车间名称"), QStringLiteral("车间名称"), 14).count(),
                       GridColumn::text(QStringLiteral("计件工资"), QStringLiteral("应发计件工资"), 12).as(GridColumn::Kind::Money).sum(),
                       GridColumn::text(QStringLiteral("计时工资"), QStringLiteral("计时工资"), 12).as(GridColumn::Kind::Money).sum(),
                       GridColumn::text(QStringLiteral("扣款加班"), QStringLiteral("扣款加班"), 12).as(GridColumn::Kind::Money).sum(),
                       GridColumn::text(QStringLiteral("合计"), QStringLiteral("合计"), 12).as(GridColumn::Kind::Money).sum()},
                      parent)
{
    setObjectName(QStringLiteral("FormCjgz"));
    setWindowTitle(QStringLiteral("车间未开工资情况统计表"));
    setProperty("opensMaximised", true);   // inside the main window, maximised
    // The three parts are stacked, so 合计 is not passed as a series: it would count them twice.
    addChart(QStringLiteral("车间名称"), {QStringLiteral("计件工资"), QStringLiteral("计时工资"), QStringLiteral("扣款加班")}, true,
             QStringLiteral("各车间未开工资"));
    resize(800, 560);
}

bool TFormCjgz::prepare()
{
    Ui::BusyCursor busy;
    // Both end days count in full: 1 to 31 March runs from 00:00:00 on the 1st to 23:59:59 on the
    // 31st.
    if (const DbResult filled = WorkshopWages::fill(QDateTime(start->date(), QTime(0, 0)), QDateTime(end->date(), QTime(23, 59, 59)));
        !filled) {
        // Released first, so the busy cursor does not stay on while the message waits for an
        // answer.
        busy.release();
        Ui::prompt().message(QStringLiteral("统计时发生系统错误：") + filled.message());
        return false;
    }
    result.setQuery(ReportLists::workshopWages());
    return true;
}

// Also used by the base class as the title for the chart export.
QString TFormCjgz::printTitle() const
{
    return DateCode(start->date()) + u'-' + DateCode(end->date()) + QStringLiteral("车间未开工资统计表");
}
