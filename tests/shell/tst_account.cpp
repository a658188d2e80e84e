/*
 * Runs TAccount through listing, opening, deleting, creating and repairing account sets, with a
 * new TestHome and ScriptedPrompt for every test. The outcome is read in three places: the list
 * table zt through ADOConnection2, the open account through ADOConnection1, and a set under
 * inspection through ADOConnection3, which openScratch() fills and closeScratch() releases. The
 * wording shown to the operator is compared through m_prompt. The same tests serve sets kept as
 * files and sets kept as server databases; testsOnServer() picks the branch and shipped(), made()
 * and exists() hide most of the difference.
 */
#include "TestSupport.h"

#include "datastore/AppContext.h"
#include "datastore/Delivery.h"
#include "datastore/ScriptedPrompt.h"
#include "datastore/ServerDb.h"
#include "datastore/Uglobal.h"
#include "shell/TAccount.h"

#include <QSqlQuery>
#include <QtTest>

namespace {

// Gives the first column of the first row. A statement that fails or finds no row gives the text
// "<failed>", so a string comparison shows the failure in the test's output.
QVariant one(const QString &connection, const QString &sql)
{
    // The false keeps database() from opening the connection by itself; the query relies on the
    // one already opened elsewhere.
    QSqlQuery q(QSqlDatabase::database(connection, false));
    if (!q.exec(sql) || !q.next())
        return QStringLiteral("<failed>");
    return q.value(0);
}

// The list starts with the shipped set alone, so 1 after a refused action means nothing was added,
// and 0 after Del() means the row is gone.
int ztRows() { return one(TDataModule1::ADOConnection2, QStringLiteral("select count(*) from zt")).toInt(); }

// QVERIFY2 returns from this helper and not from its caller: after a failed statement the test is
// marked as failed but its next lines still run.
void exec(const QString &connection, const QString &sql)
{
    // Held in a named variable so that it lives until the function returns and covers the exec
    // below; an unnamed temporary would be gone before the statement runs.
    const auto scope = payoutRowsScope(sql, connection);
    QSqlQuery q(QSqlDatabase::database(connection, false));
    QVERIFY2(q.exec(sql), qPrintable(sql));
}

} // namespace

// Qt calls init() before and cleanup() after every test slot, so tests share no data through the
// members and can run in any order or alone.
class tst_account : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        // The home comes first because the data module opens the databases in it. The prompt comes
        // last, so its recorded calls begin with those of the test.
        m_home = std::make_unique<TestHome>();
        m_home->openDataModule();
        m_prompt = std::make_unique<ScriptedPrompt>();
    }
    void cleanup()
    {
        // Takes things down against the order of init(): the prompt, then the scratch connection,
        // then the databases made on a server, and the home folder last, when nothing here needs
        // its files.
        m_prompt.reset();
        // A test that stopped at a failed check may have left the scratch connection on a set that
        // the loop below drops.
        if (DataModule1())
            DataModule1()->closeScratch();
        // The list has entries only after made() has run on a server, and made() fills m_server
        // first, so the server details are there when they are needed. as_const keeps the loop
        // from detaching the list.
        for (const QString &made : std::as_const(m_made))
            ServerDb::drop(m_server, made);
        m_made.clear();
        m_home.reset();
    }

    void listAndLookups();
    void openingTheSameFileTwiceAddsOneRow();
    void openRefusals();
    void deleteLeavesTheFile();
    void newKeepsAndEmpties();
    void newRefusesExistingTargetAndUnsafeNames();
    void clearingEmployeesEmptiesTheirRecords();
    void repairOfListedSet();

