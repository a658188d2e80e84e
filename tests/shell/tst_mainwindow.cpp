#include "TestSupport.h"

#include "datastore/AppContext.h"
#include "datastore/Config.h"
#include "datastore/DataModule1.h"
#include "datastore/ServerDb.h"
#include "datastore/ScriptedPrompt.h"
#include "datastore/Uglobal.h"
#include "shell/CommandTable.h"
#include "shell/MainWindowRules.h"
#include "shell/forms/ScreenRegistry.h"
#include "shell/SetupGuide.h"
#include "shell/forms/Startup.h"
#include "shell/forms/TFormNav.h"
#include "shell/forms/TFormRestore.h"
#include "payroll/forms/TFormGzyd.h"
#include "widgets/AccessibleNames.h"
#include "widgets/DateField.h"

#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QTextEdit>
#include "shell/forms/TFormMain.h"
#include "shell/forms/TFormLogin.h"

#include <QAction>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTreeWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableView>
#include <QHeaderView>
#include <QScrollBar>
#include <QDialog>
#include <QRadioButton>
#include <QSet>
#include <QTimer>
#include <QtTest>

namespace {

// The screens of the command table (the pay-out and the guide aside), as the
// main window makes them.
QList<std::pair<QString, ScreenRegistry::Factory>> commandScreens()
{
    QList<std::pair<QString, ScreenRegistry::Factory>> screens;
    for (const CommandTable::Command &c : CommandTable::commands()) {
        const ScreenRegistry::Factory factory = ScreenRegistry::find(c.action);
        if (factory && c.action != QLatin1String("ActionGzff") && c.action != QLatin1String("ActionNav"))
            screens << std::make_pair(c.action, factory);
    }
    return screens;
}

// Runs timer (until it goes) to accept every modal dialog that comes up.
void acceptDialogsWith(QTimer &timer)
{
    QObject::connect(&timer, &QTimer::timeout, [] {
        if (auto *modal = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
            modal->accept();
    });
    timer.start(20);
}

// Shows a screen and makes it the active window once the filter it may ask
// for on showing has been answered (by a closer the test runs).
bool showActive(QWidget *screen)
{
    screen->show();
    settle();
    if (!QTest::qWaitFor([] { return !QApplication::activeModalWidget(); }, WaitCeilingMs))
        return false;
    screen->activateWindow();
    return QTest::qWaitForWindowActive(screen);
}

void exec(const QString &sql, const QVariantList &params = {})
{
    QSqlQuery q(arrangement(TDataModule1::ADOConnection1));
    q.prepare(sql);
    for (int i = 0; i < params.size(); ++i)
        q.bindValue(i, params[i]);
    QVERIFY2(q.exec(), qPrintable(sql));
}

// Returns -1 when the query fails or yields no row, so a mistyped statement cannot pass for a
// count of zero.
int count(const QString &sql)
{
    QSqlQuery q(QSqlDatabase::database(TDataModule1::ADOConnection1, false));
    return q.exec(sql) && q.next() ? q.value(0).toInt() : -1;
}

// Turns a menu into a list that can be compared at once for order, presence and visibility: "-" is
// a separator and a name in parentheses is a hidden entry, as in "(ActionKkjbdy)". It reads the
// actions' own flags, so the menu need not be open.
QStringList visibleEntries(QMenu *m)
{
    QStringList out;
    for (QAction *a : m->actions())
        out << (a->isSeparator() ? QStringLiteral("-") : (a->isVisible() ? a->objectName() : QStringLiteral("(%1)").arg(a->objectName())));
    return out;
}

} // namespace

class tst_mainwindow : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        m_home = std::make_unique<TestHome>();
        m_home->openDataModule();
        m_prompt = std::make_unique<ScriptedPrompt>();
        // titleAndBackground() expects this name in the caption and in Label2, there followed by
        // 帐套.
        Globals().accountName = QStringLiteral("默认");
    }
    void cleanup()
    {
        // The prompt goes first, in the reverse order of init(), while the home still exists.
        m_prompt.reset();
        m_home.reset();
    }

    void layout();
    void administratorSeesEverything();
    void operatorWithoutGrants();
    void twoGrantRowsHide();
    void repairRowsOnFirstStart();
    void titleAndBackground();
    void backupPanel_data();
    void backupPanel();
    void statusPanels();
    void commandsWithoutScreenSaySo();
    void help();
    void innerScreenClosesItsFrame();
    void innerScreenOpensAtItsSize();
    void listScreensOpenMaximised();
    void programLookIsChinese();
    void setupGuideCountsAndOpens();
    void entryInputsAreNamed();
    void budgetFitsTheArea();
    void everyInnerScreenFits();
    void lostConnectionSignsInAgain();
    void escapeClosesInnerScreen();
    void tabWalksEveryScreen();
    void closingAsksForUnsavedScreens();
    void datesTypedOnEveryScreen();

private:
    // The main window of the administrator shown at 1280x800; its area.
    QMdiArea *showAsAdministrator(TFormMain &w)
    {
        // The operator and the screen factories are set before show(), so that the window comes up
        // with both in place.
        login(QStringLiteral("1"), QStringLiteral("系统管理员"));
        ScreenRegistry::registerAll();
        w.resize(1280, 800);
        w.show();
        // Gives null when the window is not exposed in time, so callers verify the pointer before
        // they use it.
        return QTest::qWaitForWindowExposed(&w) ? w.findChild<QMdiArea *>() : nullptr;
    }
    // Sets only the globals that a login would leave behind. The grants come from the database by
    // this id, so a test with another operator than 1 inserts the czy row first.
    void login(const QString &id, const QString &name)
    {
        Globals().operatorId = id;
        Globals().operatorName = name;
    }
    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<ScriptedPrompt> m_prompt;
};

