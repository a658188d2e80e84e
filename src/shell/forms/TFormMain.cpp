/*
 * Builds the main window from CommandTable and turns menu, toolbar and navigation clicks into
 * calls of execute() with a command name. The bars are made in the constructor, while permissions,
 * status panels and titles wait for the first show, when the operator is known. execute() handles
 * a few commands itself and hands the others to openScreen(), which gets a screen from
 * ScreenRegistry and shows it inside the area, as a window or as a modal dialog. Except for exit,
 * help and about, a command first passes signedInOnLiveConnections(), which renews lost
 * connections and the login.
 */
#include "TFormMain.h"

#include <algorithm>
#include <QMenu>
#include <QCloseEvent>
#include "datastore/DbError.h"
#include "TFormLogin.h"

#include "ScreenRegistry.h"
#include "TFormAbout.h"
#include "TFormBackupSetup.h"
#include "TFormLogin.h"
#include "TFormRestore.h"
#include "TFormZtgl.h"

#include "datastore/AppContext.h"
#include "datastore/DataModule1.h"
#include "datastore/DbError.h"
#include "datastore/Prompt.h"
#include "datastore/Uglobal.h"
#include "employees/TCompany.h"
#include "shell/Backup.h"
#include "shell/CommandTable.h"
#include "shell/MainWindowRules.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDockWidget>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QStatusBar>
#include <QToolBar>
#include <QTreeWidget>

using CommandTable::Mode;

TFormMain::TFormMain(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("FormMain"));
    setWindowTitle(Ui::applicationTitle());
    m_area = new QMdiArea(this);
    m_area->setObjectName(QStringLiteral("MdiArea"));
    m_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_area);
    // The labels are children of the viewport, like the inner windows, so layoutBackground() can
    // lower them beneath those windows; mouse events pass through them to the area.
    m_label1 = new QLabel(m_area->viewport());
    m_label1->setObjectName(QStringLiteral("Label1"));
    m_label2 = new QLabel(m_area->viewport());
    m_label2->setObjectName(QStringLiteral("Label2"));
    for (QLabel *l : {m_label1, m_label2}) {
        l->setAlignment(Qt::AlignCenter);
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    m_label1->setStyleSheet(QStringLiteral("font-size: 28pt; font-weight: bold; color: #1c3f74;"));
    m_label2->setStyleSheet(QStringLiteral("font-size: 18pt; color: #1c3f74;"));

    // The commands come first, because buildMenus() takes its actions from m_actions.
    buildCommands();
    buildMenus();
    buildToolbar();
    buildNavigationBar();
    buildStatusBar();
    resize(1100, 720);
}

void TFormMain::buildCommands()
{
    for (const CommandTable::Command &c : CommandTable::commands()) {
        auto *a = new QAction(c.shownAs.isEmpty() ? c.caption : c.shownAs, this);
        a->setObjectName(c.action);
        a->setStatusTip(c.caption);
        const QString name = c.action;
        connect(a, &QAction::triggered, this, [this, name] { execute(name); });
        if (c.hiddenInLayout)
            a->setVisible(false);
        m_actions.insert(c.action, a);
    }
}

// A group without entries becomes a plain entry on the bar, the others become menus. An entry name
// other than "-" must have an action in m_actions, because its text is read without a test.
void TFormMain::buildMenus()
{
    for (const CommandTable::Group &g : CommandTable::menus()) {
        if (g.entries.isEmpty()) {
            // The menu-bar entry "退出" runs the exit command itself.
            m_exitMenu = menuBar()->addAction(g.title);
            m_exitMenu->setObjectName(QStringLiteral("MenuTc"));
            connect(m_exitMenu, &QAction::triggered, this, [this] { execute(QStringLiteral("ActionTc")); });
            continue;
        }
        QMenu *m = menuBar()->addMenu(g.title);
        m->setObjectName(QStringLiteral("Menu") + g.title);
        for (const QString &e : g.entries) {
            if (e == QLatin1String("-")) {
                m->addSeparator();
                continue;
            }
            const QString caption = CommandTable::menuCaption(g.title, e);
            QAction *master = m_actions.value(e);
            if (caption == master->text()) {
                m->addAction(master);
            } else {
                // The same command under another caption in this menu.
                auto *proxy = new QAction(caption, m);
                // The proxy carries the command's name, so FormShow() checks its permission like
                // that of the master. It follows later changes of the master's visibility; a
                // master hidden before this point sends no signal, and FormShow() then hides the
                // proxy by the command table.
                proxy->setObjectName(e);
                connect(proxy, &QAction::triggered, master, &QAction::trigger);
                connect(master, &QAction::visibleChanged, proxy, [proxy, master] { proxy->setVisible(master->isVisible()); });
                m->addAction(proxy);
            }
        }
        m_menus << m;
    }
}

