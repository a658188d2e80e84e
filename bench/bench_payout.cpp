// The pay-out benchmark: a synthetic factory, paid employee by employee through
// the same core code as the pay-out screen, against the limit of one set-based
// settlement on a copy without the record tables' secondary indexes, timed from
// its BEGIN to its COMMIT; both start from a warm cache.
// Usage: jjgz-bench payout [--employees N] [--records M]
//        [--engine postgresql --host H [--port P] [--user U]]   (the same on a server;
//        the password from JJGZ_DB_PASSWORD; e.g. the test server: tests/pg/pgserver.sh start DIR, --host DIR --user jjgz)
#include "BenchSupport.h"

#include "datastore/AppContext.h"
#include "datastore/Config.h"
#include "datastore/DataModule1.h"
#include "datastore/Delivery.h"
#include "datastore/Engine.h"
#include "datastore/ServerDb.h"
#include "datastore/Uglobal.h"
#include "payroll/PayReversal.h"
#include "payroll/PayRun.h"
#include "payroll/TZg.h"
#include "shell/Migration.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>

#include <cstdio>

namespace {

// Sends one statement and prints both the error and the SQL when it fails, so that callers can
// chain calls with && and stop at the first failure without reporting it themselves. The values
// are bound by position: the first ? in the text takes params[0].
bool run(QSqlDatabase db, const QString &sql, const QVariantList &params = {})
{
    QSqlQuery q(db);
    // A server prepares only queries and writes of rows: a statement without values runs as it is.
    bool ok;
    if (params.isEmpty()) {
        ok = q.exec(sql);
    } else {
        q.prepare(sql);
        for (int i = 0; i < params.size(); ++i)
            q.bindValue(i, params[i]);
        ok = q.exec();
    }
    if (!ok) {
        std::fprintf(stderr, "failed: %s\n%s\n", qPrintable(q.lastError().text()), qPrintable(sql));
        return false;
    }
    return true;
}

// Workshops, products with processes, plans, employees in random order over a
// year of piece records, time records and deductions.
bool generate(QSqlDatabase db, int employees, int records)
{
    // One transaction holds all the inserts, so a failure part way leaves no half-filled factory
    // and SQLite does not commit after each statement.
    db.transaction();
    // Counts from 1 up to the bound value: 10 gives the rows 1 to 10. The first row comes from the
    // select before the union, so a bound of 0 still gives one row: with fewer than 20 piece
    // records, records / 20 is 0 and one time record is made all the same. The ? stands at the
    // front of the text, so the row count must come first in the value list.
    const QString n = QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < ?) ");
    // The codes must agree between the tables: printf gives '01' to '10' for workshops and 'P001'
    // to 'P050' for products, and the records draw from the same ranges. zgxh is drawn from 1 to
    // employees, and limit() joins it to zgqk.xh, which no insert here sets. The day offset runs
    // from 0 to 364, so the dates end on 2024-12-30, 2024 being a leap year. A deduction lies
    // between -15000 and 4999.
    bool ok = run(db, n + QStringLiteral("insert into chejian(dm, mc) select printf('%02d', i), '车间' || i from n"), {10})
        && run(db, n + QStringLiteral("insert into pinming(dm, mc) select printf('P%03d', i), '产品' || i from n"), {50})
        && run(db, QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < 5) "
                                  "insert into pmgx(pmdm, gxdm, gxmc, dj) select p.dm, 'G' || n.i, '工序' || n.i, "
                                  "1000 + abs(random()) % 20000 from pinming p, n"))
        && run(db, QStringLiteral("insert into plan(id, rq, dep_id) values ('JH2024', '20240101', '01')"))
        && run(db, QStringLiteral("insert into workplan(id, pmdm, amount) select 'JH2024', dm, 1000000 from pinming"))
        && run(db, n + QStringLiteral("insert into zgqk(bh, xm, cjdm, gzsj) select printf('%05d', i), '职工' || i, "
                                      "printf('%02d', 1 + i % 10), '2020-01-01 00:00:00' from n"),
               {employees})
        && run(db, n + QStringLiteral("insert into jjgzl(zgxh, jhdm, pmdm, gxdm, cjdm, gzrq, sl, dj, czr) "
                                      "select 1 + abs(random()) % ?, 'JH2024', printf('P%03d', 1 + abs(random()) % 50), "
                                      "'G' || (1 + abs(random()) % 5), '01', "
                                      "strftime('%Y-%m-%d 00:00:00', '2024-01-01', '+' || (abs(random()) % 365) || ' days'), "
                                      "1 + abs(random()) % 40, 1000 + abs(random()) % 20000, '生成' from n"),
               {records, employees})
        && run(db, n + QStringLiteral("insert into jsgzl(zgxh, cjdm, gzrq, gzsj, xsgz, czr) select 1 + abs(random()) % ?, '01', "
                                      "strftime('%Y-%m-%d 00:00:00', '2024-01-01', '+' || (abs(random()) % 365) || ' days'), "
                                      "1 + abs(random()) % 8, 100000 + abs(random()) % 50000, '生成' from n"),
               {records / 20, employees})
        && run(db, n + QStringLiteral("insert into kkjb(zgxh, cjdm, gzrq, je, czr) select 1 + abs(random()) % ?, '01', "
                                      "strftime('%Y-%m-%d 00:00:00', '2024-01-01', '+' || (abs(random()) % 365) || ' days'), "
                                      "(abs(random()) % 20000) - 15000, '生成' from n"),
               {records / 50, employees});
    // run() has already printed the reason; the inserts before the failed one are undone here.
    if (!ok) {
        db.rollback();
        return false;
    }
    return db.commit();
}

