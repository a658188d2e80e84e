#include "PayRun.h"

#include "datastore/AppContext.h"
#include "datastore/Engine.h"
#include "datastore/Transaction.h"
#include "datastore/DataModule1.h"
#include "datastore/DbError.h"
#include "datastore/Money.h"
#include "datastore/SqlDialect.h"
#include "datastore/Prompt.h"
#include "datastore/SqlDate.h"
#include "datastore/Uglobal.h"
#include "payroll/TZg.h"

#include <QFile>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>

#include <cmath>

#include <unistd.h>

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
    DbResult res;
    res = OpenSql(QStringLiteral("select bh, xm, cjdm from xzzgb order by cjdm, xh, xm"), q);
    if (!res)
        return out;
    for (const QVariantList &row : q.rows())
        out << Selected{row.value(0).toString(), row.value(1).toString(), row.value(2).toString()};
    q.close();
    return out;
}

bool validWorkDates(QDate *first, QDate *last)
{
    SqlStatement q(TDataModule1::ADOConnection1);
    DbResult res;
    res = OpenSql(QStringLiteral("select count(xh), min(gzrq), max(gzrq) from jjgzl where yxbz = true"), q);
    if (!res || q.eof() || q.value(0).toInt() == 0)
        return false;
    *first = SqlDate::toDate(q.value(1).toString());
    *last = SqlDate::toDate(q.value(2).toString());
    return first->isValid() && last->isValid();
}

