/*
 * Drives the windows for choosing, managing and creating account sets without running their event
 * loops: widgets are found by object name, clicked or triggered, and the outcome is read from
 * result(), Globals() and the list grid. Answers to file, choice and yes/no questions are queued
 * in m_prompt before the click that asks for them and are used up in order. Because of the lookup
 * by name, a renamed widget gives a null pointer here and not a compile error.
 */
#include "TestSupport.h"

#include "datastore/AppContext.h"
#include "datastore/Config.h"
#include "datastore/ScriptedPrompt.h"
#include "datastore/ServerDb.h"
#include "shell/TAccount.h"
#include "shell/forms/TFormNewZt.h"
#include "shell/forms/TFormZtgl.h"
#include "shell/forms/TFormZtxz.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QtTest>

// Windows are built inside the tests, after init() has opened the data module, as they read the
// list of sets while they are constructed.
class tst_accountforms : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        m_home = std::make_unique<TestHome>();
        m_home->openDataModule();
        m_prompt = std::make_unique<ScriptedPrompt>();
        // Globals() outlives a single test and some tests change it, so both values are set anew
        // each time.
        Globals().accountName = QStringLiteral("默认");
        Globals().accountFile = QStringLiteral(".\\jjgz.mdb");
    }
    void cleanup()
    {
        // The prompt goes before the home, the reverse of init().
        m_prompt.reset();
        m_home.reset();
    }

    void choiceWindow();
    void managerOpenSelectDelete();
    void managerOpensASetOfTheServer();
    void confirmingAnEmptyList();
    void cancelEndsTheProgram();
    void newWindowCouplings();
    void newWindowCreates();

private:
    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<ScriptedPrompt> m_prompt;
};

// The window answers through one flag, Globals().askOtherAccount: building it clears the flag,
// BtnOther sets it, and BtnCurrent leaves it cleared.
void tst_accountforms::choiceWindow()
{
    // Set beforehand so that the check after construction shows the constructor clearing it.
    Globals().askOtherAccount = true;
    TFormZtxz w;
    QVERIFY(!Globals().askOtherAccount);
    QCOMPARE(w.findChild<QLineEdit *>(QStringLiteral("EditAccount"))->text(), QStringLiteral("默认"));
    QVERIFY(w.findChild<QLineEdit *>(QStringLiteral("EditAccount"))->isReadOnly());
    w.findChild<QPushButton *>(QStringLiteral("BtnOther"))->click();
    QVERIFY(Globals().askOtherAccount);
    QCOMPARE(w.result(), int(QDialog::Accepted));
    // The first window has left the flag set, so the last check also covers the clearing done by
    // this second one.
    TFormZtxz again;
    again.findChild<QPushButton *>(QStringLiteral("BtnCurrent"))->click();
    QVERIFY(!Globals().askOtherAccount);
}

// Takes the manager through opening a set twice, deleting it and confirming another. The grid goes
// from 1 row to 2, stays at 2 for the repeated open and for a declined delete, and returns to 1.
void tst_accountforms::managerOpenSelectDelete()
{
    if (testsOnServer())
        QSKIP("sets as files; a server's sets in managerOpensASetOfTheServer");
    QTemporaryDir other;
    const QString copy = other.filePath(QStringLiteral("二厂.mdb"));
    QVERIFY(QFile::copy(m_home->file(QStringLiteral("jjgz.mdb")), copy));
    // Gives the copy its own name and memo, so that its row can be told from the shipped one's.
    QVERIFY(DataModule1()->openScratch(copy));
    QVERIFY(QSqlQuery(QSqlDatabase::database(TDataModule1::ADOConnection3, false))
                .exec(QStringLiteral("update account set name = '二厂', memo = '第二工厂'")));
    DataModule1()->closeScratch();
    TFormZtgl w;
    auto *grid = w.findChild<QTableWidget *>(QStringLiteral("GridZt"));
    QCOMPARE(grid->rowCount(), 1);
    QCOMPARE(grid->item(0, 0)->text(), QStringLiteral("默认"));
    QCOMPARE(w.findChild<QPlainTextEdit *>(QStringLiteral("MemoZt"))->toPlainText(), QStringLiteral("系统自带的空帐套"));
    // One answer for each of the two ActionOpen triggers below.
    m_prompt->fileAnswers << copy << copy;
    w.findChild<QAction *>(QStringLiteral("ActionOpen"))->trigger();
    QCOMPARE(grid->rowCount(), 2);
    // A set that has just been opened becomes the selected row, and the memo box follows the
    // selection.
    QCOMPARE(w.currentRow(), 1);
    QCOMPARE(grid->item(1, 0)->text(), QStringLiteral("二厂"));
    QCOMPARE(w.findChild<QPlainTextEdit *>(QStringLiteral("MemoZt"))->toPlainText(), QStringLiteral("第二工厂"));
    // Moves the selection away, so that the second open has to bring it back to row 1; otherwise
    // the check would hold without it.
    grid->selectRow(0);
    w.findChild<QAction *>(QStringLiteral("ActionOpen"))->trigger();
    QCOMPARE(grid->rowCount(), 2);
    QCOMPARE(w.currentRow(), 1);
    // The recorded text is the starting folder and the file filter, joined by a bar.
    QCOMPARE(m_prompt->calls[0].text, m_home->folder() + QStringLiteral("|MDB Files (*.mdb)"));
    // Delete asks; No keeps the row.
    m_prompt->yesNoAnswers << false << true;
    w.findChild<QAction *>(QStringLiteral("ActionDel"))->trigger();
    QCOMPARE(grid->rowCount(), 2);
    // The declined delete left row 1 selected, so this one acts on the same set. Only its row
    // goes; the file is checked just below.
    w.findChild<QAction *>(QStringLiteral("ActionDel"))->trigger();
    QCOMPARE(grid->rowCount(), 1);
    QVERIFY(QFile::exists(copy));
    // Confirm takes the selected row.
    w.findChild<QPushButton *>(QStringLiteral("BtnOk"))->click();
    QCOMPARE(w.result(), int(QDialog::Accepted));
    QCOMPARE(Globals().accountName, QStringLiteral("默认"));
    // The choice is kept relative to the program folder, and resolvePath() turns it into the full
    // path.
    QCOMPARE(Globals().accountFile, QStringLiteral(".\\jjgz.mdb"));
    QCOMPARE(Config::resolvePath(Globals().accountFile), m_home->file(QStringLiteral("jjgz.mdb")));
}

