/*
 * Holds the installed Prompt and the stderr fallback used while none is set. prompt() picks
 * between them on each call, so a change through setPrompt() takes effect at once. The fallback
 * does not wait for an answer: it prints messages and questions and returns the value that means
 * no or cancelled.
 */
#include "Prompt.h"

#include <cstdio>

namespace {

// Used by the command-line tool and before a window system exists: messages
// go to stderr, questions are answered No, dialogs are cancelled.
class StderrPrompt final : public Prompt
{
public:
    void message(const QString &text, const QString &title, Icon) override
    {
        const QString t = title.isEmpty() ? Ui::applicationTitle() : title;
        std::fprintf(stderr, "%s: %s\n", qPrintable(t), qPrintable(text));
    }
    bool askYesNo(const QString &text, const QString &title, Icon icon) override
    {
        message(text, title, icon);
        return false;
    }
    int choose(const QString &text, const QString &title, const QStringList &) override
    {
        message(text, title, Icon::Question);
        return -1;
    }
    QString openFileName(const QString &, const QString &, const QString &) override { return {}; }
    QString saveFileName(const QString &, const QString &, const QString &) override { return {}; }
    QString folderName(const QString &, const QString &) override { return {}; }
    void progressBegin(const QString &, int) override {}
    void progressStep(int, const QString &) override {}
    void progressEnd() override {}
    bool openWithSystem(const QString &) override { return false; }
    // render is not called, so nothing is painted.
    void printPreview(const QString &, const std::function<void(QPagedPaintDevice *)> &) override {}
    void setBusy(bool) override {}
};

StderrPrompt g_stderrPrompt;
Prompt *g_prompt = nullptr;

} // namespace

namespace Ui {

Prompt &prompt() { return g_prompt ? *g_prompt : g_stderrPrompt; }
// Only the pointer is kept: call setPrompt(nullptr) before p is destroyed, or prompt() would
// return a dangling reference.
void setPrompt(Prompt *p) { g_prompt = p; }
QString applicationTitle() { return QStringLiteral("计件工资管理信息系统"); }

} // namespace Ui