QString nextLabel(const QString &yearMonth)
{
    SqlStatement q(TDataModule1::ADOConnection1);
    // A label stays taken after its batch was reversed: the reversal's record
    // and a later batch never share one.
    auto used = [&q](const QString &label) {
        DbResult res;
        res = OpenSql(QStringLiteral("select (select count(*) from sfgzb where pc = ?) + (select count(*) from ffcxjl where pc = ?)"), q,
                {label, label});
        return !res || q.eof() || q.value(0).toInt() > 0;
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

DbResult budget(const QList<Selected> &employees, const Period &period, int precision)
{
    TZg cleaner;
    if (!cleaner.ClsGzb())
        return DbFailure::other(QStringLiteral("计算失败!(ClsGzb error)"));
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
        return DbFailure::other(QStringLiteral("计算过程发生错误!"));
    }
    return {};
}

namespace {
DbResult run(QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    if (q.exec(sql))
        return {};
    return DbFailure::fromSqlError(q.lastError());
}
} // namespace

namespace {

QString errorLine(const QString &bh, const QString &xm, const QString &what)
{
    return QStringLiteral("编号:") + bh + QStringLiteral("姓名:") + xm + what;
}

// The employee-by-employee settlement: each employee a savepoint of his own,
// so a failure undoes exactly his part. The run's transaction is open.
// False (with out->fatal) when the database cannot be written at all.
bool settleOneByOne(QSqlDatabase &db, const QList<Selected> &employees, const Period &period, int precision,
                    const QString &label, const QString &yearMonth, Payout *out)
{
    int done = 0;
    for (const Selected &s : employees) {
        TZg z;
        z.bh = s.bh;
        Transaction own(TDataModule1::ADOConnection1);
        if (!own.begun()) {
            out->fatal = QStringLiteral("工资发放失败，没有任何职工被发放：") + own.failure().message();
            return false;
        }
        // His sums and settlement; the commit of his savepoint.
        const auto settleHim = [&]() -> DbResult {
            DB_TRY(z.GetZgxx());
            z.bh = s.bh;
            double jjgz = 0, jsgz = 0, kkjb = 0;
            if (!z.gzjs(period.from, period.to, precision, jjgz, jsgz, kkjb)) {
                out->errors << errorLine(s.bh, z.xm, QStringLiteral("的工资计算失败!"));
            } else if (jjgz + jsgz + kkjb != 0) {
                DB_TRY(z.settle(jjgz, jsgz, kkjb, label, yearMonth, period.from, period.to));
                ++out->paid;
            } else {
                ++out->skipped;
            }
            if (!own.commit())
                return own.failure();
            return {};
        };
        const int paidBefore = out->paid;
        if (const DbResult e = settleHim(); !e) {
            out->paid = paidBefore;
            const bool undone = own.rollback();
            // A database that cannot be written, or a connection that is
            // gone, fails every employee alike: the run stops with one line
            // instead of one per employee.
            if (!undone || e.kind() == DbFailure::Kind::Storage || e.kind() == DbFailure::Kind::Busy
                || e.kind() == DbFailure::Kind::Lost || !db.isOpen()) {
                out->fatal = QStringLiteral("工资发放失败，没有任何职工被发放：") + e.message();
                return false;
            }
            out->errors << errorLine(s.bh, z.xm, QStringLiteral("工资发放失败!错误信息：") + e.message());
        }
        Ui::prompt().progressStep(++done);
    }
    return true;
}

DbResult exec(SqlStatement &q, const QString &sql, const QVariantList &params = {})
{
    q.setSql(sql, params);
    return q.exec();
}

// Per employee (zgxh) the sum of one record table's amounts over the valid
// records of the period, and how many records that is.
struct Sum
{
    QVariant amount;
    qint64 records = 0;
};
DbValue<QHash<qint64, Sum>> sums(const QString &sql, const Period &period)
{
    SqlStatement q(TDataModule1::ADOConnection1);
    q.setSql(sql, {SqlDate::fromDateTime(period.from), SqlDate::fromDateTime(period.to)});
    DB_TRY(q.open());
    QHash<qint64, Sum> out;
    for (const QVariantList &r : q.rows())
        out.insert(r.value(0).toLongLong(), Sum{r.value(1), r.value(2).toLongLong()});
    return out;
}

// The set-based settlement: the sums of all selected employees by grouped
// statements, one pay-out row per employee, and the records of the paid
// employees stamped by one statement per record table. The run's transaction
// (and its write lock) is open, so the sums and the stamps see the same
// records. On a failure the caller undoes it and settles one by one.
DbResult settleTogether(const QList<Selected> &employees, const Period &period, int precision, const QString &label,
                        const QString &yearMonth, Payout *out)
{
    SqlStatement q(TDataModule1::ADOConnection1);
    const QString conn = TDataModule1::ADOConnection1;
    const QString payRun = SqlDialect::temporary(conn, QStringLiteral("pay_run"));
    // Made as it stands (a server does not prepare the making of a table).
    QSqlQuery make(QSqlDatabase::database(conn, false));
    if (!make.exec(QStringLiteral("create temp table if not exists pay_run(xh integer primary key, paid smallint not null default 0)")))
        return DbFailure::fromSqlError(make.lastError());
    DB_TRY(exec(q, QStringLiteral("delete from ") + payRun));
    // The employees as the pay-out row names them: number, name and workshop of the employee file.
    struct Employee
    {
        qint64 xh;
        QString bh, xm, cjdm;
    };
    QList<Employee> list;
    {
        // The employee file read once (a statement per employee would cost a
        // round trip each on a server).
        SqlStatement z(TDataModule1::ADOConnection1);
        z.setSql(QStringLiteral("select bh, xh, xm, cjdm from zgqk"));
        DB_TRY(z.open());
        QHash<QString, Employee> byNumber;
        QSet<QString> twice;
        for (const QVariantList &r : z.rows()) {
            const QString bh = r.value(0).toString();
            if (byNumber.contains(bh))
                twice.insert(bh);
            byNumber.insert(bh, Employee{r.value(1).toLongLong(), bh, r.value(2).toString(), r.value(3).toString()});
        }
        for (const Selected &s : employees) {
            const auto it = byNumber.constFind(s.bh);
            if (it == byNumber.constEnd() || twice.contains(s.bh)) {
                // Not in the employee file (any more): nothing of his can be summed or stamped.
                ++out->skipped;
                continue;
            }
            list << *it;
        }
    }
    // The period's bounds are not an index's: the sums read the valid records' covering index in employee order.
    const QString date = SqlDialect::withoutIndex(conn, QStringLiteral("gzrq"));
    const QString window = QStringLiteral(" where yxbz = true and %1 >= ? and %1 <= ? group by zgxh").arg(date);
    const DbValue<QHash<qint64, Sum>> pieceSums = sums(QStringLiteral("select zgxh, sum(sl * dj), count(*) from jjgzl") + window, period);
    DB_TRY(pieceSums);
    const DbValue<QHash<qint64, Sum>> timeSums = sums(QStringLiteral("select zgxh, sum(gzsj * xsgz), count(*) from jsgzl") + window, period);
    DB_TRY(timeSums);
    const DbValue<QHash<qint64, Sum>> otherSums = sums(QStringLiteral("select zgxh, sum(je), count(*) from kkjb") + window, period);
    DB_TRY(otherSums);
    const QHash<qint64, Sum> &piece = pieceSums.value(), &time = timeSums.value(), &other = otherSums.value();
    // The records the stamps will touch, per table.
    qint64 toStamp[3] = {0, 0, 0};
    QList<PayoutRow> rows;
    QVariantList paid;
    int done = 0;
    for (const Employee &e : list) {
        Ui::prompt().progressStep(++done);
        Wage wage;
        if (!wageOf(piece.value(e.xh).amount.toDouble(), time.value(e.xh).amount.toDouble(), other.value(e.xh).amount.toLongLong(),
                    precision, &wage)) {
            out->errors << errorLine(e.bh, e.xm, QStringLiteral("的工资计算失败!"));
            continue;
        }
        if (wage.isZero()) {
            ++out->skipped;
            continue;
        }
        rows << PayoutRow{e.bh, e.xm, e.cjdm, wage};
        paid << e.xh;
        toStamp[0] += piece.value(e.xh).records;
        toStamp[1] += time.value(e.xh).records;
        toStamp[2] += other.value(e.xh).records;
        ++out->paid;
    }
    // The pay-out rows and the paid employees, many to a statement.
    DB_TRY(writePayoutRows(rows, label, yearMonth));
    SqlStatement mark(TDataModule1::ADOConnection1);
    constexpr int Run = 500;
    for (qsizetype from = 0; from < paid.size(); from += Run) {
        const QVariantList part = paid.mid(from, Run);
        DB_TRY(exec(mark, QStringLiteral("insert into %1(xh, paid) values %2").arg(payRun, QStringList(part.size(), QStringLiteral("(?, 1)")).join(u',')),
                    part));
    }
    // Every valid record of the period, per table (of everybody, paid or not).
    auto recordsOf = [](const QHash<qint64, Sum> &s) {
        qint64 n = 0;
        for (const Sum &x : s)
            n += x.records;
        return n;
    };
    const qint64 valid[3] = {recordsOf(piece), recordsOf(time), recordsOf(other)};
    const char *tables[3] = {"jjgzl", "jsgzl", "kkjb"};
    for (int i = 0; i < 3; ++i) {
        const QString table = QLatin1String(tables[i]);
        if (toStamp[i] == 0)
            continue;
        ValidityChange change(table, toStamp[i]);
        DB_TRY(change.status());
        // When the paid employees hold every valid record of the period (as
        // read under the run's lock or in its snapshot), the stamp needs no
        // list of them.
        const QString whose = toStamp[i] == valid[i] ? QString() : QStringLiteral(" and zgxh in (select xh from %1 where paid = 1)").arg(payRun);
        DB_TRY(exec(q,
                    QStringLiteral("update %1%2 set yxbz = 0, pc = ? where yxbz = true and gzrq >= ? and gzrq <= ?%3")
                        .arg(table, change.bulk() ? QStringLiteral(" not indexed") : QString(), whose),
                    {label, SqlDate::fromDateTime(period.from), SqlDate::fromDateTime(period.to)}));
        DB_TRY(change.finish());
    }
    return exec(q, QStringLiteral("delete from ") + payRun);
}

} // namespace

ValidityChange::ValidityChange(const QString &table, qint64 records)
{
    const QString conn = TDataModule1::ADOConnection1;
    if (SqlDialect::onServer(conn) || records == 0)
        return;
    SqlStatement q(conn);
    q.setSql(QStringLiteral("select coalesce(max(rowid), 0) from ") + table);
    if (m_status = q.open(); !m_status)
        return;
    m_bulk = records * 10 >= q.value(0).toLongLong();
    if (!m_bulk)
        return;
    const QString index = QStringLiteral("ix_%1_valid").arg(table);
    q.setSql(QStringLiteral("select sql from sqlite_master where type = 'index' and name = ?"), {index});
    if (m_status = q.open(); !m_status)
        return;
    m_create = q.isEmpty() ? QString() : q.value(0).toString();
    if (!m_create.isEmpty())
        m_status = exec(q, QStringLiteral("drop index ") + index);
}

DbResult ValidityChange::finish()
{
    if (m_create.isEmpty())
        return {};
    SqlStatement q(TDataModule1::ADOConnection1);
    DB_TRY(exec(q, m_create));
    m_create.clear();
    return {};
}

bool wageOf(double pieceSum, double timeSum, qint64 otherSum, int precision, Wage *wage)
{
    *wage = Wage();
    const double limit = double(Money::MaxUnits);
    if (std::fabs(pieceSum) > limit || std::fabs(timeSum) > limit || std::fabs(double(otherSum)) > limit
        || std::fabs(pieceSum + timeSum + double(otherSum)) > limit)
        return false;
    // Each total is rounded once, as its exact decimal value reads.
    wage->jjgz = RoundTo(pieceSum / Money::Scale, precision);
    wage->jsgz = RoundTo(timeSum / Money::Scale, precision);
    wage->kkjb = RoundTo(double(otherSum) / Money::Scale, precision);
    return true;
}

DbResult writePayoutRows(const QList<PayoutRow> &rows, const QString &label, const QString &ym)
{
    SqlStatement write(TDataModule1::ADOConnection1);
    constexpr int Run = 200;
    for (qsizetype from = 0; from < rows.size(); from += Run) {
        const QList<PayoutRow> part = rows.mid(from, Run);
        QVariantList params;
        params.reserve(part.size() * 8);
        for (const PayoutRow &r : part)
            params << r.bh << r.xm << (r.cjdm.isEmpty() ? QVariant() : QVariant(r.cjdm)) << Money::fromYuan(r.wage.jjgz).toDb()
                   << Money::fromYuan(r.wage.jsgz).toDb() << Money::fromYuan(r.wage.kkjb).toDb() << label << ym;
        DB_TRY(exec(write, QStringLiteral("insert into sfgzb(bh, xm, cjdm, jjgz, jsgz, kkjb, pc, ny) values %1")
                               .arg(QStringList(part.size(), QStringLiteral("(?, ?, ?, ?, ?, ?, ?, ?)")).join(u',')),
                    params));
    }
    return {};
}

DbResult writePayoutRow(const QString &bh, const QString &xm, const QString &cjdm, const Wage &wage, const QString &label,
                        const QString &ym)
{
    return writePayoutRows({PayoutRow{bh, xm, cjdm, wage}}, label, ym);
}

PagesHeldUntilCommit::PagesHeldUntilCommit(const QString &connectionName) : m_connection(connectionName)
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    // A server keeps its own pages.
    if (db.driverName() == QLatin1String("QPSQL")) {
        m_connection.clear();
        return;
    }
    const qint64 memory = qint64(::sysconf(_SC_PHYS_PAGES)) * qint64(::sysconf(_SC_PAGESIZE));
    QSqlQuery q(db);
    const qint64 pageSize = q.exec(QStringLiteral("PRAGMA page_size")) && q.next() ? q.value(0).toLongLong() : 4096;
    const qint64 pages = memory > 0 && pageSize > 0 ? memory / 4 / pageSize : 0;
    if (pages > 0)
        run(db, QStringLiteral("PRAGMA main.cache_spill = %1").arg(qMin<qint64>(pages, 0x7fffffff)));
}