private:
    // The shipped set: its file, or its database on a server.
    QString shipped() const { return testsOnServer() ? DataModule1()->accountPath() : m_home->file(QStringLiteral("jjgz.mdb")); }
    // Its name in the list of sets.
    QString shippedListed() const { return testsOnServer() ? DataModule1()->accountPath() : QStringLiteral("jjgz.mdb"); }
    // The set the manager makes for a name: a file beside the shipped one, or a database on the server (dropped afterwards).
    QString made(const QString &name)
    {
        if (!testsOnServer())
            return m_home->file(name + QStringLiteral(".mdb"));
        // Fills m_server, which cleanup() uses to drop the name recorded on the next line.
        Config::usesServer(&m_server);
        // The database name is the server entry's name, an underscore and the set's name: with an
        // entry "base", "空" gives "base_空". It is recorded whether or not the database exists, so
        // a set is dropped even if the test stops early.
        m_made << m_server.name + u'_' + name;
        return m_made.last();
    }
    // Takes what shipped() and made() return: a full path for files, a database name on a server.
    bool exists(const QString &set) const
    {
        return testsOnServer() ? ServerDb::exists(m_server, set).value() : QFile::exists(set);
    }

    // Declared before the prompt, so it is destroyed after it even if cleanup() did not run.
    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<ScriptedPrompt> m_prompt;
    Config::DbServer m_server;
    // Server databases for cleanup() to drop. Stays empty when sets are files, as made() returns
    // before adding to it.
    QStringList m_made;
};

// Looks sets up both ways, file name to name and name to file name. An unknown key and an
// ambiguous one give the same empty string, and neither shows a message.
void tst_account::listAndLookups()
{
    TAccount a;
    a.GetAccountList();
    QCOMPARE(a.AccountList, QStringList({QStringLiteral("默认")}));
    QCOMPARE(a.GetAccountName(shippedListed()), QStringLiteral("默认"));
    QCOMPARE(a.GetAccountName(QStringLiteral("none.mdb")), QString());
    a.name = QStringLiteral("默认");
    QCOMPARE(a.GetAccountFileName(), shippedListed());
    // Two rows of one name or one file name: no answer.
    QSqlQuery twice(QSqlDatabase::database(TDataModule1::ADOConnection2, false));
    // The second row has another folder but the same name and file name, which shows that the
    // folder is not used to tell the two apart.
    QVERIFY(twice.prepare(QStringLiteral("insert into zt(name, filename, filepath) values ('默认', ?, '/x/')")));
    twice.addBindValue(shippedListed());
    QVERIFY(twice.exec());
    QCOMPARE(a.GetAccountFileName(), QString());
    QCOMPARE(a.GetAccountName(shippedListed()), QString());
    QVERIFY(m_prompt->calls.isEmpty());
}

// Open() recognises a set that is already listed by where it is, not by how its path is written.
// In files the count goes 1, 1, then 2 for a copy opened twice from another folder.
void tst_account::openingTheSameFileTwiceAddsOneRow()
{
    TAccount a;
    if (testsOnServer()) {
        // On a server a set is listed once by its database's name.
        QVERIFY(a.Open(shipped(), true));
        QVERIFY(a.Open(shipped(), true));
        QCOMPARE(ztRows(), 1);
        QCOMPARE(a.name, QStringLiteral("默认"));
        QCOMPARE(a.filename, shipped());
        QVERIFY(DataModule1()->accountOpen());
        // The connection name is no longer registered, so Open() has released the scratch
        // connection it may have used to look into the set.
        QVERIFY(!QSqlDatabase::contains(TDataModule1::ADOConnection3));
        QVERIFY(m_prompt->calls.isEmpty());
        return;
    }
    // The shipped set, listed with folder ".\", is the same file.
    QVERIFY(a.Open(m_home->file(QStringLiteral("jjgz.mdb")), true));
    QCOMPARE(ztRows(), 1);
    QTemporaryDir other;
    const QString copy = other.filePath(QStringLiteral("分厂.mdb"));
    // The copy has a new file name but the same contents, including the name 默认 in its account
    // table. The check of a.name below therefore shows that the name is read from the database and
    // not made from "分厂".
    QVERIFY(QFile::copy(m_home->file(QStringLiteral("jjgz.mdb")), copy));
    QVERIFY(a.Open(copy, true));
    QVERIFY(a.Open(copy, true));
    QCOMPARE(ztRows(), 2);
    QCOMPARE(a.name, QStringLiteral("默认"));
    // Row 2 is the copy's, as the list began with one row. The two columns join into a full path
    // without a separator added, so the stored folder has to keep its trailing slash.
    QCOMPARE(one(TDataModule1::ADOConnection2, "select filepath || filename from zt where rowid = 2").toString(),
             other.path() + QStringLiteral("/分厂.mdb"));
    QVERIFY(DataModule1()->accountOpen()); // the account connection is untouched
    QVERIFY(!QSqlDatabase::contains(TDataModule1::ADOConnection3));
    QVERIFY(m_prompt->calls.isEmpty());
}

