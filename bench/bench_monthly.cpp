// The monthly wage table of a year-month as the screen makes it, against its
// limit: the same table written by five set statements on a copy of the same
// file (the work-age and attendance wages computed in SQL, the month's
// attendance marked, the rows and the item names inserted), timed from its
// BEGIN to its COMMIT. Both start from a warm cache; the program's result and
// the limit's are compared row by row.
#include "BenchSupport.h"

#include "datastore/AppContext.h"
#include "datastore/Config.h"
#include "datastore/DataModule1.h"
#include "datastore/Delivery.h"
#include "datastore/Engine.h"
#include "datastore/SqlDialect.h"
#include "payroll/MonthlyTable.h"
#include "payroll/WageCalc.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>

namespace {

bool run(QSqlDatabase db, const QString &sql, const QVariantList &params = {})
{
    QSqlQuery q(db);
    q.prepare(sql);
    for (const QVariant &p : params)
        q.addBindValue(p);
    if (q.exec())
        return true;
    std::fprintf(stderr, "%s\n%s\n", qPrintable(q.lastError().text()), qPrintable(sql));
    return false;
}

// employees working employees with eight fixed items and the two computed
// ones, hired over the last ten years; about 1.6 attendance marks each in the month.
bool generate(QSqlDatabase db, int employees)
{
    if (!db.transaction())
        return false;
    const QDateTime now = QDateTime::currentDateTime();
    bool ok = run(db, QStringLiteral("insert into chejian(dm, mc) values ('01', '一车间')"))
              && run(db, QStringLiteral("update glgzjsbf set csz = 12 where id = 1")) && run(db, QStringLiteral("update glgzjsbf set csz = 50 where id = 2"));
    const QList<std::pair<QString, double>> parameters{{WageCalc::FullDays, 26},    {WageCalc::PayPerDay, 10},   {WageCalc::LeaveLimit, 3},
                                                       {WageCalc::LeaveDeduction, 10}, {WageCalc::AbsenceLimit, 1}, {WageCalc::LateLimit, 3},
                                                       {WageCalc::EarlyLimit, 3}};
    for (const auto &[name, value] : parameters)
        ok = ok && run(db, QStringLiteral("update kqgzjsbf set csz = ? where csmc = ?"), {value, name});
    for (int i = 1; i <= 8 && ok; ++i)
        ok = run(db, QStringLiteral("insert into gzdmb(dm, mc, kk, autocal) values (?, ?, ?, 0)"),
                 {QStringLiteral("A%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("项目%1").arg(i), i == 8 ? 1 : 0});
    QSqlQuery e(db), g(db), c(db);
    e.prepare(QStringLiteral("insert into zgqk(bh, xm, cjdm, gzsj, zt) values (?, ?, '01', ?, '在职')"));
    g.prepare(QStringLiteral("insert into gdgz(zgbh, gzxmdm, je) values (?, ?, ?)"));
    c.prepare(QStringLiteral("insert into cqb(zgbh, rq, lx, ts) values (?, ?, ?, ?)"));
    const QStringList types{QStringLiteral("请假"), QStringLiteral("旷工"), QStringLiteral("迟到"), QStringLiteral("早退")};
    for (int i = 0; i < employees && ok; ++i) {
        const QString bh = QStringLiteral("%1").arg(i + 1, 6, 10, QLatin1Char('0'));
        // Hired 10 days to 10 years ago: a few recent hires among them.
        const QDateTime hired = now.addDays(-(10 + (i * 37) % 3650));
        e.addBindValue(bh);
        e.addBindValue(QStringLiteral("职工%1").arg(i + 1));
        e.addBindValue(hired.toString(QStringLiteral("yyyy-MM-dd 00:00:00")));
        ok = e.exec();
        for (int k = 1; k <= 8 && ok; ++k) {
            g.addBindValue(bh);
            g.addBindValue(QStringLiteral("A%1").arg(k, 2, 10, QLatin1Char('0')));
            g.addBindValue(qint64(1000000 + (i % 97) * 10000 + k * 1234));
            ok = g.exec();
        }
        for (const char *item : {"GL", "KQ"}) {
            g.addBindValue(bh);
            g.addBindValue(QLatin1String(item));
            g.addBindValue(0);
            ok = ok && g.exec();
        }
        for (int m = 0; m < (i % 5 == 0 ? 4 : i % 3 == 0 ? 2 : 1) && ok; ++m) {
            c.addBindValue(bh);
            c.addBindValue(QStringLiteral("2024-03-%1 00:00:00").arg(1 + (i + m) % 28, 2, 10, QLatin1Char('0')));
            c.addBindValue(types[(i + m) % 4]);
            c.addBindValue(1 + (i + m) % 2);
            ok = c.exec();
        }
    }
    return ok && db.commit();
}

bool warm(QSqlDatabase db)
{
    for (const char *sql : {"select count(*), sum(je) from gdgz", "select count(*), max(gzsj) from zgqk", "select count(*), sum(ts) from cqb"}) {
        QSqlQuery q(db);
        if (!q.exec(QString::fromLatin1(sql)) || !q.next())
            return false;
    }
    return true;
}

// The table as five set statements: the work-age wage from the whole steps of
// 12 months (30.4375 days a month) at 50 yuan, the attendance wage from the
// month's unused marks (26 days at 10 yuan, fewer for a recent hire; 3 days of
// leave, 1 absence, 3 late arrivals or early departures take it all; a day of
// leave 10 yuan), the marks used, the rows of the working employees and the
// item names.
bool limit(QSqlDatabase db, const QString &ym, const QString &now)
{
    const QString months = QStringLiteral("(abs(julianday(?) - julianday(z.gzsj)) / 30.4375)");
    const QString marks = QStringLiteral("(select coalesce(sum(ts), 0) from cqb c where c.zgbh = gdgz.zgbh and c.lx = '%1' "
                                         "and (c.pc is null or c.pc = '') and substr(c.rq, 1, 7) = '2024-03')");
    const QString days = QStringLiteral("(case when julianday(?) - julianday(z.gzsj) < 26 then max(cast(julianday(?) - julianday(z.gzsj) as integer), 0) else 26 end)");
    return run(db, QStringLiteral("begin immediate"))
           && run(db,
                  QStringLiteral("update gdgz set je = (select case when z.gzsj > ? then 0 else cast(cast(%1 as integer) / 12 as integer) * 500000 end "
                                 "from zgqk z where z.bh = gdgz.zgbh) where gzxmdm = 'GL'")
                      .arg(months),
                  {now, now})
           && run(db,
                  QStringLiteral("update gdgz set je = (select case when %1 >= 3 or %2 >= 1 or %3 >= 3 or %4 >= 3 then 0 "
                                 "else (%5 * 10 - %1 * 10) * 10000 end from zgqk z where z.bh = gdgz.zgbh) where gzxmdm = 'KQ'")
                      .arg(marks.arg(QStringLiteral("请假")), marks.arg(QStringLiteral("旷工")), marks.arg(QStringLiteral("迟到")),
                           marks.arg(QStringLiteral("早退")), days),
                  {now, now})
           && run(db, QStringLiteral("update cqb set pc = ? where (pc is null or pc = '') and substr(rq, 1, 7) = '2024-03' "
                                     "and zgbh in (select zgbh from gdgz where gzxmdm = 'KQ')"),
                  {ym})
           && run(db,
                  QStringLiteral("insert into ygzffb(zgbh, xm, gzxmdm, je, ny) select g.zgbh, z.xm, g.gzxmdm, "
                                 "case when d.kk <> 0 then -%1 else %1 end, ? "
                                 "from gdgz g join zgqk z on z.bh = g.zgbh join gzdmb d on d.dm = g.gzxmdm where z.zt = '在职'")
                      .arg(SqlDialect::fenRounded(QStringLiteral("coalesce(g.je, 0)"))),
                  {ym})
           && run(db, QStringLiteral("insert into nygzdmb(dm, mc, ny) select dm, mc, ? from gzdmb"), {ym}) && run(db, QStringLiteral("commit"));
}

// The table's rows in order, as one digest (the program's and the limit's must agree).
QByteArray tableDigest(QSqlDatabase db, const QString &ym, qint64 *rows)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("select zgbh, gzxmdm, je from ygzffb where ny = ? order by zgbh, gzxmdm"));
    q.addBindValue(ym);
    QCryptographicHash h(QCryptographicHash::Sha256);
    *rows = 0;
    if (!q.exec())
        return {};
    while (q.next()) {
        h.addData((q.value(0).toString() + u'|' + q.value(1).toString() + u'|' + QString::number(q.value(2).toLongLong()) + u'\n').toUtf8());
        ++*rows;
    }
    return h.result().toHex();
}

} // namespace

int monthlyBench(QStringList args)
{
    const int employees = intOption(args, "--employees", 10000);
    QTemporaryDir dir;
    if (!makeBenchFolder(dir))
        return 1;
    QString error;
    const QString account = dir.filePath(QStringLiteral("jjgz.mdb"));
    const QString copy = dir.filePath(QStringLiteral("limit.mdb"));
    {
        TDataModule1 dm;
        if (!dm.openAccount(account, &error) || !generate(QSqlDatabase::database(TDataModule1::ADOConnection1, false), employees)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
    }
    QFile::copy(account, copy);
    const QString ym = QStringLiteral("202403");
    double programSeconds = 0;
    QByteArray programDigest;
    qint64 programRows = 0;
    // Both compute the wages at the same moment (work age and recent hires count from it).
    const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    {
        TDataModule1 dm;
        if (!dm.openAccount(account, &error) || !warm(QSqlDatabase::database(TDataModule1::ADOConnection1, false)))
            return 1;
        QElapsedTimer t;
        t.start();
        const DbResult made = MonthlyTable::make(ym, false);
        programSeconds = t.nsecsElapsed() / 1e9;
        if (!made) {
            std::fprintf(stderr, "%s\n", qPrintable(made.message()));
            return 1;
        }
        programDigest = tableDigest(QSqlDatabase::database(TDataModule1::ADOConnection1, false), ym, &programRows);
    }
    double limitSeconds = 0;
    QByteArray limitDigest;
    qint64 limitRows = 0;
    {
        if (!Engine::openFile(QStringLiteral("limit"), copy, Config::databasePassword(), &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        {
            QSqlDatabase db = QSqlDatabase::database(QStringLiteral("limit"), false);
            if (!warm(db))
                return 1;
            QElapsedTimer t;
            t.start();
            if (!limit(db, ym, now))
                return 1;
            limitSeconds = t.nsecsElapsed() / 1e9;
            limitDigest = tableDigest(db, ym, &limitRows);
        }
        Engine::closeConnection(QStringLiteral("limit"));
    }
    std::printf("monthly table (the screen's code): %.2f s, %lld rows\n", programSeconds, programRows);
    std::printf("limit (five set statements, BEGIN to COMMIT): %.2f s, %lld rows\n", limitSeconds, limitRows);
    std::printf("same table: %s\n", programDigest == limitDigest ? "yes" : "NO");
    std::printf("ratio=%.2f\n", programSeconds / qMax(1e-9, limitSeconds));
    return programDigest == limitDigest ? 0 : 3;
}
