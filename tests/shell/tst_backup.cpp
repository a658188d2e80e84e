/*
 * Covers saving a backup, restoring one, the backup settings and the archiving of old wage
 * records. Most restore tests take a changed copy of the account from makeBackup(), pass it to
 * Backup::Restore() and then read the resulting files with fromFile(), while digest() shows which
 * files were left byte for byte as they were. Answers for the dialogs are queued in m_prompt
 * before each call. The single workshop row 一车间 that init() adds serves as a marker for which data
 * a file holds.
 */
#include "TestSupport.h"

#include "datastore/AppContext.h"
#include "datastore/Config.h"
#include "datastore/DataModule1.h"
#include "datastore/Engine.h"
#include "datastore/ScriptedPrompt.h"
#include "datastore/Uglobal.h"
#include "shell/Backup.h"
#include "shell/forms/TFormBackupSetup.h"
#include "shell/forms/TFormRestore.h"
#include "shell/forms/TFormScsxgzl.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QCryptographicHash>
#include <QDir>
#include <QtTest>

namespace {
// A failed statement or an empty result gives the text "<failed>", which then appears in the
// failing comparison. The connection must already be open, as false stops database() from opening
// it.
QVariant oneOn(const QString &connection, const QString &sql)
{
    QSqlQuery q(QSqlDatabase::database(connection, false));
    return q.exec(sql) && q.next() ? q.value(0) : QVariant(QStringLiteral("<failed>"));
}
QVariant one(const QString &sql) { return oneOn(TDataModule1::ADOConnection1, sql); }
void exec(const QString &sql)
{
    // A failure leaves this helper but not the calling test, which is marked as failed and goes
    // on.
    QSqlQuery q(QSqlDatabase::database(TDataModule1::ADOConnection1, false));
    QVERIFY2(q.exec(sql), qPrintable(sql));
}
// A value read from a database file on its own connection.
QByteArray digest(const QString &file)
{
    // A hash is enough to show that a file has not changed by a single byte. A file that cannot be
    // opened gives an empty array.
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256) : QByteArray();
}
// Opens the file under a connection name of its own and closes it before returning, so the look
// inside neither disturbs the account connection nor keeps the file in use for the next step.
QVariant fromFile(const QString &file, const QString &sql)
{
    QString error;
    // The reason for a failed opening is returned as the value, so it shows up in the comparison
    // that fails.
    if (!succeeded(Engine::openFile(QStringLiteral("peek"), file, Config::databasePassword()), &error))
        return QStringLiteral("<cannot open: %1>").arg(error);
    // The value is fetched before the connection is closed, and the query inside oneOn() has ended
    // by then.
    const QVariant v = oneOn(QStringLiteral("peek"), sql);
    Engine::closeConnection(QStringLiteral("peek"));
    return v;
}
} // namespace

// Every test, and every row of a test with data, starts from a new home folder, so files left by
// one run cannot be met by another.
class tst_backup : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        m_home = std::make_unique<TestHome>();
        m_home->openDataModule();
        m_prompt = std::make_unique<ScriptedPrompt>();
        // Read from the account itself, because a restore compares this name with the name stored
        // inside the backup.
        Globals().accountName = one(QStringLiteral("select name from account")).toString();
        Globals().accountFile = m_home->file(QStringLiteral("jjgz.mdb"));
        // The marker row: its text or the number of rows later shows whether a file holds the
        // original or the changed data.
        exec(QStringLiteral("insert into chejian(dm, mc) values ('01', '一车间')"));
    }
    void cleanup()
    {
        m_prompt.reset();
        m_home.reset();
    }

    void proposedName();
    void backup();
    void settings();
    void restoreChecks();
    void restoreCurrentFormat();
    void restoreOlderFormat();
    void doctoredBackupIsNotRestored_data();
    void doctoredBackupIsNotRestored();
    void journalOfBackups_data();
    void journalOfBackups();
    void backupNeverDestroys();
    void damagedBackupIsRefused();
    void archive();
    void archiveIsAllOrNothing();