// Goes through the reasons Open() can refuse a set, and checks the message for each and that no
// refused set reaches the list.
void tst_account::openRefusals()
{
    TAccount a;
    QVERIFY(!a.Open(testsOnServer() ? QStringLiteral("jjgz_missing") : m_home->file(QStringLiteral("missing.mdb")), true));
    QCOMPARE(m_prompt->messages().last(), QStringLiteral("没有找到帐套文件，无法打开！"));
    if (testsOnServer()) {
        // A set whose account table is empty.
        TAccount copy;
        copy.name = QStringLiteral("空");
        // New() is used here to get a second database on the server. It also lists that set, which
        // is why two rows are expected further down.
        QVERIFY(copy.New(shipped()));
        const QString empty = made(QStringLiteral("空"));
        QVERIFY(DataModule1()->openScratch(empty));
        exec(TDataModule1::ADOConnection3, "delete from account");
        DataModule1()->closeScratch();
        QVERIFY(!a.Open(empty, true));
        QCOMPARE(m_prompt->messages().last(), QStringLiteral("被打开帐套文件不是有效的帐套！无法打开！"));
        // The shipped set and the copy that New() listed; the refused Open() added nothing.
        QCOMPARE(ztRows(), 2);
        // One message for the missing set and one for the empty one: the successful New() was
        // silent.
        QCOMPARE(m_prompt->messages().size(), 2);
        return;
    }

    // An account database whose account table is empty.
    QTemporaryDir dir;
    const QString empty = dir.filePath(QStringLiteral("empty.mdb"));
    QVERIFY(QFile::copy(m_home->file(QStringLiteral("jjgz.mdb")), empty));
    // Empties the account table through the scratch connection and closes it again, so that Open()
    // meets a finished change and no connection of the test's own.
    QVERIFY(DataModule1()->openScratch(empty));
    exec(TDataModule1::ADOConnection3, "delete from account");
    DataModule1()->closeScratch();
    QVERIFY(!a.Open(empty, true));
    QCOMPARE(m_prompt->messages().last(), QStringLiteral("被打开帐套文件不是有效的帐套！无法打开！"));

    // Another password, and a file that is no database.
    const QString foreign = dir.filePath(QStringLiteral("foreign.mdb"));
    QString error;
    QVERIFY(succeeded(Delivery::createAccountDatabase(foreign, QStringLiteral("other site")), &error));
    QVERIFY(!a.Open(foreign, true));
    // Only the start and the end are compared. The text between them gives the reason and is left
    // out, as it may vary.
    QVERIFY(m_prompt->messages().last().startsWith(QStringLiteral("无法打开帐套文件:")));
    QVERIFY(m_prompt->messages().last().endsWith(QStringLiteral("\n请确认帐套文件是否正确！")));
    const QString junk = dir.filePath(QStringLiteral("junk.mdb"));
    QFile f(junk);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // Five thousand bytes of 'j' have no SQLite header, so this fails as a file format, whereas
    // the one before was a real database under another password.
    f.write(QByteArray(5000, 'j'));
    // Closing writes out what QFile still buffers, so Open() sees the whole file.
    f.close();
    QVERIFY(!a.Open(junk, true));
    QVERIFY(m_prompt->messages().last().startsWith(QStringLiteral("无法打开帐套文件:")));
    QCOMPARE(ztRows(), 1);
    // The four refusals: missing file, empty account table, other password, no database.
    QCOMPARE(m_prompt->messages().size(), 4);
}

