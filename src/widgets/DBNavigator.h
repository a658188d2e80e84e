#pragma once

#include <QFlags>
#include <QHash>
#include "datastore/DbError.h"

#include <QToolBar>

#include <functional>

class DataGrid;
class DataSet;

// The record navigator above a grid: moving, editing, bookmarks and the
// filter, record-view, locate and search dialogs, plus a screen's own buttons.
class DBNavigator final : public QToolBar
{
    Q_OBJECT
public:
    enum Button {
        First = 1 << 0, PriorPage = 1 << 1, Prior = 1 << 2, Next = 1 << 3, NextPage = 1 << 4, Last = 1 << 5,
        Insert = 1 << 6, Delete = 1 << 7, Edit = 1 << 8, Post = 1 << 9, Cancel = 1 << 10, Refresh = 1 << 11,
        SetBookmark = 1 << 12, GotoBookmark = 1 << 13, FilterDialog = 1 << 14, RecordView = 1 << 15,
        Locate = 1 << 16, Search = 1 << 17,
    };
    Q_DECLARE_FLAGS(Buttons, Button)
    static constexpr Buttons Moves = Buttons(First | PriorPage | Prior | Next | NextPage | Last);
    static constexpr Buttons Editing = Buttons(Insert | Delete | Edit | Post | Cancel | Refresh);
    static constexpr Buttons Tools = Buttons(SetBookmark | GotoBookmark | FilterDialog | RecordView | Locate | Search);
    static constexpr Buttons All = Buttons(Moves | Editing | Tools);

    explicit DBNavigator(QWidget *parent = nullptr);

    void attach(DataSet *dataSet, DataGrid *grid, Buttons buttons);
    QAction *button(Button b) const { return m_buttons.value(b); }
    // A screen's own button (e.g. "导出到电子表格"), placed after the others.
    QAction *addCustom(const QString &objectName, const QString &text, const QString &hint);

    // The database's refusal of a post or delete, turned into the screen's
    // text (empty keeps the database's own message).
    // A screen's own message for a refused save or delete (empty: the kit's message).
    void setErrorText(std::function<QString(const DbFailure &failure, bool deleting)> f) { m_errorText = std::move(f); }

    bool doPost();
    bool doDelete();
    // A write refused because a work record has been paid since the list was
    // read: tells the operator, drops the change and rereads the rows. False
    // for any other outcome.
    static bool handlePaidRefusal(DataSet *ds, const DbResult &result, bool deleting);
    void doFilter();
    void doLocate();
    void doSearch();
    void doRecordView();

private:
    void updateStates();
    void report(const DbFailure &failure, bool deleting);

    DataSet *m_ds = nullptr;
    DataGrid *m_grid = nullptr;
    QHash<int, QAction *> m_buttons;
    QList<QVariant> m_bookmark;
    std::function<QString(const DbFailure &, bool)> m_errorText;
};
Q_DECLARE_OPERATORS_FOR_FLAGS(DBNavigator::Buttons)
