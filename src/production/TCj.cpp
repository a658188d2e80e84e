/*
 * Reads a workshop's name and sums its unpaid piece-work, time-work and deduction/overtime records
 * over a period. The three sum methods differ only in their SQL and share total, which binds the
 * values and converts the result. Dm must be set before any of these calls.
 */
#include "TCj.h"

#include "datastore/DataModule1.h"
#include "datastore/DbError.h"
#include "datastore/Money.h"
#include "datastore/SqlDate.h"
#include "datastore/Uglobal.h"

DbResult TCj::GetCjxx()
{
    SqlStatement &q = DataModule1()->ADOQueryComm;
    DB_TRY(OpenSql(QStringLiteral("select mc from chejian where dm = ?"), q, {Dm}));
    Mc = q.recordCount() == 1 ? q.value(0).toString() : QString();
    q.close();
    return {};
}

// Binds the workshop code, then the start, then the end, so each statement passed in needs its
// three placeholders in that order. A failure gives -1, which a caller must test for before adding
// totals together.
double TCj::total(const QString &sql, const QDateTime &qsrq, const QDateTime &jzrq)
{
    SqlStatement q(TDataModule1::ADOConnection1);
    DbResult res;
    res = OpenSql(sql, q, {Dm, SqlDate::fromDateTime(qsrq), SqlDate::fromDateTime(jzrq)});
    if (!res)
        return -1;
    return q.eof() ? 0 : Money::fromDb(q.value(0)).toYuan();
}

double TCj::GetJjgz(const QDateTime &qsrq, const QDateTime &jzrq)
{
    return total(QStringLiteral("select sum(金额) from v_jjgzl where 车间代码 = ? and 有效标志 = true "
                                "and 加工日期 >= ? and 加工日期 <= ?"),
                 qsrq, jzrq);
}

double TCj::GetJsgz(const QDateTime &qsrq, const QDateTime &jzrq)
{
    // The time-work amount is computed per record: 8 hours at 15 yuan add 120.
    return total(QStringLiteral("select sum(工作小时数 * 小时工资) from v_jsgzl where 车间代码 = ? and 有效标志 = true "
                                "and 加工日期 >= ? and 加工日期 <= ?"),
                 qsrq, jzrq);
}

double TCj::GetKkjb(const QDateTime &qsrq, const QDateTime &jzrq)
{
    return total(QStringLiteral("select sum(金额) from v_kkjb where 车间代码 = ? and 有效标志 = true "
                                "and 工作日期 >= ? and 工作日期 <= ?"),
                 qsrq, jzrq);
}
