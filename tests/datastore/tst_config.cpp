/*
 * Checks how the program finds its folder, reads jjgz.ini and picks the database password, and
 * what the makedb command leaves on disk. The tests steer the code through process-wide state,
 * Globals() and two environment variables, which cleanup() puts back after each one. The makedb
 * tests run the real executable as a child process and judge it by its exit code, its error output
 * and the files it wrote.
 */
#include "TestSupport.h"

#include "datastore/AppContext.h"
#include "datastore/Config.h"
#include "datastore/Engine.h"
#include "datastore/IniFile.h"
#include "datastore/ScriptedPrompt.h"

#include <QProcess>
#include <QSqlQuery>
#include <QtTest>

class tst_config : public QObject
{
    Q_OBJECT
private slots:
    // QtTest runs this after a failed test too. A failed QVERIFY returns early and skips the
    // test's own qunsetenv, so without this a password or folder would leak into the next test.
    void cleanup() { Globals() = AppContext(); qunsetenv("JJGZ_HOME"); qunsetenv("JJGZ_DB_PASSWORD"); }

    void readConfigMissingFile();
    void readConfigValues();
    void readConfigWithoutAccountSection();
    void resolvePath();
    void programFolderRule();
    void passwordSetting();
    void makedbWritesProgramFolder();
    void makedbRefusesToOverwrite();
    void makedbWithOwnPassword();
};

void tst_config::readConfigMissingFile()
{
    QTemporaryDir dir;
    ScriptedPrompt prompt;
    Globals().programFolder = dir.path() + u'/';
    QVERIFY(!Config::ReadConfig());
    QVERIFY(!Globals().configRead);
    QCOMPARE(prompt.messages(), QStringList({QStringLiteral("无法读取配置文件！")}));
    // A failed read leaves no file behind.
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("jjgz.ini"))));
}

void tst_config::readConfigValues()
{
    TestHome home;
    ScriptedPrompt prompt;
    QVERIFY(Config::ReadConfig());
    QVERIFY(Globals().configRead);
    QCOMPARE(Globals().accountName, QStringLiteral("默认"));
    // The account file stays as the ini has it, prefix and backslash included; resolvePath makes a
    // usable path of it only when asked.
    QCOMPARE(Globals().accountFile, QStringLiteral(".\\jjgz.mdb"));
    QCOMPARE(Config::resolvePath(Globals().accountFile), home.file(QStringLiteral("jjgz.mdb")));
    QCOMPARE(Config::readValue("Operator", "Dep."), QStringLiteral("0"));
    // A missing key reads as the text "None", not as an empty string, even though its section
    // exists.
    QCOMPARE(Config::readValue("Operator", "Nothing"), QStringLiteral("None"));
    QVERIFY(prompt.calls.isEmpty());
}

void tst_config::readConfigWithoutAccountSection()
{
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("jjgz.ini")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    // Only a missing file makes ReadConfig fail. Here the file lacks its [Account] section, and
    // both account fields fall back to "None".
    f.write("[LogOn]\nUserName=x\nPassWord=y\n[ClientServer]\nServerName=z\n");
    f.close();
    Globals().programFolder = dir.path() + u'/';
    QVERIFY(Config::ReadConfig());
    QCOMPARE(Globals().accountName, QStringLiteral("None"));
    QCOMPARE(Globals().accountFile, QStringLiteral("None"));
}

void tst_config::resolvePath()
{
    // The folder ends with '/', as everywhere in Globals(). Both spellings of the relative prefix
    // give the same path, and an absolute path comes back unchanged.
    Globals().programFolder = QStringLiteral("/opt/jjgz/");
    QCOMPARE(Config::resolvePath(QStringLiteral(".\\a.mdb")), QStringLiteral("/opt/jjgz/a.mdb"));
    QCOMPARE(Config::resolvePath(QStringLiteral("./a.mdb")), QStringLiteral("/opt/jjgz/a.mdb"));
    QCOMPARE(Config::resolvePath(QStringLiteral(".\\")), QStringLiteral("/opt/jjgz/"));
    QCOMPARE(Config::resolvePath(QStringLiteral("/data/b.mdb")), QStringLiteral("/data/b.mdb"));
}

void tst_config::programFolderRule()
{
    QTemporaryDir dir;
    // The variable is set without a closing slash; the located folder gains one.
    qputenv("JJGZ_HOME", dir.path().toUtf8());
    QCOMPARE(Config::locateProgramFolder(), dir.path() + u'/');
    qunsetenv("JJGZ_HOME");
    // The test program's folder holds no jjgz.ini: the user's data folder.
    QVERIFY(!QFile::exists(QCoreApplication::applicationDirPath() + QStringLiteral("/jjgz.ini")));
    QCOMPARE(Config::locateProgramFolder(), Config::userDataFolder());
    QVERIFY(Config::userDataFolder().endsWith(QStringLiteral("/jjgz/")));
}

