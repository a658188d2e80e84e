/*
 * Joins a line edit to a list of rows that narrows as the operator types. m_rows holds the rows
 * offered and m_model a copy in the same order, which the proxy filters for the view. Typing alone
 * changes the filter and leaves the key as it was; Enter, a click in the list or leaving the field
 * settles it, mostly through pick. The line edit's key and focus events arrive in eventFilter.
 * Rows have to be loaded before setKey, which searches m_rows and empties the field when the key
 * is not there.
 */
#include "LookupEdit.h"
#include <QFocusEvent>
#include <QTimer>

#include "datastore/Prompt.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Keeps the rows in which any column starts with the typed text.
class StartsWithProxy final : public QSortFilterProxyModel
{
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    void setText(const QString &t)
    {
        m_text = t;
        // Makes the proxy ask filterAcceptsRow again; without it the view would keep the rows of
        // the previous text.
        invalidateFilter();
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex &parent) const override
    {
        if (m_text.isEmpty())
            return true;
        for (int c = 0; c < sourceModel()->columnCount(); ++c)
            if (sourceModel()->index(row, c, parent).data().toString().startsWith(m_text, Qt::CaseInsensitive))
                return true;
        return false;
    }

private:
    QString m_text;
};
} // namespace

LookupEdit::LookupEdit(QWidget *parent) : QWidget(parent)
{
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("LookupText"));
    m_drop = new QToolButton(this);
    m_drop->setObjectName(QStringLiteral("LookupDrop"));
    m_drop->setText(QStringLiteral("▼"));
    // If the button took the focus, pressing it would close the open list through the field's
    // FocusOut, and the click that follows would open it again instead of closing it.
    m_drop->setFocusPolicy(Qt::NoFocus);
    auto *l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    l->addWidget(m_edit, 1);
    l->addWidget(m_drop);
    setFocusProxy(m_edit);

    // The list floats under the field without taking the keyboard, so the
    // operator keeps typing in the field while the list narrows.
    m_popup = new QFrame(this, Qt::ToolTip | Qt::FramelessWindowHint);
    m_popup->setAttribute(Qt::WA_ShowWithoutActivating);
    m_popup->setObjectName(QStringLiteral("LookupPopup"));
    m_popup->setFrameShape(QFrame::Box);
    m_model = new QStandardItemModel(this);
    m_proxy = new StartsWithProxy(this);
    m_proxy->setSourceModel(m_model);
    m_view = new QTableView(m_popup);
    m_view->setObjectName(QStringLiteral("LookupGrid"));
    m_view->setModel(m_proxy);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->verticalHeader()->hide();
    m_view->horizontalHeader()->setStretchLastSection(true);
    m_add = new QPushButton(QStringLiteral("新增"), m_popup);
    m_add->setObjectName(QStringLiteral("LookupAdd"));
    m_remove = new QPushButton(QStringLiteral("删除"), m_popup);
    m_remove->setObjectName(QStringLiteral("LookupRemove"));
    m_add->hide();
    m_remove->hide();
    // A click in the list must not take the keyboard from the field, since the FocusOut would hide
    // the list before the click was handled.
    for (QWidget *w : {static_cast<QWidget *>(m_view), static_cast<QWidget *>(m_add), static_cast<QWidget *>(m_remove)})
        w->setFocusPolicy(Qt::NoFocus);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_add);
    buttons->addWidget(m_remove);
    auto *pl = new QVBoxLayout(m_popup);
    pl->setContentsMargins(2, 2, 2, 2);
    pl->addWidget(m_view, 1);
    pl->addLayout(buttons);

    connect(m_drop, &QToolButton::clicked, this, [this] {
        if (isPopupVisible()) {
            hidePopup();
            return;
        }
        // The list takes its keys through the field: opened by the button, the field gets the keyboard.
        m_edit->setFocus(Qt::MouseFocusReason);
        showPopup();
    });
    // textEdited comes from typing and not from setText, so pick and setKey can fill the field
    // without opening the list.
    connect(m_edit, &QLineEdit::textEdited, this, [this](const QString &t) {
        narrow(t);
        if (!isPopupVisible())
            showPopup();
        else if (m_proxy->rowCount() > 0)
            m_view->selectRow(0);
    });
    connect(m_view, &QTableView::clicked, this, [this](const QModelIndex &ix) { pick(ix.row()); });
    connect(m_view, &QTableView::activated, this, [this](const QModelIndex &ix) { pick(ix.row()); });
    connect(m_add, &QPushButton::clicked, this, [this] {
        hidePopup();
        emit addRequested();
    });
    connect(m_remove, &QPushButton::clicked, this, [this] {
        const QModelIndex ix = m_view->currentIndex();
        hidePopup();
        if (ix.isValid())
            emit removeRequested(m_proxy->index(ix.row(), m_keyColumn).data().toString());
    });
    // Keys and focus changes go to the line edit, not to this widget, so they have to be watched
    // from here.
    m_edit->installEventFilter(this);
}