// Looks at the window as constructed, without FormShow(), so hidden entries here are hidden by the
// layout and not by missing grants.
void tst_mainwindow::layout()
{
    TFormMain w;
    QStringList titles;
    for (QAction *a : w.menuBar()->actions())
        titles << a->text();
    QCOMPARE(titles, QStringList({"系统维护", "初始设置", "考勤情况", "计件工资", "计时工资", "扣款加班", "职工档案管理",
                                  "工资发放", "查询", "统计报表", "帮助", "退出"}));
    QCOMPARE(visibleEntries(w.menu(QStringLiteral("系统维护"))),
             QStringList({"ActionGzjsffdy", "-", "ActionKlxg", "ActionPermission", "-", "ActionBackupA", "ActionRestore",
                          "ActionBackupSetup", "-", "ActionTc"}));
    QCOMPARE(visibleEntries(w.menu(QStringLiteral("扣款加班"))),
             QStringList({"ActionKkjblr", "ActionKkjbxg", "(ActionKkjbdy)", "ActionPlkkjblr"}));
    // The same command under the 查询 menu's own caption.
    QStringList queryTexts;
    // Goes through the menu's own actions, because command() would not show the differing caption.
    // Exactly one match is expected, so a second entry would fail the comparison too.
    for (QAction *a : w.menu(QStringLiteral("查询"))->actions())
        if (a->objectName() == QLatin1String("ActionGzbCx"))
            queryTexts << a->text();
    QCOMPARE(queryTexts, QStringList({"计件工资表查询"}));
    QCOMPARE(w.command(QStringLiteral("ActionGzff"))->text(), QStringLiteral("计件类工资发放"));
    QCOMPARE(w.toolAction(QStringLiteral("ActionGzffys"))->text(), QStringLiteral("工资发放预算"));
    auto *nav = w.findChild<QTreeWidget *>(QStringLiteral("NavBar"));
    // Checked before the loop, which relies on seven items: topLevelItem() returns null past the
    // end.
    QCOMPARE(nav->topLevelItemCount(), 7);
    QStringList groups;
    for (int i = 0; i < 7; ++i)
        groups << QStringLiteral("%1%2").arg(nav->topLevelItem(i)->text(0), nav->topLevelItem(i)->isExpanded() ? "" : "(collapsed)");
    QCOMPARE(groups, QStringList({"初次使用(或者需要时)", "录入考勤情况", "录入计件工资数据", "录入计时工资(collapsed)",
                                  "录入加班扣款信息(collapsed)", "计件类工资发放(不含固定工资)(collapsed)",
                                  "月工资表制作(含固定工资,可以选择包含计件类工资)"}));
    // The first group begins with the setup guide.
    QCOMPARE(nav->topLevelItem(0)->childCount(), 17);
    QCOMPARE(nav->topLevelItem(0)->child(0)->text(0), QStringLiteral("操作向导"));
    // An entry hidden in the menu is hidden in the navigation tree as well.
    QVERIFY(w.navigationItem(QStringLiteral("ActionKkjbdy"))->isHidden());
    // Every command of the table is an action of the window.
    for (const CommandTable::Command &c : CommandTable::commands())
        QVERIFY2(w.command(c.action), qPrintable(c.action));
}

void tst_mainwindow::administratorSeesEverything()
{
    login(QStringLiteral("1"), QStringLiteral("系统管理员"));
    TFormMain w;
    // Called directly, without showing the window: the grants are applied here, and the flags
    // checked below do not need a visible window.
    w.FormShow();
    for (QMenu *m : {w.menu("系统维护"), w.menu("初始设置"), w.menu("查询"), w.menu("帮助"), w.menu("统计报表")})
        QVERIFY(m->menuAction()->isVisible());
    QVERIFY(w.command(QStringLiteral("ActionJjgzllr"))->isVisible());
    QVERIFY(!w.command(QStringLiteral("ActionYgztjb"))->isVisible());  // hidden in the layout
    QVERIFY(!w.findChild<QAction *>(QStringLiteral("MenuTc"))->isVisible());
    // For the administrator no toolbar button may be left disabled.
    for (const QString &t : CommandTable::toolbar())
        QVERIFY(w.toolAction(t)->isEnabled());
    QVERIFY(!w.navigationItem(QStringLiteral("ActionPermission"))->isHidden());
}

void tst_mainwindow::operatorWithoutGrants()
{
    // The operator exists but has no permission rows.
    exec(QStringLiteral("insert into czy(bm, xm, bumen) values (2, '录入员', 1)"));
    login(QStringLiteral("2"), QStringLiteral("录入员"));
    TFormMain w;
    w.FormShow();
    // Only the menus with unlisted commands stay: 系统维护 (口令修改, 退出) and 帮助.
    QStringList shown;
    for (QAction *a : w.menuBar()->actions())
        if (a->isVisible())
            shown << a->text();
    // A menu whose commands are all withheld disappears from the menu bar as a whole.
    QCOMPARE(shown, QStringList({"系统维护", "帮助"}));
    // Withheld entries stay in the menu as hidden actions, and the separators between them remain.
    QCOMPARE(visibleEntries(w.menu(QStringLiteral("系统维护"))),
             QStringList({"(ActionGzjsffdy)", "-", "ActionKlxg", "(ActionPermission)", "-", "(ActionBackupA)",
                          "(ActionRestore)", "(ActionBackupSetup)", "-", "ActionTc"}));
    // The toolbar differs from the menus: a button without a grant is disabled but keeps its
    // place.
    for (const char *t : {"ActionJjgzllr", "ActionJsgzllr", "ActionKkjblr", "ActionZgjbqkwh", "ActionGzffys"}) {
        QVERIFY(!w.toolAction(QLatin1String(t))->isEnabled());
        QVERIFY(w.toolAction(QLatin1String(t))->isVisible());
    }
    // Leaving the program needs no grant.
    QVERIFY(w.toolAction(QStringLiteral("ActionTc"))->isEnabled());
    QVERIFY(w.navigationItem(QStringLiteral("ActionJjgzllr"))->isHidden());
    QCOMPARE(w.findChild<QLabel *>(QStringLiteral("StatusOperator"))->text(), QStringLiteral("操作员:录入员"));
}