void tst_config::passwordSetting()
{
    TestHome home;
    // The delivered setting opens the delivered files.
    QVERIFY(!Config::databasePassword().isEmpty());
    QString error;
    QVERIFY(succeeded(Engine::openFile("p", home.file("db.mdb"), Config::databasePassword()), &error));
    Engine::closeConnection("p");
    // The environment wins over jjgz.ini. The value is looked up at each call, so the changes
    // below take effect without a restart.
    qputenv("JJGZ_DB_PASSWORD", "from-environment");
    QCOMPARE(Config::databasePassword(), QStringLiteral("from-environment"));
    qunsetenv("JJGZ_DB_PASSWORD");
    IniFile(home.file("jjgz.ini")).writeString("DataBase", "Password", "changed");
    QCOMPARE(Config::databasePassword(), QStringLiteral("changed"));
    // Only the setting changed, not the file's own guard, so the file that opened above is now
    // refused.
    QVERIFY(!succeeded(Engine::openFile("p", home.file("db.mdb"), Config::databasePassword()), &error));
}

void tst_config::makedbWritesProgramFolder()
{
    QTemporaryDir dir;
    // Neither of the two folder levels exists yet, and one has a name outside ASCII.
    const QString target = dir.filePath(QStringLiteral("新目录/program"));
    QProcess p;
    p.start(QStringLiteral(JJGZCTL), {QStringLiteral("makedb"), target});
    QVERIFY(p.waitForFinished(WaitCeilingMs));
    QCOMPARE(p.exitCode(), 0);
    for (const char *f : {"jjgz.ini", "db.mdb", "jjgz.mdb"})
        QVERIFY2(QFile::exists(target + u'/' + QLatin1String(f)), f);
    IniFile ini(target + QStringLiteral("/jjgz.ini"));
    QCOMPARE(ini.readString("Account", "File", "None"), QStringLiteral(".\\jjgz.mdb"));
    QVERIFY(!ini.readString("DataBase", "Password", "").isEmpty());
    QCOMPARE(ini.readString("Operator", "Dep.", "None"), QStringLiteral("0"));
    // The files open with the delivered setting and hold their rows.
    Globals().programFolder = target + u'/';
    // The data module is handed no password, so programFolder has to point at the new folder
    // before it opens anything.
    TDataModule1 dm;
    QString error;
    QVERIFY2(succeeded(dm.openSystem(target + QStringLiteral("/db.mdb")), &error), qPrintable(error));
    QVERIFY2(succeeded(dm.openAccount(target + QStringLiteral("/jjgz.mdb")), &error), qPrintable(error));
    QSqlQuery q(QSqlDatabase::database(TDataModule1::ADOConnection1, false));
    QVERIFY(q.exec("select count(*) from czy") && q.next());
    QCOMPARE(q.value(0).toInt(), 1);
}

void tst_config::makedbRefusesToOverwrite()
{
    // This is the folder every TestHome copies from, so an overwrite here would also spoil later
    // tests.
    const QString target = deliveredTemplateFolder();
    const qint64 before = QFileInfo(target + QStringLiteral("jjgz.mdb")).size();
    QProcess p;
    p.start(QStringLiteral(JJGZCTL), {QStringLiteral("makedb"), target});
    QVERIFY(p.waitForFinished(WaitCeilingMs));
    QCOMPARE(p.exitCode(), 1);
    QVERIFY(QString::fromUtf8(p.readAllStandardError()).contains(QStringLiteral("不会覆盖")));
    QCOMPARE(QFileInfo(target + QStringLiteral("jjgz.mdb")).size(), before);
    QProcess bad;
    bad.start(QStringLiteral(JJGZCTL), {QStringLiteral("makedb")});
    QVERIFY(bad.waitForFinished(WaitCeilingMs));
    // Exit code 1 stands for a refused target, 2 for a missing argument.
    QCOMPARE(bad.exitCode(), 2);
}

void tst_config::makedbWithOwnPassword()
{
    QTemporaryDir dir;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The variable is set for the child only; the test process passes the password to openFile
    // itself.
    env.insert(QStringLiteral("JJGZ_DB_PASSWORD"), QStringLiteral("site secret"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(JJGZCTL), {QStringLiteral("makedb"), dir.path()});
    QVERIFY(p.waitForFinished(WaitCeilingMs));
    QCOMPARE(p.exitCode(), 0);
    // makedb stores the password it used, so later starts open the files without the variable.
    QCOMPARE(IniFile(dir.filePath("jjgz.ini")).readString("DataBase", "Password", ""), QStringLiteral("site secret"));
    QString error;
    QVERIFY(succeeded(Engine::openFile("s", dir.filePath("jjgz.mdb"), QStringLiteral("site secret")), &error));
    Engine::closeConnection("s");
    QVERIFY(!succeeded(Engine::openFile("s", dir.filePath("jjgz.mdb"), QStringLiteral("hpemvoqtn41")), &error));
}

QTEST_GUILESS_MAIN(tst_config)
#include "tst_config.moc"
