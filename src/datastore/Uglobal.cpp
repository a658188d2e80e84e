/*
 * Runs SQL for the screens and holds the small rules they share, from permission and date codes to
 * rounding, repair and archiving. The quiet statement functions do the work; their counterparts
 * add one common report to the log and the operator. Repair compacts into a temporary file, backs
 * up the original and only then replaces it, or has the server vacuum instead. Archiving works
 * directly on the account connection inside one transaction, so a failure on one table also undoes
 * the tables before it.
 */
#include "Uglobal.h"
#include "TempFiles.h"
#include "ServerDb.h"

#include "AppContext.h"
#include "Config.h"
#include "DataModule1.h"
#include "DbError.h"
#include "Engine.h"
#include "Prompt.h"
#include "SqlDialect.h"
#include "Transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>

#include <charconv>
#include <cmath>

#ifndef JJGZ_FILE_VERSION
#define JJGZ_FILE_VERSION "0.0.0.0"
#endif

namespace {
// A failed statement: the engine's text and the statement to the log, the
// program's message to the operator (a lost connection once, not by every
// statement after it).
void reportFailure(const DbResult &r, const QString &sql)
{
    if (!r.failure().engineText.isEmpty())
        qWarning("statement failed: %s\n%s", qPrintable(r.failure().engineText), qPrintable(sql));
    // tellLostOnce() is asked only for a lost connection, because the test before it
    // short-circuits; other kinds of failure show their message each time.
    if (r.kind() != DbFailure::Kind::Lost || DbFailure::tellLostOnce())
        Ui::prompt().message(r.message() + QStringLiteral("\n错误"), QString(), Prompt::Icon::Error);
}
} // namespace

DbResult OpenSql(const QString &sql, SqlStatement &stmt, const QVariantList &params)
{
    const DbResult r = OpenSqlQuiet(sql, stmt, params);
    if (!r)
        reportFailure(r, sql);
    return r;
}

DbResult ExecSql(const QString &sql, SqlStatement &stmt, const QVariantList &params)
{
    const DbResult r = ExecSqlQuiet(sql, stmt, params);
    if (!r)
        reportFailure(r, sql);
    return r;
}

DbResult OpenSqlQuiet(const QString &sql, SqlStatement &stmt, const QVariantList &params)
{
    stmt.setSql(sql, params);
    return stmt.open();
}

DbResult ExecSqlQuiet(const QString &sql, SqlStatement &stmt, const QVariantList &params)
{
    stmt.setSql(sql, params);
    const DbResult r = stmt.exec();
    stmt.close();
    return r;
}

// One grant row allows the command, and so does its absence from modules. A failed query leaves
// its count at -1, which passes neither test, so an error by itself allows nothing. ADOQueryComm
// is shared: a caller must not still be reading from it.
bool HasPermission(const QString &operatorId, const QString &actionName)
{
    TDataModule1 *dm = DataModule1();
    if (!dm)
        return false;
    SqlStatement &q = dm->ADOQueryComm;
    DbResult res = OpenSql(QStringLiteral("select count(*) from permission where empid = ? and ActionName = ?"), q, {operatorId, actionName});
    const int granted = res && !q.eof() ? q.value(0).toInt() : -1;
    q.close();
    res = OpenSql(QStringLiteral("select count(*) from modules where ActionName = ?"), q, {actionName});
    const int listed = res && !q.eof() ? q.value(0).toInt() : -1;
    q.close();
    return granted == 1 || listed == 0;
}

QString DateCode(const QDate &date) { return date.toString(QStringLiteral("yyyyMMdd")); }

QString TodayCode() { return DateCode(QDate::currentDate()); }

QString TodayText()
{
    const QDate d = QDate::currentDate();
    return QStringLiteral("%1年%2月%3日").arg(d.year()).arg(d.month()).arg(d.day());
}

QString WeekdayName(const QDate &date)
{
    static const char16_t *names[] = {u"星期日", u"星期一", u"星期二", u"星期三", u"星期四", u"星期五", u"星期六"};
    if (!date.isValid())
        return QString();
    // Qt numbers Monday 1 to Sunday 7; the remainder turns Sunday into 0, the head of the table,
    // and leaves the other days as they are.
    return QString::fromUtf16(names[date.dayOfWeek() % 7]);
}

