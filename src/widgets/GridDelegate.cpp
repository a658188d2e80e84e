/*
 * Gives grid cells an editor fitting the kind of their column, fills it from the model and writes
 * the result back. Lookup columns use a combo box with a table as its list. createEditor() stores
 * the key of each row in its first item under UserRole and the whole row under UserRole + 1.
 * setEditorData() finds the current row by that key, and setModelData() writes the key and then
 * passes the whole row to the model, so all three must agree on these roles.
 */
#include "GridDelegate.h"
#include "DateEdit.h"

#include "GridModel.h"

#include "datastore/Prompt.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDoubleValidator>
#include <QHeaderView>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QStandardItemModel>
#include <QTableView>

namespace {
// Null when the index belongs to another kind of model, such as a proxy; createEditor() then falls
// back to the standard editor.
const GridModel *gridModel(const QModelIndex &index) { return qobject_cast<const GridModel *>(index.model()); }
}

QWidget *GridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const GridModel *m = gridModel(index);
    if (!m)
        return QStyledItemDelegate::createEditor(parent, option, index);
    const GridColumn &c = m->column(index.column());
    switch (c.kind) {
    case GridColumn::Kind::Money: {
        auto *e = new QLineEdit(parent);
        // Up to 14 digits and 4 decimals, with an optional minus: "-12.3456" can be typed, a fifth
        // decimal cannot. All parts are optional, so the cell can be emptied.
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^-?\\d{0,14}(\\.\\d{0,4})?$")), e));
        e->setAlignment(Qt::AlignRight);
        return e;
    }
    case GridColumn::Kind::Number: {
        auto *e = new QLineEdit(parent);
        // The same pattern with room for 15 digits and 6 decimals.
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^-?\\d{0,15}(\\.\\d{0,6})?$")), e));
        e->setAlignment(Qt::AlignRight);
        return e;
    }
    case GridColumn::Kind::Date:
    case GridColumn::Kind::DateTime: {
        auto *e = new DateEdit(parent);
        e->setCalendarPopup(true);
        e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        return e;
    }
    case GridColumn::Kind::Lookup: {
        auto *combo = new QComboBox(parent);
        auto *view = new QTableView(combo);
        auto *items = new QStandardItemModel(combo);
        // The items as they are now: entered on another screen meanwhile, they are there.
        if (c.pickItems.isEmpty())
            const_cast<GridModel *>(m)->reloadLookup(index.column());
        const QList<QStringList> &rows = m->lookupRows(index.column());
        // A code column takes a typed code as well as a picked one.
        if (c.showKey && c.pickItems.isEmpty()) {
            combo->setEditable(true);
            // Otherwise Enter would add the typed text to the list as a new item.
            combo->setInsertPolicy(QComboBox::NoInsert);
        }
        // Rows arrive with the key first. A row 07, Bolt, M8 becomes Bolt, 07, M8 when the name is
        // shown and keeps its order when the code is shown. A missing second value gives an empty
        // cell.
        for (const QStringList &r : rows) {
            QList<QStandardItem *> line;
            // The shown name first, so the combo shows it; then the code and the rest.
            if (c.showKey)
                line << new QStandardItem(r.value(0)) << new QStandardItem(r.value(1));
            else
                line << new QStandardItem(r.value(1)) << new QStandardItem(r.value(0));
            for (int i = 2; i < r.size(); ++i)
                line << new QStandardItem(r[i]);
            // The data sits on the first item because the combo box searches and reads its model
            // column, which is 0.
            line.first()->setData(r.value(0), Qt::UserRole);
            line.first()->setData(r, Qt::UserRole + 1);
            items->appendRow(line);
        }
        QStringList titles = c.lookupTitles;
        // The titles are declared key first too and must follow the swap of the cells; fewer than
        // two leave nothing to swap.
        if (titles.size() >= 2 && !c.showKey)
            titles.swapItemsAt(0, 1);
        items->setHorizontalHeaderLabels(titles);
        if (rows.isEmpty() && !c.emptyHint.isEmpty()) {
            // An empty picker says where its items are entered.
            auto *hint = new QStandardItem(c.emptyHint);
            // Disabled, the hint cannot be picked. It also carries no key, so setModelData() would
            // write nothing for it.
            hint->setEnabled(false);
            items->appendRow(hint);
            if (combo->isEditable())
                combo->lineEdit()->setPlaceholderText(c.emptyHint);
            combo->setToolTip(c.emptyHint);
        }
        combo->setModel(items);
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
        view->verticalHeader()->hide();
        view->horizontalHeader()->setVisible(!titles.isEmpty());
        view->horizontalHeader()->setStretchLastSection(true);
        view->setMinimumWidth(320);
        combo->setView(view);
        // Hiding has to wait until setView(), which gives the table its model and with it the
        // columns to hide.
        if (!c.pickItems.isEmpty()) // a fixed list shows its items once
            for (int i = 1; i < items->columnCount(); ++i)
                view->setColumnHidden(i, true);
        return combo;
    }
    default:
        return QStyledItemDelegate::createEditor(parent, option, index);
    }
}

void GridDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        const QString key = index.data(Qt::EditRole).toString();
        // A stored key missing from the list selects nothing. An editable box then shows the raw
        // code; a plain one stays blank, and setModelData() leaves the cell alone unless something
        // is picked.
        combo->setCurrentIndex(combo->findData(key, Qt::UserRole));
        if (combo->isEditable() && combo->currentIndex() < 0)
            combo->setEditText(key);
        return;
    }
    if (auto *date = qobject_cast<QDateEdit *>(editor)) {
        const QDate d = index.data(Qt::EditRole).toDate();
        // A date editor cannot show an empty date, so a cell without a valid one opens at today.
        date->setDate(d.isValid() ? d : QDate::currentDate());
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void GridDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        if (combo->isEditable()) {
            // A typed code: the item of that code when there is one, else the code as typed.
            const QString typed = combo->currentText().trimmed();
            // The search is by key, not by shown text, and is exact: "a7" does not find "A7".
            const int at = combo->findData(typed, Qt::UserRole);
            if (at < 0) {
                // A box left empty or unchanged writes nothing, so the stored code stays.
                if (!typed.isEmpty() && typed != index.data(Qt::EditRole).toString()) {
                    const auto *m = qobject_cast<GridModel *>(model);
                    if (m && m->column(index.column()).listedOnly) {
                        // A code the list does not offer is not taken.
                        Ui::prompt().message(m->column(index.column()).title + QStringLiteral("“") + typed
                                             + QStringLiteral("”不存在或不能在这里使用，请从列表中选择!"));
                        // Returning without a write leaves the cell with its former code.
                        return;
                    }
                    // There is no list row behind such a code, so notifyLookupChosen() is not
                    // called for it.
                    model->setData(index, typed, Qt::EditRole);
                }
                return;
            }
            // From here a typed code takes the same path as a picked one.
            combo->setCurrentIndex(at);
        }
        // The model is told of the choice only after it accepted the key, so a refused write
        // announces nothing and a listener finds the new code in place.
        if (combo->currentIndex() >= 0 && combo->currentData(Qt::UserRole).isValid()
            && model->setData(index, combo->currentData(Qt::UserRole), Qt::EditRole)) {
            if (auto *m = qobject_cast<GridModel *>(model))
                m->notifyLookupChosen(index.row(), index.column(), combo->currentData(Qt::UserRole + 1).toStringList());
        }
        return;
    }
    if (auto *date = qobject_cast<QDateEdit *>(editor)) {
        model->setData(index, date->date(), Qt::EditRole);
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

void GridDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &) const
{
    // The editor covers the whole cell; the base class would fit it to the style's text area.
    editor->setGeometry(option.rect);
}