private:
    // Supplies the rows for the archive tests. Of the six wage records four are to be moved,
    // numbers 7, 3, 4 and 5, and two stay, 8 and 9; both the paid mark and the entry date have to
    // agree before one goes.
    void addRecords()
    {
        // Comes first, as every record below names this employee through zgxh 1.
        exec(QStringLiteral("insert into zgqk(xh, bh, xm) values (1, '001', '张三')"));
        // Paid and entered in an earlier year: archived.
        exec(QStringLiteral("insert into jjgzl(xh, zgxh, sl, dj, yxbz, lrrq, gzrq) values (7, 1, 1, 10000, false, '2020-05-01 08:00:00', '2020-05-01 00:00:00')"));
        // Unpaid, however old: stays.
        exec(QStringLiteral("insert into jjgzl(xh, zgxh, sl, dj, yxbz, lrrq) values (8, 1, 1, 10000, true, '2019-05-01 08:00:00')"));
        // Paid, worked in an earlier year but entered this year: stays.
        exec(QStringLiteral("insert into jjgzl(xh, zgxh, sl, dj, yxbz, gzrq) values (9, 1, 1, 10000, false, '2020-12-31 00:00:00')"));
        exec(QStringLiteral("insert into jsgzl(xh, zgxh, gzsj, xsgz, yxbz, lrrq) values (3, 1, 8, 10000, false, '2021-01-01 00:00:00')"));
        // The last second of a year, so the limit between the years is tested right at its edge.
        exec(QStringLiteral("insert into kkjb(xh, zgxh, je, yxbz, lrrq) values (4, 1, -50000, false, '2022-12-31 23:59:59')"));
        exec(QStringLiteral("insert into kkjb(xh, zgxh, je, yxbz, lrrq) values (5, 1, -50000, false, '2022-06-30 00:00:00')"));
    }

    // A backup of the open account database with its own changes.
    QString makeBackup(const QString &name, const QStringList &changes)
    {
        const QString file = m_home->file(name);
        // Returns an empty name if the copy or the opening fails; callers can test for that before
        // they go on.
        if (!CopyFileTo(m_home->file(QStringLiteral("jjgz.mdb")), file))
            return QString();
        QString error;
        if (!succeeded(Engine::openFile(QStringLiteral("make"), file, Config::databasePassword()), &error))
            return QString();
        {
            // The block ends the query before the connection is closed below, as an open query
            // would still be using it.
            QSqlQuery q(QSqlDatabase::database(QStringLiteral("make"), false));
            // The changes run in the order given, so a later one can build on an earlier one. One
            // that fails gives a warning and the rest still run.
            for (const QString &sql : changes)
                if (!q.exec(sql))
                    qWarning("%s", qPrintable(sql));
        }
        Engine::closeConnection(QStringLiteral("make"));
        return file;
    }

    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<ScriptedPrompt> m_prompt;
};

// Month and day are padded to two digits: 5 March 2024 becomes 20240305.
void tst_backup::proposedName()
{
    QCOMPARE(Backup::proposedName(QStringLiteral("一厂"), QDate(2024, 3, 5)), QStringLiteral("一厂的备份20240305.mdb"));
}

// Runs the backup screen four times: cancelled, aimed at the account file itself, aimed at an
// existing file with No, and the same with Yes. The prompts come in a fixed order, which the
// indexes rely on: 0 the notice, 1 the save dialog, 2 the question about overwriting.
void tst_backup::backup()
{
    const QString account = m_home->file(QStringLiteral("jjgz.mdb"));
    // Cancelled: only the first notice.
    Backup::BackupAccount();
    QCOMPARE(m_prompt->messages(), QStringList{QStringLiteral("备份数据需要单用户操作，请确认其它用户已经退出！")});
    // No file answer was queued, which the save dialog takes as cancelled. value() gives an empty
    // entry if the call is missing, so the test fails with a comparison and not with an index out
    // of range.
    QCOMPARE(m_prompt->calls.value(1).kind, QStringLiteral("save"));
    // The dialog proposes account set name + "的备份" + today.
    QVERIFY2(m_prompt->calls.value(1).text.contains(Backup::proposedName(Globals().accountName, QDate::currentDate())),
             qPrintable(m_prompt->calls.value(1).text));

    // The account file itself, spelled another way, is refused and stays whole.
    m_prompt->clear();
    // Names the open account through "./", so comparing the two paths as plain text would not find
    // them equal.
    m_prompt->fileAnswers << m_home->folder() + QStringLiteral("./jjgz.mdb");
    Backup::BackupAccount();
    QCOMPARE(m_prompt->messages().last(), QStringLiteral("备份文件不能和源文件相同,无法备份"));
    QVERIFY(DataModule1()->accountOpen());
    QCOMPARE(one(QStringLiteral("select mc from chejian")).toString(), QStringLiteral("一车间"));
    // The busy display has been ended on the refused path too.
    QCOMPARE(m_prompt->busyDepth, 0);

    // An existing file is kept unless the operator agrees.
    const QString target = m_home->file(QStringLiteral("备份.mdb"));
    {
        // The file is closed at the end of the block, before the backup looks at it.
        QFile f(target);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("keep");
    }
    m_prompt->clear();
    m_prompt->fileAnswers << target;
    m_prompt->yesNoAnswers << false;
    Backup::BackupAccount();
    QCOMPARE(m_prompt->calls.value(2).text, QStringLiteral("文件已经存在,覆盖吗?"));
    QCOMPARE(m_prompt->calls.value(2).title, QStringLiteral("询问"));
    QCOMPARE(m_prompt->messages().last(), QStringLiteral("请更换保存位置或删除后，再操作"));
    {
        QFile f(target);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // After No the four bytes must still be there, so the target was not even emptied.
        QCOMPARE(f.readAll(), QByteArray("keep"));
    }

    // Overwritten on Yes: a compacted copy under the same password, and the account is open again.
    m_prompt->clear();
    m_prompt->fileAnswers << target;
    m_prompt->yesNoAnswers << true;
    Backup::BackupAccount();
    QCOMPARE(m_prompt->messages().last(), QStringLiteral("备份成功"));
    // fromFile() opens the target with the configured password, so reading the marker also proves
    // that the copy is under the same one.
    QCOMPARE(fromFile(target, QStringLiteral("select mc from chejian")).toString(), QStringLiteral("一车间"));
    QVERIFY(DataModule1()->accountOpen());
    // Writes through the reopened connection and then counts in the account file: 2 rows there
    // show that the program is working on its own file again and not on the backup.
    exec(QStringLiteral("insert into chejian(dm, mc) values ('02', '二车间')"));
    QCOMPARE(fromFile(account, QStringLiteral("select count(*) from chejian")).toInt(), 2);
}