int WeekOfYear(const QDate &date)
{
    if (!date.isValid())
        return 0;
    // weekday: 1 for Sunday to 7 for Saturday; s(x) is the Saturday ending x's week.
    auto saturday = [](const QDate &x) { return x.addDays(7 - (x.dayOfWeek() % 7 + 1)); };
    const QDate first(date.year(), 1, 1);
    // Two Saturdays are always whole weeks apart, so the division is exact. In 2024, 1 January is
    // a Monday whose Saturday is the 6th; Sunday 7 January belongs to Saturday the 13th, which
    // gives 7 / 7 + 1 = week 2.
    return int(saturday(first).daysTo(saturday(date)) / 7) + 1;
}

// Rounds on the digits of the text, not in binary arithmetic. For 2.345 to 2 decimals the digits
// are 2345 and keep is 3; the digit at index 3 is 5, so 234 becomes 235 and the point goes back
// after the first digit: 2.35.
double RoundTo(double value, int decimals)
{
    if (!std::isfinite(value))
        return value;
    decimals = qBound(0, decimals, 15);
    // The shortest decimal text that reads back as value: 2.345 is "2.345",
    // not 2.34499999999999997; a value just below the half stays below it.
    char buf[64];
    // Fixed notation can need more than 64 characters, as 1e100 does; to_chars then reports an
    // error and the value is returned unrounded.
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    if (res.ec != std::errc())
        return value;
    QByteArray text(buf, int(res.ptr - buf));
    const bool negative = text.startsWith('-');
    if (negative)
        text.remove(0, 1);
    qsizetype dot = text.indexOf('.');
    if (dot < 0) {
        text += '.';
        dot = text.size() - 1;
    }
    QByteArray digits = text.left(dot) + text.mid(dot + 1);
    const qsizetype intLen = dot;
    const qsizetype keep = intLen + decimals;
    while (digits.size() <= keep)
        digits += '0';
    const bool up = digits.at(keep) >= '5';
    digits.truncate(keep);
    if (up) {
        qsizetype i = digits.size() - 1;
        for (; i >= 0; --i) {
            if (digits[i] == '9') {
                digits[i] = '0';
            } else {
                digits[i] = char(digits[i] + 1);
                break;
            }
        }
        // The carry ran through every digit, so the number grows by one place: 9.995 to 2 decimals
        // goes from 999 over 000 to 1000, and newIntLen, counted from the right, becomes 2 for
        // 10.00.
        if (i < 0)
            digits.prepend('1');
    }
    const qsizetype newIntLen = digits.size() - decimals;
    QByteArray out = (newIntLen > 0 ? digits.left(newIntLen) : QByteArray("0"));
    if (decimals > 0)
        out += '.' + digits.mid(newIntLen);
    double r = 0;
    std::from_chars(out.constData(), out.constData() + out.size(), r);
    return negative ? -r : r;
}

bool IsYearMonthCode(const QString &text)
{
    if (text.size() != 6)
        return false;
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    const int year = text.left(4).toInt();
    const int month = text.mid(4, 2).toInt();
    return year >= 1 && month >= 1 && month <= 12 && QDate(year, month, 1).isValid();
}

QString FileVersionText() { return QStringLiteral(JJGZ_FILE_VERSION); }

QString DesktopFolder()
{
    // Paths are case-sensitive here, so the folder keeps its spelling.
    QString p = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (p.isEmpty())
        p = QDir::homePath();
    return p;
}

bool CopyFileTo(const QString &source, const QString &target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    // QSaveFile replaces the target only in commit(), so a copy that breaks off leaves an existing
    // target as it was.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    return TempFiles::copyContent(in, out) && out.commit();
}

bool CompactDatabase(const QString &source, const QString &target)
{
    return Engine::compact(source, target, Config::databasePassword()).ok();
}

bool RepairOnServer(const QString &database)
{
    Config::DbServer server;
    Config::usesServer(&server);
    DbResult vacuumed;
    {
        Ui::BusyCursor busy;
        vacuumed = ServerDb::vacuum(server, QFileInfo(database).fileName());
    }
    Ui::prompt().message(vacuumed ? QStringLiteral("帐套数据库已经整理完毕。数据库服务器上的帐套由服务器保证完整，不需要修复；"
                                                   "如果服务器报告数据损坏，请数据库管理员用备份恢复。")
                                  : QStringLiteral("修复操作失败！") + vacuumed.message());
    return vacuumed.ok();
}

