#pragma once

#include "DbError.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

// The lists that pickers and grid lookup columns offer, declared once: where
// the rows come from, which column is the key, the columns' default titles,
// and which columns hold money. Screens name an entry; they never carry the
// statement. The parameters are codes chosen from other lists, always bound.
struct LookupSource
{
    QString id;              // names the list in messages and tests
    QString connection;      // the catalogue's lists: the account database; empty: the grid's own
    QString sql;
    QVariantList params;
    QStringList titles;      // the picker's default column titles
    QList<int> priceColumns; // money columns shown as piece prices (Money::toPriceText)
    bool isNull() const { return sql.isEmpty(); }
};

namespace Lookups {

// Workshops: 代码, 名称, 负责人, 备注.
LookupSource workshops();
// Workshops for grid columns: code and name.
LookupSource workshopNames();
// Working employees (not marked 离职), by workshop and number: 编号, 姓名, 车间代码, 性别, 出生日期, 聘用时间.
LookupSource currentEmployees();
// Working employees with their whole card, for the time-work and deduction entries.
LookupSource currentEmployeeCards();
// Every employee, by number: 职工编号, 姓名, 性别, 车间代码.
LookupSource allEmployees();
// Every employee with status, for grid columns: 编号, 姓名, 车间代码, 状态.
LookupSource employeeNames();
// Lines of unfinished plans: 计划代码, 生产产品代码, 生产数量 (+ 是否完成, 制定日期 in the detailed one).
LookupSource openPlanLines();
LookupSource openPlanLineDetails();
// The lines of one plan: 计划ID, 品名代码, 计划数量, 备注, 完成, 制订日期.
LookupSource linesOfPlan(const QString &planId);
// Every plan line with its product's name (of one product when given).
LookupSource planLinesWithProduct(const QString &productCode = QString());
// Plans: 计划编号, 日期, 部门.
LookupSource plans();
// Products: 代码, 名称, 计量单位, 备注; with the unit price before 备注; names only.
LookupSource products();
LookupSource productsWithPrice();
LookupSource productNames();
// The processes of a product: 工序代码, 工序名称, 单价.
LookupSource processesOf(const QString &productCode);
// Common processes: 工序代码, 工序名称 (and 参考单价 in the priced one).
LookupSource commonProcesses();
LookupSource commonProcessesWithPrice();
// The code tables: code and name, in table order.
LookupSource ethnicGroups();
LookupSource posts();
// The wage items an employee may hold (the piece-class items J00, J01, J02 are
// never among them): 工资项目代码, 工资项目名称, 是否扣款项目, 是否由系统自动计算.
LookupSource wageItems();
LookupSource banks();
LookupSource nativePlaces();
// Departments of the operators: number and name.
LookupSource departments();
// Every product process code with its name, in entry order (a code may repeat under several products).
LookupSource processNames();

// The rows of a list, every value as text (money columns formatted). The
// failure when the statement fails; rows is then empty.
DbResult read(const LookupSource &source, QList<QStringList> *rows);
// The message for a list that could not be read.
QString failureText(const LookupSource &source, const DbResult &result);
// The rows, a failure reported through the UI seam (the list is then empty).
QList<QStringList> readOrReport(const LookupSource &source);

} // namespace Lookups