// Reads every record table once, so that a run starts from a warm page cache.
bool warm(QSqlDatabase db)
{
    // The sums and maxima make the scan read the rows' values; a bare count(*) SQLite may answer
    // from a small index, leaving the table's own pages cold.
    for (const char *sql : {"select count(*), sum(sl * dj), max(gzrq), max(zgxh) from jjgzl",
                            "select count(*), sum(gzsj * xsgz), max(gzrq) from jsgzl", "select count(*), sum(je), max(gzrq) from kkjb",
                            "select count(*) from zgqk"}) {
        QSqlQuery q(db);
        // An aggregate without grouping gives one row even over an empty table, so a next() that
        // fails means an error, not missing data.
        if (!q.exec(QString::fromLatin1(sql)) || !q.next())
            return false;
    }
    return true;
}

// The record tables' secondary indexes, dropped from the limit's copy before
// its timer starts; the valid records' covering indexes stay when keepValid
// (the file's best plan sums through them).
bool dropIndexes(QSqlDatabase db, bool keepValid = false)
{
    for (const char *ix : {"ix_jjgzl_valid", "ix_jjgzl_zg", "ix_jjgzl_plan", "ix_jjgzl_gzrq", "ix_jjgzl_lrrq",
                           "ix_jsgzl_valid", "ix_jsgzl_zg", "ix_jsgzl_gzrq", "ix_kkjb_valid", "ix_kkjb_zg", "ix_kkjb_gzrq"}) {
        if (keepValid && QByteArray(ix).endsWith("_valid"))
            continue;
        if (!run(db, QStringLiteral("drop index if exists %1").arg(QLatin1String(ix))))
            return false;
    }
    return true;
}

// The statements that make the valid records' indexes (read before a timer starts).
QStringList validIndexes(QSqlDatabase db)
{
    QStringList out;
    for (const char *ix : {"ix_jjgzl_valid", "ix_jsgzl_valid", "ix_kkjb_valid"}) {
        QSqlQuery q(db);
        q.prepare(QStringLiteral("select sql from sqlite_master where name = ?"));
        q.addBindValue(QLatin1String(ix));
        if (q.exec() && q.next())
            out << q.value(0).toString();
    }
    return out;
}

