/*
 * Corrects, deletes and audits rows of jjgzl, where yxbz = true marks a record as unpaid. Since a
 * record may be paid while a dialog or list is open, the update and the delete repeat that
 * condition and judge by the number of rows affected, not by what was read earlier. Plan
 * quantities come from TWorkPlan, which needs its ID and Pmdm set before each lookup. The audit
 * compares the same quantities for all plan lines and leaves its findings in errorworkplan, read
 * back by overrunList.
 */
#include "PieceCorrection.h"

#include "datastore/SqlDialect.h"

#include "datastore/DataModule1.h"
#include "datastore/DataSet.h"
#include "datastore/DbError.h"
#include "datastore/Prompt.h"
#include "datastore/SqlDate.h"
#include "datastore/Uglobal.h"
#include "production/TWorkPlan.h"

#include <QCoreApplication>


namespace PieceCorrection {

// Returns false for a missing or paid record, and also when the query fails or the join finds no
// employee; out is written only on success.
bool load(int xh, Record *out)
{
    SqlStatement q(TDataModule1::ADOConnection1);
    q.setSql(QStringLiteral("select j.zgxh, z.bh, z.xm, j.jhdm, j.pmdm, j.gxdm, j.cjdm, j.sl, j.dj, j.gzrq "
                            "from jjgzl j join zgqk z on j.zgxh = z.xh where j.xh = ? and j.yxbz = true"),
             {xh});
    if (!q.open() || q.eof())
        return false;
    Record r;
    r.xh = xh;
    r.employeeSerial = q.value(0).toInt();
    r.employeeNumber = q.value(1).toString();
    r.employeeName = q.value(2).toString();
    r.planId = q.value(3).toString();
    r.productCode = q.value(4).toString();
    r.processCode = q.value(5).toString();
    r.workshopCode = q.value(6).toString();
    r.quantity = q.value(7).toDouble();
    r.price = Money::fromDb(q.value(8));
    r.workDate = SqlDate::toDate(q.value(9).toString());
    if (q.recordCount() != 1)
        return false;
    *out = r;
    return true;
}

Result save(int xh, const Input &in)
{
    Result r;
    auto refuse = [&r](const QString &message, Field focus) {
        r.message = message;
        r.focus = focus;
        return r;
    };
    if (in.employeeName.isEmpty())
        return refuse(QStringLiteral("不存在您录入的职工编号!"), Field::Employee);
    bool ok = false;
    const double quantity = in.quantityText.trimmed().toDouble(&ok);
    // Empty text fails the conversion and is refused here too. Zero is accepted in a correction,
    // whereas PieceEntry::save demands more than zero.
    if (!ok || quantity < 0)
        return refuse(QStringLiteral("请录入数量!"), Field::Quantity);
    if (in.productName.trimmed().isEmpty())
        return refuse(QStringLiteral("请正确选择生产计划代码！您选择的代码并不存在！"), Field::Plan);
    if (in.processName.trimmed().isEmpty())
        return refuse(QStringLiteral("请正确选择工序，您录入的工序不存在于当前产品中"), Field::Process);

    // The recorded quantity holds this record's stored quantity when it
    // already belongs to the chosen line and process; the check adds what the
    // correction changes.
    TWorkPlan line;
    line.ID = in.planId;
    line.Pmdm = in.productCode;
    line.GetJhxx();
    // Set again so that GetLrsl counts for the chosen product, whatever GetJhxx left in the field.
    line.Pmdm = in.productCode;
    const double recorded = line.GetLrsl(in.processCode);
    Record stored;
    double change = quantity;
    // Say 100 are planned and 95 recorded, 10 of them by this record. Correcting it to 12 on the
    // same line and process adds 2, and 97 passes without a question. Moved here from another
    // process it adds the full 12, and 107 asks. If load fails, the full quantity counts too.
    if (load(xh, &stored) && stored.planId == in.planId && stored.productCode == in.productCode
        && stored.processCode == in.processCode)
        change = quantity - stored.quantity;
    // The question appears only on an overrun; answering no leaves saved false with a status text
    // but no message box.
    if (recorded + change > line.amount
        && !Ui::prompt().askYesNo(QStringLiteral("您录入的数量已经超过了当前生产计划数量,继续吗?"))) {
        r.status = QStringLiteral("没有保存!");
        r.focus = Field::Quantity;
        return r;
    }

    SqlStatement q(TDataModule1::ADOConnection1);
    // An empty workshop code is stored as NULL. The yxbz condition makes the update match nothing
    // once the record has been paid.
    q.setSql(QStringLiteral("update jjgzl set zgxh = ?, jhdm = ?, pmdm = ?, gxdm = ?, cjdm = ?, gzrq = ?, sl = ?, dj = ? "
                            "where xh = ? and yxbz = true"),
             {in.employeeSerial, in.planId, in.productCode, in.processCode,
              in.workshopCode.isEmpty() ? QVariant() : QVariant(in.workshopCode),
              SqlDate::fromDateTime(QDateTime(in.workDate, QTime(0, 0))), quantity, in.price.toDb(), xh});
    if (const DbResult changed = q.exec(); !changed) {
        const DbFailure &f = changed.failure();
        qWarning("piece-work correction: %s", qPrintable(f.engineText));
        // Payment can show up in two ways, as an error from the database here or as no affected
        // row below; both give the user the same message.
        return refuse(f.kind == DbFailure::Kind::PaidRecord ? QStringLiteral("已经参与了工资计算，无法修改!") : f.message(),
                      Field::None);
    }
    if (q.rowsAffected() != 1)
        return refuse(QStringLiteral("已经参与了工资计算，无法修改!"), Field::None);
    r.saved = true;
    line.ID = in.planId;
    line.Pmdm = in.productCode;
    // Runs only after the update has succeeded, so a refused correction leaves the completion flag
    // alone.
    line.WriteCompletion();
    return r;
}

DeleteOutcome deleteRecords(const QList<int> &numbers)
{
    SqlStatement q(TDataModule1::ADOConnection1);
    DeleteOutcome out;
    for (int xh : numbers) {
        // The statement itself re-checks the flag: a record paid since the
        // list was read is not deleted (and the database would refuse it).
        out.result = ExecSql(QStringLiteral("delete from jjgzl where xh = ? and yxbz = true"), q, {xh});
        // A delete that ran but matched nothing means the record is paid or gone. With numbers 5,
        // 6 and 7, of which 6 is paid, paid ends up holding just 6. A delete that failed is not
        // entered here.
        if (bool(out.result) && q.rowsAffected() == 0)
            out.paid << xh;
    }
    return out;
}

// False also covers a record that no longer exists and a query that failed, so true is the only
// firm answer.
bool isUnpaid(int xh)
{
    SqlStatement q(TDataModule1::ADOConnection1);
    q.setSql(QStringLiteral("select yxbz from jjgzl where xh = ?"), {xh});
    return q.open() && !q.eof() && q.value(0).toBool();
}

// Most records are unpaid: the list reads the table in order ("+" keeps the
// engine off the index of unpaid records, whose rows lie all over the table).
ListQuery operatorsUnpaid(const QString &operatorName)
{
    return {QStringLiteral("有效标志 = true and 操作人 = ?"), {operatorName}};
}

ListQuery operatorsUnpaidToday(const QString &operatorName, const QDate &today)
{
    // Comparing year, month and day separately ignores any time of day in the entry date.
    return {QStringLiteral("+有效标志 = true and 操作人 = ? and year(录入日期) = ? and month(录入日期) = ? and day(录入日期) = ?"),
            {operatorName, today.year(), today.month(), today.day()}};
}

ListQuery ofPlanProcess(const QVariant &planId, const QVariant &processCode)
{
    // Has no condition on the paid flag, so paid records are listed as well.
    return {QStringLiteral("生产计划代码 = ? and 工序代码 = ?"), {planId, processCode}};
}

// A condition no row meets: the list opens normally but stays empty.
ListQuery nothing() { return {QStringLiteral("0 = 1"), {}}; }

void sortThroughEmployees(DataSet &ds)
{
    // Every record has its one employee (the view's inner join on his key).
    const QString zgqk = QStringLiteral("zgqk"), xh = QStringLiteral("xh"), zgxh = QStringLiteral("zgxh");
    // Names the table, its key, the field to sort by and the list's own field matching that key,
    // the same pair load joins on.
    ds.setSortLookup(QStringLiteral("姓名"), {zgqk, xh, QStringLiteral("xm"), zgxh});
    ds.setSortLookup(QStringLiteral("职工编号"), {zgqk, xh, QStringLiteral("bh"), zgxh});
}

ListQuery overrunList()
{
    // A whole select statement, unlike the conditions returned above.
    return {QStringLiteral("select workplanid, pmdm, gxdm, gxmc, jhsl, lrsl from errorworkplan order by workplanid, pmdm, gxdm"), {}};
}

// Empties errorworkplan through ADOConnection2 and refills it, while plans and processes are read
// through ADOConnection1.
int runAudit()
{
    SqlStatement sys(TDataModule1::ADOConnection2);
    DbResult res;
    res = ExecSql(QStringLiteral("delete from errorworkplan"), sys);
    // All plan lines are read first: their number sets the progress range, and the block ends that
    // statement before the queries per line begin.
    QList<QPair<QString, QString>> lines;
    {
        SqlStatement q(TDataModule1::ADOConnection1);
        res = OpenSql(QStringLiteral("select id, pmdm from workplan order by id, pmdm"), q);
        if (bool(res))
            for (; !q.eof(); q.next())
                lines << qMakePair(q.value(0).toString(), q.value(1).toString());
    }
    Prompt &ui = Ui::prompt();
    ui.progressBegin(QStringLiteral("正在审核......"), int(lines.size()));
    int written = 0;
    int done = 0;
    for (const auto &[id, pmdm] : lines) {
        SqlStatement processes(TDataModule1::ADOConnection1);
        res = OpenSql(QStringLiteral("select gxdm, gxmc from pmgx where pmdm = ? order by gxdm"), processes, {pmdm});
        if (bool(res)) {
            TWorkPlan line;
            line.ID = id;
            line.Pmdm = pmdm;
            // A failed lookup is reported by it; the run goes on with the next line.
            line.GetJhxx();
            line.Pmdm = pmdm;
            for (; !processes.eof(); processes.next()) {
                const QString gxdm = processes.value(0).toString();
                const double recorded = line.GetLrsl(gxdm); // a whole number
                // Reaching the plan exactly is no overrun: 100 of 100 is skipped, 101 is written.
                if (recorded > line.amount) {
                    res = ExecSql(QStringLiteral("insert into errorworkplan(workplanid, pmdm, gxdm, gxmc, jhsl, lrsl) "
                                           "values (?, ?, ?, ?, ?, ?)"), sys, {id, pmdm, gxdm, processes.value(1), line.amount, recorded});
                    if (bool(res))
                        ++written;
                }
            }
        }
        // Outside the test on res, so a line whose processes could not be read still advances the
        // progress.
        ui.progressStep(++done);
        // Lets the window repaint during the long loop.
        QCoreApplication::processEvents();
    }
    ui.progressEnd();
    return written;
}

} // namespace PieceCorrection
