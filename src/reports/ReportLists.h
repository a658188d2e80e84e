#pragma once

#include "datastore/ListQuery.h"

#include <QDate>

// The lists of the query, statistics and pay-batch screens.
namespace ReportLists {

ListQuery employees();            // 职工基本情况查询
ListQuery pieceWork();            // 计件工作量查询
ListQuery timeWork();             // 计时工作量查询
ListQuery deductions();           // 扣款加班查询
ListQuery payouts();              // 计件工资发放情况查询
ListQuery payBatches();           // the pay batches with head count and total, newest first
ListQuery batchRows(const QVariant &batch);
ListQuery batchPieceWork(const QVariant &employeeSerial, const QVariant &batch);
ListQuery batchTimeWork(const QVariant &employeeSerial, const QVariant &batch);
ListQuery batchDeductions(const QVariant &employeeSerial, const QVariant &batch);
// Quantities and amounts by product and process over whole days (unpaid records only when asked).
ListQuery productStatistic(const QDate &from, const QDate &to, bool unpaidOnly);
ListQuery workshopWages();        // the table WorkshopWages::fill made

} // namespace ReportLists