// The settings live in one row of the backup table. The window shows the first row it finds, and
// saving replaces whatever was there by a single row.
void tst_backup::settings()
{
    // Two rows with different values, so that the shown "/a" and the unchecked box tell which one
    // was read.
    exec(QStringLiteral("insert into backup(backuppath, auto) values ('/a', 0)"));
    exec(QStringLiteral("insert into backup(backuppath, auto) values ('/b', 1)"));
    TFormBackupSetup w;
    QCOMPARE(w.path->text(), QStringLiteral("/a"));
    QVERIFY(!w.automatic->isChecked());
    // The browse button keeps only the chosen file's folder.
    m_prompt->fileAnswers << m_home->folder() + QStringLiteral("x.mdb");
    w.BtnBrowseClick();
    QCOMPARE(m_prompt->calls.last().title, QStringLiteral("请选择保存位置"));
    // The field holds the folder without its last slash, while folder() ends in one, so the slash
    // is added for the comparison.
    QCOMPARE(w.path->text() + u'/', m_home->folder());
    w.BtnSaveClick();
    QCOMPARE(w.panelText, QStringLiteral("【手工备份】"));
    QCOMPARE(one(QStringLiteral("select count(*) from backup")).toInt(), 1);
    // The path and 0 for the unchecked box, in one value; the next window saves 1.
    QCOMPARE(one(QStringLiteral("select backuppath || '|' || auto from backup")).toString(), w.path->text() + QStringLiteral("|0"));

    TFormBackupSetup again;
    again.automatic->setChecked(true);
    again.BtnSaveClick();
    QCOMPARE(again.panelText, QStringLiteral("【自动备份】"));
    // The count for auto = 1 and the count of all rows are both 1, so the manual setting has been
    // replaced and not added to.
    QCOMPARE(one(QStringLiteral("select count(*) from backup where auto = 1")).toInt(), 1);
    QCOMPARE(one(QStringLiteral("select count(*) from backup")).toInt(), 1);

    // With no row the box starts checked.
    exec(QStringLiteral("delete from backup"));
    TFormBackupSetup fresh;
    QVERIFY(fresh.automatic->isChecked());
    QVERIFY(fresh.path->text().isEmpty());
}

// Separates mistakes the operator can correct, which leave endProgram false, from a bad or foreign
// backup, which sets it. None of them may touch the current data.
void tst_backup::restoreChecks()
{
    TFormRestore w;
    QVERIFY(!w.start->isEnabled());
    w.agree->setChecked(true);
    QVERIFY(w.start->isEnabled());
    w.agree->setChecked(false);
    QVERIFY(!w.start->isEnabled());

    // The slot is called directly, so it runs although the button is disabled at this point.
    w.BtnStartClick();
    QCOMPARE(m_prompt->messages().last(), QStringLiteral("请选择备份文件"));
    w.file->setText(m_home->file(QStringLiteral("nothing.mdb")));
    w.BtnStartClick();
    QCOMPARE(m_prompt->messages().last(), QStringLiteral("用于恢复的备份文件不存在,请重新选择!"));
    QVERIFY(!w.endProgram);

    // A file that is no database ends the program and changes nothing.
    const QString broken = m_home->file(QStringLiteral("broken.mdb"));
    {
        QFile f(broken);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Readable as a file but with no SQLite header, so the account name cannot be fetched from
        // it.
        f.write(QByteArray(4096, 'x'));
    }
    w.file->setText(broken);
    w.BtnStartClick();
    QCOMPARE(m_prompt->messages().last(), QStringLiteral("取得备份文件帐套名称出错，请确认备份文件是否已经损坏!,系统将退出！"));
    QVERIFY(w.endProgram);

    // A backup of another account set.
    const QString other = makeBackup(QStringLiteral("other.mdb"), {QStringLiteral("update account set name = '二厂'"),
                                                                   QStringLiteral("delete from chejian")});
    QVERIFY(!other.isEmpty());
    // A second window is needed because endProgram is already true in the first one.
    TFormRestore w2;
    w2.file->setText(other);
    w2.BtnStartClick();
    QCOMPARE(m_prompt->messages().last(), QStringLiteral("要恢复的帐套名称：二厂不同于当前帐套名称:") + Globals().accountName
                                              + QStringLiteral("，不能恢复，请新建同名帐套再恢复或者用打开其他帐套的方法打开备份帐套！系统将退出！"));
    QVERIFY(w2.endProgram);
    QCOMPARE(one(QStringLiteral("select count(*) from chejian")).toInt(), 1);
    // A restore would have written to a file with the account's name; that it does not exist shows
    // the refusal came first.
    QVERIFY(!QFile::exists(m_home->file(Globals().accountName + QStringLiteral(".mdb"))));
}