// Fills the model in the order of rows, because pick uses a model row as an index into m_rows. The
// key held before is looked up again in the new rows.
void LookupEdit::setRows(const QList<QStringList> &rows, const QStringList &titles, int keyColumn, int displayColumn)
{
    m_rows = rows;
    m_keyColumn = keyColumn;
    m_displayColumn = displayColumn;
    m_model->clear();
    for (const QStringList &r : rows) {
        QList<QStandardItem *> items;
        for (const QString &v : r)
            items << new QStandardItem(v);
        m_model->appendRow(items);
    }
    // clear() has dropped the headings along with the rows, so they are set again after the fill.
    m_model->setHorizontalHeaderLabels(titles);
    m_view->horizontalHeader()->setVisible(!titles.isEmpty());
    const QString keep = m_key;
    // With the key emptied first, setKey sees a change when it finds the same key again and emits
    // keyChanged, so listeners can reread currentRow from the new rows.
    m_key.clear();
    if (!keep.isEmpty())
        setKey(keep);
}

bool LookupEdit::setSource(const LookupSource &source, const QStringList &titles, int keyColumn, int displayColumn)
{
    QList<QStringList> rows;
    const DbResult r = Lookups::read(source, &rows);
    // Done before the result is checked, so a failed read also replaces the old rows.
    setRows(rows, titles.isEmpty() ? source.titles : titles, keyColumn, displayColumn);
    if (!r)
        Ui::prompt().message(Lookups::failureText(source, r), QString(), Prompt::Icon::Error);
    return r.ok();
}

void LookupEdit::setButtonsVisible(bool add, bool remove)
{
    m_add->setVisible(add);
    m_remove->setVisible(remove);
}

QString LookupEdit::text() const { return m_edit->text(); }

// Emits no keyChanged; a caller that needs the signal sends it itself, as eventFilter does.
// Without free text just the visible text changes, and the key and row stay.
void LookupEdit::setText(const QString &text)
{
    m_edit->setText(text);
    if (m_freeText) {
        m_key = text;
        m_shown = text;
        // Stays -1 when no row has the typed code, and currentRow is then empty although key()
        // holds the text.
        m_rowIndex = -1;
        for (int i = 0; i < m_rows.size() && m_rowIndex < 0; ++i)
            if (m_rows[i].value(m_keyColumn) == text)
                m_rowIndex = i;
    }
}

// When nothing matches, the current key and text stay as they are, whereas setKey empties them.
bool LookupEdit::setKeyWhere(const QString &key, int column, const QString &value)
{
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].value(m_keyColumn) != key || m_rows[i].value(column) != value)
            continue;
        // The row counts too: with two rows of key "7", going from the first to the second emits
        // keyChanged though the key is the same.
        const bool changed = m_key != key || m_rowIndex != i;
        m_rowIndex = i;
        m_key = key;
        m_shown = m_rows[i].value(m_displayColumn);
        m_edit->setText(m_shown);
        if (changed)
            emit keyChanged(m_key);
        return true;
    }
    return false;
}