// Del() finds the row by a.name and takes it off the list; the set itself stays and can be opened
// again, which brings the count from 0 back to 1.
void tst_account::deleteLeavesTheFile()
{
    TAccount a;
    a.name = QStringLiteral("默认");
    a.Del();
    QCOMPARE(ztRows(), 0);
    QVERIFY(exists(shipped()));
    QVERIFY(a.Open(shipped(), true));
    QCOMPARE(ztRows(), 1);
}

// New() copies the source and then empties tables in the copy according to the Keep flags. One row
// is put into each of a dozen tables first, so a count of 1 or 0 in the copy tells kept from
// emptied.
void tst_account::newKeepsAndEmpties()
{
    const QString acc = TDataModule1::ADOConnection1;
    // The order matters where one row names another: workshop 01 comes before employee 001, and
    // product P1 before its row in pmgx.
    for (const char *s : {"insert into chejian(dm, mc) values ('01', '一车间')",
                          "insert into pinming(dm, mc) values ('P1', '衬衫')",
                          "insert into pmgx(pmdm, gxdm, gxmc, dj) values ('P1', 'G1', '裁剪', 3500)",
                          "insert into workproc(id, name) values ('G1', '裁剪')",
                          "insert into zgqk(bh, xm, cjdm) values ('001', '张三', '01')",
                          "insert into plan(id) values ('JH1')",
                          "insert into workplan(id, pmdm, amount) values ('JH1', 'P1', 10)",
                          "insert into jsgzl(zgxh, gzsj, xsgz) values (1, 8, 10000)",
                          "insert into cqb(zgbh, lx, ts) values ('001', '请假', 1)",
                          "insert into sfgzb(bh, pc) values ('001', '202401')",
                          "insert into old_jjgzl(xh, zgxh) values (5, 1)",
                          "insert into lywp(mc) values ('x')"})
        exec(acc, QString::fromUtf8(s));
    TAccount a;
    a.name = QStringLiteral("二〇二五");
    a.memo = QStringLiteral("新的一年");
    a.path = QStringLiteral(".\\");
    a.KeepJsgz = true;  // keep time work, drop attendance (the default)
    QVERIFY(a.New(shipped()));
    const QString target = made(QStringLiteral("二〇二五"));
    QVERIFY(exists(target));
    // On a server the set is the database of that name, with no folder.
    QCOMPARE(one(TDataModule1::ADOConnection2, "select filename || '|' || coalesce(filepath, '') || '|' || memo from zt where name = '二〇二五'")
                 .toString(),
             testsOnServer() ? target + QStringLiteral("||新的一年") : QStringLiteral("二〇二五.mdb|.\\|新的一年"));
    QVERIFY(DataModule1()->openScratch(target));
    const QString s = TDataModule1::ADOConnection3;
    // Name and memo are written into the new set's own account table as well as into the list.
    QCOMPARE(one(s, "select name || memo from account").toString(), QStringLiteral("二〇二五新的一年"));
    QCOMPARE(one(s, "select count(*) from zgqk").toInt(), 1);
    QCOMPARE(one(s, "select count(*) from chejian").toInt(), 1);
    QCOMPARE(one(s, "select count(*) from pmgx").toInt(), 1);
    // Kept because KeepJsgz was set above; cqb below is emptied although it came from the same
    // source.
    QCOMPARE(one(s, "select count(*) from jsgzl").toInt(), 1);
    QCOMPARE(one(s, "select count(*) from workplan").toInt(), 0);
    QCOMPARE(one(s, "select count(*) from cqb").toInt(), 0);
    for (const char *t : {"sfgzb", "old_jjgzl", "lywp"})
        QCOMPARE(one(s, QStringLiteral("select count(*) from %1").arg(QLatin1String(t))).toInt(), 0);
    DataModule1()->closeScratch();
    // The source is untouched.
    QCOMPARE(one(acc, "select count(*) from cqb").toInt(), 1);
    // Both tables were emptied in the copy, so a row still here shows that the clearing never ran
    // on the source.
    QCOMPARE(one(acc, "select count(*) from sfgzb").toInt(), 1);
    QVERIFY(m_prompt->calls.isEmpty());
}