// Restores three times in a row and follows two files: the target named after the account set, and
// old_ plus that name for what was replaced. Target and old hold 第一份 and nothing, then 第二份 and
// 第一份, and after restoring the old file itself 第一份 and 第二份.
void tst_backup::restoreCurrentFormat()
{
    const QString name = Globals().accountName;
    const QString target = m_home->file(name + QStringLiteral(".mdb"));
    const QString old = m_home->file(QStringLiteral("old_") + name + QStringLiteral(".mdb"));
    // Both are made before any restore, from the same account, and differ in the marker text
    // alone.
    const QString first = makeBackup(QStringLiteral("b1.mdb"), {QStringLiteral("update chejian set mc = '第一份'")});
    const QString second = makeBackup(QStringLiteral("b2.mdb"), {QStringLiteral("update chejian set mc = '第二份'")});

    // Declined: nothing changes and the screen stays.
    m_prompt->yesNoAnswers << false;
    QCOMPARE(Backup::Restore(first), Backup::RestoreOutcome::Stay);
    QCOMPARE(m_prompt->messages().last(), QStringLiteral("没有进行数据恢复!"));
    QVERIFY(!QFile::exists(target));

    m_prompt->yesNoAnswers << true;
    QCOMPARE(Backup::Restore(first), Backup::RestoreOutcome::EndProgram);
    // The question is the last call but one, followed by the closing message.
    QCOMPARE(m_prompt->calls.value(m_prompt->calls.size() - 2).text,
             QStringLiteral("数据恢复将覆盖掉当前数据库中的数据，请慎重考虑是否恢复，真的恢复吗?"));
    QCOMPARE(m_prompt->messages().last(), QStringLiteral("数据恢复完毕!，系统将退出！退出后请重新进入本软件"));
    QCOMPARE(fromFile(target, QStringLiteral("select mc from chejian")).toString(), QStringLiteral("第一份"));
    // Nothing had the target's name before the first restore, so there was nothing to keep.
    QVERIFY(!QFile::exists(old));
    // Named relative to the program folder: a copied program folder uses its own file.
    QCOMPARE(Config::readValue(QStringLiteral("Account"), QStringLiteral("File")), QStringLiteral(".\\") + name + QStringLiteral(".mdb"));
    QCOMPARE(Config::resolvePath(Globals().accountFile), target);

    // The second restore keeps the file it replaces as old_<name>.mdb.
    m_prompt->yesNoAnswers << true;
    QCOMPARE(Backup::Restore(second), Backup::RestoreOutcome::EndProgram);
    QCOMPARE(fromFile(target, QStringLiteral("select mc from chejian")).toString(), QStringLiteral("第二份"));
    QCOMPARE(fromFile(old, QStringLiteral("select mc from chejian")).toString(), QStringLiteral("第一份"));
    // The file the account set used before is left as it was.
    QCOMPARE(fromFile(m_home->file(QStringLiteral("jjgz.mdb")), QStringLiteral("select mc from chejian")).toString(),
             QStringLiteral("一车间"));

    // The safety copy itself restored: its data come back, and the data it
    // replaces become the new safety copy; nothing is lost.
    m_prompt->yesNoAnswers << true;
    bool restored = false;
    // Here the source is the very file that the kept copy will be written to, so its data must be
    // secured before old is replaced; otherwise the restore would overwrite what it reads.
    QCOMPARE(Backup::Restore(old, {}, &restored), Backup::RestoreOutcome::EndProgram);
    QVERIFY(restored);
    QCOMPARE(m_prompt->messages().last(), QStringLiteral("数据恢复完毕!，系统将退出！退出后请重新进入本软件"));
    QCOMPARE(fromFile(target, QStringLiteral("select mc from chejian")).toString(), QStringLiteral("第一份"));
    QCOMPARE(fromFile(old, QStringLiteral("select mc from chejian")).toString(), QStringLiteral("第二份"));
    // No staging file is left behind.
    QCOMPARE(QDir(m_home->folder()).entryList({QStringLiteral("*.tmp")}, QDir::Files | QDir::Hidden), QStringList());
}

