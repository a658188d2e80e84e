#pragma once

#include <QString>

// The configuration file jjgz.ini and the settings around it.
namespace Config {

inline constexpr const char *FileName = "jjgz.ini";

// The program folder: $JJGZ_HOME; else the executable's folder when it holds
// jjgz.ini (a portable or development install); else the user's data folder,
// which the caller provisions with the delivered files. Ends with '/'.
QString locateProgramFolder();
// The user's data folder (~/.local/share/jjgz/), ending with '/'.
QString userDataFolder();

// Reads jjgz.ini from the program folder into the process-wide values.
// Shows "无法读取配置文件！" and returns false when the file is missing.
bool ReadConfig(const QString &fileName = QString::fromLatin1(FileName));

// Reads or writes one value of jjgz.ini in the program folder.
QString readValue(const QString &section, const QString &key, const QString &def = QStringLiteral("None"));
bool writeValue(const QString &section, const QString &key, const QString &value);

// The database password, a deployment setting: $JJGZ_DB_PASSWORD, else
// [DataBase] Password of jjgz.ini in the program folder (the delivered file
// carries the shipped value). Never logged or shown.
QString databasePassword();

// Where the databases live: the embedded default (files in the program
// folder), or a PostgreSQL server where each account set and the system
// database are databases. jjgz.ini [DataBase]: Engine=sqlite|postgresql,
// Host (a name, an address, or the folder of a local socket), Port, User and
// Name (the system database); the password is databasePassword().
struct DbServer
{
    QString host;
    int port = 5432;
    QString user;
    QString name;      // the system database
    QString password;
    QString sslMode;     // SslMode: disable, allow, prefer, require, verify-ca, verify-full (libpq's words); empty: libpq's default
    QString sslRootCert; // SslRootCert: the certificate the server's is checked against (a path; ".\\" the program folder)
    QString settingError; // a setting that cannot be used (an unknown SslMode, a password file others can read)
    // AdminUser: the administration role that owns the account sets and makes,
    // restores and drops them (the day-to-day User owns nothing); its password
    // from $JJGZ_DB_ADMIN_PASSWORD, the file AdminPasswordFile names (owner
    // only) or ~/.pgpass. Empty: User does everything.
    QString adminUser;
    QString adminPassword;
    // These settings with the administration role's credentials (itself when there is none).
    DbServer administration() const
    {
        DbServer a = *this;
        if (!adminUser.isEmpty() && adminUser != user) {
            a.user = adminUser;
            a.password = adminPassword;
        }
        return a;
    }
    // The day-to-day role that is granted its rights on what the administration role makes; empty when they are one.
    QString clerkRole() const { return adminUser.isEmpty() || adminUser == user ? QString() : user; }
};
// The server's password, in this order: $JJGZ_DB_PASSWORD, [DataBase]
// Password, the first line of the file [DataBase] PasswordFile names (which
// must be readable by its owner only), else none: the server's client
// library then reads ~/.pgpass (or $PGPASSFILE).
// True when jjgz.ini in the program folder names the PostgreSQL engine; then
// *server (when given) holds its settings. A missing or "sqlite" Engine is
// the embedded default.
bool usesServer(DbServer *server = nullptr);

// A stored path: ".\" or "./" at the start means the program folder; Windows
// separators become '/'.
QString resolvePath(const QString &stored);

} // namespace Config