// Takes the first row with the key. The fields are set before the signal, so a slot already reads
// the new key and row.
bool LookupEdit::setKey(const QString &key)
{
    for (int i = 0; i < m_rows.size(); ++i) {
        const QStringList &r = m_rows[i];
        if (r.value(m_keyColumn) == key) {
            m_rowIndex = i;
            const bool changed = m_key != key;
            m_key = key;
            m_shown = r.value(m_displayColumn);
            m_edit->setText(m_shown);
            if (changed)
                emit keyChanged(m_key);
            return true;
        }
    }
    const bool changed = !m_key.isEmpty();
    m_key.clear();
    m_shown.clear();
    m_rowIndex = -1;
    m_edit->clear();
    if (changed)
        emit keyChanged(m_key);
    return false;
}

QString LookupEdit::displayText() const { return m_edit->text(); }

QStringList LookupEdit::currentRow() const
{
    if (m_rowIndex >= 0 && m_rowIndex < m_rows.size() && m_rows[m_rowIndex].value(m_keyColumn) == m_key)
        return m_rows[m_rowIndex];
    return {};
}

int LookupEdit::visibleRowCount() const { return m_proxy->rowCount(); }

bool LookupEdit::pickHighlighted()
{
    if (!isPopupVisible())
        return false;
    if (pick(m_view->currentIndex().isValid() ? m_view->currentIndex().row() : 0))
        return true;
    hidePopup();
    return false;
}

// Free text needs an exact code, while picking accepts a prefix in any case. With a row "012",
// "Pen", typing "01" or "pe" is known when picking but unknown as free text.
bool LookupEdit::typedUnknown() const
{
    const QString t = m_edit->text().trimmed();
    if (t.isEmpty() || m_rows.isEmpty() || (!m_freeText && m_edit->text() == m_shown && !m_key.isEmpty()))
        return false;
    for (const QStringList &r : m_rows) {
        const QString key = r.value(m_keyColumn);
        // A code, or (picking) the start of one or of what the list shows.
        if (key == t || (!m_freeText && (key.startsWith(t, Qt::CaseInsensitive) || r.value(m_displayColumn).startsWith(t, Qt::CaseInsensitive))))
            return false;
    }
    return true;
}

bool LookupEdit::tellUnknown()
{
    if (m_unknownText.isEmpty() || !typedUnknown()) {
        // Forgetting the last code lets the same wrong code be told again after a known one was
        // typed in between.
        m_toldUnknown.clear();
        return false;
    }
    // Said once for the code typed: a second leave or Enter lets the keyboard
    // go (the screen's own check refuses the record).
    const QString typed = m_edit->text().trimmed();
    if (m_toldUnknown == typed)
        return false;
    // Noted before the message is shown: if the message takes the focus, the field's FocusOut
    // calls this again and must find the code already told.
    m_toldUnknown = typed;
    Ui::prompt().message(m_unknownText);
    return true;
}

void LookupEdit::narrow(const QString &text) { static_cast<StartsWithProxy *>(m_proxy)->setText(text); }

void LookupEdit::showPopup()
{
    const QPoint below = mapToGlobal(QPoint(0, height()));
    m_popup->resize(qMax(width(), 360), 240);
    m_popup->move(below);
    m_popup->show();
    if (m_proxy->rowCount() > 0)
        m_view->selectRow(0);
}

void LookupEdit::hidePopup() { m_popup->hide(); }

bool LookupEdit::isPopupVisible() const { return m_popup->isVisible(); }

