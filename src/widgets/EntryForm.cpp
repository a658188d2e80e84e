/*
 * Makes the fields of an entry screen and lays out the frame around them. A maker creates its
 * field hidden inside the grid; addRow() or addWide() later labels it, puts it in the next free
 * row and shows it. What Enter does is left to the shared EntryKeys object, where the makers
 * register the one-line fields that can be typed in. EntryForm puts the grid into the screen's
 * vertical layout with the button row below it, and a status row under that once one is asked for.
 */
#include "EntryForm.h"
#include "DateEdit.h"
#include "DateField.h"

#include "EntryKeys.h"
#include "FieldHelpers.h"
#include "LookupEdit.h"

#include <QDateEdit>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

EntryGrid::EntryGrid(QWidget *parent) : QWidget(parent), m_grid(new QGridLayout(this)), m_keys(new EntryKeys(this))
{
    m_grid->setContentsMargins(0, 0, 0, 0);
    // Columns 0 and 2 hold the labels at their natural width; 1 and 3 hold the fields and share
    // the spare width equally.
    m_grid->setColumnStretch(1, 1);
    m_grid->setColumnStretch(3, 1);
}

LookupEdit *EntryGrid::lookup(const char *objectName, bool freeText)
{
    auto *e = new LookupEdit(this);
    e->setObjectName(QLatin1String(objectName));
    e->hide();
    e->setAcceptFreeText(freeText);
    // The inner line edit is registered, not the LookupEdit: EntryKeys finds the picker through
    // the parent of the field that got the key.
    m_keys->watch(e->lineEdit());
    return e;
}

QLineEdit *EntryGrid::shown(const char *objectName)
{
    QLineEdit *e = FieldHelpers::shownField(this, objectName);
    e->hide();
    return e;
}

QLineEdit *EntryGrid::number(const char *objectName, bool signedNumber)
{
    auto *e = new QLineEdit(this);
    e->setObjectName(QLatin1String(objectName));
    e->hide();
    // This also registers the field for Enter, so no separate watch() is needed.
    m_keys->numbersOnly(e, signedNumber);
    return e;
}

QLineEdit *EntryGrid::text(const char *objectName, int maxLength)
{
    auto *e = new QLineEdit(this);
    e->setObjectName(QLatin1String(objectName));
    e->hide();
    // Zero or less leaves QLineEdit's own limit in place.
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    m_keys->watch(e);
    return e;
}

QPlainTextEdit *EntryGrid::memo(const char *objectName, int maxHeight)
{
    // Enter makes a new line in a memo; Tab leaves it.
    auto *e = new QPlainTextEdit(this);
    e->setTabChangesFocus(true); // Tab goes on to the next field, as everywhere
    e->setObjectName(QLatin1String(objectName));
    e->hide();
    e->setTabChangesFocus(true);
    e->setMaximumHeight(maxHeight);
    // The memo is not handed to m_keys, whose filter would turn Enter into a move to the next
    // field.
    return e;
}

DateField *EntryGrid::date(const char *objectName, const QString &displayFormat)
{
    auto *e = new DateField(this);
    e->setObjectName(QLatin1String(objectName));
    e->hide();
    e->setDisplayFormat(displayFormat);
    e->setRequired(true);
    e->setDate(QDate::currentDate());
    m_keys->watch(e);
    return e;
}

DateField *EntryGrid::dateTime(const char *objectName, const QString &displayFormat)
{
    auto *e = new DateField(this);
    e->setObjectName(QLatin1String(objectName));
    e->hide();
    e->setDisplayFormat(displayFormat);
    e->setRequired(true);
    e->setDateTime(QDateTime::currentDateTime());
    m_keys->watch(e);
    return e;
}

void EntryGrid::setUpDate(QDateTimeEdit *e, const char *objectName, const QString &displayFormat)
{
    e->setObjectName(QLatin1String(objectName));
    e->hide();
    e->setCalendarPopup(true);
    e->setDisplayFormat(displayFormat);
    m_keys->watch(e);
}

// Both pairs share one grid row: label in column 0, field in 1, label2 in 2, field2 in 3. Without
// field2 the right half stays empty and label2 is ignored. The first field must not be null.
void EntryGrid::addRow(const QString &label, QWidget *field, const QString &label2, QWidget *field2)
{
    auto place = [this](const QString &text, QWidget *w, int column) {
        auto *l = new QLabel(text, this);
        // With a buddy, an & shortcut in the label text moves the focus to the field.
        l->setBuddy(w);
        m_grid->addWidget(l, m_row, column);
        m_grid->addWidget(w, m_row, column + 1);
        // A widget hidden explicitly stays hidden when its parent is shown, so the maker's hide()
        // has to be undone here.
        w->show();
    };
    place(label, field, 0);
    if (field2)
        place(label2, field2, 2);
    ++m_row;
}

