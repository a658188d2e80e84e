/*
 * Finds the program folder, reads and writes values of jjgz.ini there, and turns its [DataBase]
 * section into the settings for a connection to the server. ReadConfig comes first: it fills
 * Globals().programFolder, from which the readers, the writer and resolvePath build their paths.
 * usesServer then picks the engine, taking its password from databasePassword and its file paths
 * through resolvePath. A setting that cannot be used does not stop it: the reason is left in
 * settingError for the caller to look at.
 */
#include "Config.h"

#include "AppContext.h"
#include "IniFile.h"
#include "TempFiles.h"
#include "Prompt.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QStandardPaths>

namespace Config {

namespace {
// The callers append file names without a separator of their own, so the slash must be there
// exactly once: "/opt/jjgz" becomes "/opt/jjgz/", and "/opt/jjgz/" stays as it is.
QString withSlash(QString p)
{
    p = QDir::fromNativeSeparators(p);
    if (!p.endsWith(u'/'))
        p += u'/';
    return p;
}
} // namespace

QString userDataFolder()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // Qt gives an empty text when it cannot determine the location; without this the folder would
    // become "/jjgz/" at the root.
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return withSlash(base + QStringLiteral("/jjgz"));
}

QString locateProgramFolder()
{
    const QString env = qEnvironmentVariable("JJGZ_HOME");
    // Made absolute at once, so that a later change of the working directory does not move the
    // program folder.
    if (!env.isEmpty())
        return withSlash(QDir(env).absolutePath());
    const QString exeDir = QCoreApplication::applicationDirPath();
    if (!exeDir.isEmpty() && QFile::exists(exeDir + u'/' + QLatin1String(FileName)))
        return withSlash(exeDir);
    return userDataFolder();
}

bool ReadConfig(const QString &fileName)
{
    AppContext &g = Globals();
    // A folder already set is kept, so a second call does not search again. It stays set even when
    // the file turns out to be missing.
    if (g.programFolder.isEmpty())
        g.programFolder = locateProgramFolder();
    g.configRead = true;
    IniFile ini(g.programFolder + fileName);
    if (!ini.exists()) {
        g.configRead = false;
        Ui::prompt().message(QStringLiteral("无法读取配置文件！"));
        return false;
    }
    // What an interrupted restore or configuration write left in the program
    // folder (files nobody holds any more) goes at the start of the next run.
    TempFiles::sweep(g.programFolder);
    // [LogOn], [ClientServer] and [DataBase] DataBaseName are read by older
    // installations only; nothing uses them.
    g.accountName = ini.readString(QStringLiteral("Account"), QStringLiteral("Name"), QStringLiteral("None"));
    g.accountFile = ini.readString(QStringLiteral("Account"), QStringLiteral("File"), QStringLiteral("None"));
    return true;
}

QString readValue(const QString &section, const QString &key, const QString &def)
{
    return IniFile(Globals().programFolder + QLatin1String(FileName)).readString(section, key, def);
}

bool writeValue(const QString &section, const QString &key, const QString &value)
{
    return IniFile(Globals().programFolder + QLatin1String(FileName)).writeString(section, key, value);
}

