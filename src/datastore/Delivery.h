#pragma once

#include <QString>

// The delivered program folder: jjgz.ini, the system database db.mdb listing
// the shipped account set, and the shipped empty account database.
namespace Delivery {

inline constexpr const char *SystemDbName = "db.mdb";
inline constexpr const char *AccountDbName = "jjgz.mdb";

// Writes the delivered files into dir (created when missing). Refuses to
// overwrite any of them. The database password is $JJGZ_DB_PASSWORD when set
// (and then written into the new jjgz.ini), else the delivered setting.
bool makeProgramFolder(const QString &dir, QString *error);

// A new empty account database or system database file, with password.
bool createAccountDatabase(const QString &path, const QString &password, QString *error);
bool createSystemDatabase(const QString &path, const QString &password, QString *error);

} // namespace Delivery
