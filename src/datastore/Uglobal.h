#pragma once

#include "DbError.h"
#include "SqlStatement.h"

#include <QDate>
#include <QString>
#include <QVariantList>

// The small helpers every screen uses: statements with a uniform error
// report, the permission test, date texts, rounding, the version text, file
// copying, compaction and repair.

// Opens a SELECT on stmt. On a failure the program's message for it
// (DbFailure::message) + "\n错误" is shown in a message box and stmt stays
// closed; the engine's text and the statement go to the log. The returned
// DbResult is true on success and tells the kind of a failure.
DbResult OpenSql(const QString &sql, SqlStatement &stmt, const QVariantList &params = {});
// Runs any other statement, reporting a failure in the same way.
DbResult ExecSql(const QString &sql, SqlStatement &stmt, const QVariantList &params = {});
// The same without showing anything: the caller tells the failure.
[[nodiscard]] DbResult OpenSqlQuiet(const QString &sql, SqlStatement &stmt, const QVariantList &params = {});
[[nodiscard]] DbResult ExecSqlQuiet(const QString &sql, SqlStatement &stmt, const QVariantList &params = {});

// The permission test of a command for an operator: exactly one grant row, or
// the command is not listed in modules. Runs on the data module's ADOQueryComm.
bool HasPermission(const QString &operatorId, const QString &actionName);

QString DateCode(const QDate &date);     // "yyyymmdd"
QString TodayCode();
QString TodayText();                     // e.g. "2024年3月5日"
QString WeekdayName(const QDate &date);  // "星期日" ... "星期六"
int WeekOfYear(const QDate &date);       // weeks run Sunday to Saturday; week 1 holds 1 January

// value rounded to n decimals half away from zero, as its decimal text reads
// (2.345 -> 2.35, -2.5 -> -3).
double RoundTo(double value, int decimals);
bool IsYearMonthCode(const QString &text);
QString FileVersionText();               // "major.minor.release.build"

QString DesktopFolder();
// Copies source's bytes into target, creating or replacing it; false on failure.
bool CopyFileTo(const QString &source, const QString &target);
// A compacted copy of the closed file source into target (which must not
// exist), keeping its password; no message.
bool CompactDatabase(const QString &source, const QString &target);
// Repairs a database file through a compacted copy, keeping the original as
// base + "修复前备份.mdb" in the program folder. Closes every connection of
// the data module; the caller reopens what it needs.
void RepairDatabase(const QString &file);
// On a server: the account set's database compacted (VACUUM) and the
// operator told what a repair there means. False when the server refused.
bool RepairOnServer(const QString &database);

// Moves the paid records (valid flag false) entered before the current year
// from jjgzl, jsgzl and kkjb into old_jjgzl, old_jsgzl and old_kkjb, whole
// rows with their record numbers, in one transaction of the account
// connection. False, with nothing moved, on any failure; shows no message.
bool ArchiveOldRecords();
// The number of records ArchiveOldRecords would move from one record table.
int ArchivableRecordCount(const QString &table);
// The three count lines of the archive screen.
QString ArchivableCountsText();