PagesHeldUntilCommit::~PagesHeldUntilCommit()
{
    // Back to spilling at the page cache's size, and the memory of the run given back.
    if (m_connection.isEmpty())
        return;
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    run(db, QStringLiteral("PRAGMA main.cache_spill = 1"));
    run(db, QStringLiteral("PRAGMA shrink_memory"));
}

std::function<void()> payoutTestHook;
bool payoutOneByOneOnly = false;

namespace {

// The turn of one pay-out on a server: a session lock of the account set's
// database, taken before the run's transaction so that its snapshot comes
// after the previous pay-out's commit, and given back after the commit (or
// with the connection, if it is lost).
class ServerPayoutTurn
{
public:
    ServerPayoutTurn(QSqlDatabase db, bool server) : m_db(db)
    {
        if (!server)
            return;
        QSqlQuery q(m_db);
        // The account set's turn of writers (the server schema's
        // jjgz_take_turn): waits at most the session's lock timeout and
        // names who holds it.
        m_taken = q.exec(QStringLiteral("select jjgz_take_turn('session')"));
        if (!m_taken)
            m_error = DbFailure::fromSqlError(q.lastError()).message();
    }
    ~ServerPayoutTurn()
    {
        if (m_taken)
            QSqlQuery(m_db).exec(QStringLiteral("select pg_advisory_unlock(%1)").arg(Key));
    }
    bool taken() const { return m_taken; }
    QString error() const { return m_error; }

private:
    static constexpr qint64 Key = 0x6a6a677a; // "jjgz"
    QSqlDatabase m_db;
    bool m_taken = false;
    QString m_error;
};

} // namespace