// A grant counts when there is exactly one row for operator and action. ActionJjgzllr has one and
// is shown; ActionJjgzlxg has two and is hidden in the menu and in the navigation tree.
void tst_mainwindow::twoGrantRowsHide()
{
    exec(QStringLiteral("insert into czy(bm, xm, bumen) values (2, '录入员', 1)"));
    exec(QStringLiteral("insert into permission(empid, ActionName) values (2, 'ActionJjgzllr')"));
    exec(QStringLiteral("insert into permission(empid, ActionName) values (2, 'ActionJjgzlxg')"));
    // The repeated row is the point of this test, not a slip.
    exec(QStringLiteral("insert into permission(empid, ActionName) values (2, 'ActionJjgzlxg')"));
    login(QStringLiteral("2"), QStringLiteral("录入员"));
    TFormMain w;
    w.FormShow();
    QVERIFY(w.command(QStringLiteral("ActionJjgzllr"))->isVisible());
    QVERIFY(!w.command(QStringLiteral("ActionJjgzlxg"))->isVisible());
    // One visible command is enough to keep its menu.
    QVERIFY(w.menu(QStringLiteral("计件工资"))->menuAction()->isVisible());
    QVERIFY(w.toolAction(QStringLiteral("ActionJjgzllr"))->isEnabled());
    QVERIFY(!w.navigationItem(QStringLiteral("ActionJjgzllr"))->isHidden());
    QVERIFY(w.navigationItem(QStringLiteral("ActionJjgzlxg"))->isHidden());
}

void tst_mainwindow::repairRowsOnFirstStart()
{
    // Makes the database look like one from before these commands existed: two lose their module
    // row and their grant, while ActionPermission loses only the grant.
    exec(QStringLiteral("delete from modules where ActionName in ('ActionGzbCx', 'ActionPlkkjblr')"));
    exec(QStringLiteral("delete from permission where ActionName in ('ActionGzbCx', 'ActionPlkkjblr', 'ActionPermission')"));
    login(QStringLiteral("1"), QStringLiteral("系统管理员"));
    TFormMain w;
    w.FormShow();
    // The count of 1 excludes both a row left missing and one added twice; name and actor are part
    // of the condition, so they must be restored too.
    QCOMPARE(count("select count(*) from modules where ActionName = 'ActionGzbCx' and name = '工资表查询' and actor = 2"), 1);
    QCOMPARE(count("select count(*) from modules where ActionName = 'ActionPlkkjblr' and name = '批量扣款加班录入' and actor = 1"), 1);
    for (const char *a : {"ActionGzbCx", "ActionPlkkjblr", "ActionPermission"})
        QCOMPARE(count(QStringLiteral("select count(*) from permission where empid = 1 and ActionName = '%1'").arg(QLatin1String(a))), 1);
    // The menus were gated before the rows came; the navigation bar after.
    QVERIFY(!w.command(QStringLiteral("ActionPermission"))->isVisible());
    QVERIFY(!w.navigationItem(QStringLiteral("ActionPermission"))->isHidden());
    // A second start adds nothing.
    TFormMain again;
    // A second window on the same database finds the repaired rows in place, so the counts must
    // stay at 1.
    again.FormShow();
    QCOMPARE(count("select count(*) from permission where empid = 1 and ActionName = 'ActionPermission'"), 1);
    QCOMPARE(count("select count(*) from modules where ActionName = 'ActionGzbCx'"), 1);
    // The repair happens without telling the user.
    QVERIFY(m_prompt->calls.isEmpty());
}

void tst_mainwindow::titleAndBackground()
{
    QImage img(40, 30, QImage::Format_RGB32);
    img.fill(Qt::red);
    QByteArray jpeg;
    QBuffer buf(&jpeg);
    buf.open(QIODevice::WriteOnly);
    // Encoded into memory first, so the same bytes can be stored in the database and compared
    // later.
    QVERIFY(img.save(&buf, "JPEG"));
    exec(QStringLiteral("update company set name = '红星服装厂', picture = ?"), {jpeg});
    login(QStringLiteral("1"), QStringLiteral("系统管理员"));
    TFormMain w;
    // RefreshTitle() is enough here; neither the title nor the picture needs FormShow().
    w.RefreshTitle();
    QCOMPARE(w.windowTitle(), QStringLiteral("红星服装厂 计件工资管理系统Ver") + FileVersionText() + QStringLiteral("[默认帐套]"));
    QCOMPARE(Globals().companyName, QStringLiteral("红星服装厂"));
    QCOMPARE(w.findChild<QLabel *>(QStringLiteral("Label1"))->text(), QStringLiteral("计件工资管理系统"));
    QCOMPARE(w.findChild<QLabel *>(QStringLiteral("Label2"))->text(), QStringLiteral("默认帐套"));
    QFile tmp(m_home->file(QStringLiteral("tmp.jpg")));
    QVERIFY(tmp.open(QIODevice::ReadOnly));
    // The picture is written out byte for byte and is not encoded again.
    QCOMPARE(tmp.readAll(), jpeg);
    // Closed before the next refresh has to delete the file, since some platforms refuse to remove
    // an open one.
    tmp.close();
    // Without a picture the scratch file goes; without a company row the name is empty.
    exec(QStringLiteral("delete from company"));
    w.RefreshTitle();
    QVERIFY(!QFile::exists(m_home->file(QStringLiteral("tmp.jpg"))));
    // The leading space is the separator that normally follows the company name, here after an
    // empty name.
    QVERIFY(w.windowTitle().startsWith(QStringLiteral(" 计件工资管理系统Ver")));
}

// Each text in rows is a tuple of path and auto flag that backupPanel() appends to its insert
// statement.
void tst_mainwindow::backupPanel_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("text");
    QTest::newRow("no row") << QStringList() << "";
    QTest::newRow("automatic") << QStringList({"('/mnt/备份', 1)"}) << "【自动备份到/mnt/备份】";
    QTest::newRow("manual") << QStringList({"('/mnt/备份', 0)"}) << "【手工备份】";
    // With two rows the panel stays empty, as it does with none: a text appears only for a single
    // row.
    QTest::newRow("two rows") << QStringList({"('/a', 1)", "('/b', 0)"}) << "";
}

