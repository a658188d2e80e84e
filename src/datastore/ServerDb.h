#pragma once

#include "Config.h"
#include "DbError.h"

#include <QSqlError>
#include <QString>
#include <QStringList>

// Account sets and the system database on a PostgreSQL server: each is a
// database of the server, made from the server's schema scripts.
namespace ServerDb {

// The statements of a script: split at semicolons outside quoted texts and
// names, dollar-quoted bodies and comments.
QStringList splitScript(const QString &script);

// Opens a connection (added under connectionName) to a database on the
// server. Date-times are stored as local text, so the connection works in the
// time zone of this machine.
DbResult open(const QString &connectionName, const Config::DbServer &server, const QString &database);

// Whether the database exists on the server (a failure when the server cannot be asked).
DbValue<bool> exists(const Config::DbServer &server, const QString &database);
// The databases of the server whose names start with prefix, by name.
DbValue<QStringList> databases(const Config::DbServer &server, const QString &prefix);
// A new database with the scripts (resource paths) run in it in one
// transaction; a database whose scripts fail is dropped again. An existing
// database is refused, never changed.
DbResult create(const Config::DbServer &server, const QString &database, const QStringList &scriptResources);
// Drops a database of the server (refused while others are connected to it).
DbResult drop(const Config::DbServer &server, const QString &database);

// A backup of a database: a pg_dump archive (custom format) written to file
// (package postgresql-client).
DbResult dump(const Config::DbServer &server, const QString &database, const QString &file);
// A pg_dump archive restored into the new database `database`; a database
// whose restore fails is dropped again. Refuses a file that is no archive.
// Gives the day-to-day role (server.clerkRole()) its rights on database, as
// the administration role; nothing to do when the two are one.
DbResult grantDayToDay(const Config::DbServer &server, const QString &database);
DbResult restoreNew(const Config::DbServer &server, const QString &file, const QString &database);

// Puts the database restored in the place of current under current's name,
// so that every program folder naming current opens the restored data next
// time; current is kept as replaced, closed to connections (a program still
// connected to it is disconnected and told so at its next statement).
// Refused (a failure of kind Busy, nothing changed) while another connection
// to current is inside a transaction or running a statement.
DbResult replaceDatabase(const Config::DbServer &server, const QString &current, const QString &restored,
                         const QString &replaced);
// The databases a restore replaced for an account set's database (named
// database + "_old_" + time), for the administrator to drop.
DbValue<QStringList> replacedDatabases(const Config::DbServer &server, const QString &database);
// VACUUM (ANALYZE) of a database: the server's compaction.
DbResult vacuum(const Config::DbServer &server, const QString &database);

// The Chinese message for a connection that failed or was lost.
QString connectionMessage(const QSqlError &error, const Config::DbServer &server, const QString &database);

// A database name as a quoted identifier.
QString quotedName(const QString &name);

} // namespace ServerDb
