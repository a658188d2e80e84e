#include "PayReversal.h"

#include "datastore/DataModule1.h"
#include "datastore/DbError.h"
#include "datastore/Engine.h"
#include "datastore/SqlDate.h"
#include "datastore/SqlStatement.h"
#include "datastore/Transaction.h"
#include "payroll/PayRun.h"

#include <QDateTime>

namespace PayReversal {

namespace {

const QString Conn = TDataModule1::ADOConnection1;

// The batch as the pay-out rows and the stamped records tell it; false when there is none.
DbValue<bool> readBatch(const QString &label, Batch *b)
{
    SqlStatement q(Conn);
    q.setSql(QStringLiteral("select count(*), coalesce(sum(jjgz), 0), coalesce(sum(jsgz), 0), coalesce(sum(kkjb), 0), max(ny) "
                            "from sfgzb where pc = ?"),
             {label});
    DB_TRY(q.open());
    b->label = label;
    b->employees = q.value(0).toInt();
    if (b->employees == 0)
        return false;
    b->piece = Money::fromDb(q.value(1));
    b->time = Money::fromDb(q.value(2));
    b->deductions = Money::fromDb(q.value(3));
    b->yearMonth = q.value(4).toString();
    q.setSql(QStringLiteral("select (select count(*) from jjgzl where pc = ? and yxbz = false)"
                            " + (select count(*) from jsgzl where pc = ? and yxbz = false)"
                            " + (select count(*) from kkjb where pc = ? and yxbz = false)"),
             {label, label, label});
    DB_TRY(q.open());
    b->records = q.value(0).toInt();
    return true;
}

// Whether a monthly table took its piece-class wages from the batch.
DbValue<bool> inMonthlyTable(const QString &label)
{
    SqlStatement q(Conn);
    q.setSql(QStringLiteral("select count(*) from ygzffpc where pc = ?"), {label});
    DB_TRY(q.open());
    return q.value(0).toInt() > 0;
}

DbValue<bool> archived(const QString &label)
{
    SqlStatement q(Conn);
    q.setSql(QStringLiteral("select (select count(*) from old_jjgzl where pc = ?) + (select count(*) from old_jsgzl where pc = ?)"
                            " + (select count(*) from old_kkjb where pc = ?)"),
             {label, label, label});
    DB_TRY(q.open());
    return q.value(0).toInt() > 0;
}

} // namespace

QString inMonthlyText(const QString &ym)
{
    return ym + QStringLiteral("的月工资表已经包含了这个批次的计件类工资，不能撤销!请先重新制作该月的月工资表(不包含计件类工资)，"
                               "撤销发放后再重新制作。");
}

ListQuery reversals()
{
    // Deductions are added with their sign, as in Batch::total(): 50000, 20000 and -5000 give a je
    // of 65000.
    return {QStringLiteral("select pc, ny, czr, cxsj, rs, jjgz + jsgz + kkjb as je, yy from ffcxjl order by xh desc"), {}};
}

DbResult inspect(const QString &label, Batch *batch)
{
    const DbValue<bool> found = readBatch(label, batch);
    DB_TRY(found);
    return found.value() ? DbResult() : DbFailure::other(NoBatchText);
}

namespace {

// The reversal inside its transaction: DoneText's work, or the refusal in
// out->message (a failure has its own message).
DbResult reverseIn(Transaction &tx, const QString &label, const QString &reason, const QString &operatorName, Outcome *out)
{
    const DbValue<bool> found = readBatch(label, &out->batch);
    DB_TRY(found);
    if (!found.value()) {
        out->message = NoBatchText;
        return {};
    }
    const DbValue<bool> inTable = inMonthlyTable(label);
    DB_TRY(inTable);
    if (inTable.value()) {
        out->message = inMonthlyText(out->batch.yearMonth);
        return {};
    }
    const DbValue<bool> old = archived(label);
    DB_TRY(old);
    if (old.value()) {
        out->message = ArchivedText;
        return {};
    }
    const Engine::PaidBatchReversal scope(Conn);
    SqlStatement q(Conn);
    q.setSql(QStringLiteral("insert into ffcxjl(pc, ny, czr, cxsj, rs, jls, jjgz, jsgz, kkjb, yy) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
             {label, out->batch.yearMonth, operatorName, SqlDate::fromDateTime(QDateTime::currentDateTime()), out->batch.employees,
              out->batch.records, out->batch.piece.toDb(), out->batch.time.toDb(), out->batch.deductions.toDb(), reason.trimmed()});
    DB_TRY(q.exec());
    // The batch's pay-out rows are kept beside the audit row as its evidence.
    q.setSql(QStringLiteral("select max(xh) from ffcxjl where pc = ?"), {label});
    DB_TRY(q.open());
    const QVariant audit = q.value(0);
    q.setSql(QStringLiteral("insert into cxsfgzb(cxxh, bh, xm, cjdm, jjgz, jsgz, kkjb, pc, ny) "
                            "select ?, bh, xm, cjdm, jjgz, jsgz, kkjb, pc, ny from sfgzb where pc = ? order by bh"),
             {audit, label});
    DB_TRY(q.exec());
    int records = 0;
    for (const char *table : {"jjgzl", "jsgzl", "kkjb"}) {
        // A large batch goes back in one pass, its valid-record index made again after it.
        q.setSql(QStringLiteral("select count(*) from %1 where pc = ? and yxbz = false").arg(QLatin1String(table)), {label});
        DB_TRY(q.open());
        PayRun::ValidityChange change(QLatin1String(table), q.value(0).toLongLong());
        DB_TRY(change.status());
        q.setSql(QStringLiteral("update %1 set yxbz = 1, pc = null where pc = ? and yxbz = false").arg(QLatin1String(table)), {label});
        DB_TRY(q.exec());
        records += q.rowsAffected();
        DB_TRY(change.finish());
    }
    q.setSql(QStringLiteral("delete from sfgzb where pc = ?"), {label});
    DB_TRY(q.exec());
    // What was written must be what was read under the same lock.
    if (records != out->batch.records || q.rowsAffected() != out->batch.employees) {
        out->message = DbFailure::other(QStringLiteral("撤销的记录数与批次不符，没有撤销!")).message();
        return {};
    }
    if (!tx.commit())
        return tx.failure();
    out->done = true;
    out->message = DoneText;
    return {};
}

} // namespace

Outcome reverse(const QString &label, const QString &reason, const QString &operatorName)
{
    Outcome out;
    if (reason.trimmed().isEmpty()) {
        out.message = NoReasonText;
        return out;
    }
    // The pages it changes stay in memory until the commit (readers go on meanwhile).
    const PayRun::PagesHeldUntilCommit held(Conn);
    // The write lock first: no pay-out or monthly table comes between the
    // checks and the reversal.
    Transaction tx(Conn);
    if (!tx.begun()) {
        out.message = tx.failure().message();
        return out;
    }
    if (const DbResult r = reverseIn(tx, label, reason, operatorName, &out); !r) {
        out.done = false;
        out.message = r.message();
    }
    return out;
}

} // namespace PayReversal