void tst_mainwindow::backupPanel()
{
    QFETCH(QStringList, rows);
    QFETCH(QString, text);
    for (const QString &r : rows)
        exec(QStringLiteral("insert into backup(backuppath, auto) values ") + r);
    login(QStringLiteral("1"), QStringLiteral("系统管理员"));
    TFormMain w;
    // The rows are inserted before this call, which is followed directly by the check of the
    // panel.
    w.FormShow();
    QCOMPARE(w.findChild<QLabel *>(QStringLiteral("StatusBackup"))->text(), text);
}

// The window is only constructed here: the operator panel is still empty, while the date panel
// already has its text.
void tst_mainwindow::statusPanels()
{
    TFormMain w;
    QCOMPARE(w.findChild<QLabel *>(QStringLiteral("StatusOperator"))->text(), QString());
    const QDate today = QDate::currentDate();
    // The expected text uses the program's own date helpers, so this checks how the parts are
    // joined, not how weekday or week number are computed.
    QCOMPARE(w.findChild<QLabel *>(QStringLiteral("StatusDate"))->text(),
             TodayText() + QStringLiteral("   ") + WeekdayName(today) + QStringLiteral("   第")
                 + QString::number(WeekOfYear(today)) + QStringLiteral("周"));
}

void tst_mainwindow::commandsWithoutScreenSaySo()
{
    login(QStringLiteral("1"), QStringLiteral("系统管理员"));
    TFormMain w;
    // No factory is registered for this action at this point, so the command answers with a
    // message that quotes its caption.
    w.command(QStringLiteral("ActionJjgzllr"))->trigger();
    QCOMPARE(m_prompt->messages(), QStringList({QStringLiteral("\"计件工作量录入\"功能暂未提供，请等待后续版本。")}));
    // Commands that open nothing stay silent.
    w.execute(QStringLiteral("ActionKkjbdy"));
    // Still the one message from before: the second command added none.
    QCOMPARE(m_prompt->messages().size(), 1);
}

void tst_mainwindow::help()
{
    TFormMain w;
    // Removed first for the missing case, and also because QFile::copy() below does not overwrite
    // an existing file.
    QFile::remove(m_home->file(QStringLiteral("help.html")));
    w.command(QStringLiteral("ActionHelp"))->trigger();
    QCOMPARE(m_prompt->messages(), QStringList({QStringLiteral("没有发现帮助文件!")}));
    QVERIFY(QFile::copy(deliveredTemplateFolder() + QStringLiteral("help.html"), m_home->file(QStringLiteral("help.html"))));
    w.command(QStringLiteral("ActionHelp"))->trigger();
    // The prompt records the path it is asked to open, which the test can compare.
    QCOMPARE(m_prompt->openedFiles, QStringList({m_home->file(QStringLiteral("help.html"))}));
}

void tst_mainwindow::innerScreenClosesItsFrame()
{
    login(QStringLiteral("1"), QStringLiteral("系统管理员"));
    TFormMain w;
    // Stands in for the real screen. The factory receives the parent, which then owns the widget
    // it returns.
    ScreenRegistry::add(QStringLiteral("ActionJjgzllr"), [](QWidget *p) {
        auto *screen = new QWidget(p);
        screen->setObjectName(QStringLiteral("Screen"));
        return screen;
    });
    w.command(QStringLiteral("ActionJjgzllr"))->trigger();
    auto *area = w.findChild<QMdiArea *>();
    QVERIFY(area);
    QCOMPARE(area->subWindowList().size(), 1);
    // The screen's own 返回 closes the screen: no empty frame stays behind.
    area->subWindowList().first()->widget()->close();
    // The frame goes away through the event loop, so the list is polled instead of read once.
    QTRY_COMPARE(area->subWindowList().size(), 0);
    ScreenRegistry::add(QStringLiteral("ActionJjgzllr"), {});
}

void tst_mainwindow::innerScreenOpensAtItsSize()
{
    login(QStringLiteral("1"), QStringLiteral("系统管理员"));
    TFormMain w;
    // Large enough that the area does not limit a screen of 600 by 350.
    w.resize(1400, 900);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    ScreenRegistry::add(QStringLiteral("ActionJjgzllr"), [](QWidget *p) {
        auto *screen = new QWidget(p);
        // This explicit size is what the frame has to respect.
        screen->resize(600, 350);
        return screen;
    });
    w.command(QStringLiteral("ActionJjgzllr"))->trigger();
    auto *area = w.findChild<QMdiArea *>();
    QCOMPARE(area->subWindowList().size(), 1);
    // Not the widget's size hint (a few pixels for an empty screen): the size it states.
    QCOMPARE(area->subWindowList().first()->widget()->size(), QSize(600, 350));
    ScreenRegistry::add(QStringLiteral("ActionJjgzllr"), {});
}

// The list screens open maximised in the main window's area; a screen of a stated size does not.
void tst_mainwindow::listScreensOpenMaximised()
{
    TFormMain w;
    QMdiArea *area = showAsAdministrator(w);
    QVERIFY(area);
    for (const char *action : {"ActionZgjbqkwh", "ActionCpgxsz", "ActionJjgzlcx", "ActionDyjsgzlp"}) {
        w.command(QString::fromLatin1(action))->trigger();
        QVERIFY2(area->activeSubWindow(), action);
        // Being active is checked first, since activeSubWindow() can be null.
        QVERIFY2(area->activeSubWindow()->isMaximized(), action);
        // Each round starts from an empty area, so the active sub-window is the one just opened
        // and a maximised neighbour cannot influence it.
        area->closeAllSubWindows();
        QTRY_COMPARE(area->subWindowList().size(), 0);
    }
    // The counter-case, a screen with a size of its own, opened after the area has been emptied.
    w.command(QStringLiteral("ActionGzjsffdy"))->trigger();
    QVERIFY(area->activeSubWindow());
    QVERIFY(!area->activeSubWindow()->isMaximized());
}

