#pragma once

#include <functional>

#include <QHash>
#include <QObject>
#include <QPointer>

class QLineEdit;
class QWidget;

// The key policy of the entry screens, in one place: Enter moves to the next
// field (or to a chosen widget after a given field), except while a picker's
// list is open, where Enter is the choice; number fields take digits and the
// point (and the minus sign when signed) and beep at anything else.
class EntryKeys final : public QObject
{
    Q_OBJECT
public:
    explicit EntryKeys(QObject *parent = nullptr) : QObject(parent) {}

    // Enter on field moves on (to then, when given).
    void watch(QWidget *field, QWidget *then = nullptr);
    void watch(const QList<QWidget *> &fields);
    // Enter on field moves to what then() names at that moment (the next
    // field when it names none).
    void watch(QWidget *field, std::function<QWidget *()> then);
    // A number field of the screen.
    void numbersOnly(QLineEdit *field, bool signedNumber = false);
    // A field of whole numbers: digits only (a year, say); Enter is left to the screen.
    void digitsOnly(QLineEdit *field);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QHash<QObject *, QPointer<QWidget>> m_then;
    QHash<QObject *, std::function<QWidget *()>> m_thenNow;
    enum class Number { Unsigned, Signed, Digits };
    QHash<QObject *, Number> m_numbers;
};

// Installed on the application: Enter on a focused button presses it, in an
// inner screen as in a dialog, so that a clerk who moved to 查询 or 发放 with
// Enter or Tab goes on with Enter.
class EnterPressesButtons final : public QObject
{
    Q_OBJECT
public:
    explicit EnterPressesButtons(QObject *parent = nullptr) : QObject(parent) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