// On a server "打开其它帐套" offers the system's databases there; the one chosen is listed and selected.
void tst_accountforms::managerOpensASetOfTheServer()
{
    if (!testsOnServer())
        QSKIP("a server's sets");
    // Makes a set and takes it off the list again at once. Its database stays on the server, which
    // gives ActionOpen a set that exists but is not listed.
    TAccount made;
    made.name = QStringLiteral("二厂");
    made.memo = QStringLiteral("第二工厂");
    QVERIFY(made.New(DataModule1()->accountPath()));
    made.Del();
    QString error;
    const QStringList sets = valueKept(TAccount::ServerSets(), &error);
    // The order counts, because the answers queued below are positions in this list: 0 is the
    // shipped set and 1 the new one.
    QCOMPARE(sets, (QStringList{DataModule1()->accountPath(), made.filename}));
    TFormZtgl w;
    auto *grid = w.findChild<QTableWidget *>(QStringLiteral("GridZt"));
    QCOMPARE(grid->rowCount(), 1);
    // Picks the new set twice and then cancels with -1, one answer for each of the three triggers.
    m_prompt->choiceAnswers << 1 << 1 << -1;
    auto *open = w.findChild<QAction *>(QStringLiteral("ActionOpen"));
    open->trigger();
    QCOMPARE(m_prompt->calls.last().kind, QStringLiteral("choose"));
    QCOMPARE(m_prompt->calls.last().text, QStringLiteral("请选择数据库服务器上的帐套:|") + sets.join(u'|'));
    QCOMPARE(grid->rowCount(), 2);
    QCOMPARE(w.currentRow(), 1);
    QCOMPARE(grid->item(1, 0)->text(), QStringLiteral("二厂"));
    QCOMPARE(w.findChild<QPlainTextEdit *>(QStringLiteral("MemoZt"))->toPlainText(), QStringLiteral("第二工厂"));
    // Chosen again: listed once. Cancelled: nothing changes.
    open->trigger();
    QCOMPARE(grid->rowCount(), 2);
    open->trigger();
    QCOMPARE(grid->rowCount(), 2);
    Config::DbServer server;
    QVERIFY(Config::usesServer(&server));
    // cleanup() in this class drops no databases, so the test removes its own.
    QVERIFY(succeeded(ServerDb::drop(server, made.filename), &error));
}

// Confirming with no row to take is still accepted and leaves accountFile empty; the refusal comes
// later, when that empty name is opened.
void tst_accountforms::confirmingAnEmptyList()
{
    QSqlQuery(QSqlDatabase::database(TDataModule1::ADOConnection2, false)).exec(QStringLiteral("delete from zt"));
    TFormZtgl w;
    w.findChild<QPushButton *>(QStringLiteral("BtnOk"))->click();
    QCOMPARE(w.result(), int(QDialog::Accepted));
    QCOMPARE(Globals().accountFile, QString());
    // Start-up then fails to open the account database.
    TDataModule1 *dm = DataModule1();
    QVERIFY(!dm->openAccount(Config::resolvePath(Globals().accountFile)));
}

