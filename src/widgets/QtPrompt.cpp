/*
 * Puts the program's messages, questions, file choices, progress and print previews on screen as
 * Qt windows over the active one. The object installs itself as the global prompt for its
 * lifetime, so callers reach it through Ui::prompt(). Message boxes get their buttons by hand,
 * with Chinese labels in place of Qt's standard ones. Progress spans several calls:
 * progressBegin() makes the dialog held in m_progress, progressStep() moves it and progressEnd()
 * drops it.
 */
#include "QtPrompt.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QUrl>

QtPrompt::QtPrompt() { Ui::setPrompt(this); }

QtPrompt::~QtPrompt()
{
    // Another prompt may have been set since, and that one must stay.
    if (&Ui::prompt() == this)
        Ui::setPrompt(nullptr);
}

QWidget *QtPrompt::parentWindow() const { return QApplication::activeWindow(); }

namespace {
QMessageBox::Icon toIcon(Prompt::Icon icon)
{
    switch (icon) {
    case Prompt::Icon::Information: return QMessageBox::Information;
    case Prompt::Icon::Warning: return QMessageBox::Warning;
    case Prompt::Icon::Error: return QMessageBox::Critical;
    case Prompt::Icon::Question: return QMessageBox::Question;
    case Prompt::Icon::None: break;
    }
    return QMessageBox::NoIcon;
}
QString titleOr(const QString &t) { return t.isEmpty() ? Ui::applicationTitle() : t; }
} // namespace

void QtPrompt::message(const QString &text, const QString &title, Icon icon)
{
    QMessageBox box(toIcon(icon), titleOr(title), text, QMessageBox::NoButton, parentWindow());
    box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
    box.exec();
}

bool QtPrompt::askYesNo(const QString &text, const QString &title, Icon icon)
{
    QMessageBox box(toIcon(icon), titleOr(title), text, QMessageBox::NoButton, parentWindow());
    QPushButton *yes = box.addButton(QStringLiteral("是"), QMessageBox::YesRole);
    QPushButton *no = box.addButton(QStringLiteral("否"), QMessageBox::NoRole);
    // No is both default and escape button, so Enter on the fresh box, Escape or closing the
    // window all count as a refusal.
    box.setDefaultButton(no);
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes;
}

int QtPrompt::choose(const QString &text, const QString &title, const QStringList &options)
{
    QMessageBox box(QMessageBox::Question, titleOr(title), text, QMessageBox::NoButton, parentWindow());
    QList<QAbstractButton *> buttons;
    for (const QString &o : options)
        buttons << box.addButton(o, QMessageBox::ActionRole);
    QPushButton *cancel = box.addButton(QStringLiteral("取消"), QMessageBox::RejectRole);
    box.setEscapeButton(cancel);
    box.exec();
    // The cancel button is not in the list, so cancelling gives -1; the second of three options
    // gives 1.
    return int(buttons.indexOf(box.clickedButton()));
}

QString QtPrompt::openFileName(const QString &caption, const QString &dir, const QString &filter)
{
    return QFileDialog::getOpenFileName(parentWindow(), caption, dir, filter);
}

QString QtPrompt::saveFileName(const QString &caption, const QString &dir, const QString &filter)
{
    return QFileDialog::getSaveFileName(parentWindow(), caption, dir, filter);
}

QString QtPrompt::folderName(const QString &caption, const QString &dir)
{
    return QFileDialog::getExistingDirectory(parentWindow(), caption, dir);
}

void QtPrompt::progressBegin(const QString &caption, int maximum)
{
    progressEnd();
    // The empty label leaves out the cancel button. A maximum of 0 would turn the bar into a busy
    // indicator, so it is raised to 1.
    m_progress = new QProgressDialog(caption, QString(), 0, qMax(1, maximum), parentWindow());
    m_progress->setWindowTitle(caption);
    m_progress->setWindowModality(Qt::ApplicationModal);
    m_progress->setMinimumDuration(0);
    m_progress->setAutoClose(false);
    m_progress->setValue(0);
    m_progress->show();
    QApplication::processEvents();
}

void QtPrompt::progressStep(int value, const QString &text)
{
    if (!m_progress)
        return;
    if (!text.isEmpty())
        m_progress->setLabelText(text);
    m_progress->setValue(qMin(value, m_progress->maximum()));
    // The caller's work holds up the event loop, so repainting happens here; clicks and keys are
    // kept back so that they cannot start other work in the middle.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void QtPrompt::progressEnd()
{
    if (m_progress) {
        m_progress->close();
        // Deletion waits for the event loop, in case the dialog's own events are being handled;
        // m_progress is emptied at once, so later steps do nothing.
        m_progress->deleteLater();
    }
    m_progress = nullptr;
}

bool QtPrompt::openWithSystem(const QString &path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void QtPrompt::printPreview(const QString &title, const std::function<void(QPagedPaintDevice *)> &render)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(title);
    QPrintPreviewDialog dlg(&printer, parentWindow());
    dlg.setWindowTitle(title.isEmpty() ? QStringLiteral("打印预览") : QStringLiteral("打印预览 - ") + title);
    // The preview may ask for its pages more than once, so render must be able to draw everything
    // again. Capturing it by reference holds because exec() returns before render goes out of
    // scope.
    QObject::connect(&dlg, &QPrintPreviewDialog::paintRequested, &dlg,
                     [&render](QPrinter *p) { render(p); });
    dlg.resize(900, 700);
    dlg.exec();
}

void QtPrompt::setBusy(bool busy)
{
    // Override cursors stack, so each true needs its own false.
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}
