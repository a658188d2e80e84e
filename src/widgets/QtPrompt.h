/*
 * Implements the Prompt interface with Qt windows and registers itself on construction; the
 * progress dialog is the one thing it holds between calls.
 */
#pragma once

#include "datastore/Prompt.h"

#include <QPointer>

class QProgressDialog;
class QWidget;

// The UI seam on real Qt dialogs, speaking Chinese throughout.
class QtPrompt final : public Prompt
{
public:
    QtPrompt();
    ~QtPrompt() override;

    void message(const QString &text, const QString &title, Icon icon) override;
    bool askYesNo(const QString &text, const QString &title, Icon icon) override;
    int choose(const QString &text, const QString &title, const QStringList &options) override;
    QString openFileName(const QString &caption, const QString &dir, const QString &filter) override;
    QString saveFileName(const QString &caption, const QString &dir, const QString &filter) override;
    QString folderName(const QString &caption, const QString &dir) override;
    // Comes before progressStep(), which does nothing without a dialog; a second begin replaces
    // the first dialog.
    void progressBegin(const QString &caption, int maximum) override;
    void progressStep(int value, const QString &text) override;
    void progressEnd() override;
    bool openWithSystem(const QString &path) override;
    void printPreview(const QString &title, const std::function<void(QPagedPaintDevice *)> &render) override;
    void setBusy(bool busy) override;

private:
    QWidget *parentWindow() const;
    // The dialog belongs to its parent window when there is one and can be destroyed along with
    // it; the QPointer then turns null instead of dangling.
    QPointer<QProgressDialog> m_progress;
};