// Guards two promises of backupTo(): it never writes onto an open database, and if it fails the
// earlier file at the target is left whole.
void tst_backup::backupNeverDestroys()
{
    const QByteArray systemBefore = digest(m_home->file(QStringLiteral("db.mdb")));
    const QByteArray accountBefore = digest(m_home->file(QStringLiteral("jjgz.mdb")));
    // Every open database, however spelled, is refused.
    for (const QString &target : {m_home->file(QStringLiteral("db.mdb")), m_home->folder() + QStringLiteral("./db.mdb"),
                                  m_home->folder() + QStringLiteral("sub/../jjgz.mdb")}) {
        // The folder has to exist for the path through "sub/.." to lead anywhere on systems that
        // look it up step by step.
        QDir().mkpath(m_home->file(QStringLiteral("sub")));
        // The true permits overwriting, and the target is refused all the same.
        QCOMPARE(Backup::backupTo(target, true), Backup::BackupResult::SameAsOpenFile);
    }
    QCOMPARE(digest(m_home->file(QStringLiteral("db.mdb"))), systemBefore);
    QVERIFY(DataModule1()->accountOpen());
    // Through the screen too, after both questions.
    m_prompt->fileAnswers << m_home->file(QStringLiteral("db.mdb"));
    m_prompt->yesNoAnswers << true << true;
    Backup::BackupAccount();
    QCOMPARE(m_prompt->messages().last(), QStringLiteral("备份文件不能和源文件相同,无法备份"));
    QCOMPARE(digest(m_home->file(QStringLiteral("db.mdb"))), systemBefore);
    QCOMPARE(digest(m_home->file(QStringLiteral("jjgz.mdb"))), accountBefore);

    // A backup that fails (here the source cannot be opened) leaves the
    // earlier file at the target as it was.
    const QString target = m_home->file(QStringLiteral("昨天.mdb"));
    // The target is new, so it succeeds without permission to overwrite; the same call two lines
    // on finds the file and returns Exists.
    QCOMPARE(Backup::backupTo(target, false), Backup::BackupResult::Done);
    const QByteArray yesterday = digest(target);
    QCOMPARE(Backup::backupTo(target, false), Backup::BackupResult::Exists);
    qputenv("JJGZ_DB_PASSWORD", "不对的密码");
    // Permission is given this time, so what keeps yesterday's file whole is the failure itself
    // and not the question of overwriting.
    QCOMPARE(Backup::backupTo(target, true), Backup::BackupResult::Failed);
    // Taken back before the account is opened again below, which needs the right password.
    qunsetenv("JJGZ_DB_PASSWORD");
    QCOMPARE(digest(target), yesterday);
    // The unfinished copy must have been removed as well.
    QCOMPARE(QDir(m_home->folder()).entryList({QStringLiteral("*.tmp")}, QDir::Files | QDir::Hidden), QStringList());
    DataModule1()->openAccount(m_home->file(QStringLiteral("jjgz.mdb")));
    QVERIFY(DataModule1()->accountOpen());
}

// A backup damaged inside (its header and account name still readable) is
// refused before anything is replaced.
void tst_backup::damagedBackupIsRefused()
{
    // The filler table and its index exist to be damaged. Three thousand rows spread the index
    // over several pages, so its root lies apart from the pages that hold the account name.
    const QString damaged = makeBackup(
        QStringLiteral("damaged.mdb"),
        {QStringLiteral("create table filler(a text)"), QStringLiteral("create index ix_filler on filler(a)"),
         QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < 3000) "
                        "insert into filler select printf('%08d-填充的内容', i) from n")});
    QVERIFY(!damaged.isEmpty());
    const int page = fromFile(damaged, QStringLiteral("pragma page_size")).toInt();
    const int root = fromFile(damaged, QStringLiteral("select rootpage from sqlite_master where name = 'ix_filler'")).toInt();
    // Page 1 carries the file header and the schema, so damage there would make the whole file
    // unreadable, which is not the case wanted here.
    QVERIFY(page > 0 && root > 1);
    {
        QFile f(damaged);
        QVERIFY(f.open(QIODevice::ReadWrite));
        // SQLite counts pages from 1, so page n begins at (n - 1) * size. With a page size of 4096
        // and root 10 that is 36864, and the 64 bytes written start at 36880, past the page's own
        // header.
        QVERIFY(f.seek(qint64(root - 1) * page + 16));
        f.write(QByteArray(64, '\x07'));
    }
    // The damage does not show when the name is read, so Restore() has to look further into the
    // file than this to refuse it.
    QCOMPARE(fromFile(damaged, QStringLiteral("select name from account")).toString(), Globals().accountName);
    const QString target = m_home->file(Globals().accountName + QStringLiteral(".mdb"));
    const QByteArray accountBefore = digest(m_home->file(QStringLiteral("jjgz.mdb")));
    m_prompt->yesNoAnswers << true;
    // Starts as true so that the false checked below must have been set by Restore().
    bool restored = true;
    // EndProgram is returned for this refusal as well as for a finished restore; the restored flag
    // is what tells them apart.
    QCOMPARE(Backup::Restore(damaged, {}, &restored), Backup::RestoreOutcome::EndProgram);
    QVERIFY(!restored);
    QCOMPARE(m_prompt->messages().last(), QStringLiteral("取得备份文件帐套名称出错，请确认备份文件是否已经损坏!,系统将退出！"));
    // The second half covers an account set whose name makes target the same file as the shipped
    // one, which of course exists.
    QVERIFY(!QFile::exists(target) || target == m_home->file(QStringLiteral("jjgz.mdb")));
    QCOMPARE(digest(m_home->file(QStringLiteral("jjgz.mdb"))), accountBefore);
    // A file of another deployment (another password) is refused the same way.
    const QString foreign = makeBackup(QStringLiteral("foreign.mdb"), {});
    {
        QString error;
        QVERIFY(succeeded(Engine::openFile(QStringLiteral("f"), foreign, Config::databasePassword()), &error));
        QSqlDatabase db = QSqlDatabase::database(QStringLiteral("f"), false);
        // The copy's contents are left alone and just its guard is written anew for another
        // password, so the refusal comes from the password.
        QVERIFY(succeeded(Engine::writeGuard(db, QStringLiteral("别人的密码")), &error));
        Engine::closeConnection(QStringLiteral("f"));
    }
    QCOMPARE(Backup::Restore(foreign), Backup::RestoreOutcome::EndProgram);
    QCOMPARE(m_prompt->messages().last(), QStringLiteral("取得备份文件帐套名称出错，请确认备份文件是否已经损坏!,系统将退出！"));
    QCOMPARE(digest(m_home->file(QStringLiteral("jjgz.mdb"))), accountBefore);
}