void RepairDatabase(const QString &file)
{
    if (Config::usesServer()) {
        RepairOnServer(file);
        return;
    }
    Ui::BusyCursor busy;
    if (!QFileInfo::exists(file)) {
        Ui::prompt().message(QStringLiteral("没有发现帐套文件!"));
        return;
    }
    const QFileInfo fi(file);
    const QString temp = fi.absolutePath() + QStringLiteral("/temp985320981.mdb");
    // CompactDatabase needs a target that does not exist, so a leftover from an interrupted run
    // goes first.
    if (QFile::exists(temp))
        QFile::remove(temp);
    // The compaction needs a closed file. The connections stay closed on every way out from here.
    if (TDataModule1 *dm = DataModule1())
        dm->closeAll();
    if (!CompactDatabase(file, temp)) {
        busy.release();
        Ui::prompt().message(QStringLiteral("修复操作失败"));
        return;
    }
    busy.release();
    // Takes the name up to its first dot, so a.b.mdb is backed up under a. programFolder is joined
    // without a separator and must bring its own; a later repair replaces the earlier backup.
    const QString base = fi.fileName().section(u'.', 0, 0);
    const QString saved = Globals().programFolder + base + QStringLiteral("修复前备份.mdb");
    // The original is replaced only once its pre-repair copy exists.
    if (CopyFileTo(file, saved) && QFile::exists(saved) && CopyFileTo(temp, file)) {
        QFile::remove(temp);
        Ui::prompt().message(QStringLiteral("修复操作成功！"));
    } else {
        QFile::remove(temp);
        Ui::prompt().message(QStringLiteral("修复操作失败！"));
    }
}

namespace {
const char *const ArchivedTables[] = {"jjgzl", "jsgzl", "kkjb"};
// Counting, copying and deleting share this text, so rows are deleted by the same test that copied
// them. An entry dated 31 December 2024 can qualify from 1 January 2025 on.
const QString ArchivableCondition = QStringLiteral("yxbz = false and year(lrrq) < year(now())");
} // namespace

QString ArchivableCountsText()
{
    return QStringLiteral("往年失效计件工资数据共：%1条\n往年失效计时工资数据共：%2条\n往年失效扣款加班工资数据共：%3条")
        .arg(ArchivableRecordCount(QStringLiteral("jjgzl")))
        .arg(ArchivableRecordCount(QStringLiteral("jsgzl")))
        .arg(ArchivableRecordCount(QStringLiteral("kkjb")));
}

// Zero also stands for a failed query: a closed connection is not opened here, because database()
// is told false.
int ArchivableRecordCount(const QString &table)
{
    QSqlQuery q(QSqlDatabase::database(TDataModule1::ADOConnection1, false));
    if (!q.exec(QStringLiteral("select count(*) from \"%1\" where %2").arg(table, ArchivableCondition)) || !q.next())
        return 0;
    return q.value(0).toInt();
}

bool ArchiveOldRecords()
{
    QSqlDatabase db = QSqlDatabase::database(TDataModule1::ADOConnection1, false);
    if (!db.isOpen())
        return false;
    // Each return before commit() rolls back through tx, so tables already moved get their rows
    // back.
    Transaction tx(TDataModule1::ADOConnection1);
    if (!tx.begun())
        return false;
    // The archive is one of the few writers that may remove paid records.
    Engine::PaidRecordDeletes paidDeletes(TDataModule1::ADOConnection1);
    QSqlQuery q(db);
    for (const char *t : ArchivedTables) {
        const QString table = QLatin1String(t);
        // Whole rows: every column of the record table into the archive's column of the same name.
        QStringList columns;
        // Columns are named on both sides of the insert, so the two tables may order them
        // differently; a column the archive table lacks makes the insert fail.
        for (const QString &c : SqlDialect::columnsOf(TDataModule1::ADOConnection1, table))
            columns << Engine::quotedName(c);
        const QString list = columns.join(QStringLiteral(", "));
        if (columns.isEmpty()
            || !q.exec(QStringLiteral("insert into \"old_%1\"(%2) select %2 from \"%1\" where %3").arg(table, list, ArchivableCondition))
            || !q.exec(QStringLiteral("delete from \"%1\" where %2").arg(table, ArchivableCondition))) {
            if (q.lastError().isValid())
                qWarning("archive: %s", qPrintable(q.lastError().text()));
            return false;
        }
    }
    q.finish();
    return tx.commit();
}
