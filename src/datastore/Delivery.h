#pragma once

#include "Config.h"
#include "DbError.h"

#include <QString>
#include <QStringList>

// The delivered program folder: jjgz.ini, the system database db.mdb listing
// the shipped account set, and the shipped empty account database.
namespace Delivery {

inline constexpr const char *SystemDbName = "db.mdb";
inline constexpr const char *AccountDbName = "jjgz.mdb";

// Writes the delivered files into dir (created when missing). Refuses to
// overwrite any of them. The database password is $JJGZ_DB_PASSWORD when set
// (and then written into the new jjgz.ini), else the delivered setting.
DbResult makeProgramFolder(const QString &dir);

// The names of the help and the templates delivered into a program folder.
QStringList deliveredFileNames();

// The scripts a new account file of the current format is made from, in order.
QStringList accountScripts();

// A new empty account database or system database file, with password.
DbResult createAccountDatabase(const QString &path, const QString &password);
DbResult createSystemDatabase(const QString &path, const QString &password);

// The system database and the shipped account set on a PostgreSQL server:
// the system database server.name listing the account set "默认" in the
// database ServerAccountName(server.name). Refuses when either exists.
DbResult makeServerDatabases(const Config::DbServer &server);
QString serverAccountName(const QString &systemName);
// The account set databases on a server are made from these scripts.
QStringList serverAccountScripts();

// Writes jjgz.ini (and the help and templates) into dir for a server
// install: [DataBase] Engine=postgresql with the server's settings; the
// password is not written (JJGZ_DB_PASSWORD or the delivered setting).
DbResult makeServerProgramFolder(const QString &dir, const Config::DbServer &server);
// Points an existing jjgz.ini at the server: [DataBase] Engine, Host, Port,
// User, Name (Password emptied) and [Account] File, the shipped set's database.
bool writeServerSettings(const QString &ini, const Config::DbServer &server);

} // namespace Delivery
