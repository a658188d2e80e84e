/*
 * Totals piece wages by product and process over a range of days, as a table and a chart. The
 * constructor hands the columns, one extra condition and the chart to PeriodStatistic, the base
 * class. The dates and the tick box feed both prepare, which sets the query, and printTitle, which
 * words the heading.
 */
#include "TFormPztj.h"

#include "datastore/DataModule1.h"
#include "datastore/Uglobal.h"
#include "reports/ReportLists.h"

#include <QCheckBox>
#include <QDateEdit>
#include "widgets/DateField.h"

TFormPztj::TFormPztj(QWidget *parent)
    : PeriodStatistic(TDataModule1::ADOConnection1, QStringLiteral("统计&D"),
                      {GridColumn::text(QStringLiteral("品名代码"), QStringLiteral("品名代码"), 10).label(QStringLiteral("合计")),
                       GridColumn::text(QStringLiteral("品名"), QStringLiteral("品名"), 16),
                       GridColumn::text(QStringLiteral("工序代码"), QStringLiteral("工序代码"), 8),
                       GridColumn::text(QStringLiteral("数量"), QStringLiteral("数量"), 10).as(GridColumn::Kind::Number).sum(),
                       GridColumn::text(QStringLiteral("金额"), QStringLiteral("金额"), 12).as(GridColumn::Kind::Money).sum()},
                      parent)
{
    setObjectName(QStringLiteral("FormPztj"));
    setWindowTitle(QStringLiteral("按品种统计计件工资"));
    setProperty("opensMaximised", true);   // inside the main window, maximised
    unpaidOnly = new QCheckBox(QStringLiteral("只统计未开工资"), this);
    unpaidOnly->setObjectName(QStringLiteral("CheckUnpaid"));
    // Ticked from the start, so paid work is counted only after the operator clears the box.
    unpaidOnly->setChecked(true);
    addCondition(unpaidOnly);
    addChart(QStringLiteral("品名"), {QStringLiteral("金额")}, false, QStringLiteral("计件工资(按品种)"));
    resize(800, 560);
}

bool TFormPztj::prepare()
{
    // The query is built anew on each call and so follows the current fields; no condition is
    // refused here.
    result.setQuery(ReportLists::productStatistic(start->date(), end->date(), unpaidOnly->isChecked()));
    return true;
}

QString TFormPztj::printTitle() const
{
    // The ending tells the reader of the printout whether paid work is included.
    return DateCode(start->date()) + u'-' + DateCode(end->date())
        + (unpaidOnly->isChecked() ? QStringLiteral("加工品种统计表(仅含未开资数据)") : QStringLiteral("加工品种统计表(含开资和未开资数据)"));
}