// Whatever the system's language (the tests run under the C locale): Chinese
// dates and names, "*" for passwords, the program's icon on every window.
void tst_mainwindow::programLookIsChinese()
{
    // Changes defaults of the whole application, so the tests that run after this one have them
    // too. The widgets below are created afterwards, because a QWidget takes the default locale at
    // creation.
    ApplyProgramLook(*qApp);
    QCOMPARE(QLocale().monthName(1), QStringLiteral("一月"));
    QCOMPARE(QLocale().dayName(1), QStringLiteral("星期一"));
    QCalendarWidget calendar;
    QCOMPARE(calendar.locale().language(), QLocale::Chinese);
    QLineEdit password;
    password.setEchoMode(QLineEdit::Password);
    password.setText(QStringLiteral("abc"));
    password.show();
    QCOMPARE(password.displayText(), QStringLiteral("***"));
    QWidget window;
    QVERIFY(!window.windowIcon().isNull());
    // pixmap() may return less than the size asked for, so a width of 48 shows that the icon holds
    // a large enough image.
    QCOMPARE(window.windowIcon().pixmap(48, 48).width(), 48);
}

// The guide counts what the account set holds, opens a step's screen through
// the main window's command, and is offered first in the navigation bar.
void tst_mainwindow::setupGuideCountsAndOpens()
{
    QVERIFY(SetupGuide::isNewAccountSet());
    auto status = [](const QList<SetupGuide::Step> &steps, const QString &action) {
        for (const SetupGuide::Step &s : steps)
            if (s.action == action)
                return SetupGuide::statusText(s);
        return QString();
    };
    QList<SetupGuide::Step> steps = SetupGuide::steps();
    QCOMPARE(steps.size(), 9);
    QCOMPARE(steps.first().title, QStringLiteral("公司信息"));
    // The delivered account set's placeholder 本公司 is not the clerk's entry.
    QCOMPARE(status(steps, "ActionCompany"), QStringLiteral("未完成"));
    QCOMPARE(status(steps, "ActionCjdmwh"), QStringLiteral("未完成"));
    exec(QStringLiteral("update company set name = '华丰制衣厂'"));
    QCOMPARE(status(SetupGuide::steps(), "ActionCompany"), QStringLiteral("已完成（1）"));
    QCOMPARE(status(steps, "ActionGzffys"), QStringLiteral("随时可做"));
    exec(QStringLiteral("insert into chejian(dm, mc) values ('01', '一车间')"));
    exec(QStringLiteral("insert into chejian(dm, mc) values ('02', '二车间')"));
    exec(QStringLiteral("insert into pinming(dm, mc) values ('P1', '衬衫')"));
    exec(QStringLiteral("insert into pmgx(pmdm, gxdm, gxmc, dj) values ('P1', 'G1', '裁剪', 3500)"));
    exec(QStringLiteral("insert into pmgx(pmdm, gxdm, gxmc, dj) values ('P1', 'G2', '缝制', 5000)"));
    steps = SetupGuide::steps();
    QCOMPARE(status(steps, "ActionCjdmwh"), QStringLiteral("已完成（2）"));
    QCOMPARE(status(steps, "ActionCpgxsz"), QStringLiteral("已完成（1）"));   // one product with its processes
    QCOMPARE(status(steps, "ActionZgjbqkwh"), QStringLiteral("未完成"));
    QVERIFY(!SetupGuide::isNewAccountSet());

    login(QStringLiteral("1"), QStringLiteral("系统管理员"));
    ScreenRegistry::registerAll();
    TFormMain w;
    w.FormShow();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(!w.navigationItem(QStringLiteral("ActionNav"))->isHidden());
    w.command(QStringLiteral("ActionNav"))->trigger();
    // The guide is a sub-window of the main window's area: the screens it
    // opens come in front of it.
    auto *area = w.findChild<QMdiArea *>();
    QCOMPARE(area->subWindowList().size(), 1);
    auto *guide = qobject_cast<TFormNav *>(area->subWindowList().first()->widget());
    QVERIFY(guide);
    QCOMPARE(guide->findChild<QLabel *>(QStringLiteral("Status_ActionCjdmwh"))->text(), QStringLiteral("已完成（2）"));
    QCOMPARE(guide->findChild<QLabel *>(QStringLiteral("Summary"))->text(), QStringLiteral("已完成 3 / 8 步"));
    exec(QStringLiteral("insert into zgqk(bh, xm, cjdm) values ('001', '张三', '01')"));
    guide->refresh();
    QCOMPARE(guide->findChild<QLabel *>(QStringLiteral("Status_ActionZgjbqkwh"))->text(), QStringLiteral("已完成（1）"));
    // 打开 opens the step's screen in the main window, in front of the guide.
    guide->findChild<QPushButton *>(QStringLiteral("Open_ActionCjdmwh"))->click();
    QCOMPARE(area->subWindowList().size(), 2);
    QVERIFY(area->subWindowList(QMdiArea::StackingOrder).last()->widget() != guide);
    // Back at the guide: it reads the counts again.
    exec(QStringLiteral("insert into chejian(dm, mc) values ('09', '九车间')"));
    area->setActiveSubWindow(area->subWindowList().first());
    QCOMPARE(guide->findChild<QLabel *>(QStringLiteral("Status_ActionCjdmwh"))->text(), QStringLiteral("已完成（3）"));
}