// New() must not write over a set or outside the folder. The shipped file's bytes are taken before
// the attempts and compared after them, and the list has to stay at one row.
void tst_account::newRefusesExistingTargetAndUnsafeNames()
{
    TAccount a;
    a.name = QStringLiteral("jjgz");
    a.path = QStringLiteral(".\\");
    // The QFile ends with the lambda, so no handle on the shipped file is open while New() is
    // tried.
    const QByteArray before = [&] { QFile f(m_home->file("jjgz.mdb")); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    if (testsOnServer()) {
        // The shipped set's database is the system database's name and "_jjgz".
        a.name = QStringLiteral("jjgz");
        QVERIFY(exists(made(a.name)));
        // made() has just recorded the shipped set's own database. Without this line cleanup()
        // would drop it.
        m_made.clear();
    }
    QVERIFY(!a.New(shipped()));
    QCOMPARE(m_prompt->messages().last(), QStringLiteral("要新建的帐套文件已经存在，无法新建！"));
    QCOMPARE(ztRows(), 1);
    // In turn: a name that climbs out of the folder, one that points into a subfolder, an empty
    // one, and one that would make a hidden file.
    for (const QString &bad : {QStringLiteral("../outside"), QStringLiteral("a/b"), QStringLiteral(""), QStringLiteral(".hidden")}) {
        a.name = bad;
        QVERIFY(!a.New(shipped()));
    }
    QVERIFY(!QFile::exists(m_home->folder() + QStringLiteral("../outside.mdb")));
    QCOMPARE(ztRows(), 1);
    QFile f(m_home->file("jjgz.mdb"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), before);
    // A missing source makes nothing (a file says nothing; a server says it could not copy).
    a.name = QStringLiteral("新帐套");
    // Taken before the call, because with files the refusal is silent and shows only as an
    // unchanged number of prompts.
    const int shown = int(m_prompt->calls.size());
    QVERIFY(!a.New(testsOnServer() ? QStringLiteral("jjgz_gone") : m_home->file(QStringLiteral("gone.mdb"))));
    QVERIFY(!exists(made(a.name)));
    QCOMPARE(ztRows(), 1);
    if (testsOnServer())
        QVERIFY(m_prompt->messages().last().startsWith(QStringLiteral("无法复制帐套:")));
    else
        QCOMPARE(int(m_prompt->calls.size()), shown);
}

// Dropping the employees wins over the other Keep flags: records that name an employee are emptied
// even when their own flag says keep, while the product table, which names none, keeps its row.
void tst_account::clearingEmployeesEmptiesTheirRecords()
{
    exec(TDataModule1::ADOConnection1, "insert into pinming(dm, mc) values ('P1', '衬衫')");
    exec(TDataModule1::ADOConnection1, "insert into zgqk(bh, xm) values ('001', '张三')");
    exec(TDataModule1::ADOConnection1, "insert into jjgzl(zgxh, pmdm, sl, dj) values (1, 'P1', 3, 100)");
    exec(TDataModule1::ADOConnection1, "insert into kkjb(zgxh, je) values (1, -100)");
    TAccount a;
    a.name = QStringLiteral("无职工");
    a.path = QStringLiteral(".\\");
    a.KeepZg = false;
    // These three ask to keep what KeepZg = false takes away, so the zero counts below come from
    // the missing employees and not from the flags.
    a.KeepJJgz = true;
    a.KeepGzjh = true;
    a.KeepKkjb = true;
    QVERIFY(a.New(shipped()));
    QVERIFY(DataModule1()->openScratch(made(QStringLiteral("无职工"))));
    QCOMPARE(one(TDataModule1::ADOConnection3, "select count(*) from zgqk").toInt(), 0);
    QCOMPARE(one(TDataModule1::ADOConnection3, "select count(*) from jjgzl").toInt(), 0);
    QCOMPARE(one(TDataModule1::ADOConnection3, "select count(*) from kkjb").toInt(), 0);
    QCOMPARE(one(TDataModule1::ADOConnection3, "select count(*) from pinming").toInt(), 1);
}

// The value Repair() returns says whether the program has to end, not whether the repair worked: a
// repaired file gives true, a missing file false, and a repaired server set also false because
// work can go on.
void tst_account::repairOfListedSet()
{
    if (testsOnServer()) {
        // On a server the set is compacted where it is and the program goes on.
        QVERIFY(!TAccount::Repair(QString(), shipped()));
        QVERIFY(m_prompt->messages().last().startsWith(QStringLiteral("帐套数据库已经整理完毕。")));
        QVERIFY(DataModule1()->accountOpen());
        // Whatever busy display the repair began has been ended again.
        QCOMPARE(m_prompt->busyDepth, 0);
        return;
    }
    QVERIFY(!TAccount::Repair(QStringLiteral(".\\"), QStringLiteral("gone.mdb")));
    QCOMPARE(m_prompt->messages().last(), QStringLiteral("没有发现帐套文件!"));
    QVERIFY(DataModule1()->accountOpen());
    QVERIFY(TAccount::Repair(QStringLiteral(".\\"), QStringLiteral("jjgz.mdb")));
    QCOMPARE(m_prompt->messages().last(), QStringLiteral("操作成功,系统将退出，请重新进入！"));
    // The file as it was before the repair is kept beside the set under this name, while the
    // working copy checked on the next line is gone.
    QVERIFY(QFile::exists(m_home->file(QStringLiteral("jjgz修复前备份.mdb"))));
    QVERIFY(!QFile::exists(m_home->file(QStringLiteral("temp98532.mdb"))));
    // Repairing a file leaves the account closed, so the test has to open it again itself.
    QVERIFY(!DataModule1()->accountOpen());
    QVERIFY(DataModule1()->openAccount(m_home->file(QStringLiteral("jjgz.mdb"))));
    QCOMPARE(m_prompt->busyDepth, 0);

    // A file doctored with another tool is refused at opening; the repair
    // reinstalls its guard as delivered and it opens again.
    DataModule1()->closeAll();
    {
        // A plain SQLite connection under its own name, which goes round the data module just as
        // another tool would.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("outside"));
        db.setDatabaseName(m_home->file(QStringLiteral("jjgz.mdb")));
        QVERIFY(db.open());
        QSqlQuery q(db);
        // Two changes of different kinds: a trigger too many here, and on the next line one of the
        // delivered ones taken away.
        QVERIFY(q.exec(QStringLiteral("create trigger double_pay after insert on sfgzb begin update sfgzb set jjgz = jjgz * 2 where rowid = new.rowid; end")));
        QVERIFY(q.exec(QStringLiteral("drop trigger jjgzl_paid_update")));
        db.close();
    }
    // Stands after the block because db and q must be gone first; Qt warns that a connection is
    // still in use if it is removed while such objects exist.
    QSqlDatabase::removeDatabase(QStringLiteral("outside"));
    QString error;
    QVERIFY(!succeeded(DataModule1()->openAccount(m_home->file(QStringLiteral("jjgz.mdb"))), &error));
    // The error has to name the extra trigger and also tell the operator where to repair the set.
    QVERIFY2(error.contains(QStringLiteral("多出触发器 double_pay")) && error.contains(QStringLiteral("在帐套管理中“修复”这个帐套")), qPrintable(error));
    QVERIFY(TAccount::Repair(QStringLiteral(".\\"), QStringLiteral("jjgz.mdb")));
    // The first sentence is new compared with the earlier repair, where the triggers were as
    // delivered and nothing had to be reinstalled.
    QCOMPARE(m_prompt->messages().last(), QStringLiteral("保护规则已经重新安装。操作成功,系统将退出，请重新进入！"));
    QVERIFY2(succeeded(DataModule1()->openAccount(m_home->file(QStringLiteral("jjgz.mdb"))), &error), qPrintable(error));
    // Both changes are undone: the added trigger is gone and the dropped one is back exactly once.
    QCOMPARE(one(TDataModule1::ADOConnection1, "select count(*) from sqlite_master where name = 'double_pay'").toInt(), 0);
    QCOMPARE(one(TDataModule1::ADOConnection1, "select count(*) from sqlite_master where name = 'jjgzl_paid_update'").toInt(), 1);
}

// No widgets are used, so the application runs without a GUI. The moc include is needed because
// the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(tst_account)
#include "tst_account.moc"