Payout payout(const QList<Selected> &employees, const Period &period, int precision, const QString &yearMonth)
{
    Payout out;
    QSqlDatabase db = QSqlDatabase::database(TDataModule1::ADOConnection1, false);
    const PagesHeldUntilCommit held(TDataModule1::ADOConnection1);
    const bool server = db.driverName() == QLatin1String("QPSQL");
    // On a server pay-outs take turns (a lock of the account set's database,
    // held from before the run's snapshot until after its commit), and the run
    // reads one snapshot: a record entered meanwhile is neither summed nor
    // stamped; a record changed meanwhile fails the run as a whole.
    const ServerPayoutTurn turn(db, server);
    if (server && !turn.taken()) {
        out.fatal = QStringLiteral("工资发放无法开始：") + turn.error();
        return out;
    }
    // The whole run holds the write lock, from the sums to the stamps: a record
    // entered meanwhile is neither summed nor stamped. One commit at the end.
    Transaction tx(TDataModule1::ADOConnection1, Transaction::Begin::Snapshot);
    if (!tx.begun()) {
        out.fatal = QStringLiteral("工资发放无法开始：") + tx.failure().message();
        return out;
    }
    // Only the pay-out writes pay-out rows, and only inside its transaction.
    const Engine::PayoutRows payoutRows(TDataModule1::ADOConnection1);
    // The label is taken under the write lock: no other pay-out can take it too.
    out.label = nextLabel(yearMonth);
    if (out.label.isEmpty()) {
        out.fatal = QStringLiteral("无法确定工资批次");
        return out;
    }
    const QString label = out.label;
    Ui::prompt().progressBegin(QStringLiteral("计算进度(如停止,请按回车.)"), int(employees.size()));
    bool together = false;
    if (!payoutOneByOneOnly) {
        // The set-based settlement in a savepoint of its own: when it fails,
        // exactly its part is undone and the run goes on employee by employee.
        Transaction all(TDataModule1::ADOConnection1);
        const bool started = all.begun();
        bool undone = true;
        if (started) {
            if (const DbResult e = settleTogether(employees, period, precision, label, yearMonth, &out); !e) {
                qWarning("pay-out: the set-based settlement failed (%s); settling employee by employee", qPrintable(e.failure().engineText));
            } else {
                if (payoutTestHook)
                    payoutTestHook();
                together = all.commit();
            }
            if (!together)
                undone = all.rollback();
        }
        // Without its connection (or with a savepoint it cannot undo) the run
        // cannot go on employee by employee.
        if (!together && (!db.isOpen() || !undone || !started)) {
            Ui::prompt().progressEnd();
            out.errors.clear();
            out.paid = out.skipped = 0;
            out.fatal = db.isOpen() ? QStringLiteral("工资发放失败，没有任何职工被发放：") + all.failure().message() : DbFailure::lost().message();
            return out;
        }
        if (!together) {
            out.errors.clear();
            out.paid = out.skipped = 0;
        }
    }
    const bool settled = together || settleOneByOne(db, employees, period, precision, label, yearMonth, &out);
    if (settled && !together && payoutTestHook)
        payoutTestHook();
    if (!settled) {
        tx.rollback();
        Ui::prompt().progressEnd();
        out.errors.clear();
        out.paid = 0;
        return out;
    }
    Ui::prompt().progressEnd();
    Engine::pauseAt("payout-commit");
    if (!tx.commit()) {
        out.errors.clear();
        out.fatal = db.isOpen() ? QStringLiteral("工资发放提交失败，本次发放全部撤销，没有任何职工被发放：") + tx.failure().message()
                                : DbFailure::lost().message();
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
