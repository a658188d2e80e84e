// Connection settings of a factory's server: encryption (SslMode with the
// certificate the server's is checked against, SslRootCert) and a password
// kept in a file of its owner. Runs its own small server with TLS on a free
// local port (a self-signed certificate made by openssl for the test), so a
// failed certificate check is seen as the program reports it: as a
// certificate failure, never as a server that is down.
#include "TestSupport.h"

#include "datastore/AppContext.h"
#include "datastore/Config.h"
#include "datastore/IniFile.h"
#include "datastore/ServerDb.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A program run as the server's owner (the server refuses to run as root).
bool asOwner(const QString &program, const QStringList &args, QString *output = nullptr)
{
    // Returns true only if the program started, ended within WaitCeilingMs, did not crash and
    // exited with 0. Under root it goes through setpriv, which switches to nobody:nogroup and
    // clears the environment, so callers pass full paths and no variables.
    QProcess p;
    if (::getuid() == 0)
        p.start(QStringLiteral("setpriv"), QStringList{"--reuid=nobody", "--regid=nogroup", "--clear-groups", "--reset-env", "--", program} + args);
    else
        p.start(program, args);
    const bool ok = p.waitForFinished(WaitCeilingMs) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    // Filled on failure too, with standard output first and errors after it, so a caller can show
    // why a step failed.
    if (output)
        *output = QString::fromLocal8Bit(p.readAllStandardOutput() + p.readAllStandardError());
    return ok;
}

// Picks the last version folder by name and returns its bin path with a closing slash, so callers
// append the bare program name. Without any version folder it returns an empty string, and the
// check in initTestCase stops the run.
QString serverBin()
{
    const QStringList found = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    return found.isEmpty() ? QString() : QStringLiteral("/usr/lib/postgresql/") + found.last() + QStringLiteral("/bin/");
}

} // namespace

// One server and one data folder serve the whole class. Qt Test runs the slots in the order
// declared, so a test that restarts the server must leave it running with TLS for the next one.
class tst_serverssl : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void encryptedConnections_data();
    void encryptedConnections();
    void serverWithoutEncryption();
    void settingsRefused_data();
    void settingsRefused();

private:
    bool startServer(bool ssl);
    void stopServer();
    // A program folder whose jjgz.ini names this server with these settings; its open error.
    QString openWith(const QString &host, const QMap<QString, QString> &settings, bool *encrypted = nullptr);

    QTemporaryDir m_dir;
    QString m_bin;
    int m_port = 0;
    bool m_running = false;
};

void tst_serverssl::initTestCase()
{
    m_bin = serverBin();
    QVERIFY2(QFile::exists(m_bin + QStringLiteral("initdb")), "PostgreSQL server programs (package postgresql)");
    QVERIFY(m_dir.isValid());
    const QString d = m_dir.path();
    // QTemporaryDir creates a folder only its owner may enter. Under root the server runs as
    // nobody and must pass through here to reach pg and its key, so group and others get read and
    // enter rights, but no write.
    QFile::setPermissions(d, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther
                                 | QFile::ReadGroup | QFile::ExeGroup);
    // Made here so that it can be handed to nobody below; initdb then creates data inside it.
    QVERIFY(QDir(d).mkdir(QStringLiteral("pg")));
    // The server's certificate (its own root), and another root that did not sign it.
    for (const auto &[name, cn] : {std::pair{"server", "localhost"}, std::pair{"other", "localhost"}}) {
        QProcess ssl;
        // With -x509 the certificate signs itself, so server.crt doubles as the root that verifies
        // it. Both certificates carry the name localhost, so other.crt can fail only on the
        // signature, never on the name. With -nodes the key has no passphrase, and the server can
        // start unattended.
        ssl.start(QStringLiteral("openssl"), {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
                                             QStringLiteral("/CN=") + QLatin1String(cn), "-keyout", d + u'/' + QLatin1String(name) + ".key",
                                             "-out", d + u'/' + QLatin1String(name) + ".crt"});
        QVERIFY(ssl.waitForFinished(WaitCeilingMs) && ssl.exitCode() == 0);
    }
    // As root, openssl left root's files behind. The server's owner needs the pg folder, the key
    // and its certificate; other.crt is read only by the connecting side and stays as it is.
    if (::getuid() == 0) {
        QProcess own;
        own.start(QStringLiteral("chown"), {"-R", "nobody:nogroup", d + "/pg", d + "/server.key", d + "/server.crt"});
        QVERIFY(own.waitForFinished(WaitCeilingMs) && own.exitCode() == 0);
    }
    // PostgreSQL does not start with a private key that is open to others, so only its owner keeps
    // access.
    QFile::setPermissions(d + "/server.key", QFile::ReadOwner | QFile::WriteOwner);
    QString out;
    // With trust the server asks for no password, so the tests can connect as jjgz whatever
    // password the settings yield.
    QVERIFY2(asOwner(m_bin + "initdb", {"-D", d + "/pg/data", "-U", "jjgz", "--auth=trust", "-E", "UTF8", "--locale=C.UTF-8"}, &out),
             qPrintable(out));
    // A free local port.
    {
        // The zeroed address leaves the port at 0, which lets the system choose a free one at
        // bind; getsockname then reads which one it was. The socket is closed again so that the
        // server can take the port.
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a {};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        QVERIFY(fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0
                && ::getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len) == 0);
        m_port = ntohs(a.sin_port);
        ::close(fd);
    }
    QVERIFY(startServer(true));
}

