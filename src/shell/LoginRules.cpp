/*
 * Fills the login's lists from the database, checks the password and saves the last choice. A name
 * from departments() goes to operatorsOf(), whose list supplies the name for check(). On success
 * check() puts the operator into Globals(), which the whole process shares, and labels the open
 * server connections. remember() then saves the list indexes together with the account set that
 * Globals() holds.
 */
#include "LoginRules.h"

#include "datastore/AppContext.h"
#include "datastore/Config.h"
#include "datastore/DataModule1.h"
#include "datastore/PasswordHash.h"
#include "datastore/Uglobal.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QRegularExpression>
#include <QUrl>

namespace LoginRules {

namespace {
QStringList firstColumn(const QString &sql, const QVariantList &params)
{
    QStringList out;
    SqlStatement q(TDataModule1::ADOConnection1);
    DbResult res;
    res = OpenSql(sql, q, params);
    // A failed query gives an empty list, just as a query without rows does.
    if (bool(res))
        for (const QVariantList &row : q.rows())
            out << row.value(0).toString();
    return out;
}
} // namespace

QStringList departments() { return firstColumn(QStringLiteral("select mc from bumen order by bm"), {}); }

QStringList operatorsOf(const QString &department)
{
    return firstColumn(QStringLiteral("select xm from view_czy where mc = ? order by bm"), {department});
}

int rememberedIndex(const QString &key)
{
    const QString v = Config::readValue(QStringLiteral("Operator"), key, QStringLiteral("None"));
    // At most nine digits, so toInt() cannot overflow: " +12 " gives 12, while "None" and a
    // ten-digit number give -1.
    static const QRegularExpression integer(QStringLiteral("^[+-]?\\d{1,9}$"));
    return integer.match(v.trimmed()).hasMatch() ? v.trimmed().toInt() : -1;
}

Result check(const QString &operatorName, const QString &password)
{
    if (operatorName.isEmpty())
        return Result::NoOperator;
    SqlStatement q(TDataModule1::ADOConnection1);
    DbResult res;
    res = OpenSql(QStringLiteral("select bm, xm, kl from czy where xm = ? order by bm limit 1"), q, {operatorName});
    if (!res || q.eof())
        return Result::WrongPassword;
    const QString stored = q.value(2).toString();
    // An operator without a stored password gets in only with an empty entry.
    const bool ok = stored.isEmpty() ? password.isEmpty() : PasswordHash::verify(stored, password);
    if (!ok)
        return Result::WrongPassword;
    Globals().operatorId = q.value(0).toString();
    Globals().operatorName = q.value(1).toString();
    // Cleared first, so a proof from an earlier login does not stay with the new operator.
    Globals().operatorProof.clear();
    // On a server other programs see who works on this connection (a clerk
    // kept waiting is told whose run holds the account set).
    for (const QString &connection : {TDataModule1::ADOConnection1, TDataModule1::ADOConnection2}) {
        // The false keeps database() from opening a closed connection as a side effect.
        QSqlDatabase db = QSqlDatabase::database(connection, false);
        if (db.isOpen() && db.driverName() == QLatin1String("QPSQL")) {
            // The server opens a privileged scope only for an operator who proves his password.
            if (!stored.isEmpty() && Globals().operatorProof.isEmpty())
                Globals().operatorProof = PasswordHash::proof(stored, password);
            QSqlQuery name(db);
            // The false makes the setting last for the session, not just one transaction. Six
            // Chinese characters are 18 UTF-8 bytes, 54 characters once percent-encoded; with the
            // prefix of 5 that makes 59, within the limit of 63.
            name.prepare(QStringLiteral("select set_config('application_name', ?, false)"));
            // The server keeps printable ASCII of at most 63 bytes: the name percent-encoded.
            name.addBindValue(QStringLiteral("jjgz:") + QString::fromLatin1(QUrl::toPercentEncoding(Globals().operatorName.left(6))));
            name.exec();
        }
    }
    return Result::Ok;
}

void remember(int departmentIndex, int operatorIndex)
{
    const AppContext &g = Globals();
    if (!QFile::exists(g.programFolder + QLatin1String(Config::FileName)))
        return;
    Config::writeValue(QStringLiteral("Operator"), QStringLiteral("Dep."), QString::number(departmentIndex));
    Config::writeValue(QStringLiteral("Operator"), QStringLiteral("Name"), QString::number(operatorIndex));
    Config::writeValue(QStringLiteral("Account"), QStringLiteral("Name"), g.accountName);
    Config::writeValue(QStringLiteral("Account"), QStringLiteral("File"), g.accountFile);
}

} // namespace LoginRules