// Cancelling rejects the window and leaves the current set's name as init() put it.
void tst_accountforms::cancelEndsTheProgram()
{
    TFormZtgl w;
    w.findChild<QPushButton *>(QStringLiteral("BtnCancel"))->click();
    QCOMPARE(w.result(), int(QDialog::Rejected));
    QCOMPARE(Globals().accountName, QStringLiteral("默认"));
}

// Follows the rules between the boxes. A click toggles, so every step starts from the state the
// one before left, and the order of the clicks is part of the test.
void tst_accountforms::newWindowCouplings()
{
    // The source as the manager gives it: the file, or the set's database on a server.
    TFormNewZt w(QStringLiteral("默认"), testsOnServer() ? DataModule1()->accountPath() : m_home->file(QStringLiteral("jjgz.mdb")));
    auto box = [&](const char *p) { return w.box(QLatin1String(p)); };
    QStringList defaults;
    // Writes each box as name and 1 or 0, so that a failed comparison names the box that differs.
    for (const char *p : {"KeepCj", "KeepKqgz", "KeepGdgz", "KeepJJgz", "KeepJsgz", "KeepKkjb", "KeepPm", "KeepGxgj", "KeepGzjh", "KeepZg"})
        defaults << QStringLiteral("%1=%2").arg(QLatin1String(p)).arg(box(p)->isChecked());
    QCOMPARE(defaults, QStringList({"KeepCj=1", "KeepKqgz=0", "KeepGdgz=1", "KeepJJgz=0", "KeepJsgz=0", "KeepKkjb=0",
                                    "KeepPm=1", "KeepGxgj=1", "KeepGzjh=0", "KeepZg=1"}));
    box("KeepJJgz")->click();   // keeping piece work keeps the plans
    QVERIFY(box("KeepJJgz")->isChecked());
    QVERIFY(box("KeepGzjh")->isChecked());
    box("KeepGzjh")->click();   // dropping the plans drops piece work
    QVERIFY(!box("KeepGzjh")->isChecked());
    QVERIFY(!box("KeepJJgz")->isChecked());
    box("KeepCj")->click();     // dropping workshops drops employees
    QVERIFY(!box("KeepCj")->isChecked());
    QVERIFY(!box("KeepZg")->isChecked());
    box("KeepZg")->click();     // the couplings run one way only
    QVERIFY(box("KeepZg")->isChecked());
    QVERIFY(!box("KeepCj")->isChecked());
}

// Tries to create a set without a name first, then with one, and then checks the set itself and
// the manager's list.
void tst_accountforms::newWindowCreates()
{
    // The source as the manager gives it: the file, or the set's database on a server.
    TFormNewZt w(QStringLiteral("默认"), testsOnServer() ? DataModule1()->accountPath() : m_home->file(QStringLiteral("jjgz.mdb")));
    QCOMPARE(w.findChild<QLineEdit *>(QStringLiteral("EditSource"))->text(), QStringLiteral("默认"));
    QCOMPARE(w.findChild<QLineEdit *>(QStringLiteral("EditName"))->maxLength(), 20);
    w.findChild<QPushButton *>(QStringLiteral("BtnNew"))->click();
    QCOMPARE(m_prompt->messages(), QStringList({QStringLiteral("请输入帐套名称！")}));
    // Rejected is also the value a dialog has before it is finished, so this shows that the empty
    // name did not accept the window.
    QCOMPARE(w.result(), int(QDialog::Rejected));
    w.findChild<QLineEdit *>(QStringLiteral("EditName"))->setText(QStringLiteral("三厂"));
    w.findChild<QPlainTextEdit *>(QStringLiteral("EditMemo"))->setPlainText(QStringLiteral("三厂的工资"));
    w.findChild<QPushButton *>(QStringLiteral("BtnNew"))->click();
    QCOMPARE(w.result(), int(QDialog::Accepted));
    Config::DbServer server;
    QString error;
    // usesServer() also fills in server, which the drop at the end uses again.
    if (Config::usesServer(&server))
        QVERIFY(valueKept(ServerDb::exists(server, server.name + QStringLiteral("_三厂")), &error));
    else
        QVERIFY(QFile::exists(m_home->file(QStringLiteral("三厂.mdb"))));
    QCOMPARE(m_prompt->messages().last(), QStringLiteral("帐套\"三厂\"新建成功！"));
    TFormZtgl manager;
    // The shipped set and the new one. The manager is built after the creation and so reads the
    // list as it is now.
    QCOMPARE(manager.findChild<QTableWidget *>(QStringLiteral("GridZt"))->rowCount(), 2);
    if (testsOnServer())
        QVERIFY(succeeded(ServerDb::drop(server, server.name + QStringLiteral("_三厂")), &error));
}

// These tests build widgets, which need the full application object that QTEST_MAIN makes.
QTEST_MAIN(tst_accountforms)
#include "tst_accountforms.moc"