// Starts the server on the port and data folder prepared by initTestCase, with or without TLS.
// Because of -w the call returns only when the server accepts connections or 60 seconds have
// passed, so a test may connect straight after it.
bool tst_serverssl::startServer(bool ssl)
{
    const QString d = m_dir.path();
    // The server listens on IPv4 loopback only, and its Unix socket goes into pg, where its owner
    // may write. Data need not survive a crash here, so fsync is off for speed.
    QString options = QStringLiteral("-c listen_addresses=127.0.0.1 -p %1 -k %2/pg -c fsync=off").arg(m_port).arg(d);
    if (ssl)
        options += QStringLiteral(" -c ssl=on -c ssl_cert_file=%1/server.crt -c ssl_key_file=%1/server.key").arg(d);
    QString out;
    m_running = asOwner(m_bin + "pg_ctl", {"-D", d + "/pg/data", "-l", d + "/pg/server.log", "-w", "-t", "60", "-o", options, "start"}, &out);
    if (!m_running)
        qWarning("%s", qPrintable(out));
    return m_running;
}

// Does nothing if no server is running, so it may be called at any time. The fast mode drops open
// sessions, and -w waits for the shutdown, which frees the port and data folder for the next
// start.
void tst_serverssl::stopServer()
{
    if (m_running)
        asOwner(m_bin + "pg_ctl", {"-D", m_dir.path() + "/pg/data", "-m", "fast", "-w", "stop"});
    m_running = false;
}

// The server must be down before m_dir is destroyed with the test object, since its data lies in
// that folder.
void tst_serverssl::cleanupTestCase()
{
    stopServer();
}

// Returns an empty string when the connection opened, otherwise the program's error text, or a
// text in brackets if the setup itself went wrong. The encrypted flag is written only after a
// successful open, so a caller has to give it a start value.
QString tst_serverssl::openWith(const QString &host, const QMap<QString, QString> &settings, bool *encrypted)
{
    const QString folder = m_dir.filePath(QStringLiteral("folder"));
    QDir().mkpath(folder);
    {
        // The file is cut to this one section on each call, so no setting of an earlier row
        // survives. The block closes it before IniFile works on the same path.
        QFile f(folder + QStringLiteral("/jjgz.ini"));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return QStringLiteral("(no jjgz.ini)");
        f.write("[Account]\nName=默认\n");
    }
    IniFile ini(folder + QStringLiteral("/jjgz.ini"));
    ini.writeString(QStringLiteral("Account"), QStringLiteral("File"), QStringLiteral("postgres"));
    ini.writeString(QStringLiteral("DataBase"), QStringLiteral("Engine"), QStringLiteral("postgresql"));
    ini.writeString(QStringLiteral("DataBase"), QStringLiteral("Host"), host);
    ini.writeString(QStringLiteral("DataBase"), QStringLiteral("Port"), QString::number(m_port));
    ini.writeString(QStringLiteral("DataBase"), QStringLiteral("User"), QStringLiteral("jjgz"));
    for (auto it = settings.cbegin(); it != settings.cend(); ++it)
        ini.writeString(QStringLiteral("DataBase"), it.key(), it.value());
    // usesServer is given no path; the folder is set globally first. It stays set after the
    // return, and settingsRefused relies on that when it reads the settings again.
    Globals().programFolder = folder + u'/';
    Config::DbServer server;
    if (!Config::usesServer(&server))
        return QStringLiteral("(not a server)");
    QString error;
    const QString name = QStringLiteral("ssl-probe");
    if (succeeded(ServerDb::open(name, server, QStringLiteral("postgres")), &error)) {
        // The query lives in this block because Qt wants no query or connection object left in use
        // when removeDatabase is called.
        QSqlQuery q(QSqlDatabase::database(name, false));
        // pg_stat_ssl has a row for each server process; the one with this session's own pid tells
        // whether this very connection is encrypted, as the server sees it.
        if (encrypted)
            *encrypted = q.exec(QStringLiteral("select ssl from pg_stat_ssl where pid = pg_backend_pid()")) && q.next() && q.value(0).toBool();
        q.finish();
        QSqlDatabase::database(name, false).close();
    }
    // Also done after a failed open, so the next call can use the same connection name afresh.
    QSqlDatabase::removeDatabase(name);
    return error;
}

