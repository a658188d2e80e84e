#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QPagedPaintDevice;

// The UI seam: every message, question, file dialog, progress display, print
// preview and "open with the system's program" of the program goes through
// the one installed Prompt. The program installs the Qt implementation of the
// widget kit; tests install a ScriptedPrompt that records every call and
// answers from a queue; the command-line tool writes messages to stderr.
class Prompt
{
public:
    enum class Icon { None, Information, Warning, Error, Question };

    virtual ~Prompt() = default;

    // An empty title shows the application's title.
    virtual void message(const QString &text, const QString &title = QString(), Icon icon = Icon::None) = 0;
    virtual bool askYesNo(const QString &text, const QString &title = QString(), Icon icon = Icon::Question) = 0;
    // One of n options; the index chosen, or -1 when the dialog was closed.
    virtual int choose(const QString &text, const QString &title, const QStringList &options) = 0;
    // File and folder dialogs; empty text when cancelled. filter as "MDB Files (*.mdb)".
    virtual QString openFileName(const QString &caption, const QString &dir, const QString &filter) = 0;
    virtual QString saveFileName(const QString &caption, const QString &dir, const QString &filter) = 0;
    virtual QString folderName(const QString &caption, const QString &dir) = 0;
    // Progress of a long run: begin, step any number of times, end.
    virtual void progressBegin(const QString &caption, int maximum) = 0;
    virtual void progressStep(int value, const QString &text = QString()) = 0;
    virtual void progressEnd() = 0;
    // Opens a file with the desktop's program for it; false when that failed.
    virtual bool openWithSystem(const QString &path) = 0;
    // Shows a print preview of what render paints; render is called per printing.
    virtual void printPreview(const QString &title, const std::function<void(QPagedPaintDevice *)> &render) = 0;
    // The busy cursor around a long step.
    virtual void setBusy(bool busy) = 0;
};

namespace Ui {
// The installed seam; a stderr implementation until one is installed.
Prompt &prompt();
// Installs p (not owned); nullptr goes back to the stderr implementation.
void setPrompt(Prompt *p);
QString applicationTitle();

// Shows the busy cursor for a scope.
class BusyCursor final
{
public:
    BusyCursor() { prompt().setBusy(true); }
    ~BusyCursor() { if (m_on) prompt().setBusy(false); }
    void release() { if (m_on) { prompt().setBusy(false); m_on = false; } }
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
private:
    bool m_on = true;
};
} // namespace Ui