bool usesServer(DbServer *server)
{
    const QString folder = Globals().programFolder;
    // Without a folder the path below would be the bare file name, looked up in the working
    // directory; the embedded engine is assumed instead.
    if (folder.isEmpty())
        return false;
    IniFile ini(folder + QLatin1String(FileName));
    const QString engine = ini.readString(QStringLiteral("DataBase"), QStringLiteral("Engine"), QStringLiteral("sqlite"));
    // Letter case does not matter, but the word must match whole: "PostgreSQL" selects the server,
    // while "postgres" leaves the embedded default.
    if (engine.compare(QLatin1String("postgresql"), Qt::CaseInsensitive) != 0)
        return false;
    // A null pointer asks for the engine alone; no other setting or password file is then read.
    if (server) {
        server->host = ini.readString(QStringLiteral("DataBase"), QStringLiteral("Host"), QStringLiteral("localhost"));
        bool ok = false;
        const int port = ini.readString(QStringLiteral("DataBase"), QStringLiteral("Port"), QStringLiteral("5432")).toInt(&ok);
        // A port that is no number or lies outside 1 to 65535 falls back to the default: "abc",
        // "0" and "70000" all give 5432.
        server->port = ok && port > 0 && port < 65536 ? port : 5432;
        server->user = ini.readString(QStringLiteral("DataBase"), QStringLiteral("User"), QString());
        server->name = ini.readString(QStringLiteral("DataBase"), QStringLiteral("Name"), QStringLiteral("jjgz"));
        server->password = databasePassword();
        server->settingError.clear();
        server->sslMode = ini.readString(QStringLiteral("DataBase"), QStringLiteral("SslMode"), QString()).trimmed().toLower();
        static const QStringList modes{QStringLiteral("disable"), QStringLiteral("allow"), QStringLiteral("prefer"),
                                       QStringLiteral("require"), QStringLiteral("verify-ca"), QStringLiteral("verify-full")};
        // After this check sslMode is either empty or one of the six words; an unknown word
        // survives only in the error text.
        if (!server->sslMode.isEmpty() && !modes.contains(server->sslMode)) {
            server->settingError = QStringLiteral("jjgz.ini中[DataBase]的SslMode只能是") + modes.join(u'、') + QStringLiteral("之一:") + server->sslMode;
            server->sslMode.clear();
        }
        const QString root = ini.readString(QStringLiteral("DataBase"), QStringLiteral("SslRootCert"), QString()).trimmed();
        server->sslRootCert = root.isEmpty() ? QString() : resolvePath(root);
        // Leaves the password untouched when the key is empty or the file is refused. A refusal
        // overwrites an earlier settingError, so the caller sees the last one.
        auto passwordFile = [&](const QString &key, QString *password) {
            const QString file = ini.readString(QStringLiteral("DataBase"), key, QString()).trimmed();
            if (file.isEmpty())
                return;
            const QString path = resolvePath(file);
            const QFileInfo fi(path);
            QFile f(path);
            if (!fi.isFile() || !f.open(QIODevice::ReadOnly)) {
                server->settingError = QStringLiteral("无法读取jjgz.ini中[DataBase]的%1指定的密码文件:").arg(key) + path;
            } else if (fi.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther)) {
                // A password others can read is no secret: refused, as the server's client library refuses such a ~/.pgpass.
                server->settingError = QStringLiteral("密码文件只能由它的所有者读写(chmod 600):") + path;
            } else {
                *password = QString::fromUtf8(f.readLine()).trimmed();
            }
        };
        // The file is the last source: it is opened only when neither the environment nor the
        // Password key gave anything, so its errors do not appear when it is not needed.
        if (server->password.isEmpty())
            passwordFile(QStringLiteral("PasswordFile"), &server->password);
        server->adminUser = ini.readString(QStringLiteral("DataBase"), QStringLiteral("AdminUser"), QString()).trimmed();
        server->adminPassword = QString::fromUtf8(qgetenv("JJGZ_DB_ADMIN_PASSWORD"));
        // Without an AdminUser the administration password file is not opened, and
        // administration() keeps the day-to-day credentials.
        if (!server->adminUser.isEmpty() && server->adminPassword.isEmpty())
            passwordFile(QStringLiteral("AdminPasswordFile"), &server->adminPassword);
    }
    return true;
}

QString databasePassword()
{
    const QByteArray env = qgetenv("JJGZ_DB_PASSWORD");
    // A variable that is set but empty counts as not set, and the configuration file is asked
    // next.
    if (!env.isEmpty())
        return QString::fromUtf8(env);
    const QString folder = Globals().programFolder;
    if (!folder.isEmpty()) {
        const QString v = IniFile(folder + QLatin1String(FileName))
                              .readString(QStringLiteral("DataBase"), QStringLiteral("Password"), QString());
        if (!v.isEmpty())
            return v;
    }
    return QString();
}

QString resolvePath(const QString &stored)
{
    QString p = stored;
    // Both prefixes are two characters long and the folder brings its own slash: with
    // "/opt/jjgz/", "./data/a.db" becomes "/opt/jjgz/data/a.db". Other paths, such as "data/a.db",
    // do not get the folder in front.
    if (p.startsWith(QLatin1String(".\\")) || p.startsWith(QLatin1String("./")))
        p = Globals().programFolder + p.mid(2);
    else if (p == QLatin1String(".") )
        p = Globals().programFolder;
    return QDir::fromNativeSeparators(p);
}

} // namespace Config