// Every input of the entry and setting screens has a name an assistive tool reads.
void tst_mainwindow::entryInputsAreNamed()
{
    login(QStringLiteral("1"), QStringLiteral("系统管理员"));
    ScreenRegistry::registerAll();
    QStringList unnamed;
    // Pairs a name for the failure text with a function that makes the screen. Nothing is built
    // until the loop below, so one screen exists at a time.
    QList<std::pair<QString, std::function<QWidget *()>>> screens;
    for (const char *action : {"ActionJjgzllr", "ActionJjgzlr1", "ActionJsgzllr", "ActionKkjblr", "ActionMakePlan", "ActionGzffys", "ActionKlxg"}) {
        const ScreenRegistry::Factory factory = ScreenRegistry::find(QString::fromLatin1(action));
        QVERIFY2(factory, action);
        // The factory is captured by copy, because the local one ends with this round while the
        // function is called later.
        screens << std::make_pair(QString::fromLatin1(action), [factory] { return factory(nullptr); });
    }
    // These two forms are not taken from the registry and are constructed directly.
    screens << std::make_pair(QStringLiteral("TFormRestore"), [] { return static_cast<QWidget *>(new TFormRestore); });
    screens << std::make_pair(QStringLiteral("TFormGzyd"), [] { return static_cast<QWidget *>(new TFormGzyd); });
    for (const auto &[action, make] : screens) {
        // Made without a parent, so the pointer owns the screen and deletes it at the end of the
        // round.
        std::unique_ptr<QWidget> screen(make());
        QVERIFY2(screen, qPrintable(action));
        // Must come before the search: inputs of a screen that is not shown report as invisible
        // and would all be skipped.
        screen->show();
        nameInputsByTheirLabels(screen.get());
        for (QWidget *w : screen->findChildren<QWidget *>()) {
            const bool input = qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractSpinBox *>(w)
                || qobject_cast<QTextEdit *>(w) || qobject_cast<QPlainTextEdit *>(w);
            // Inputs of a grid's cells and of a combo's own line are named by their owner.
            if (!input || !w->isVisible() || qobject_cast<QComboBox *>(w->parentWidget()) || qobject_cast<QAbstractSpinBox *>(w->parentWidget()))
                continue;
            QAccessibleInterface *a = QAccessible::queryAccessibleInterface(w);
            // An input without an accessible interface counts as unnamed, as does one whose name
            // is only blanks. Finds are collected instead of failing at once, so one run lists
            // them all with screen, class and object name.
            if (!a || a->text(QAccessible::Name).trimmed().isEmpty())
                unnamed << action + u'/' + w->metaObject()->className() + u'/' + w->objectName();
        }
    }
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(u'\n')));
}

// At 1280×800 the budget screen fits the main window's area and its
// selection lists show numbers and names.
void tst_mainwindow::budgetFitsTheArea()
{
    TFormMain w;
    QMdiArea *area = showAsAdministrator(w);
    QVERIFY(area);
    w.command(QStringLiteral("ActionGzffys"))->trigger();
    QMdiSubWindow *sub = area->activeSubWindow();
    QVERIFY(sub);
    settle();
    for (const char *list : {"GridCandidates", "GridSelected"}) {
        auto *grid = sub->findChild<QTableView *>(QLatin1String(list));
        QVERIFY2(grid, list);
        // The number and the name columns are in sight.
        QVERIFY2(grid->viewport()->width() >= grid->columnWidth(0) + grid->columnWidth(1), list);
    }
    auto *toggle = sub->findChild<QPushButton *>(QStringLiteral("Action1"));
    QVERIFY(toggle);
    QVERIFY(toggle->width() >= toggle->sizeHint().width());   // "隐藏/显示选择画面" whole
    QVERIFY(sub->geometry().right() <= area->viewport()->width());
}

// Every screen opened inside the main window at 1280x800 lies within the area
// (nothing squeezed under its minimum, no edge cut off) and its grids show
// their first columns.
void tst_mainwindow::everyInnerScreenFits()
{
    TFormMain w;
    QMdiArea *area = showAsAdministrator(w);
    QVERIFY(area);
    // Filter dialogs that the query screens open at once are cancelled.
    QTimer closer;
    connect(&closer, &QTimer::timeout, [] {
        if (QWidget *modal = QApplication::activeModalWidget())
            modal->close();
    });
    closer.start(20);
    // The guide stays open: the others are placed after it.
    w.command(QStringLiteral("ActionNav"))->trigger();
    QStringList checked, hidden;
    for (const CommandTable::Command &c : CommandTable::commands()) {
        if (c.mode != CommandTable::Mode::Inner || !ScreenRegistry::find(c.action) || c.action == QLatin1String("ActionGzff")
            || c.action == QLatin1String("ActionNav"))
            continue;
        w.command(c.action)->trigger();
        QMdiSubWindow *sub = area->activeSubWindow();
        QVERIFY2(sub, qPrintable(c.action));
        settle();
        const QRect inside = area->viewport()->rect();
        QVERIFY2(inside.contains(sub->geometry()),
                 qPrintable(QStringLiteral("%1: %2x%3 at %4,%5").arg(c.action).arg(sub->width()).arg(sub->height()).arg(sub->x()).arg(sub->y())));
        QWidget *screen = sub->widget();
        // The frame shows the screen's whole title, where the area is wide enough.
        const int titleWidth = sub->fontMetrics().horizontalAdvance(screen->windowTitle()) + 100;
        if (sub->width() < qMin(titleWidth, inside.width()))
            hidden << QStringLiteral("%1: title %2 cut at %3 px").arg(c.action, screen->windowTitle()).arg(sub->width());
        QVERIFY2(screen->width() >= screen->minimumSizeHint().width() && screen->height() >= screen->minimumSizeHint().height(),
                 qPrintable(c.action));
        for (QTableView *grid : screen->findChildren<QTableView *>()) {
            if (!grid->isVisible() || !grid->model() || grid->model()->columnCount() == 0)
                continue;
            QVERIFY2(grid->viewport()->width() >= qMin(grid->columnWidth(0), 200),
                     qPrintable(c.action + u' ' + grid->objectName()));
            // No column title is cut.
            for (int col = 0; col < grid->model()->columnCount(); ++col) {
                const QString title = grid->model()->headerData(col, Qt::Horizontal, Qt::DisplayRole).toString();
                if (!grid->isColumnHidden(col) && grid->columnWidth(col) < grid->horizontalHeader()->fontMetrics().horizontalAdvance(title) + 8)
                    hidden << QStringLiteral("%1 %2: title %3 cut").arg(c.action, grid->objectName(), title);
            }
            // Columns that would fit in the main window's area are all shown
            // (the last, a 合计 as often as not, never behind a scroll bar);
            // only a grid (or a screen of grids) wider than the area scrolls.
            int wanted = grid->verticalHeader()->isVisible() ? grid->verticalHeader()->width() : 0;
            for (int col = 0; col < grid->model()->columnCount(); ++col)
                if (!grid->isColumnHidden(col))
                    wanted += grid->columnWidth(col);
            if (wanted + 40 <= inside.width() && screen->sizeHint().width() <= inside.width()) {
                int last = grid->model()->columnCount() - 1;
                while (last > 0 && grid->isColumnHidden(last))
                    --last;
                const int right = grid->columnViewportPosition(last) + grid->columnWidth(last);
                if (right > grid->viewport()->width() || grid->horizontalScrollBar()->value() != 0)
                    hidden << QStringLiteral("%1 %2: %3 of %4 px shown").arg(c.action, grid->objectName()).arg(grid->viewport()->width()).arg(right);
            }
        }
        checked << c.action;
        sub->close();
        settle();
    }
    QVERIFY(checked.size() > 30);
    QVERIFY2(hidden.isEmpty(), qPrintable(hidden.join(u'\n')));
    QCOMPARE(area->subWindowList().size(), 1);
}

