/*
 * Builds the guide's table by asking SetupGuide for the steps and rebuilding the grid's rows
 * whenever the counts may have changed. Opening a step goes through the main window's QAction of
 * the same object name, so the guide has no permission rule of its own: that action's enabled and
 * visible state decides. The constructor fills the table once, and the refresh button and window
 * activation later run the same refresh.
 */
#include "TFormNav.h"

#include <QMdiSubWindow>

#include "shell/SetupGuide.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The main window's command of that name, wherever the main window is.
QAction *commandAction(const QString &action)
{
    // findChild searches each top-level window's whole tree by object name, so a step's action
    // must equal the QAction's object name exactly. The first match wins.
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *a = top->findChild<QAction *>(action))
            return a;
    return nullptr;
}

} // namespace

TFormNav::TFormNav(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FormNav"));
    setWindowTitle(QStringLiteral("操作向导"));
    auto *intro = new QLabel(QStringLiteral("新帐套请按下面的顺序设置，每一步点\"打开\"进入相应的画面；设置好的步骤显示\"已完成\"。"), this);
    intro->setWordWrap(true);
    auto *box = new QGroupBox(QStringLiteral("设置步骤"), this);
    m_grid = new QGridLayout(box);
    m_grid->setColumnStretch(3, 1);
    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("Summary"));
    auto *refreshButton = new QPushButton(QStringLiteral("刷新&R"), this);
    refreshButton->setObjectName(QStringLiteral("BtnRefresh"));
    auto *close = new QPushButton(QStringLiteral("关闭&X"), this);
    close->setObjectName(QStringLiteral("BtnClose"));
    connect(refreshButton, &QPushButton::clicked, this, &TFormNav::refresh);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_summary, 1);
    buttons->addWidget(refreshButton);
    buttons->addWidget(close);
    auto *l = new QVBoxLayout(this);
    l->addWidget(intro);
    l->addWidget(box, 1);
    l->addLayout(buttons);
    // Comes after m_grid and m_summary are created, because refresh writes to both.
    refresh();
    resize(760, 460);
}

void TFormNav::refresh()
{
    // takeAt hands over only the layout item, so the widget it holds must be deleted separately or
    // the old row would stay visible in the box. On an empty grid it returns null and the loop
    // ends at once.
    while (QLayoutItem *item = m_grid->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QList<SetupGuide::Step> steps = SetupGuide::steps();
    int done = 0, counted = 0;
    for (int i = 0; i < steps.size(); ++i) {
        const SetupGuide::Step &s = steps[i];
        auto *number = new QLabel(QString::number(i + 1) + u'.');
        auto *title = new QLabel(s.title);
        auto *status = new QLabel(SetupGuide::statusText(s));
        status->setObjectName(QStringLiteral("Status_") + s.action);
        // Green means done and red means countable but not done; a negative count keeps the
        // default colour.
        status->setStyleSheet(s.done() ? QStringLiteral("color: #1b7a1b;") : s.count < 0 ? QString() : QStringLiteral("color: #b03020;"));
        auto *purpose = new QLabel(s.purpose);
        purpose->setWordWrap(true);
        auto *openButton = new QPushButton(QStringLiteral("打开"));
        openButton->setObjectName(QStringLiteral("Open_") + s.action);
        openButton->setAccessibleName(QStringLiteral("打开") + s.title);
        // A step whose screen the operator may not open says so.
        const QAction *command = commandAction(s.action);
        // A null command, meaning no action of that name was found, disables the button just as a
        // hidden or disabled one does.
        const bool allowed = command && command->isEnabled() && command->isVisible();
        openButton->setEnabled(allowed);
        if (!allowed)
            openButton->setToolTip(QStringLiteral("当前操作员没有使用这个功能的权限"));
        // The lambda outlives the local steps list, so it needs its own copy of the action name.
        const QString action = s.action;
        connect(openButton, &QPushButton::clicked, this, [this, action] { open(action); });
        m_grid->addWidget(number, i, 0);
        m_grid->addWidget(title, i, 1);
        m_grid->addWidget(status, i, 2);
        m_grid->addWidget(purpose, i, 3);
        m_grid->addWidget(openButton, i, 4);
        // Steps with a negative count are left out of both figures: with five steps, one at -1 and
        // two of the others done, the summary shows 2 / 4.
        if (s.count >= 0) {
            ++counted;
            done += s.done() ? 1 : 0;
        }
    }
    m_summary->setText(QStringLiteral("已完成 %1 / %2 步").arg(done).arg(counted));
}

bool TFormNav::event(QEvent *e)
{
    // Back from a step's screen: the counts are read again, whether the guide
    // is a window of its own or a sub-window of the main window's area.
    if (e->type() == QEvent::WindowActivate)
        refresh();
    // The signal exists only once the guide has been put inside a sub-window, so the connection
    // waits for the parent change. UniqueConnection keeps a repeated change to the same parent
    // from causing double refreshes.
    if (e->type() == QEvent::ParentChange)
        if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
            connect(sub, &QMdiSubWindow::aboutToActivate, this, &TFormNav::refresh, Qt::UniqueConnection);
    return QWidget::event(e);
}

// Looks the action up again at click time, since its state may have changed after the button was
// drawn.
void TFormNav::open(const QString &action)
{
    // The main window's command, with its permission and its way of opening.
    if (QAction *a = commandAction(action); a && a->isEnabled() && a->isVisible())
        a->trigger();
}