void EntryGrid::addWide(const QString &label, QWidget *field)
{
    auto *l = new QLabel(label, this);
    l->setBuddy(field);
    m_grid->addWidget(l, m_row, 0);
    // One row high and three columns wide: the field covers columns 1 to 3.
    m_grid->addWidget(field, m_row, 1, 1, 3);
    field->show();
    ++m_row;
}

QLabel *EntryGrid::addNote(const QString &text)
{
    auto *l = new QLabel(text, this);
    l->setWordWrap(true);
    m_grid->addWidget(l, m_row, 1, 1, 3);
    ++m_row;
    return l;
}

// Targets are kept per object, so for a lookup the field to name is its lineEdit(), the one
// lookup() registered. A later call replaces the earlier target.
void EntryGrid::enterGoesTo(QWidget *field, QWidget *then) { m_keys->watch(field, then); }

void EntryGrid::enterGoesTo(QWidget *field, std::function<QWidget *()> then) { m_keys->watch(field, std::move(then)); }

// The layout is installed on the screen itself, so the screen must not have one already. As a
// child of the screen, the form is deleted with it.
EntryForm::EntryForm(QWidget *screen, EntryGrid *fields, const QString &groupTitle)
    : QObject(screen), m_screen(screen), m_fields(fields), m_layout(new QVBoxLayout(screen)), m_buttons(new QHBoxLayout)
{
    if (groupTitle.isEmpty()) {
        m_layout->addWidget(fields);
    } else {
        auto *group = new QGroupBox(groupTitle, screen);
        auto *gl = new QVBoxLayout(group);
        gl->addWidget(fields);
        m_layout->addWidget(group);
    }
    // The stretch divides the row: standard buttons are appended after it, leading ones inserted
    // before it.
    m_buttons->addStretch();
    m_layout->addLayout(m_buttons);
}

// Only the back button is connected here; the screen connects save and cancel itself. Back stays
// null when its text is empty, so test it before use.
void EntryForm::addStandardButtons(const ButtonTexts &texts)
{
    save = new QPushButton(texts.save, m_screen);
    save->setObjectName(QStringLiteral("BtnSave"));
    // QPushButton answers Enter itself when autoDefault is on, and EnterPressesButtons passes such
    // buttons by, so one Enter gives one click.
    save->setAutoDefault(true); // Enter on the button saves
    m_buttons->addWidget(save);
    cancel = new QPushButton(texts.cancel, m_screen);
    cancel->setObjectName(QStringLiteral("BtnCancel"));
    m_buttons->addWidget(cancel);
    if (!texts.back.isEmpty()) {
        back = new QPushButton(texts.back, m_screen);
        back->setObjectName(QStringLiteral("BtnClose"));
        m_buttons->addWidget(back);
        connect(back, &QPushButton::clicked, m_screen, &QWidget::close);
    }
}

QPushButton *EntryForm::addLeadingButton(const char *objectName, const QString &text)
{
    auto *b = new QPushButton(text, m_screen);
    b->setObjectName(QLatin1String(objectName));
    // Before the stretch: the leading buttons keep their order.
    int at = 0;
    // The stretch is the first item without a widget. With two leading buttons in place the loop
    // stops at 2, and the new button lands behind them.
    while (at < m_buttons->count() && m_buttons->itemAt(at)->widget())
        ++at;
    m_buttons->insertWidget(at, b);
    return b;
}

QLabel *EntryForm::addStatus(const char *objectName, int stretch, const QString &text)
{
    // The row is made on first use and appended to the layout, which puts it below the buttons;
    // later labels join it from left to right.
    if (!m_status) {
        m_status = new QHBoxLayout;
        m_layout->addLayout(m_status);
    }
    auto *l = new QLabel(text, m_screen);
    l->setObjectName(QLatin1String(objectName));
    m_status->addWidget(l, stretch);
    return l;
}

// The counter is the insert position: the first widget goes to 0, the second to 1, so they stand
// in call order above the fields.
void EntryForm::addAbove(QWidget *w) { m_layout->insertWidget(m_aboveCount++, w); }

