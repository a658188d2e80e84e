#pragma once

#include "Prompt.h"

#include <QList>
#include <QQueue>
#include <QVariant>

// The seam for tests: records every call and answers from queues. An empty
// queue answers No / -1 / an empty file name.
class ScriptedPrompt final : public Prompt
{
public:
    struct Call
    {
        QString kind;   // message, ask, choose, open, save, folder, progress, openWith, preview
        QString text;
        QString title;
        Icon icon = Icon::None;
    };

    ScriptedPrompt() { Ui::setPrompt(this); }
    ~ScriptedPrompt() override { if (&Ui::prompt() == this) Ui::setPrompt(nullptr); }

    QList<Call> calls;
    QQueue<bool> yesNoAnswers;
    QQueue<int> choiceAnswers;
    QQueue<QString> fileAnswers;
    QStringList openedFiles;
    QList<int> progressValues;
    // Called at each print preview with the render function, e.g. to print into a PDF.
    std::function<void(const QString &, const std::function<void(QPagedPaintDevice *)> &)> onPreview;
    int busyDepth = 0;

    // The texts of the message boxes shown, in order.
    QStringList messages() const;
    void clear();

    void message(const QString &text, const QString &title, Icon icon) override;
    bool askYesNo(const QString &text, const QString &title, Icon icon) override;
    int choose(const QString &text, const QString &title, const QStringList &options) override;
    QString openFileName(const QString &caption, const QString &dir, const QString &filter) override;
    QString saveFileName(const QString &caption, const QString &dir, const QString &filter) override;
    QString folderName(const QString &caption, const QString &dir) override;
    void progressBegin(const QString &caption, int maximum) override;
    void progressStep(int value, const QString &text) override;
    void progressEnd() override;
    bool openWithSystem(const QString &path) override;
    void printPreview(const QString &title, const std::function<void(QPagedPaintDevice *)> &render) override;
    void setBusy(bool busy) override { busyDepth += busy ? 1 : -1; }
};
