#pragma once

#include "DbError.h"

class QSqlDatabase;
#include <QString>
#include <QStringList>

// The account file's guard — its triggers and views as the program delivers
// them, and nothing foreign beside its tables — checked against the schema of
// the current format built from the delivered scripts. A file whose guard
// was doctored (a trigger dropped or changed, a trigger, view or table of
// somebody else's) is not opened for work until the guard is reinstalled.
// File engine only: a server's account set is guarded by the server's roles.
namespace AccountGuard {

// What differs, one line each ("缺少触发器 jjgzl_paid_update", "多出触发器
// x", "触发器 y 被改动", "多出表 z", ...); empty when the file is whole.
QStringList problems(QSqlDatabase &db);
// The refusal to open a file with those problems.
QString refusalText(const QStringList &problems);
// Reinstalls the guard: foreign and changed triggers and views go, the
// delivered ones (and missing indexes and tables) are created again, in one
// transaction. Foreign tables are not dropped (they may hold data): they are
// named in *left and the file stays refused.
DbResult repair(QSqlDatabase &db, QStringList *left);
// The same on an open connection, by its name.
QStringList problemsOf(const QString &connectionName);
DbResult repairOf(const QString &connectionName, QStringList *left);

} // namespace AccountGuard
