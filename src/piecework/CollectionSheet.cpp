/*
 * Checks a page of piece-work rows against the totals the user counted by hand, then stores the
 * rows one by one. Both steps report through the rows themselves, in Row::result, besides what
 * they return. save repeats none of the page checks, so a caller should go on to it only when
 * check has set passed.
 */
#include "CollectionSheet.h"

#include "datastore/DbError.h"
#include "payroll/TZg.h"

#include <QDateTime>

namespace CollectionSheet {

namespace {
// Whole quantities print without decimals, others with two: 12 gives "12", 12.5 gives "12.50".
QString number(double v)
{
    return v == qint64(v) ? QString::number(qint64(v)) : QString::number(v, 'f', 2);
}
} // namespace

CheckReport check(const Header &header, QList<Row> &rows, double pageQuantity, int pageCount)
{
    CheckReport r;
    if (rows.isEmpty()) {
        r.messages << QStringLiteral("没有数据需要校验!");
        return r;
    }
    // Ends the check at the first missing header field; passed keeps its default false.
    auto missing = [&r](const QString &text, Field f) {
        r.messages << text;
        r.focus = f;
        return r;
    };
    if (header.planId.trimmed().isEmpty())
        return missing(QStringLiteral("请录入生产计划!"), Field::Plan);
    if (header.processCode.trimmed().isEmpty())
        return missing(QStringLiteral("请录入工序代码!"), Field::Process);
    if (header.workshopCode.trimmed().isEmpty())
        return missing(QStringLiteral("请录入工作地点!"), Field::Workshop);

    bool failed = false;
    if (pageQuantity == 0) {
        r.messages << QStringLiteral("您没有录入本页数量合计，系统将无法进行数量校验!");
        r.memo << QStringLiteral("没有录入本页数量合计，系统无法进行数量校验!");
    }
    double sum = 0;
    for (const Row &row : rows)
        sum += row.quantity;
    // Compares with a tolerance, because sums of doubles drift: rows of 0.1 and 0.2 still match a
    // page total of 0.3. A total of 0 counts as not entered and skips the test.
    if (pageQuantity > 0 && !qFuzzyCompare(1 + pageQuantity, 1 + sum)) {
        r.memo << QStringLiteral("数量合计不符:您录入的数据合计为") + number(sum);
        failed = true;
    }
    // A warning only: earlier entries may be the wrong ones.
    if (sum + header.recorded > header.planned) {
        // With 100 planned, 80 recorded and 30 on this page, 110 exceeds the plan and warns, yet
        // failed stays as it was.
        r.messages << QStringLiteral("算上本次录入，本工序的录入数量已经超过了计划数量，请特别注意!");
        r.memo << QStringLiteral("红色警报：历次录入数量之和超过了计划数量!如果您确定不是本次录入错误,可以先保存然后查找是否是以前的录入错误!");
    }
    if (pageCount == 0) {
        r.messages << QStringLiteral("您没有录入记录数合计，系统将无法进行记录数校验!");
        r.memo << QStringLiteral("没有录入记录数合计，系统无法进行记录数校验!");
    }
    if (pageCount > 0 && pageCount != rows.size()) {
        r.memo << QStringLiteral("记录数目合计不符:您录入的记录条数为") + QString::number(rows.size());
        failed = true;
    }
    for (Row &row : rows) {
        QString result;
        if (row.name.isEmpty())
            result += QStringLiteral("无此职工;");
        if (!(row.quantity > 0))
            result += QStringLiteral("数量应大于零");
        // Assigned even when empty, which wipes the result of an earlier check.
        row.result = result;
        if (!result.isEmpty()) {
            r.memo << QStringLiteral("职工编号") + row.number + u':' + result;
            failed = true;
        }
    }
    r.passed = !failed;
    if (r.passed)
        r.memo << QStringLiteral("可以保存");
    return r;
}

QList<bool> save(const Header &header, QList<Row> &rows, const QString &operatorName)
{
    QList<bool> stored;
    const QString failed = QStringLiteral("保存失败");
    // Clears only the failures of an earlier save, so other results stay on their rows.
    for (Row &row : rows)
        if (row.result == failed)
            row.result.clear();
    for (Row &row : rows) {
        TZg z;
        z.bh = row.number.trimmed();
        // Stops at the first failure: no insert is tried for an employee who is not found or has
        // no name. The closing zeros stand where PieceEntry::save passes defective and target,
        // which a sheet row does not have.
        const bool ok = z.GetZgxx() && !z.xm.isEmpty()
            && z.ist_a_jjgz(header.planId, header.productCode, header.processCode, header.workshopCode, operatorName,
                            QDateTime(header.workDate, QTime(0, 0)), row.quantity, header.price, 0, 0);
        if (!ok)
            row.result = failed;
        // One entry per row, in row order; a failed row does not stop those after it.
        stored << ok;
    }
    return stored;
}

} // namespace CollectionSheet