// These actions are separate from those in m_actions, so a button can be disabled while the menu
// entry of the same command is hidden. m_toolActions is keyed by the bare command name, without
// "Tool".
void TFormMain::buildToolbar()
{
    QToolBar *bar = addToolBar(QStringLiteral("工具栏"));
    bar->setObjectName(QStringLiteral("ToolBar1"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->setMovable(false);
    for (const QString &e : CommandTable::toolbar()) {
        auto *a = new QAction(CommandTable::toolbarCaption(e), bar);
        a->setObjectName(QStringLiteral("Tool") + e);
        connect(a, &QAction::triggered, this, [this, e] { execute(e); });
        bar->addAction(a);
        bar->addSeparator();
        m_toolActions.insert(e, a);
    }
}

// Fills a two-level tree, group titles above and commands below, with the command name kept in
// Qt::UserRole; titles have none, so clicking them runs nothing. An entry must be known to
// CommandTable, since the result of find() is used without a test.
void TFormMain::buildNavigationBar()
{
    auto *dock = new QDockWidget(QStringLiteral("导航"), this);
    dock->setObjectName(QStringLiteral("NavDock"));
    dock->setFeatures(QDockWidget::NoDockWidgetFeatures);
    m_nav = new QTreeWidget(dock);
    m_nav->setObjectName(QStringLiteral("NavBar"));
    m_nav->setHeaderHidden(true);
    m_nav->setRootIsDecorated(true);
    m_nav->setMinimumWidth(290);
    for (const CommandTable::Group &g : CommandTable::navigationBar()) {
        auto *group = new QTreeWidgetItem(m_nav, {g.title});
        // A caption longer than the bar is wide reads whole in its tool tip.
        group->setToolTip(0, g.title);
        QFont f = group->font(0);
        f.setBold(true);
        group->setFont(0, f);
        group->setFlags(Qt::ItemIsEnabled);
        for (const QString &e : g.entries) {
            const CommandTable::Command *c = CommandTable::find(e);
            auto *item = new QTreeWidgetItem(group, {c->shownAs.isEmpty() ? c->caption : c->shownAs});
            item->setToolTip(0, item->text(0));
            item->setData(0, Qt::UserRole, e);
            item->setHidden(c->hiddenInLayout);
        }
        group->setExpanded(!g.collapsed);
    }
    connect(m_nav, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem *item) {
        const QString action = item->data(0, Qt::UserRole).toString();
        if (!action.isEmpty())
            execute(action);
    });
    connect(m_nav, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) {
        const QString action = item->data(0, Qt::UserRole).toString();
        if (!action.isEmpty())
            execute(action);
    });
    dock->setWidget(m_nav);
    addDockWidget(Qt::LeftDockWidgetArea, dock);
}

void TFormMain::buildStatusBar()
{
    m_statusOperator = new QLabel(this);
    m_statusOperator->setObjectName(QStringLiteral("StatusOperator"));
    m_statusBackup = new QLabel(this);
    m_statusBackup->setObjectName(QStringLiteral("StatusBackup"));
    m_statusDate = new QLabel(MainWindowRules::statusDateText(), this);
    m_statusDate->setObjectName(QStringLiteral("StatusDate"));
    // Permanent panels: hints shown on the bar never hide them.
    statusBar()->addPermanentWidget(m_statusOperator, 1);
    statusBar()->addPermanentWidget(m_statusBackup, 2);
    statusBar()->addPermanentWidget(m_statusDate);
    const QString skin = Globals().programFolder + QStringLiteral("WinXPSteel/skin.ini");
    Globals().skinFile = QFile::exists(skin) ? skin : QString();
}