// The server ends the program's connections while a screen is open: the next
// command says the connection was lost, closes the screens on it, opens the
// connections anew and asks the operator to sign in; then the command runs.
void tst_mainwindow::lostConnectionSignsInAgain()
{
    if (!testsOnServer())
        QSKIP("a file's connection is not lost under the program");
    TFormMain w;
    QMdiArea *area = showAsAdministrator(w);
    QVERIFY(area);
    w.command(QStringLiteral("ActionZgjbqkwh"))->trigger();
    QCOMPARE(area->subWindowList().size(), 1);
    Config::DbServer server;
    QVERIFY(Config::usesServer(&server));
    QString error;
    QVERIFY2(succeeded(ServerDb::open(QStringLiteral("ender"), server, DataModule1()->accountPath()), &error), qPrintable(error));
    {
        QSqlQuery end(QSqlDatabase::database(QStringLiteral("ender"), false));
        // Ended, and gone before the program goes on (the signal is asynchronous).
        QVERIFY(end.exec(QStringLiteral("select pg_terminate_backend(pid, 60000) from pg_stat_activity "
                                        "where datname = current_database() and pid <> pg_backend_pid()")));
    }
    QSqlDatabase::database(QStringLiteral("ender"), false).close();
    QSqlDatabase::removeDatabase(QStringLiteral("ender"));
    QVERIFY(!DataModule1()->connectionsAlive());
    // The sign-in comes up; the operator confirms it.
    bool signedIn = false;
    QTimer answer;
    connect(&answer, &QTimer::timeout, [&signedIn] {
        if (QWidget *modal = QApplication::activeModalWidget())
            if (modal->objectName() == QLatin1String("FormLogin"))
                if (auto *ok = modal->findChild<QPushButton *>(QStringLiteral("BtnOk"))) {
                    signedIn = true;
                    ok->click();
                }
    });
    answer.start(20);
    w.command(QStringLiteral("ActionCpgxsz"))->trigger();
    answer.stop();
    QVERIFY(signedIn);
    QVERIFY(m_prompt->messages().contains(QStringLiteral("与数据库服务器的连接已经中断，没有完成的操作没有保存，请重新登录。")));
    QVERIFY(DataModule1()->connectionsAlive());
    // The old screen went with the connection; the command's screen is open on the new one.
    QTRY_COMPARE(area->subWindowList().size(), 1);
    QCOMPARE(area->subWindowList().first()->windowTitle(), w.command(QStringLiteral("ActionCpgxsz"))->text().remove(u'&'));
    QSqlQuery q(QSqlDatabase::database(TDataModule1::ADOConnection1, false));
    QVERIFY(q.exec(QStringLiteral("select count(*) from chejian")) && q.next());
}

// Esc that the screen does not take closes an inner screen; a row being
// typed is first left and cancelled, as the grid's keys say.
void tst_mainwindow::escapeClosesInnerScreen()
{
    TFormMain w;
    QMdiArea *area = showAsAdministrator(w);
    QVERIFY(area);
    w.command(QStringLiteral("ActionCygxsz"))->trigger();
    QCOMPARE(area->subWindowList().size(), 1);
    QWidget *grid = area->subWindowList().first()->findChild<QTableView *>();
    QVERIFY(grid);
    grid->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), grid);
    QTest::keyClick(grid, Qt::Key_Insert);
    QTest::keyClick(QApplication::focusWidget(), 'G');
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);   // leaves the cell
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);   // cancels the row
    QCOMPARE(area->subWindowList().size(), 1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);   // closes the screen
    QTRY_COMPARE(area->subWindowList().size(), 0);
    QCOMPARE(m_prompt->calls.size(), 0);
}

// Closing the main window closes its screens first, each asking as its own
// close does: No keeps the screen and the program open.
void tst_mainwindow::closingAsksForUnsavedScreens()
{
    TFormMain w;
    QMdiArea *area = showAsAdministrator(w);
    QVERIFY(area);
    w.command(QStringLiteral("ActionBumen"))->trigger();
    QWidget *screen = nullptr;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top->objectName() == QLatin1String("FormBumen") && top->isVisible())
            screen = top;
    QVERIFY(screen);
    screen->findChild<QPushButton *>(QStringLiteral("BtnAdd"))->click();
    QTest::keyClicks(screen->findChild<QLineEdit *>(QStringLiteral("EditName")), QStringLiteral("ws"));
    m_prompt->yesNoAnswers << false;
    QVERIFY(!w.close());
    QVERIFY(w.isVisible());
    QVERIFY(screen->isVisible());
    QCOMPARE(m_prompt->calls.size(), 1);
    QCOMPARE(m_prompt->calls.last().text, QStringLiteral("如果退出将丢失您所作的修改,是否确定要退出"));
    m_prompt->yesNoAnswers << true;
    QVERIFY(w.close());
    QVERIFY(!screen->isVisible());
    QCOMPARE(m_prompt->calls.size(), 2);
}

