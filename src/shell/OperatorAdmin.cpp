/*
 * Reads and changes operators' passwords and grants with SQL on the account connection. A grant is
 * a row of permission pairing an operator id (empid) with an ActionName, and modules supplies the
 * commands to choose from. Grant changes go through exec, which holds a server grants scope around
 * the statement; the plain queries run without one. changePassword opens its own scope, because
 * the kind depends on whose password it is. Giving a role or all commands first revokes what is
 * there.
 */
#include "OperatorAdmin.h"

#include "datastore/AppContext.h"
#include "datastore/DataModule1.h"
#include "datastore/Engine.h"
#include "datastore/PasswordHash.h"
#include "datastore/Uglobal.h"

#include <QSqlDatabase>

namespace OperatorAdmin {

namespace {

// On a server the operators and grants change inside a grants scope (the
// server checks that the signed-in operator may change them).
void exec(const QString &sql, const QVariantList &params)
{
    // The scope has to last until the statement has run, so it is a named local; an unnamed
    // temporary would end on this line.
    const Engine::ServerGrantScope scope(TDataModule1::ADOConnection1, Engine::ServerGrantScope::Kind::Grants);
    DbResult res;
    res = ExecSql(sql, DataModule1()->ADOQueryComm, params);
}

QList<Command> commands(const QString &sql, const QVariantList &params)
{
    QList<Command> out;
    SqlStatement q(TDataModule1::ADOConnection1);
    DbResult res;
    res = OpenSql(sql, q, params);
    if (bool(res))
        for (const QVariantList &row : q.rows())
            out << Command{row.value(0).toString(), row.value(1).toString()};
    return out;
}

} // namespace

bool changePassword(const QString &operatorId, const QString &password)
{
    const QString stored = password.isEmpty() ? QString(QLatin1String("")) : PasswordHash::make(password);
    // A non-empty password whose hash comes back empty is refused before the update, so a failed
    // hash is not stored in kl.
    if (!password.isEmpty() && stored.isEmpty())
        return false;
    AppContext &g = Globals();
    const bool own = operatorId == g.operatorId;
    const Engine::ServerGrantScope scope(TDataModule1::ADOConnection1,
                                         own ? Engine::ServerGrantScope::Kind::OwnPassword : Engine::ServerGrantScope::Kind::Grants);
    SqlStatement q(TDataModule1::ADOConnection1);
    DbResult res;
    res = ExecSql(QStringLiteral("update czy set kl = ? where bm = ?"), q, {stored, operatorId});
    if (!res)
        return false;
    // The signed-in operator proves his new password to the server from now on.
    QSqlDatabase db = QSqlDatabase::database(TDataModule1::ADOConnection1, false);
    if (own && db.isOpen() && db.driverName() == QLatin1String("QPSQL"))
        g.operatorProof = PasswordHash::proof(stored, password);
    return true;
}

QStringList operatorsOf(const QString &department)
{
    QStringList out;
    SqlStatement q(TDataModule1::ADOConnection1);
    DbResult res;
    res = OpenSql(QStringLiteral("select c.bm, c.xm from czy c join bumen b on c.bumen = b.bm where b.mc = ? order by c.xm"), q,
            {department});
    if (bool(res))
        for (const QVariantList &row : q.rows())
            out << row.value(0).toString() + u'-' + row.value(1).toString();
    return out;
}

// Takes the text before the first hyphen: "12-Li-Na" gives "12". Hyphens in the name do no harm,
// but an id must not contain one.
QString operatorIdOf(const QString &node) { return node.section(u'-', 0, 0); }

QList<Command> granted(const QString &operatorId)
{
    return commands(QStringLiteral("select name, ActionName from modules where ActionName in "
                                   "(select ActionName from permission where empid = ?)"),
                    {operatorId});
}

// The null filter is needed because SQL's NOT IN is never true over a list holding a null: one
// grant row without an ActionName would empty the whole result.
QList<Command> notGranted(const QString &operatorId)
{
    return commands(QStringLiteral("select name, ActionName from modules where ActionName not in "
                                   "(select ActionName from permission where empid = ? and ActionName is not null)"),
                    {operatorId});
}

void grant(const QString &operatorId, const QString &action)
{
    exec(QStringLiteral("insert into permission(empid, ActionName) values (?, ?)"), {operatorId, action});
}

void revoke(const QString &operatorId, const QString &action)
{
    exec(QStringLiteral("delete from permission where empid = ? and ActionName = ?"), {operatorId, action});
}

// The old grants go before the role is checked, so role 3 or -1 leaves the operator with none.
// Role 1 grants the modules rows whose actor is 1.
void grantRole(const QString &operatorId, int role)
{
    revokeAll(operatorId);
    if (role < 0 || role > 2)
        return;
    exec(QStringLiteral("insert into permission(empid, ActionName) select ?, ActionName from modules where actor = ?"),
         {operatorId, role});
}

void grantAll(const QString &operatorId)
{
    revokeAll(operatorId);
    exec(QStringLiteral("insert into permission(empid, ActionName) select ?, ActionName from modules"), {operatorId});
}

void revokeAll(const QString &operatorId) { exec(QStringLiteral("delete from permission where empid = ?"), {operatorId}); }

// Inserts only when the count was read and is 0, so a second call adds no duplicate and a failed
// read changes nothing.
void ensureAdministratorPermission()
{
    SqlStatement q(TDataModule1::ADOConnection1);
    DbResult res;
    res = OpenSql(QStringLiteral("select count(*) from permission where empid = 1 and ActionName = 'ActionPermission'"), q);
    if (bool(res) && !q.eof() && q.value(0).toInt() == 0)
        exec(QStringLiteral("insert into permission(empid, ActionName) values (1, 'ActionPermission')"), {});
}

} // namespace OperatorAdmin