QMenu *TFormMain::menu(const QString &title) const
{
    for (QMenu *m : m_menus)
        if (m->title() == title)
            return m;
    return nullptr;
}

// Returns the first item for the command, hidden ones included, or null when there is none.
QTreeWidgetItem *TFormMain::navigationItem(const QString &action) const
{
    for (int g = 0; g < m_nav->topLevelItemCount(); ++g) {
        QTreeWidgetItem *group = m_nav->topLevelItem(g);
        for (int i = 0; i < group->childCount(); ++i)
            if (group->child(i)->data(0, Qt::UserRole).toString() == action)
                return group->child(i);
    }
    return nullptr;
}

void TFormMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Qt can send show events again, for instance when a minimised window is restored; the set-up
    // must run only once.
    if (!m_shown) {
        m_shown = true;
        FormShow();
        RefreshTitle();
    }
}

// Fits the window to the operator in Globals().operatorId, so it must run after the login. Menu
// and navigation entries are only hidden here, never shown again.
void TFormMain::FormShow()
{
    const QString op = Globals().operatorId;
    // 1. Menus: hide each entry the operator may not use; a menu without a
    //    permitted entry goes, and so does the menu-bar entry "退出".
    for (QMenu *m : m_menus) {
        bool any = false;
        for (QAction *a : m->actions()) {
            if (a->isSeparator() || a->objectName().isEmpty())
                continue;
            const CommandTable::Command *c = CommandTable::find(a->objectName());
            const bool permitted = HasPermission(op, a->objectName());
            if (!permitted)
                a->setVisible(false);
            else
                any = true;
            if (c && c->hiddenInLayout)
                a->setVisible(false);
        }
        m->menuAction()->setVisible(any);
    }
    if (m_exitMenu)
        m_exitMenu->setVisible(false);
    // 2. Toolbar: the five controlled buttons are disabled, not hidden.
    for (auto it = m_toolActions.cbegin(); it != m_toolActions.cend(); ++it)
        if (it.key() != QLatin1String("ActionTc"))
            it.value()->setEnabled(HasPermission(op, it.key()));
    // 3., 4. The status panels.
    m_statusOperator->setText(MainWindowRules::operatorPanelText());
    m_statusBackup->setText(MainWindowRules::backupPanelText());
    // 5., 6. The rows the window repairs.
    MainWindowRules::EnsureBatchDeductionModule();
    MainWindowRules::EnsureGzbCxModule();
    // 7. The navigation bar already sees them.
    for (int g = 0; g < m_nav->topLevelItemCount(); ++g) {
        QTreeWidgetItem *group = m_nav->topLevelItem(g);
        for (int i = 0; i < group->childCount(); ++i) {
            QTreeWidgetItem *item = group->child(i);
            const QString action = item->data(0, Qt::UserRole).toString();
            const CommandTable::Command *c = CommandTable::find(action);
            if (!HasPermission(op, action) || (c && c->hiddenInLayout))
                item->setHidden(true);
        }
    }
}

// Reads the company afresh and brings the window title, the labels and the background up to date.
// It runs on the first show, after a new login on reopened connections and after the company
// command.
void TFormMain::RefreshTitle()
{
    TCompany company;
    company.GetInf();
    Globals().companyName = company.name;
    setWindowTitle(MainWindowRules::windowTitle(company.name, Globals().accountName));
    m_label1->setText(QStringLiteral("计件工资管理系统"));
    m_label2->setText(Globals().accountName + QStringLiteral("帐套"));
    m_picturePath = MainWindowRules::writeCompanyPicture();
    // The picture can change while the window keeps its size, and then no resize event would bring
    // the new one in.
    layoutBackground();
}

void TFormMain::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    layoutBackground();
}