// Every date field of every screen takes a date typed as 20240305 or
// 2024-3-6 and lets Tab go on.
void tst_mainwindow::datesTypedOnEveryScreen()
{
    login(QStringLiteral("1"), QStringLiteral("系统管理员"));
    ScreenRegistry::registerAll();
    // The filter a list screen asks for first is taken as it stands.
    QTimer closer;
    acceptDialogsWith(closer);
    QStringList faults;
    int fields = 0;
    for (const auto &[action, factory] : commandScreens()) {
        const struct { QString action; } c{action};
        std::unique_ptr<QWidget> screen(factory(nullptr));
        if (!screen || !showActive(screen.get()))
            continue;
        for (DateField *d : screen->findChildren<DateField *>()) {
            if (!d->isVisibleTo(screen.get()) || !d->isEnabled() || d->isReadOnly())
                continue;
            for (const auto &[typed, day] : {std::pair{"20240305", 5}, std::pair{"2024-3-6", 6}}) {
                d->setFocus(Qt::TabFocusReason);
                d->selectAll();
                QTest::keyClicks(d, QLatin1String(typed));
                QTest::keyClick(d, Qt::Key_Tab);
                if (d->date() != QDate(2024, 3, day) || d->hasFocus())
                    faults << QStringLiteral("%1 %2: %3 gave %4").arg(c.action, d->objectName(), QLatin1String(typed), d->date().toString(Qt::ISODate));
            }
            ++fields;
        }
        screen->close();
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    QVERIFY(fields >= 10);
}

QTEST_MAIN(tst_mainwindow)
namespace {
// What Tab should reach on a screen: the inputs and buttons a clerk sees,
// not the parts of a compound widget (a combo's line, a grid's cell editor,
// a scroll bar).
bool tabTarget(QWidget *w, QWidget *screen)
{
    if (!w->isVisibleTo(screen) || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus) || w->focusProxy()
        || qobject_cast<QScrollBar *>(w))
        return false;
    // Of a group of choices Tab reaches the one chosen (arrows move within the group).
    if (auto *radio = qobject_cast<QRadioButton *>(w); radio && radio->autoExclusive() && !radio->isChecked())
        return false;
    for (QWidget *p = w->parentWidget(); p && p != screen; p = p->parentWidget())
        if (qobject_cast<QComboBox *>(p) || qobject_cast<QAbstractSpinBox *>(p) || qobject_cast<QAbstractItemView *>(p)
            || !p->isEnabled())
            return false;
    return true;
}

QString nameOf(QWidget *w)
{
    if (!w)
        return QStringLiteral("(none)");
    return QString::fromLatin1(w->metaObject()->className()) + u':' + w->objectName();
}
} // namespace

// On every screen Tab and Shift+Tab walk every input and button and come
// back to where they started: no field holds the keyboard (a grid lets it go
// after its row's last cell), none is left out.
void tst_mainwindow::tabWalksEveryScreen()
{
    login(QStringLiteral("1"), QStringLiteral("系统管理员"));
    ScreenRegistry::registerAll();
    // The filter a list screen asks for first is taken as it stands.
    QTimer closer;
    acceptDialogsWith(closer);
    QStringList faults;
    int walked = 0;
    // Every screen of the command table, and the dialogs that are no command.
    QList<std::pair<QString, ScreenRegistry::Factory>> screens = commandScreens();
    screens << std::make_pair(QStringLiteral("TFormLogin"), ScreenRegistry::Factory([](QWidget *p) { return new TFormLogin(p); }))
            << std::make_pair(QStringLiteral("TFormRestore"), ScreenRegistry::Factory([](QWidget *p) { return new TFormRestore(p); }))
            << std::make_pair(QStringLiteral("TFormGzyd"), ScreenRegistry::Factory([](QWidget *p) { return new TFormGzyd(p); }));
    for (const auto &[action, factory] : screens) {
        const struct { QString action; } c{action};
        std::unique_ptr<QWidget> screen(factory(nullptr));
        if (!screen)
            continue;
        // A filter a list screen asks for when shown is taken first (by the closer).
        if (!showActive(screen.get())) {
            faults << c.action + QStringLiteral(": not active");
            continue;
        }
        // The targets in the order of the screen's focus chain.
        QList<QWidget *> targets;
        for (QWidget *w = screen->nextInFocusChain(); w && w != screen.get(); w = w->nextInFocusChain())
            if (screen->isAncestorOf(w) && tabTarget(w, screen.get()) && !targets.contains(w))
                targets << w;
        if (targets.isEmpty())
            continue;
        int cells = 0;
        for (QAbstractItemView *v : screen->findChildren<QAbstractItemView *>())
            if (v->isVisibleTo(screen.get()) && v->model())
                cells += v->model()->columnCount();
        const int limit = 2 * (int(targets.size()) + cells) + 4;
        for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
            QWidget *start = targets.first();
            start->setFocus(Qt::TabFocusReason);
            if (QApplication::focusWidget() != start) {
                faults << c.action + QStringLiteral(": cannot focus ") + nameOf(start);
                break;
            }
            QSet<QWidget *> reached{start};
            bool back = false, away = false;
            QString left;
            for (int i = 0; i < limit && !back; ++i) {
                QTest::keyClick(QApplication::focusWidget(), key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
                QWidget *f = QApplication::focusWidget();
                if (!f || (f != screen.get() && !screen->isAncestorOf(f))) {
                    left = nameOf(f);
                    break;
                }
                // A modal question a key raised is answered by the closer; the walk goes on where it was.
                reached.insert(f);
                // Back where it started once it had been elsewhere (a grid keeps it over its row's cells).
                away = away || f != start;
                back = away && f == start;
            }
            QStringList missing;
            for (QWidget *t : targets)
                if (!reached.contains(t))
                    missing << nameOf(t);
            if (!left.isEmpty())
                faults << c.action + (key == Qt::Key_Tab ? QStringLiteral(" Tab") : QStringLiteral(" Shift+Tab"))
                              + QStringLiteral(": the keyboard left the screen for ") + left;
            else if (!back || !missing.isEmpty())
                faults << c.action + (key == Qt::Key_Tab ? QStringLiteral(" Tab") : QStringLiteral(" Shift+Tab"))
                              + QStringLiteral(": held at ") + nameOf(QApplication::focusWidget())
                              + (missing.isEmpty() ? QString() : QStringLiteral(", never reached ") + missing.join(u' '));
        }
        ++walked;
        screen->close();
    }
    for (const QString &f : std::as_const(faults))
        qWarning("%s", qPrintable(f));
    QVERIFY2(faults.isEmpty(), qPrintable(QString::number(faults.size()) + QStringLiteral(" faults")));
    QVERIFY(walked > 30);
}

#include "tst_mainwindow.moc"
