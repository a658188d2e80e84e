/*
 * Gives unnamed input widgets an accessible name taken from the labels on their window. An event
 * filter waits for a window or MDI child to be shown, and nameInputsByTheirLabels then maps each
 * label's buddy to its text and searches upward from every input for a match.
 */
#include "AccessibleNames.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

// Strips the mnemonic mark and trailing colons of either width: "备注：" becomes "备注", and "&Name:"
// becomes "Name".
QString labelText(const QLabel *label)
{
    QString t = label->text();
    t.remove(u'&');
    while (t.endsWith(u':') || t.endsWith(u'：'))
        t.chop(1);
    return t.trimmed();
}

bool isInput(const QWidget *w)
{
    return qobject_cast<const QLineEdit *>(w) || qobject_cast<const QComboBox *>(w) || qobject_cast<const QAbstractSpinBox *>(w)
        || qobject_cast<const QTextEdit *>(w) || qobject_cast<const QPlainTextEdit *>(w);
}

} // namespace

void nameInputsByTheirLabels(QWidget *window)
{
    if (!window)
        return;
    QHash<const QWidget *, QString> named;
    for (const QLabel *label : window->findChildren<QLabel *>())
        if (label->buddy() && !labelText(label).isEmpty())
            named.insert(label->buddy(), labelText(label));
    for (QWidget *w : window->findChildren<QWidget *>()) {
        // Names already set are kept, which also makes repeated show events harmless.
        if (!isInput(w) || !w->accessibleName().isEmpty())
            continue;
        // The field's own label, or the label or the name of the field it is part of.
        for (const QWidget *p = w; p && p != window; p = p->parentWidget()) {
            const auto it = named.constFind(p);
            // The nearest match wins. An edit inside a picker has no label of its own, so the loop
            // steps up to the picker and takes its label, or else the picker's own accessible
            // name.
            const QString name = it != named.constEnd() ? *it : p != w ? p->accessibleName() : QString();
            if (!name.isEmpty()) {
                w->setAccessibleName(name);
                break;
            }
        }
    }
}

bool InputNaming::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto *w = static_cast<QWidget *>(watched);
        // An MDI subwindow is a child widget, so isWindow() is false for it and it needs its own
        // test.
        if (w->isWindow() || w->inherits("QMdiSubWindow"))
            nameInputsByTheirLabels(w);
    }
    // Returning false lets the event go on to its widget.
    return false;
}