// The set-based settlement: what a pay-out must at least do, from its BEGIN to
// its COMMIT: the same per-employee sums rounded to fen, one pay-out row per
// employee, every valid record stamped.
bool limit(QSqlDatabase db, const QStringList &validIndexCreates = {})
{
    const bool server = db.driverName() == QLatin1String("QPSQL");
    // On the file: the sums through the valid records' covering indexes, the
    // stamps as plain updates with those indexes dropped and made again.
    auto dropValid = [&] {
        bool ok = true;
        for (const char *ix : {"ix_jjgzl_valid", "ix_jsgzl_valid", "ix_kkjb_valid"})
            ok = ok && (validIndexCreates.isEmpty() || run(db, QStringLiteral("drop index %1").arg(QLatin1String(ix))));
        return ok;
    };
    auto makeValid = [&] {
        bool ok = true;
        for (const QString &c : validIndexCreates)
            ok = ok && run(db, c);
        return ok;
    };
    // The pay-out rows are written inside the pay-out's scope, as the program does.
    const Engine::PayoutRows payoutRows(db.connectionName());
    const bool ok = run(db, server ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE"))
        && run(db, QStringLiteral(
                       "insert into sfgzb(bh, xm, cjdm, jjgz, jsgz, kkjb, pc, ny) "
                       "select z.bh, z.xm, z.cjdm, cast(round(coalesce(j.s, 0) / 10000.0, 2) * 10000 as bigint), "
                       "cast(round(coalesce(t.s, 0) / 10000.0, 2) * 10000 as bigint), coalesce(k.s, 0), 'LIMIT', '202412' from zgqk z "
                       "left join (select zgxh, sum(sl * dj) s from jjgzl where yxbz = true group by zgxh) j on j.zgxh = z.xh "
                       "left join (select zgxh, sum(gzsj * xsgz) s from jsgzl where yxbz = true group by zgxh) t on t.zgxh = z.xh "
                       "left join (select zgxh, sum(je) s from kkjb where yxbz = true group by zgxh) k on k.zgxh = z.xh"))
        && dropValid()
        && run(db, QStringLiteral("update jjgzl set yxbz = 0, pc = 'LIMIT' where yxbz = true"))
        && run(db, QStringLiteral("update jsgzl set yxbz = 0, pc = 'LIMIT' where yxbz = true"))
        && run(db, QStringLiteral("update kkjb set yxbz = 0, pc = 'LIMIT' where yxbz = true"))
        && makeValid()
        && run(db, QStringLiteral("COMMIT"));
    return ok;
}

// The same factory on a server, in the server's own words.
bool generateOnServer(QSqlDatabase db, int employees, int records)
{
    const QString e = QString::number(employees);
    const QString r = QString::number(records);
    const QString day = QStringLiteral("to_char(date '2024-01-01' + floor(random() * 365)::int, 'YYYY-MM-DD') || ' 00:00:00'");
    db.transaction();
    const bool ok = run(db, QStringLiteral("insert into chejian(dm, mc) select lpad(i::text, 2, '0'), '车间' || i from generate_series(1, 10) i"))
        && run(db, QStringLiteral("insert into pinming(dm, mc) select 'P' || lpad(i::text, 3, '0'), '产品' || i from generate_series(1, 50) i"))
        && run(db, QStringLiteral("insert into pmgx(pmdm, gxdm, gxmc, dj) select p.dm, 'G' || n, '工序' || n, 1000 + floor(random() * 20000)::bigint "
                                  "from pinming p, generate_series(1, 5) n"))
        && run(db, QStringLiteral("insert into plan(id, rq, dep_id) values ('JH2024', '20240101', '01')"))
        && run(db, QStringLiteral("insert into workplan(id, pmdm, amount) select 'JH2024', dm, 1000000 from pinming"))
        && run(db, QStringLiteral("insert into zgqk(bh, xm, cjdm, gzsj) select lpad(i::text, 5, '0'), '职工' || i, "
                                  "lpad((1 + i % 10)::text, 2, '0'), '2020-01-01 00:00:00' from generate_series(1, %1) i").arg(e))
        && run(db, QStringLiteral("insert into jjgzl(zgxh, jhdm, pmdm, gxdm, cjdm, gzrq, sl, dj, czr) "
                                  "select 1 + floor(random() * %1)::int, 'JH2024', 'P' || lpad((1 + floor(random() * 50))::int::text, 3, '0'), "
                                  "'G' || (1 + floor(random() * 5)::int), '01', %3, 1 + floor(random() * 40), "
                                  "1000 + floor(random() * 20000)::bigint, '生成' from generate_series(1, %2)").arg(e, r, day))
        && run(db, QStringLiteral("insert into jsgzl(zgxh, cjdm, gzrq, gzsj, xsgz, czr) select 1 + floor(random() * %1)::int, '01', %3, "
                                  "1 + floor(random() * 8), 100000 + floor(random() * 50000)::bigint, '生成' from generate_series(1, %2)")
                       .arg(e, QString::number(records / 20), day))
        && run(db, QStringLiteral("insert into kkjb(zgxh, cjdm, gzrq, je, czr) select 1 + floor(random() * %1)::int, '01', %3, "
                                  "floor(random() * 20000)::bigint - 15000, '生成' from generate_series(1, %2)")
                       .arg(e, QString::number(records / 50), day));
    if (!ok) {
        db.rollback();
        return false;
    }
    // The new rows as the server's autovacuum leaves them long before a
    // pay-out (visibility known, statistics gathered), so that no vacuum of
    // the fresh load runs beside the measured work.
    return db.commit() && QSqlQuery(db).exec(QStringLiteral("vacuum (analyze)"));
}

int payoutBenchOnServer(Config::DbServer settings, int employees, int records)
{
    ServerBench bench(settings, "bench");
    if (!bench.make())
        return 1;
    const Config::DbServer &server = bench.server;
    const QString &account = bench.account;
    const QString &copy = bench.copy;
    QString error;
    {
        TDataModule1 dm;
        QElapsedTimer g;
        g.start();
        if (!succeeded(dm.openAccount(account), &error) || !generateOnServer(QSqlDatabase::database(TDataModule1::ADOConnection1, false), employees, records)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        std::printf("generated %d employees, %d piece records on the server in %.1f s\n", employees, records, g.elapsed() / 1000.0);
    }
    if (!bench.makeCopy())
        return 1;
    double payoutSeconds = 0;
    int paid = 0;
    {
        TDataModule1 dm;
        if (!succeeded(dm.openAccount(account), &error) || !succeeded(dm.openSystem(QString()), &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        PayRun::startSelection();
        TZg().xzqbzg();
        const QList<PayRun::Selected> selected = PayRun::selection();
        if (!warm(QSqlDatabase::database(TDataModule1::ADOConnection1, false)))
            return 1;
        QElapsedTimer t;
        t.start();
        const PayRun::Payout p = PayRun::payout(selected, PayRun::Period::allValid(), 2, QStringLiteral("202412"));
        payoutSeconds = t.nsecsElapsed() / 1e9;
        paid = p.paid;
        if (!p.fatal.isEmpty() || !p.errors.isEmpty())
            std::fprintf(stderr, "%s %s\n", qPrintable(p.fatal), qPrintable(p.errors.join(u'\n')));
    }
    double limitSeconds = 0;
    {
        const QString name = QStringLiteral("limit");
        bool ok = succeeded(ServerDb::open(name, server, copy), &error);
        if (ok) {
            QSqlDatabase db = QSqlDatabase::database(name, false);
            ok = dropIndexes(db) && warm(db);
            QElapsedTimer t;
            t.start();
            ok = ok && limit(db);
            limitSeconds = t.nsecsElapsed() / 1e9;
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
        if (!ok) {
            std::fprintf(stderr, "limit failed %s\n", qPrintable(error));
            return 1;
        }
    }
    const int all = records + records / 20 + records / 50;
    std::printf("pay-out on the server (the screen's code): %.2f s, %d employees paid, %.0f employees and %.0f records per second\n",
                payoutSeconds, paid, employees / payoutSeconds, all / payoutSeconds);
    std::printf("limit on the server (one set-based settlement, BEGIN to COMMIT, no secondary indexes): %.2f s, %.0f employees and %.0f records per second\n",
                limitSeconds, employees / limitSeconds, all / limitSeconds);
    std::printf("ratio=%.2f\n", payoutSeconds / qMax(1e-9, limitSeconds));
    return 0;
}

// Every employee paid over all valid records, as the pay-out screen pays
// them; the batch's label (empty when no batch was made).
QString payEveryone()
{
    PayRun::startSelection();
    TZg().xzqbzg();
    const PayRun::Payout p = PayRun::payout(PayRun::selection(), PayRun::Period::allValid(), 2, QStringLiteral("202412"));
    return p.batchExists() ? p.label : QString();
}

// The seconds of the reversal of batch label on the account set, as the
// screen reverses it (-1 when it failed, said on standard error).
double timedReversal(const QString &account, const QString &label)
{
    TDataModule1 dm;
    QString error;
    if (!succeeded(dm.openAccount(account), &error) || !warm(QSqlDatabase::database(TDataModule1::ADOConnection1, false))) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return -1;
    }
    QElapsedTimer t;
    t.start();
    const PayReversal::Outcome r = PayReversal::reverse(label, QStringLiteral("基准"), QStringLiteral("基准"));
    const double seconds = t.nsecsElapsed() / 1e9;
    if (!r.done) {
        std::fprintf(stderr, "%s\n", qPrintable(r.message));
        return -1;
    }
    return seconds;
}

// The reversal of batch label as plain statements, inside the caller's
// transaction and the reversal's scope: the record of the reversal, the
// records unpaid again, the pay-out rows gone. With creates (the valid
// records' indexes), those indexes are dropped first and made again after.
bool reversalStatements(QSqlDatabase db, const QString &label, const QStringList &creates)
{
    bool ok = true;
    if (!creates.isEmpty())
        for (const char *ix : {"ix_jjgzl_valid", "ix_jsgzl_valid", "ix_kkjb_valid"})
            ok = ok && run(db, QStringLiteral("drop index %1").arg(QLatin1String(ix)));
    ok = ok
         && run(db, QStringLiteral("insert into ffcxjl(pc, ny, czr, cxsj, rs, jls, jjgz, jsgz, kkjb, yy) "
                                   "select pc, max(ny), '基准', '2025-01-01 00:00:00', count(*), 0, sum(jjgz), sum(jsgz), sum(kkjb), '基准' "
                                   "from sfgzb where pc = ? group by pc"),
                {label})
         && run(db, QStringLiteral("insert into cxsfgzb(cxxh, bh, xm, cjdm, jjgz, jsgz, kkjb, pc, ny) "
                                   "select (select max(xh) from ffcxjl), bh, xm, cjdm, jjgz, jsgz, kkjb, pc, ny from sfgzb where pc = ?"),
                {label});
    for (const char *table : {"jjgzl", "jsgzl", "kkjb"})
        ok = ok && run(db, QStringLiteral("update %1 set yxbz = 1, pc = null where pc = ? and yxbz = 0").arg(QLatin1String(table)), {label});
    ok = ok && run(db, QStringLiteral("delete from sfgzb where pc = ?"), {label});
    for (const QString &c : creates)
        ok = ok && run(db, c);
    return ok;
}

// The reversal of a whole pay-out on a server (given with its normal
// durability settings), against the same statements on a copy of the paid
// account set, from BEGIN to COMMIT.
int reverseBenchOnServer(Config::DbServer settings, int employees, int records)
{
    ServerBench bench(settings, "bench");
    if (!bench.make())
        return 1;
    QString error;
    QString label;
    {
        TDataModule1 dm;
        if (!succeeded(dm.openAccount(bench.account), &error) || !succeeded(dm.openSystem(QString()), &error)
            || !generateOnServer(QSqlDatabase::database(TDataModule1::ADOConnection1, false), employees, records)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        label = payEveryone();
        if (label.isEmpty())
            return 1;
        QSqlQuery(QSqlDatabase::database(TDataModule1::ADOConnection1, false)).exec(QStringLiteral("vacuum analyze"));
    }
    if (!bench.makeCopy())
        return 1;
    const int all = records + records / 20 + records / 50;
    const double reverseSeconds = timedReversal(bench.account, label);
    if (reverseSeconds < 0)
        return 1;
    // Two plans for the limit, each on its own copy: the plain statements, and
    // the same with the valid records' indexes dropped and made again inside
    // the transaction; the faster is the limit.
    const QString second = bench.copy + QStringLiteral("_b");
    {
        const QString admin = QStringLiteral("bench-admin");
        bool made = succeeded(ServerDb::open(admin, bench.server.administration(), QStringLiteral("postgres")), &error);
        made = made && QSqlQuery(QSqlDatabase::database(admin, false))
                           .exec(QStringLiteral("create database %1 template %2").arg(ServerDb::quotedName(second), ServerDb::quotedName(bench.copy)));
        QSqlDatabase::removeDatabase(admin);
        if (!made) {
            std::fprintf(stderr, "second copy failed %s\n", qPrintable(error));
            return 1;
        }
    }
    double limitSeconds = 0;
    for (const bool rebuild : {false, true}) {
        const QString name = QStringLiteral("limit");
        bool ok = succeeded(ServerDb::open(name, bench.server, rebuild ? second : bench.copy), &error);
        if (ok) {
            QSqlDatabase db = QSqlDatabase::database(name, false);
            ok = warm(db);
            QStringList creates;
            if (rebuild) {
                QSqlQuery q(db);
                ok = ok && q.exec(QStringLiteral("select indexdef from pg_indexes where indexname in ('ix_jjgzl_valid', 'ix_jsgzl_valid', 'ix_kkjb_valid')"));
                while (ok && q.next())
                    creates << q.value(0).toString();
            }
            QElapsedTimer t;
            t.start();
            ok = ok && run(db, QStringLiteral("BEGIN"));
            {
                const Engine::PaidBatchReversal scope(name);
                ok = ok && reversalStatements(db, label, creates);
                ok = ok && run(db, QStringLiteral("COMMIT"));
            }
            const double seconds = t.nsecsElapsed() / 1e9;
            std::printf("limit %s: %.2f s\n", creates.isEmpty() ? "plain" : "with the valid indexes made again", seconds);
            limitSeconds = rebuild ? qMin(limitSeconds, seconds) : seconds;
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
        if (!ok) {
            std::fprintf(stderr, "limit failed %s\n", qPrintable(error));
            return 1;
        }
    }
    ServerDb::drop(bench.server, second);
    std::printf("reversal on the server (the screen's code): %.2f s, %.0f records per second\n", reverseSeconds, all / reverseSeconds);
    std::printf("limit on the server (the same statements, BEGIN to COMMIT, the faster plan): %.2f s, %.0f records per second\n", limitSeconds,
                all / limitSeconds);
    std::printf("ratio=%.2f\n", reverseSeconds / qMax(1e-9, limitSeconds));
    return 0;
}

} // namespace

int payoutBench(QStringList args)
{
    const int employees = intOption(args, "--employees", 2000);
    const int records = intOption(args, "--records", 1000000);
    if (onServerOption(args))
        return payoutBenchOnServer(serverOptions(args), employees, records);
    QTemporaryDir dir;
    if (!makeBenchFolder(dir))
        return 1;
    QString error;
    const QString account = dir.filePath(QStringLiteral("jjgz.mdb"));
    const QString copy = dir.filePath(QStringLiteral("limit.mdb"));
    {
        TDataModule1 dm;
        if (!succeeded(dm.openAccount(account), &error))
            return 1;
        QElapsedTimer g;
        g.start();
        if (!generate(QSqlDatabase::database(TDataModule1::ADOConnection1, false), employees, records))
            return 1;
        std::printf("generated %d employees, %d piece records in %.1f s\n", employees, records, g.elapsed() / 1000.0);
    }
    QFile::copy(account, copy);

    // The pay-out, as the screen runs it.
    double payoutSeconds = 0;
    int paid = 0;
    {
        TDataModule1 dm;
        if (!succeeded(dm.openAccount(account), &error) || !succeeded(dm.openSystem(dir.filePath(QStringLiteral("db.mdb"))), &error))
            return 1;
        // The selection is made and the cache warmed before the timer starts.
        PayRun::startSelection();
        TZg().xzqbzg();
        const QList<PayRun::Selected> selected = PayRun::selection();
        if (!warm(QSqlDatabase::database(TDataModule1::ADOConnection1, false)))
            return 1;
        QElapsedTimer t;
        t.start();
        const PayRun::Payout p = PayRun::payout(selected, PayRun::Period::allValid(), 2, QStringLiteral("202412"));
        payoutSeconds = t.nsecsElapsed() / 1e9;
        paid = p.paid;
        if (!p.errors.isEmpty())
            std::fprintf(stderr, "%s\n", qPrintable(p.errors.join(u'\n')));
    }
    // The limit, on the copy.
    double limitSeconds = 0;
    {
        QString e;
        // The program's own connection set-up: the same key and pragmas.
        if (!succeeded(Engine::openFile(QStringLiteral("limit"), copy, Config::databasePassword()), &e)) {
            std::fprintf(stderr, "%s\n", qPrintable(e));
            return 1;
        }
        {
            QSqlDatabase db = QSqlDatabase::database(QStringLiteral("limit"), false);
            if (!dropIndexes(db, true) || !warm(db))
                return 1;
            const QStringList creates = validIndexes(db);
            // The pay-out's own page handling: changed pages held until the commit.
            const PayRun::PagesHeldUntilCommit held(QStringLiteral("limit"));
            QElapsedTimer t;
            t.start();
            if (!limit(db, creates))
                return 1;
            limitSeconds = t.nsecsElapsed() / 1e9;
        }
        Engine::closeConnection(QStringLiteral("limit"));
    }
    const int all = records + records / 20 + records / 50;
    std::printf("pay-out (the screen's code): %.2f s, %d employees paid, %.0f employees and %.0f records per second\n", payoutSeconds,
                paid, employees / payoutSeconds, all / payoutSeconds);
    std::printf("limit (one set-based settlement, BEGIN to COMMIT: sums through the valid records' covering indexes, plain stamps with "
                "those indexes dropped and made again, no other secondary index): %.2f s, %.0f employees and %.0f records per second\n",
                limitSeconds, employees / limitSeconds, all / limitSeconds);
    std::printf("ratio=%.2f\n", payoutSeconds / qMax(1e-9, limitSeconds));
    return 0;
}

// The reversal of a large batch, against its limit on a copy of the same file:
// from BEGIN to COMMIT the audit row and the batch's rows kept beside it, every
// record of the batch made valid again, the pay-out rows deleted, with the
// valid-record indexes dropped for it and made again (the best plan), and the
// changed pages held until the commit as the program holds them.
int reverseBench(QStringList args)
{
    const int employees = intOption(args, "--employees", 2000);
    const int records = intOption(args, "--records", 1000000);
    if (onServerOption(args))
        return reverseBenchOnServer(serverOptions(args), employees, records);
    QTemporaryDir dir;
    if (!makeBenchFolder(dir))
        return 1;
    QString error;
    const QString account = dir.filePath(QStringLiteral("jjgz.mdb"));
    const QString copy = dir.filePath(QStringLiteral("limit.mdb"));
    QString label;
    {
        TDataModule1 dm;
        if (!succeeded(dm.openAccount(account), &error) || !succeeded(dm.openSystem(dir.filePath(QStringLiteral("db.mdb"))), &error)
            || !generate(QSqlDatabase::database(TDataModule1::ADOConnection1, false), employees, records))
            return 1;
        label = payEveryone();
        if (label.isEmpty())
            return 1;
    }
    QFile::copy(account, copy);
    const int all = records + records / 20 + records / 50;
    const double reverseSeconds = timedReversal(account, label);
    if (reverseSeconds < 0)
        return 1;
    double limitSeconds = 0;
    {
        if (!succeeded(Engine::openFile(QStringLiteral("limit"), copy, Config::databasePassword()), &error))
            return 1;
        {
            QSqlDatabase db = QSqlDatabase::database(QStringLiteral("limit"), false);
            if (!warm(db))
                return 1;
            const QStringList creates = validIndexes(db);
            const PayRun::PagesHeldUntilCommit held(QStringLiteral("limit"));
            QElapsedTimer t;
            t.start();
            bool ok = run(db, QStringLiteral("BEGIN IMMEDIATE"));
            {
                const Engine::PaidBatchReversal scope(QStringLiteral("limit"));
                ok = ok && reversalStatements(db, label, creates);
            }
            ok = ok && run(db, QStringLiteral("COMMIT"));
            limitSeconds = t.nsecsElapsed() / 1e9;
            if (!ok)
                return 1;
        }
        Engine::closeConnection(QStringLiteral("limit"));
    }
    std::printf("reversal (the screen's code): %.2f s, %.0f records per second\n", reverseSeconds, all / reverseSeconds);
    std::printf("limit (the same statements, BEGIN to COMMIT, valid-record indexes made again): %.2f s, %.0f records per second\n",
                limitSeconds, all / limitSeconds);
    std::printf("ratio=%.2f\n", reverseSeconds / qMax(1e-9, limitSeconds));
    return 0;
}

// The copy of an account file to a server (jjgzctl migrate): the file's
// generated rows into a new database of the server, with the content check
// (row counts, sums and every row's digest on both sides) that decides
// whether the copy stands. Prints the rows copied per second of the whole
// copy and check.
int migrateBench(QStringList args)
{
    const int employees = intOption(args, "--employees", 2000);
    const int records = intOption(args, "--records", 200000);
    const Config::DbServer server = serverOptions(args);
    if (server.host.isEmpty()) {
        std::fprintf(stderr, "jjgz-bench migrate needs --host (and --user) of a server\n");
        return 2;
    }
    QTemporaryDir dir;
    if (!makeBenchFolder(dir))
        return 1;
    TDataModule1 dm;
    QString error;
    if (!succeeded(dm.openAccount(dir.filePath(QStringLiteral("jjgz.mdb"))), &error)
        || !generate(QSqlDatabase::database(TDataModule1::ADOConnection1, false), employees, records)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    const QString database = QStringLiteral("bench_migrate_") + QUuid::createUuid().toString(QUuid::Id128).left(10);
    QElapsedTimer t;
    t.start();
    const Migration::Result r = Migration::copyToServer(server, database);
    const double seconds = t.elapsed() / 1000.0;
    ServerDb::drop(server, database);
    if (!r.ok) {
        std::fprintf(stderr, "%s\n", qPrintable(r.message));
        return 1;
    }
    qint64 rows = 0;
    for (const Migration::TableCheck &c : r.tables)
        rows += c.serverRows;
    std::printf("migrate: %lld rows (%d employees, %d piece records) copied and checked in %.2f s\n", qlonglong(rows),
                employees, records, seconds);
    std::printf("rows_per_second=%.0f\n", rows / seconds);
    return 0;
}