// A backup without the version table counts as the older format. Its rows are carried into the
// open account, so the results are read with one() on the account connection, where
// restoreCurrentFormat() reads the target file.
void tst_backup::restoreOlderFormat()
{
    exec(QStringLiteral("insert into zgqk(bh, xm, cjdm) values ('001', '现有', '01')"));
    // Foreign keys are switched off first so that employee 051 can name workshop 77, which does
    // not exist; that row is the one expected to fail. The numbers 3, 4 and 50 leave gaps to show
    // whether serials are kept.
    const QString older = makeBackup(
        QStringLiteral("older.mdb"),
        {QStringLiteral("pragma foreign_keys = off"), QStringLiteral("drop table version"), QStringLiteral("delete from zgqk"), QStringLiteral("delete from chejian"),
         QStringLiteral("insert into chejian(dm, mc) values ('09', '旧车间')"),
         QStringLiteral("insert into zgqk(xh, bh, xm, cjdm) values (3, '003', '甲', '09')"),
         QStringLiteral("insert into zgqk(xh, bh, xm, cjdm) values (4, '004', '乙', '09')"),
         QStringLiteral("insert into zgqk(xh, bh, xm, cjdm) values (50, '050', '旧职工', '09')"),
         QStringLiteral("insert into zgqk(xh, bh, xm, cjdm) values (51, '051', '无车间', '77')"),
         QStringLiteral("delete from jjgzl"),
         QStringLiteral("insert into jjgzl(xh, zgxh, sl, dj) values (1, 3, 10, 100)"),
         QStringLiteral("insert into jjgzl(xh, zgxh, sl, dj) values (2, 4, 20, 100)"),
         QStringLiteral("insert into jjgzl(xh, zgxh, sl, dj, yxbz, pc) values (3, 50, 30, 100, 0, '202001')")});
    QVERIFY(!older.isEmpty());
    // Confirms that all four employees, the faulty one included, are in the backup, so a missing
    // one later was left out by the restore.
    QCOMPARE(fromFile(older, QStringLiteral("select count(*) from zgqk")).toInt(), 4);
    // The current data hold a paid record: the restore replaces it.
    exec(QStringLiteral("insert into jjgzl(zgxh, sl, dj, yxbz, pc) values (1, 5, 100, 0, '202401')"));
    bool restored = false;
    QCOMPARE(Backup::Restore(older, {}, &restored), Backup::RestoreOutcome::EndProgram);
    QVERIFY(restored);
    // One row that cannot be taken over is reported with its table, position and values, and the
    // rest is restored: 051 is the fourth employee and fails on its workshop.
    QCOMPARE(m_prompt->messages(),
             (QStringList{QStringLiteral("系统将从较早版本的数据备份中恢复!"),
                          QStringLiteral("以下1条数据没有能够恢复：\nzgqk 第4行(51,051,无车间): "
                                         "相关的代码不存在，或者该数据仍被其他记录使用，操作没有完成!"),
                          QStringLiteral("数据恢复完毕!，系统将退出！退出后请重新进入本软件")}));
    // Workshop 01 of the current data is gone, so the restore replaces the contents and does not
    // merge them.
    QCOMPARE(one(QStringLiteral("select group_concat(dm || mc) from chejian")).toString(), QStringLiteral("09旧车间"));
    // Employees keep their serials, so every record stays with its employee.
    QCOMPARE(one(QStringLiteral("select group_concat(xh || bh, ',') from (select * from zgqk order by xh)")).toString(),
             QStringLiteral("3003,4004,50050"));
    // Joined through the serial: had the employees been numbered 1, 2, 3 again, the quantities
    // would be missing or stand beside the wrong person. The paid row of 050 keeps its 0, and the
    // current data's record with quantity 5 is gone.
    QCOMPARE(one(QStringLiteral("select group_concat(z.bh || ':' || j.sl || ':' || j.yxbz, ',') from "
                                "(select * from jjgzl order by xh) j join zgqk z on z.xh = j.zgxh")).toString(),
             QStringLiteral("003:10.0:1,004:20.0:1,050:30.0:0"));
}

