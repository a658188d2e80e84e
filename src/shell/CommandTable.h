#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The main window's commands: every function of the program is a named
// command; menus, toolbar and navigation bar only show commands.
namespace CommandTable {

enum class Mode {
    None,    // opens nothing
    Inner,   // a screen inside the main window's area; several may be open
    Window,  // a separate screen that does not block the main window
    Modal,   // a dialog that blocks until closed
};

struct Command
{
    QString action;        // the key of modules and permission
    QString caption;
    Mode mode = Mode::None;
    bool hiddenInLayout = false;   // placed but hidden in menus and bar
    QString shownAs;               // the text shown where it differs from the caption
};

struct Group
{
    QString title;
    QStringList entries;   // action names; "-" is a separator
    bool collapsed = false;
};

// Every command, in the order of the window's command list.
const QList<Command> &commands();
const Command *find(const QString &action);
// The menu bar, top to bottom; the last menu "退出" has no entries.
const QList<Group> &menus();
const QStringList &toolbar();
const QList<Group> &navigationBar();
// The toolbar shows "工资发放预算" for ActionGzffys; the 查询 menu shows
// "计件工资表查询" for ActionGzbCx.
QString toolbarCaption(const QString &action);
QString menuCaption(const QString &menu, const QString &action);

} // namespace CommandTable
