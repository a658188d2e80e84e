/*
 * Lets code that talks to the user run in tests without dialogs. A test fills the answer queues,
 * runs the code, then reads calls, openedFiles and progressValues to see what was asked and in
 * what order. A question is recorded before its answer is taken, so it shows up in calls even when
 * its queue is empty.
 */
#include "ScriptedPrompt.h"

QStringList ScriptedPrompt::messages() const
{
    QStringList out;
    for (const Call &c : calls)
        if (c.kind == QLatin1String("message"))
            out << c.text;
    return out;
}

void ScriptedPrompt::clear()
{
    // Only the records are emptied. Queued answers, onPreview and busyDepth stay, so unused
    // answers carry over into the next scenario.
    calls.clear();
    openedFiles.clear();
    progressValues.clear();
}

void ScriptedPrompt::message(const QString &text, const QString &title, Icon icon)
{
    calls.append({QStringLiteral("message"), text, title, icon});
}

bool ScriptedPrompt::askYesNo(const QString &text, const QString &title, Icon icon)
{
    calls.append({QStringLiteral("ask"), text, title, icon});
    return yesNoAnswers.isEmpty() ? false : yesNoAnswers.dequeue();
}

int ScriptedPrompt::choose(const QString &text, const QString &title, const QStringList &options)
{
    // Text and options share one field: "Delete?" with Yes and No is recorded as "Delete?|Yes|No".
    calls.append({QStringLiteral("choose"), text + u'|' + options.join(u'|'), title, Icon::Question});
    return choiceAnswers.isEmpty() ? -1 : choiceAnswers.dequeue();
}

QString ScriptedPrompt::openFileName(const QString &caption, const QString &dir, const QString &filter)
{
    calls.append({QStringLiteral("open"), dir + u'|' + filter, caption, Icon::None});
    // Open, save and folder dialogs all draw on fileAnswers, so a test queues the names in the
    // order the dialogs appear, whatever their kind.
    return fileAnswers.isEmpty() ? QString() : fileAnswers.dequeue();
}

QString ScriptedPrompt::saveFileName(const QString &caption, const QString &dir, const QString &filter)
{
    calls.append({QStringLiteral("save"), dir + u'|' + filter, caption, Icon::None});
    return fileAnswers.isEmpty() ? QString() : fileAnswers.dequeue();
}

QString ScriptedPrompt::folderName(const QString &caption, const QString &dir)
{
    calls.append({QStringLiteral("folder"), dir, caption, Icon::None});
    return fileAnswers.isEmpty() ? QString() : fileAnswers.dequeue();
}

void ScriptedPrompt::progressBegin(const QString &caption, int maximum)
{
    calls.append({QStringLiteral("progress"), QString::number(maximum), caption, Icon::None});
}

// Steps do not go into calls, which keeps long progress runs from burying the other entries.
void ScriptedPrompt::progressStep(int value, const QString &) { progressValues.append(value); }

void ScriptedPrompt::progressEnd() {}

bool ScriptedPrompt::openWithSystem(const QString &path)
{
    calls.append({QStringLiteral("openWith"), path, QString(), Icon::None});
    openedFiles.append(path);
    return true;
}

void ScriptedPrompt::printPreview(const QString &title, const std::function<void(QPagedPaintDevice *)> &render)
{
    calls.append({QStringLiteral("preview"), QString(), title, Icon::None});
    // Without a hook the preview is recorded but render never runs, so drawing code is exercised
    // only when a test sets onPreview.
    if (onPreview)
        onPreview(title, render);
}