// Moves paid records entered in earlier years to the old_ tables. The window counts them when it
// is built, which is why a new one is made after addRecords().
void tst_backup::archive()
{
    {
        TFormScsxgzl empty;
        QCOMPARE(empty.counts->toPlainText(),
                 QStringLiteral("往年失效计件工资数据共：0条\n往年失效计时工资数据共：0条\n往年失效扣款加班工资数据共：0条"));
        // With nothing to move the screen still reports success.
        empty.BtnDeleteClick();
        QCOMPARE(m_prompt->messages().last(), QStringLiteral("删除完毕!"));
    }
    addRecords();
    TFormScsxgzl w;
    QCOMPARE(w.windowTitle(), QStringLiteral("删除往年失效工资数据"));
    // Record 7 for piece work, 3 for time work, and 4 and 5 for deductions and overtime.
    QCOMPARE(w.counts->toPlainText(),
             QStringLiteral("往年失效计件工资数据共：1条\n往年失效计时工资数据共：1条\n往年失效扣款加班工资数据共：2条"));
    w.BtnDeleteClick();
    QCOMPARE(m_prompt->messages().last(), QStringLiteral("删除完毕!"));
    QVERIFY(w.counts->toPlainText().isEmpty());
    // The unpaid record and the one entered this year remain.
    QCOMPARE(one(QStringLiteral("select group_concat(xh) from (select xh from jjgzl order by xh)")).toString(), QStringLiteral("8,9"));
    // The archived row keeps its number, quantity, price and entry date.
    QCOMPARE(one(QStringLiteral("select xh || '|' || sl || '|' || dj || '|' || lrrq from old_jjgzl")).toString(),
             QStringLiteral("7|1.0|10000|2020-05-01 08:00:00"));
    QCOMPARE(one(QStringLiteral("select count(*) from jsgzl")).toInt(), 0);
    QCOMPARE(one(QStringLiteral("select group_concat(xh) from old_jsgzl")).toString(), QStringLiteral("3"));
    QCOMPARE(one(QStringLiteral("select count(*) from kkjb")).toInt(), 0);
    // Two deductions of -50000 each, so both amounts arrived.
    QCOMPARE(one(QStringLiteral("select sum(je) from old_kkjb")).toLongLong(), -100000);
}

// The move of three tables is one unit: if the last fails, the first two must be taken back as
// well.
void tst_backup::archiveIsAllOrNothing()
{
    addRecords();
    // The last table's move fails on a record number already archived: the
    // earlier tables' moves are undone with it.
    exec(QStringLiteral("insert into old_kkjb(xh, zgxh, je, yxbz) values (5, 1, 0, false)"));
    TFormScsxgzl w;
    const QString before = w.counts->toPlainText();
    w.BtnDeleteClick();
    QCOMPARE(m_prompt->messages().last(), QStringLiteral("删除失败!"));
    // The counts stay on display, where a successful run clears them.
    QCOMPARE(w.counts->toPlainText(), before);
    // All three tables have their full numbers again, 3, 1 and 2, and the archive holds just the
    // row planted above.
    QCOMPARE(one(QStringLiteral("select count(*) from jjgzl")).toInt(), 3);
    QCOMPARE(one(QStringLiteral("select count(*) from jsgzl")).toInt(), 1);
    QCOMPARE(one(QStringLiteral("select count(*) from kkjb")).toInt(), 2);
    QCOMPARE(one(QStringLiteral("select count(*) from old_jjgzl")).toInt(), 0);
    QCOMPARE(one(QStringLiteral("select count(*) from old_jsgzl")).toInt(), 0);
    QCOMPARE(one(QStringLiteral("select count(*) from old_kkjb")).toInt(), 1);
    // The connection is usable afterwards: no transaction left open.
    {
        // Must stay alive while the delete runs, and ends with the block so that the archiving
        // below runs without it.
        Engine::PaidRecordDeletes scope(TDataModule1::ADOConnection1);
        exec(QStringLiteral("delete from old_kkjb"));
    }
    // With the clashing row gone the same move goes through, and both kkjb records are archived.
    QVERIFY(ArchiveOldRecords());
    QCOMPARE(one(QStringLiteral("select count(*) from old_kkjb")).toInt(), 2);
}

// A backup that carries somebody else's code or lacks the guard is refused
// before anything changes, naming what is wrong.
void tst_backup::doctoredBackupIsNotRestored_data()
{
    // Each row gives the SQL that alters a backup and the words the refusal must contain, so the
    // operator learns which object is wrong.
    QTest::addColumn<QStringList>("changes");
    QTest::addColumn<QString>("named");
    QTest::newRow("wages doubled on pay-out")
        << QStringList{"create trigger double_pay after insert on sfgzb begin update sfgzb set jjgz = jjgz * 2 where rowid = new.rowid; end"}
        << "多出触发器 double_pay";
    QTest::newRow("a back door on opening")
        << QStringList{"create trigger back_door after update on version begin insert into czy(bm, xm, bumen) values (99, '后门', 1); end"}
        << "多出触发器 back_door";
    QTest::newRow("the guard dropped") << QStringList{"drop trigger jjgzl_paid_update"} << "缺少触发器 jjgzl_paid_update";
    // The trigger keeps its name but its condition 0 is never true, so it would do nothing.
    // Checking that a trigger of this name exists would not find it; the definition has to be
    // compared.
    QTest::newRow("a guard changed")
        << QStringList{"drop trigger sfgzb_paid_update", "create trigger sfgzb_paid_update before update on sfgzb when 0 begin select 1; end"}
        << "触发器 sfgzb_paid_update 被改动";
    QTest::newRow("a table of somebody else's") << QStringList{"create table stranger(x)"} << "多出表 stranger";
    // The view answers a select on account just as the table would, so the name check passes and
    // the kind of object must be looked at.
    QTest::newRow("account as a view")
        << QStringList{"alter table account rename to account_data", "create view account as select * from account_data"}
        << "表 account 被换成了视图";
}