// Stretches the picture over the area without keeping its proportions, or uses a plain colour when
// there is none or it cannot be loaded. The labels start a third of the way down: in an area 600
// pixels high the first begins at 200 and ends before 260, and the second begins at 264.
void TFormMain::layoutBackground()
{
    const QSize size = m_area->viewport()->size();
    QPixmap picture;
    if (!m_picturePath.isEmpty())
        picture.load(m_picturePath);
    if (!picture.isNull() && size.isValid())
        m_area->setBackground(QBrush(picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    else
        m_area->setBackground(QBrush(QColor(0xe8, 0xee, 0xf6)));
    m_label1->setGeometry(0, size.height() / 3, size.width(), 60);
    m_label2->setGeometry(0, size.height() / 3 + 64, size.width(), 40);
    m_label1->lower();
    m_label2->lower();
}

void TFormMain::openHelp()
{
    const QString help = Globals().programFolder + QStringLiteral("help.html");
    if (!QFile::exists(help)) {
        Ui::prompt().message(QStringLiteral("没有发现帮助文件!"));
        return;
    }
    Ui::prompt().openWithSystem(help);
}

// Closes the open screens before the window itself, so each can ask about unsaved data. The first
// refusal cancels the exit, but screens closed before it stay closed.
void TFormMain::closeEvent(QCloseEvent *event)
{
    if (QMdiArea *area = findChild<QMdiArea *>()) {
        for (QMdiSubWindow *sub : area->subWindowList()) {
            if (!sub->close()) {
                event->ignore();
                return;
            }
        }
    }
    // The screens that stand in windows of their own.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        // This window, hidden widgets, popups, tool tips and menus are passed over. A window whose
        // parent is some other widget is not closed here.
        if (w == this || !w->isVisible() || w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip
            || !w->inherits("QWidget") || qobject_cast<QMenu *>(w))
            continue;
        if (w->parentWidget() == this || !w->parentWidget()) {
            if (!w->close()) {
                event->ignore();
                return;
            }
        }
    }
    QMainWindow::closeEvent(event);
}

// Receives the events of the inner frames, on which openScreen() installs it. Only a plain Esc is
// taken; Shift+Esc, for example, goes on to the base class.
bool TFormMain::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape
        && static_cast<QKeyEvent *>(event)->modifiers() == Qt::NoModifier) {
        if (auto *sub = qobject_cast<QMdiSubWindow *>(watched)) {
            sub->close();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// Tells execute() whether the command may go on; without a data module, or with live connections,
// it may at once. After a loss the order matters: the inner screens are closed before the
// connections are reopened, the login needs the reopened database, and the title is refreshed last
// because it reads the company from there.
bool TFormMain::signedInOnLiveConnections()
{
    TDataModule1 *dm = DataModule1();
    if (!dm || dm->connectionsAlive())
        return true;
    Prompt &ui = Ui::prompt();
    if (DbFailure::tellLostOnce())
        ui.message(DbFailure::lost().message(), QString(), Prompt::Icon::Warning);
    // The screens read and wrote through the lost connection: what they held
    // unsaved is gone with it.
    if (QMdiArea *area = findChild<QMdiArea *>())
        area->closeAllSubWindows();
    if (const DbResult opened = dm->reopen(); !opened) {
        ui.message(QStringLiteral("无法连接到数据库!") + opened.message());
        return false;
    }
    if (!TFormLogin::Login(this))
        return false;
    RefreshTitle();
    return true;
}

// Exit, help and about come before the connection check, so they still work when the database
// cannot be reached.
void TFormMain::execute(const QString &action)
{
    if (action == QLatin1String("ActionTc")) {
        close();
        return;
    }
    if (action == QLatin1String("ActionHelp")) {
        openHelp();
        return;
    }
    if (action == QLatin1String("ActionAbout")) {
        TFormAbout about(this);
        about.exec();
        return;
    }
    if (!signedInOnLiveConnections())
        return;
    if (action == QLatin1String("ActionBackupA")) {
        Backup::BackupAccount();
        return;
    }
    if (action == QLatin1String("ActionBackupSetup")) {
        TFormBackupSetup setup(this);
        setup.exec();
        if (!setup.panelText.isEmpty())
            m_statusBackup->setText(setup.panelText);
        return;
    }
    if (action == QLatin1String("ActionRestore")) {
        // exit(0) ends the event loop without running closeEvent(), so the open screens are not
        // closed one by one first.
        TFormRestore restore(this);
        restore.exec();
        // The account database was replaced (or the backup refused): the
        // operator starts the program again on the restored data.
        if (restore.endProgram)
            QCoreApplication::exit(0);
        return;
    }
    if (action == QLatin1String("ActionZtwh")) {
        TFormZtgl manager(this);
        manager.exec();
        return;
    }
    // The flag is set before openScreen(), so it already holds while the screen is being made.
    if (action == QLatin1String("ActionJsgzlxg"))
        Globals().timeWorkAllMode = false;
    openScreen(action);
    // openScreen() returns after a modal screen has closed, but at once for the other modes; the
    // title shows what the database holds at that moment.
    if (action == QLatin1String("ActionCompany"))
        RefreshTitle();
}

// A name unknown to CommandTable, or a command of mode None, is ignored in silence; a known
// command without a registered factory gets a message. A factory may return null, and then nothing
// opens.
void TFormMain::openScreen(const QString &action)
{
    const CommandTable::Command *c = CommandTable::find(action);
    if (!c || c->mode == Mode::None)
        return;
    const ScreenRegistry::Factory factory = ScreenRegistry::find(action);
    if (!factory) {
        Ui::prompt().message(QStringLiteral("\"%1\"功能暂未提供，请等待后续版本。").arg(c->shownAs.isEmpty() ? c->caption : c->shownAs),
                             QString(), Prompt::Icon::Information);
        return;
    }
    switch (c->mode) {
    case Mode::Inner: {
        // No parent is given, because addSubWindow() puts the screen into a frame that then owns
        // it.
        QWidget *w = factory(nullptr);
        if (!w)
            break;
        w->setAttribute(Qt::WA_DeleteOnClose);
        const bool maximised = (w->windowState() & Qt::WindowMaximized) || w->property("opensMaximised").toBool();
        QMdiSubWindow *sub = m_area->addSubWindow(w);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        // Esc that nothing inside the screen takes (no row being edited)
        // closes it, as Esc closes a window of its own; the screen asks
        // about unsaved data as on any close.
        sub->installEventFilter(this);
        // A screen that closes itself (its 返回 button) takes its frame along.
        connect(w, &QObject::destroyed, sub, &QWidget::close);
        // A screen that states its size opens at that size, widened to show
        // its grids' columns whole, as far as the area allows.
        if (w->testAttribute(Qt::WA_Resized)) {
            const QSize frame = sub->size() - sub->contentsRect().size();
            // Its title whole in the frame too (the frame's buttons beside it).
            const int titleWidth = sub->fontMetrics().horizontalAdvance(w->windowTitle()) + 120;
            // The widest of the three counts: a screen 600 wide with a size hint of 720 and a
            // title of 200 pixels (320 with the allowance) gets 720, plus the frame. The result is
            // then cut to the area.
            const QSize wanted(std::max({w->width(), w->sizeHint().width(), titleWidth}), w->height());
            sub->resize((wanted + frame).boundedTo(m_area->viewport()->size()));
        }
        // A screen that opens maximised fills the area.
        if (maximised) {
            sub->showMaximized();
        } else {
            sub->show();
            // Placed after the windows already open, it stays within the area.
            const QSize room = m_area->viewport()->size();
            QRect g = sub->geometry();
            // QRect::right() is x + width - 1, the last column inside, hence >=. In a room 800
            // wide, a frame 600 wide at x 300 ends at 899 and moves to x 200; one 900 wide is
            // first cut to 800 and then moves to 0.
            if (g.right() >= room.width() || g.bottom() >= room.height()) {
                g.setSize(g.size().boundedTo(room));
                g.moveTo(qMax(0, qMin(g.x(), room.width() - g.width())), qMax(0, qMin(g.y(), room.height() - g.height())));
                sub->setGeometry(g);
            }
        }
        break;
    }
    case Mode::Window: {
        QWidget *w = factory(this);
        if (!w)
            break;
        // The widget has the main window as its parent, so without this flag it would be drawn
        // inside that window. The same parent lets closeEvent() find it.
        w->setWindowFlag(Qt::Window);
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
        break;
    }
    case Mode::Modal: {
        QWidget *w = factory(this);
        if (!w)
            break;
        // Only a QDialog is shown, and exec() returns once it is closed. The widget is then
        // deleted by hand, as it would otherwise live on as a child of the main window.
        if (auto *dlg = qobject_cast<QDialog *>(w))
            dlg->exec();
        delete w;
        break;
    }
    case Mode::None:
        break;
    }
}
