/*
 * Steers the keyboard with event filters. EntryKeys keeps tables keyed by field: where Enter
 * leads, as a fixed widget or a function, and which keys a number field takes. Its eventFilter()
 * looks a field up there on each key press and either acts and eats the key or lets it through.
 * EnterPressesButtons works apart from these tables and clicks a focused button on Enter.
 */
#include "EntryKeys.h"

#include "LookupEdit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

void EntryKeys::watch(QWidget *field, QWidget *then)
{
    if (!field)
        return;
    // Installing the filter again would move it ahead of the field's other filters; a repeated
    // call only changes the target.
    if (!m_then.contains(field))
        field->installEventFilter(this);
    // A null target means the next field in Tab order. The QPointer turns null when the target is
    // deleted, which leads to the same fallback.
    m_then.insert(field, then);
}

void EntryKeys::watch(QWidget *field, std::function<QWidget *()> then)
{
    // This also clears a fixed target set before, so when the function names nothing, Enter acts
    // as Tab.
    watch(field);
    m_thenNow.insert(field, std::move(then));
}

void EntryKeys::watch(const QList<QWidget *> &fields)
{
    for (QWidget *w : fields)
        watch(w);
}

void EntryKeys::numbersOnly(QLineEdit *field, bool signedNumber)
{
    // Calling watch() again would overwrite a target already chosen for the field with null.
    if (!m_then.contains(field))
        watch(field);
    m_numbers.insert(field, signedNumber ? Number::Signed : Number::Unsigned);
}

void EntryKeys::digitsOnly(QLineEdit *field)
{
    // The field is not entered in m_then, so Enter passes through the filter to the field and its
    // parents.
    if (!m_then.contains(field) && !m_numbers.contains(field))
        field->installEventFilter(this);
    m_numbers.insert(field, Number::Digits);
}

bool EntryKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    auto *k = static_cast<QKeyEvent *>(event);
    const int key = k->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_then.contains(watched)) {
        // An open picker takes Enter as its choice, and the keyboard moves on
        // with it (one Enter picks and goes); nothing in its list for what
        // was typed: the picker's own Enter (which says so).
        if (auto *lookup = qobject_cast<LookupEdit *>(watched->parent()); lookup && lookup->isPopupVisible()) {
            if (!lookup->pickHighlighted())
                return false;
        }
        // The function is asked first, at each Enter; then comes the fixed target, then Tab.
        QWidget *now = nullptr;
        if (const auto fn = m_thenNow.constFind(watched); fn != m_thenNow.constEnd() && *fn)
            now = (*fn)();
        if (now) {
            now->setFocus(Qt::TabFocusReason);
        } else if (QWidget *then = m_then.value(watched)) {
            then->setFocus(Qt::TabFocusReason);
        } else {
            // This Tab runs through the filter again before the field gets it, so Tab must stay
            // among the navigation keys below, or number fields would hold the focus.
            QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
            QCoreApplication::sendEvent(watched, &tab);
        }
        // Eating Enter keeps it from also pressing a dialog's default button.
        return true;
    }
    if (const auto it = m_numbers.constFind(watched); it != m_numbers.constEnd()) {
        const bool navigation = key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Left || key == Qt::Key_Right
            || key == Qt::Key_Home || key == Qt::Key_End || key == Qt::Key_Delete || key == Qt::Key_Return
            || key == Qt::Key_Enter;
        // Minus passes for Signed alone, the point for Signed and Unsigned but not Digits. Ctrl
        // combinations pass so that copy and paste work. A key in neither list is eaten with a
        // beep, even one that types nothing.
        const bool allowed = (key >= Qt::Key_0 && key <= Qt::Key_9) || key == Qt::Key_Backspace
            || (*it != Number::Digits && key == Qt::Key_Period) || (*it == Number::Signed && key == Qt::Key_Minus)
            || (k->modifiers() & Qt::ControlModifier);
        if (!allowed && !navigation) {
            QApplication::beep();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

bool EnterPressesButtons::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        auto *button = qobject_cast<QPushButton *>(watched);
        // A dialog's own buttons already take Enter (autoDefault); an inner
        // screen's would take Space only.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && button && !button->autoDefault() && !button->isDefault()
            && button->isEnabled() && button->isVisible()) {
            // Return true after the click, or the same Enter would travel on to the button and its
            // parents.
            button->click();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
