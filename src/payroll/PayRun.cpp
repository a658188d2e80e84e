#include "PayRun.h"

#include "datastore/AppContext.h"
#include "datastore/Transaction.h"
#include "datastore/DataModule1.h"
#include "datastore/DbError.h"
#include "datastore/Prompt.h"
#include "datastore/SqlDate.h"
#include "datastore/Uglobal.h"
#include "production/TZg.h"

#include <QFile>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>

namespace PayRun {

Period Period::allValid()
{
    return {QDateTime(QDate(1900, 1, 1), QTime(0, 0)), QDateTime(QDate(3000, 1, 1), QTime(0, 0))};
}

Period Period::days(const QDate &first, const QDate &last)
{
    return {QDateTime(first, QTime(0, 0)), QDateTime(last, QTime(23, 59, 59))};
}

bool startSelection()
{
    TZg z;
    const bool a = z.Scbdzg();
    const bool b = z.Zjzgdbd();
    const bool c = z.Scyxzzg();
    return a && b && c;
}

ListQuery candidateList() { return {QStringLiteral("select * from v_wxzzgb order by bh"), {}}; }
ListQuery selectedList() { return {QStringLiteral("select * from xzzgb order by cjdm, xh, xm"), {}}; }
ListQuery batchList(const QString &batch) { return {QStringLiteral("select * from v_sfgzb where 批次 = ?"), {batch}}; }
ListQuery budgetList() { return {QStringLiteral("select * from v_gzb order by bh"), {}}; }

QList<Selected> selection()
{
    QList<Selected> out;
    SqlStatement &q = DataModule1()->ADOQueryComm2;
    QString res;
    OpenSql(QStringLiteral("select bh, xm, cjdm from xzzgb order by cjdm, xh, xm"), res, q);
    if (res != Success)
        return out;
    for (const QVariantList &row : q.rows())
        out << Selected{row.value(0).toString(), row.value(1).toString(), row.value(2).toString()};
    q.close();
    return out;
}

bool validWorkDates(QDate *first, QDate *last)
{
    SqlStatement q(TDataModule1::ADOConnection1);
    QString res;
    OpenSql(QStringLiteral("select count(xh), min(gzrq), max(gzrq) from jjgzl where yxbz = true"), res, q);
    if (res != Success || q.eof() || q.value(0).toInt() == 0)
        return false;
    *first = SqlDate::toDate(q.value(1).toString());
    *last = SqlDate::toDate(q.value(2).toString());
    return first->isValid() && last->isValid();
}

QString nextLabel(const QString &yearMonth)
{
    SqlStatement q(TDataModule1::ADOConnection1);
    auto used = [&q](const QString &label) {
        QString res;
        OpenSql(QStringLiteral("select count(*) from sfgzb where pc = ?"), res, q, {label});
        return res != Success || q.eof() || q.value(0).toInt() > 0;
    };
    if (!used(yearMonth))
        return yearMonth;
    for (int n = 1; n < 1000; ++n) {
        const QString label = yearMonth + u'-' + QString::number(n);
        if (!used(label))
            return label;
    }
    return QString();
}

bool budget(const QList<Selected> &employees, const Period &period, int precision, QString *error)
{
    TZg cleaner;
    if (!cleaner.ClsGzb()) {
        *error = QStringLiteral("计算失败!(ClsGzb error)");
        return false;
    }
    Transaction tx(TDataModule1::ADOConnection2);
    Ui::prompt().progressBegin(QStringLiteral("工资发放预算进度"), int(employees.size()));
    bool ok = true;
    int done = 0;
    for (const Selected &s : employees) {
        TZg z;
        z.bh = s.bh;
        z.xm = s.xm;
        z.cjdm = s.cjdm;
        double jjgz = 0, jsgz = 0, kkjb = 0;
        if (!z.gzjs(period.from, period.to, precision, jjgz, jsgz, kkjb) || !z.AddAGz(jjgz, jsgz, kkjb)) {
            ok = false;
            break;
        }
        Ui::prompt().progressStep(++done);
    }
    Ui::prompt().progressEnd();
    ok = ok && tx.begun() && tx.commit();
    if (!ok) {
        cleaner.ClsGzb();
        *error = QStringLiteral("计算过程发生错误!");
    }
    return ok;
}

namespace {
bool run(QSqlDatabase &db, const QString &sql, QString *error = nullptr)
{
    QSqlQuery q(db);
    if (q.exec(sql))
        return true;
    if (error)
        *error = DbFailure::fromSqlError(q.lastError()).message();
    return false;
}
} // namespace

Payout payout(const QList<Selected> &employees, const Period &period, int precision, const QString &yearMonth)
{
    Payout out;
    QSqlDatabase db = QSqlDatabase::database(TDataModule1::ADOConnection1, false);
    QString error;
    // The whole run holds the write lock, so nobody can add a record between an
    // employee's computation and his settlement; each employee is a savepoint
    // of his own, so a failure undoes exactly his part; one commit at the end.
    if (!run(db, QStringLiteral("BEGIN IMMEDIATE"), &error)) {
        out.fatal = QStringLiteral("工资发放无法开始：") + error;
        return out;
    }
    // The label is taken under the write lock: no other pay-out can take it too.
    out.label = nextLabel(yearMonth);
    if (out.label.isEmpty()) {
        run(db, QStringLiteral("ROLLBACK"));
        out.fatal = QStringLiteral("无法确定工资批次");
        return out;
    }
    const QString label = out.label;
    Ui::prompt().progressBegin(QStringLiteral("计算进度(如停止,请按回车.)"), int(employees.size()));
    int done = 0;
    for (const Selected &s : employees) {
        TZg z;
        z.bh = s.bh;
        run(db, QStringLiteral("SAVEPOINT employee"));
        try {
            z.GetZgxx();
            z.bh = s.bh;
            double jjgz = 0, jsgz = 0, kkjb = 0;
            if (!z.gzjs(period.from, period.to, precision, jjgz, jsgz, kkjb)) {
                out.errors << QStringLiteral("编号:") + s.bh + QStringLiteral("姓名:") + z.xm + QStringLiteral("的工资计算失败!");
            } else if (jjgz + jsgz + kkjb != 0) {
                z.settle(jjgz, jsgz, kkjb, label, yearMonth, period.from, period.to);
                ++out.paid;
            } else {
                ++out.skipped;
            }
            run(db, QStringLiteral("RELEASE employee"));
        } catch (const DbError &e) {
            run(db, QStringLiteral("ROLLBACK TO employee"));
            run(db, QStringLiteral("RELEASE employee"));
            // A database that cannot be written fails every employee alike:
            // the run stops with one line instead of one per employee.
            if (e.failure().kind == DbFailure::Kind::Storage || e.failure().kind == DbFailure::Kind::Busy) {
                run(db, QStringLiteral("ROLLBACK"));
                Ui::prompt().progressEnd();
                out.errors.clear();
                out.paid = 0;
                out.fatal = QStringLiteral("工资发放失败，没有任何职工被发放：") + e.text();
                return out;
            }
            out.errors << QStringLiteral("编号:") + s.bh + QStringLiteral("姓名:") + z.xm + QStringLiteral("工资发放失败!错误信息：")
                    + e.text();
        }
        Ui::prompt().progressStep(++done);
    }
    Ui::prompt().progressEnd();
    if (!run(db, QStringLiteral("COMMIT"), &error)) {
        run(db, QStringLiteral("ROLLBACK"));
        out.errors.clear();
        out.fatal = QStringLiteral("工资发放提交失败，本次发放全部撤销，没有任何职工被发放：") + error;
        out.paid = 0;
    }
    return out;
}

QString writeErrorFile(const QStringList &errors)
{
    const QString path = Globals().programFolder + QStringLiteral("tmp.txt");
    if (QFile::exists(path))
        QFile::remove(path);
    QSaveFile f(path);
    if (f.open(QIODevice::WriteOnly)) {
        f.write((errors.join(QLatin1String("\n")) + u'\n').toUtf8());
        f.commit();
    }
    return path;
}

} // namespace PayRun