void tst_serverssl::encryptedConnections_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("root");   // a file of the test folder, or a path that does not exist
    QTest::addColumn<QString>("said");   // empty: connected, encrypted
    QTest::newRow("verified in full") << "localhost" << "verify-full" << "server.crt" << "";
    QTest::newRow("required, root not checked") << "127.0.0.1" << "require" << "" << "";
    QTest::newRow("a root that did not sign it") << "localhost" << "verify-full" << "other.crt"
                                                 << "数据库服务器的证书无法通过核对(不是SslRootCert所签发的，或者已经过期)，连接被拒绝。";
    // The root is right here, so only the name can fail: the certificate says localhost and the
    // Host is 127.0.0.1.
    QTest::newRow("another host's name") << "127.0.0.1" << "verify-full" << "server.crt"
                                         << "数据库服务器证书上的名字与jjgz.ini中[DataBase]的Host(127.0.0.1)不符，连接被拒绝。";
    QTest::newRow("no root certificate file") << "localhost" << "verify-ca" << "nothing.crt"
                                              << "找不到用来核对数据库服务器证书的根证书文件，请检查jjgz.ini中[DataBase]的SslRootCert:";
}

void tst_serverssl::encryptedConnections()
{
    QFETCH(QString, host);
    QFETCH(QString, mode);
    QFETCH(QString, root);
    QFETCH(QString, said);
    QMap<QString, QString> settings{{QStringLiteral("SslMode"), mode}};
    // The key is left out when the row has no root, since filePath of an empty name would give the
    // folder itself.
    if (!root.isEmpty())
        settings.insert(QStringLiteral("SslRootCert"), m_dir.filePath(root));
    bool encrypted = false;
    const QString error = openWith(host, settings, &encrypted);
    if (said.isEmpty()) {
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(encrypted);
    } else {
        // Only the beginning is compared, because some messages go on with details such as the
        // path of the missing file.
        QVERIFY2(error.startsWith(said), qPrintable(error));
        QVERIFY(!error.contains(QStringLiteral("是否已经启动")));
    }
}

// A server without TLS while encryption is required: said as such.
void tst_serverssl::serverWithoutEncryption()
{
    // TLS is switched by a start option, so the server has to be restarted to lose it.
    stopServer();
    QVERIFY(startServer(false));
    const QString error = openWith(QStringLiteral("localhost"), {{QStringLiteral("SslMode"), QStringLiteral("require")}});
    QVERIFY2(error.startsWith(QStringLiteral("数据库服务器localhost不接受加密连接")), qPrintable(error));
    // Starts as true, so the false checked below must have been set by openWith after connecting.
    // With prefer, a server without TLS is still accepted, unencrypted.
    bool encrypted = true;
    QCOMPARE(openWith(QStringLiteral("localhost"), {{QStringLiteral("SslMode"), QStringLiteral("prefer")}}, &encrypted), QString());
    QVERIFY(!encrypted);
    stopServer();
    QVERIFY(startServer(true));
}

// Settings that cannot be used are refused before any connection is tried.
void tst_serverssl::settingsRefused_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("mode");      // permissions of the password file, when the key names one
    QTest::addColumn<QString>("said");  // empty: accepted
    QTest::newRow("an unknown mode") << "SslMode" << "always" << 0 << "jjgz.ini中[DataBase]的SslMode只能是";
    // 0644 lets group and others read the file, which is refused; 0600 in the next row leaves it
    // to the owner. A mode of 0 means the test writes no file.
    QTest::newRow("a password file others can read") << "PasswordFile" << "pw.txt" << 0644 << "密码文件只能由它的所有者读写(chmod 600):";
    QTest::newRow("a password file of its owner") << "PasswordFile" << "pw.txt" << 0600 << "";
    QTest::newRow("a password file that is not there") << "PasswordFile" << "none.txt" << 0 << "无法读取jjgz.ini中[DataBase]的PasswordFile";
}

void tst_serverssl::settingsRefused()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(int, mode);
    QFETCH(QString, said);
    if (mode) {
        QFile f(m_dir.filePath(value));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("s3cret\n");
        f.close();
        // Set explicitly for each row: both use pw.txt, and opening an existing file for writing
        // keeps the permissions of the row before.
        QVERIFY(::chmod(QFile::encodeName(f.fileName()).constData(), mode_t(mode)) == 0);
    }
    const QString error = openWith(QStringLiteral("localhost"), {{key, key == QLatin1String("PasswordFile") ? m_dir.filePath(value) : value}});
    if (said.isEmpty()) {
        QCOMPARE(error, QString());
        // The server trusts any password, so a successful connection does not prove the file was
        // read. The settings are therefore read again and the password compared; the file's line
        // end must not be part of it.
        Config::DbServer server;
        QVERIFY(Config::usesServer(&server));
        QCOMPARE(server.password, QStringLiteral("s3cret"));
    } else {
        QVERIFY2(error.startsWith(said), qPrintable(error));
    }
}

QTEST_GUILESS_MAIN(tst_serverssl)
#include "tst_serverssl.moc"