// Runs once for each row above. The refusal returns Stay, unlike the damaged file that ends the
// program, because the current data are untouched and the account is still open.
void tst_backup::doctoredBackupIsNotRestored()
{
    QFETCH(QStringList, changes);
    QFETCH(QString, named);
    const QString backup = makeBackup(QStringLiteral("doctored.mdb"), changes);
    // The backup is hashed too, since a check that repaired or converted it in place would alter
    // the operator's file.
    const QByteArray backupBefore = digest(backup);
    const QByteArray accountBefore = digest(m_home->file(QStringLiteral("jjgz.mdb")));
    m_prompt->yesNoAnswers << true;
    // Begins as true, so Restore() itself has to clear it.
    bool restored = true;
    QCOMPARE(Backup::Restore(backup, {}, &restored), Backup::RestoreOutcome::Stay);
    QVERIFY(!restored);
    QVERIFY2(m_prompt->messages().last().startsWith(QStringLiteral("备份文件的数据库结构被改动过，没有恢复，当前数据没有改变：")),
             qPrintable(m_prompt->messages().last()));
    QVERIFY2(m_prompt->messages().last().contains(named), qPrintable(m_prompt->messages().last()));
    QCOMPARE(digest(m_home->file(QStringLiteral("jjgz.mdb"))), accountBefore);
    QCOMPARE(digest(backup), backupBefore);
    QCOMPARE(QDir(m_home->folder()).entryList({QStringLiteral("*.tmp")}, QDir::Files | QDir::Hidden), QStringList());
    QVERIFY(DataModule1()->accountOpen());
}

// A backup in write-ahead-log mode is restored in the rollback mode (the copy
// is converted, the backup file is only read); a backup with an unfinished
// journal beside it is in use or was cut off in a write, and is refused.
void tst_backup::journalOfBackups_data()
{
    QTest::addColumn<QString>("beside");   // a journal left beside the backup
    QTest::addColumn<bool>("restores");
    // An empty name means no journal is put beside the backup.
    QTest::newRow("write-ahead-log mode") << QString() << true;
    QTest::newRow("an unfinished write-ahead log beside") << "-wal" << false;
    QTest::newRow("a hot rollback journal beside") << "-journal" << false;
}

// Runs once for each row: the backup is always in write-ahead-log mode, and what changes is the
// leftover file next to it.
void tst_backup::journalOfBackups()
{
    QFETCH(QString, beside);
    QFETCH(bool, restores);
    // The journal mode comes last. SQLite stores this mode in the file, so it is still set after
    // the connection is closed.
    const QString backup = makeBackup(QStringLiteral("wal.mdb"), {QStringLiteral("update chejian set mc = '日志'"),
                                                                  QStringLiteral("pragma journal_mode = wal")});
    auto modeByte = [](const QString &file) {   // 1 rollback journal, 2 write-ahead log
        QFile f(file);
        // Byte 18 of an SQLite header is the write version, which tells the journal mode without
        // opening the database and so without changing it. The result is -1 if the file cannot be
        // read.
        return f.open(QIODevice::ReadOnly) && f.seek(18) ? int(f.read(1).at(0)) : -1;
    };
    // Makes sure the backup really is in that mode; if it were not, the conversion checked below
    // would prove nothing.
    QCOMPARE(modeByte(backup), 2);
    if (!beside.isEmpty()) {
        // SQLite looks for a journal under the database's full name plus this ending, here
        // wal.mdb-wal or wal.mdb-journal.
        QFile j(backup + beside);
        QVERIFY(j.open(QIODevice::WriteOnly));
        j.write(QByteArray(512, 'j'));
    }
    const QByteArray backupBefore = digest(backup);
    const QString target = m_home->file(Globals().accountName + QStringLiteral(".mdb"));
    m_prompt->yesNoAnswers << true;
    bool restored = false;
    const Backup::RestoreOutcome outcome = Backup::Restore(backup, {}, &restored);
    QCOMPARE(restored, restores);
    // Holds for both outcomes: whether restored or refused, the backup is read and not written.
    QCOMPARE(digest(backup), backupBefore);
    if (restores) {
        QCOMPARE(outcome, Backup::RestoreOutcome::EndProgram);
        QCOMPARE(modeByte(target), 1);
        QCOMPARE(fromFile(target, QStringLiteral("select mc from chejian")).toString(), QStringLiteral("日志"));
    } else {
        QCOMPARE(outcome, Backup::RestoreOutcome::Stay);
        // The message must name the leftover file, so the operator can see what stands in the way.
        QVERIFY2(m_prompt->messages().last().contains(QStringLiteral("wal.mdb") + beside + QStringLiteral(")，备份文件可能正在被其他程序使用，没有恢复，当前数据没有改变。")),
                 qPrintable(m_prompt->messages().last()));
        QVERIFY(!QFile::exists(target));
    }
    // The trailing star also catches files that SQLite would put beside a temporary copy, such as
    // its journal.
    QCOMPARE(QDir(m_home->folder()).entryList({QStringLiteral(".*.tmp*")}, QDir::Files | QDir::Hidden), QStringList());
}

// The settings, restore and archive windows need the full application object.
QTEST_MAIN(tst_backup)
#include "tst_backup.moc"
