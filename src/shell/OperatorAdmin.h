#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Operators, their grants and their passwords.
namespace OperatorAdmin {

struct Command
{
    QString name;     // modules.name
    QString action;   // modules.ActionName
};

// Stores the new password of an operator in its salted hashed form (empty
// text for an empty password); false when the statement failed.
bool changePassword(const QString &operatorId, const QString &password);

// "bm-xm" of the operators of a department, ordered by name.
QStringList operatorsOf(const QString &department);
// The operator id of a tree node "bm-xm".
QString operatorIdOf(const QString &node);

QList<Command> granted(const QString &operatorId);
QList<Command> notGranted(const QString &operatorId);
void grant(const QString &operatorId, const QString &action);
void revoke(const QString &operatorId, const QString &action);
// Replaces every grant by those of role 0, 1 or 2 (nothing for another value).
void grantRole(const QString &operatorId, int role);
void grantAll(const QString &operatorId);
void revokeAll(const QString &operatorId);
// The administrator always keeps the permission screen.
void ensureAdministratorPermission();

} // namespace OperatorAdmin
