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
#include "datastore/ServerDb.h"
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
    // Each update one join, the month's marks summed once; the two engines
    // differ only in their date arithmetic and in how a transaction begins.
    const bool server = db.driverName() == QLatin1String("QPSQL");
    const QString elapsed = server ? QStringLiteral("(extract(epoch from (?::timestamp - z.gzsj::timestamp)) / 86400.0)")
                                   : QStringLiteral("(julianday(?) - julianday(z.gzsj))");
    auto whole = [server](const QString &e) { return server ? QStringLiteral("floor(%1)").arg(e) : QStringLiteral("cast(%1 as integer)").arg(e); };
    const QString days = QStringLiteral("(case when %1 < 26 then %2 else 26 end)")
                             .arg(elapsed, server ? QStringLiteral("greatest(%1, 0)").arg(whole(elapsed)) : QStringLiteral("max(%1, 0)").arg(whole(elapsed)));
    const QString steps = whole(whole(QStringLiteral("abs(%1) / 30.4375").arg(elapsed)) + QStringLiteral(" / 12"));
    // The server prepares no transaction statement: the driver's own begin and commit there.
    return (server ? db.transaction() : run(db, QStringLiteral("begin immediate")))
           && run(db,
                  QStringLiteral("update gdgz set je = case when z.gzsj > ? then 0 else %1 * 500000 end "
                                 "from zgqk z where z.bh = gdgz.zgbh and gdgz.gzxmdm = 'GL'")
                      .arg(steps),
                  {now, now})
           && run(db,
                  QStringLiteral("update gdgz set je = case when coalesce(m.leave, 0) >= 3 or coalesce(m.absent, 0) >= 1 "
                                 "or coalesce(m.late, 0) >= 3 or coalesce(m.early, 0) >= 3 then 0 "
                                 "else (%1 * 10 - coalesce(m.leave, 0) * 10) * 10000 end "
                                 "from zgqk z left join (select zgbh, sum(case when lx = '请假' then ts end) as leave, "
                                 "sum(case when lx = '旷工' then ts end) as absent, sum(case when lx = '迟到' then ts end) as late, "
                                 "sum(case when lx = '早退' then ts end) as early from cqb where (pc is null or pc = '') "
                                 "and substr(rq, 1, 7) = '2024-03' group by zgbh) m on m.zgbh = z.bh "
                                 "where z.bh = gdgz.zgbh and gdgz.gzxmdm = 'KQ'")
                      .arg(days),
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
           && run(db, QStringLiteral("insert into nygzdmb(dm, mc, ny) select dm, mc, ? from gzdmb"), {ym})
           && (server ? db.commit() : run(db, QStringLiteral("commit")));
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

namespace {

struct Measured
{
    double seconds = 0;
    QByteArray digest;
    qint64 rows = 0;
};

// The program's table on the account set opened as dm opens it, and the limit on
// the copy's connection; both from a warm cache.
bool measureProgram(const QString &ym, Measured *m)
{
    if (!warm(QSqlDatabase::database(TDataModule1::ADOConnection1, false)))
        return false;
    QElapsedTimer t;
    t.start();
    const DbResult made = MonthlyTable::make(ym, false);
    m->seconds = t.nsecsElapsed() / 1e9;
    if (!made) {
        std::fprintf(stderr, "%s\n", qPrintable(made.message()));
        return false;
    }
    m->digest = tableDigest(QSqlDatabase::database(TDataModule1::ADOConnection1, false), ym, &m->rows);
    return true;
}

bool measureLimit(QSqlDatabase db, const QString &ym, const QString &now, Measured *m)
{
    if (!warm(db))
        return false;
    QElapsedTimer t;
    t.start();
    if (!limit(db, ym, now))
        return false;
    m->seconds = t.nsecsElapsed() / 1e9;
    m->digest = tableDigest(db, ym, &m->rows);
    return true;
}

int report(const Measured &program, const Measured &lim, const char *where)
{
    std::printf("monthly table%s (the screen's code): %.2f s, %lld rows\n", where, program.seconds, program.rows);
    std::printf("limit%s (five set statements, BEGIN to COMMIT): %.2f s, %lld rows\n", where, lim.seconds, lim.rows);
    std::printf("same table: %s\n", program.digest == lim.digest ? "yes" : "NO");
    std::printf("ratio=%.2f\n", program.seconds / qMax(1e-9, lim.seconds));
    return program.digest == lim.digest ? 0 : 3;
}

// On a server given by --host/--port/--user (its normal durability settings):
// the databases made for the run, a copy for the limit made from them, all dropped after.
int monthlyBenchOnServer(const Config::DbServer &settings, int employees)
{
    ServerBench bench(settings, "benchm");
    if (!bench.make())
        return 1;
    const Config::DbServer &server = bench.server;
    const QString &account = bench.account;
    const QString &copy = bench.copy;
    QString error;
    {
        TDataModule1 dm;
        if (!succeeded(dm.openAccount(account), &error) || !generate(QSqlDatabase::database(TDataModule1::ADOConnection1, false), employees)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        // The server's statistics of the new rows, as its autovacuum would gather them.
        QSqlQuery(QSqlDatabase::database(TDataModule1::ADOConnection1, false)).exec(QStringLiteral("analyze"));
    }
    if (!bench.makeCopy())
        return 1;
    const QString ym = QStringLiteral("202403");
    const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    Measured program, lim;
    bool ok = false;
    {
        TDataModule1 dm;
        ok = succeeded(dm.openAccount(account), &error) && measureProgram(ym, &program);
    }
    if (ok) {
        const QString name = QStringLiteral("limit");
        ok = succeeded(ServerDb::open(name, server.administration(), copy), &error) && measureLimit(QSqlDatabase::database(name, false), ym, now, &lim);
        QSqlDatabase::database(name, false).close();
        QSqlDatabase::removeDatabase(name);
    }
    if (!ok) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    return report(program, lim, " on the server");
}

} // namespace

int monthlyBench(QStringList args)
{
    const int employees = intOption(args, "--employees", 10000);
    if (onServerOption(args))
        return monthlyBenchOnServer(serverOptions(args), employees);
    QTemporaryDir dir;
    if (!makeBenchFolder(dir))
        return 1;
    QString error;
    const QString account = dir.filePath(QStringLiteral("jjgz.mdb"));
    const QString copy = dir.filePath(QStringLiteral("limit.mdb"));
    {
        TDataModule1 dm;
        if (!succeeded(dm.openAccount(account), &error) || !generate(QSqlDatabase::database(TDataModule1::ADOConnection1, false), employees)) {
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
        if (!succeeded(dm.openAccount(account), &error) || !warm(QSqlDatabase::database(TDataModule1::ADOConnection1, false)))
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
        if (!succeeded(Engine::openFile(QStringLiteral("limit"), copy, Config::databasePassword()), &error)) {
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