// Takes a row number of the narrowed list, not of m_rows; out of range, nothing changes and the
// list stays as it is.
bool LookupEdit::pick(int visibleRow)
{
    if (visibleRow < 0 || visibleRow >= m_proxy->rowCount())
        return false;
    // Row and key are read before the filter is cleared, as clearing renumbers the rows. If typing
    // leaves source rows 1 and 4, visible row 1 is source row 4, but after clearing it would be
    // source row 1.
    const int source = m_proxy->mapToSource(m_proxy->index(visibleRow, 0)).row();
    const QString key = m_proxy->index(visibleRow, m_keyColumn).data().toString();
    hidePopup();
    narrow(QString());
    const bool changed = m_key != key || m_rowIndex != source;
    m_key = key;
    m_rowIndex = source;
    m_shown = m_rows.value(source).value(m_displayColumn);
    m_edit->setText(m_shown);
    if (changed)
        emit keyChanged(m_key);
    return true;
}

bool LookupEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit && event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        // Tested before the plain arrow keys below, which would otherwise swallow Alt+Down while
        // the list is open.
        if (k->key() == Qt::Key_Down && (k->modifiers() & Qt::AltModifier)) {
            showPopup();
            return true;
        }
        if (isPopupVisible() && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            if (pick(m_view->currentIndex().isValid() ? m_view->currentIndex().row() : 0))
                return true;
            // Nothing in the list has what was typed: Enter is the field's own
            // (the screen looks the text up and says what it finds).
            hidePopup();
        }
        // Enter on a code the list does not have: said, and the keyboard stays.
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && tellUnknown())
            return true;
        if (isPopupVisible() && (k->key() == Qt::Key_Down || k->key() == Qt::Key_Up)) {
            const int rows = m_proxy->rowCount();
            if (rows > 0) {
                int r = m_view->currentIndex().isValid() ? m_view->currentIndex().row() : -1;
                // Keeps the highlight inside the list without wrapping. With 3 rows, Down on row 2
                // gives 3, held to 2; with nothing highlighted, Down gives 0 and Up gives -2, held
                // to 0.
                r = qBound(0, r + (k->key() == Qt::Key_Down ? 1 : -1), rows - 1);
                m_view->selectRow(r);
            }
            return true;
        }
        // With the list closed, Escape passes on to the field and its window.
        if (isPopupVisible() && k->key() == Qt::Key_Escape) {
            hidePopup();
            return true;
        }
    }
    // Hiding the list first makes the next condition true, so the same event also settles the
    // typed text.
    if (watched == m_edit && event->type() == QEvent::FocusOut && isPopupVisible())
        hidePopup();
    if (watched == m_edit && event->type() == QEvent::FocusOut && !isPopupVisible()) {
        // Leaving the field with a code the list does not have: said, and the
        // keyboard comes back to mend it (a free text stays as typed).
        if (static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason && tellUnknown()) {
            if (m_freeText && m_edit->text() != m_shown) {
                setText(m_edit->text());
                emit keyChanged(m_key);
            }
            // Waits for the event loop because the focus is still moving while this event is
            // handled. With m_edit as context, the call is dropped if the field is destroyed
            // first.
            QTimer::singleShot(0, m_edit, [edit = m_edit] {
                edit->setFocus(Qt::OtherFocusReason);
                edit->selectAll();
            });
            return QWidget::eventFilter(watched, event);
        }
        // Leaving the field with a typed text takes the one row it names.
        const QString t = m_edit->text();
        if (m_freeText && t != m_shown) {
            setText(t);
            emit keyChanged(m_key);
        } else if (t != m_shown) {
            // With rows "01 Apple" and "02 Pear", leaving on "pe" picks "02", while "0" fits both
            // and the field returns to the text of the current key. An emptied field fits all
            // rows, so with several rows the old text comes back too.
            narrow(t);
            const bool one = m_proxy->rowCount() == 1;
            if (one)
                pick(0);
            // pick clears the filter itself when it succeeds; this covers the other case, so the
            // list opens in full next time.
            narrow(QString());
            if (!one)
                m_edit->setText(m_shown);
        }
    }
    return QWidget::eventFilter(watched, event);
}
