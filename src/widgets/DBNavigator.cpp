/*
 * Gives a grid and its data set a toolbar for moving, editing, bookmarks and search dialogs.
 * attach creates the wanted buttons, and each press goes through one switch to the DataSet, a
 * dialog, doPost or doDelete, and then to updateStates. The data set's own signals lead to
 * updateStates too, so a move or edit made in the grid also switches the buttons. Failed posts and
 * deletes share one path: handlePaidRefusal takes records already used for wages, report takes the
 * rest.
 */
#include "DBNavigator.h"

#include "DataGrid.h"
#include "GridDialogs.h"

#include "datastore/DataSet.h"
#include "datastore/Prompt.h"

#include <QAction>
#include <QKeySequence>

DBNavigator::DBNavigator(QWidget *parent) : QToolBar(parent)
{
    setObjectName(QStringLiteral("DBNavigator"));
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    setIconSize(QSize(16, 16));
}

// buttons is a bit mask: First | Next creates just those two, in the order of the table below. The
// row poster reads m_ds when the grid calls it, not when it is set, and its result tells the grid
// whether the row was stored.
void DBNavigator::attach(DataSet *dataSet, DataGrid *grid, Buttons buttons)
{
    // The grid posts a row at its end as the navigator's ✔ does.
    if (grid)
        grid->setRowPoster([this] { return doPost(); });
    m_ds = dataSet;
    m_grid = grid;
    struct Def { Button b; const char *name; QString text; QString hint; };
    const Def defs[] = {
        {First, "NavFirst", QStringLiteral("|◀"), QStringLiteral("第一条记录")},
        {PriorPage, "NavPriorPage", QStringLiteral("◀◀"), QStringLiteral("向前10条记录")},
        {Prior, "NavPrior", QStringLiteral("◀"), QStringLiteral("上一条记录")},
        {Next, "NavNext", QStringLiteral("▶"), QStringLiteral("下一条记录")},
        {NextPage, "NavNextPage", QStringLiteral("▶▶"), QStringLiteral("向后10条记录")},
        {Last, "NavLast", QStringLiteral("▶|"), QStringLiteral("最后一条记录")},
        {Insert, "NavInsert", QStringLiteral("+"), QStringLiteral("插入新记录")},
        {Delete, "NavDelete", QStringLiteral("−"), QStringLiteral("删除当前记录")},
        {Edit, "NavEdit", QStringLiteral("▲"), QStringLiteral("编辑当前记录")},
        {Post, "NavPost", QStringLiteral("✔"), QStringLiteral("保存对当前记录的修改")},
        {Cancel, "NavCancel", QStringLiteral("✘"), QStringLiteral("取消对当前记录的修改")},
        {Refresh, "NavRefresh", QStringLiteral("⟳"), QStringLiteral("刷新记录集内容")},
        {SetBookmark, "NavSetBookmark", QStringLiteral("书签"), QStringLiteral("设置书签")},
        {GotoBookmark, "NavGotoBookmark", QStringLiteral("回书签"), QStringLiteral("回到书签")},
        {FilterDialog, "NavFilter", QStringLiteral("筛选"), QStringLiteral("万能筛选")},
        {RecordView, "NavRecordView", QStringLiteral("查看"), QStringLiteral("记录查看")},
        {Locate, "NavLocate", QStringLiteral("查找"), QStringLiteral("万能查找")},
        {Search, "NavSearch", QStringLiteral("搜索"), QStringLiteral("万能搜索")},
    };
    for (const Def &d : defs) {
        if (!(buttons & d.b))
            continue;
        QAction *a = addAction(d.text);
        a->setObjectName(QLatin1String(d.name));
        // Reached with Tab from the grid, pressed with Space, as any button.
        if (QWidget *button = widgetForAction(a))
            button->setFocusPolicy(Qt::TabFocus);
        // The grid's keys for the editing buttons, active while the
        // keyboard is in the grid (or in a cell being typed into), and
        // shown in the tool tip.
        QKeySequence key;
        switch (d.b) {
        case Insert: key = QKeySequence(Qt::Key_Insert); break;
        case Delete: key = QKeySequence(Qt::CTRL | Qt::Key_Delete); break;
        case Post: key = QKeySequence(Qt::CTRL | Qt::Key_S); break;
        case Cancel: key = QKeySequence(Qt::Key_Escape); break;
        case Refresh: key = QKeySequence(Qt::Key_F5); break;
        default: break;
        }
        const QString hint = key.isEmpty() ? d.hint : d.hint + QStringLiteral(" (") + key.toString(QKeySequence::NativeText) + u')';
        a->setToolTip(hint);
        a->setStatusTip(hint);
        // The action is added to the grid as well, so its key works there. The widget context
        // keeps two grids in one window apart; with a window-wide one their equal keys would be
        // ambiguous.
        if (!key.isEmpty() && grid) {
            a->setShortcut(key);
            a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            grid->addAction(a);
        }
        m_buttons.insert(d.b, a);
        // d refers into the local table, which is gone when the action fires, so the lambda gets a
        // copy of the value.
        const Button b = d.b;
        connect(a, &QAction::triggered, this, [this, b] {
            switch (b) {
            case First: m_ds->first(); break;
            case PriorPage: m_ds->moveBy(-10); break;
            case Prior: m_ds->prior(); break;
            case Next: m_ds->next(); break;
            case NextPage: m_ds->moveBy(10); break;
            case Last: m_ds->last(); break;
            case Insert:
                m_ds->insert();
                // The new row is typed into at once.
                if (m_grid)
                    m_grid->setFocus(Qt::OtherFocusReason);
                break;
            case Delete: doDelete(); break;
            case Edit: m_ds->edit(); break;
            case Post:
                // The open cell editor is committed first, so that text still being typed is part
                // of the post.
                if (m_grid)
                    m_grid->commitOpenEditor();
                doPost();
                break;
            case Cancel:
                if (m_grid)
                    m_grid->closeOpenEditor();
                m_ds->cancel();
                break;
            case Refresh: m_ds->refresh(); break;
            case SetBookmark: m_bookmark = m_ds->bookmark(); break;
            case GotoBookmark: m_ds->gotoBookmark(m_bookmark); break;
            case FilterDialog: doFilter(); break;
            case RecordView: doRecordView(); break;
            case Locate: doLocate(); break;
            case Search: doSearch(); break;
            }
            updateStates();
        });
    }
    connect(m_ds, &DataSet::stateChanged, this, &DBNavigator::updateStates);
    connect(m_ds, &DataSet::currentRowChanged, this, &DBNavigator::updateStates);
    updateStates();
}

// The caller connects the returned action and looks after its enabled state: it is not in
// m_buttons, so updateStates passes it over. An empty hint falls back to the text.
QAction *DBNavigator::addCustom(const QString &objectName, const QString &text, const QString &hint)
{
    addSeparator();
    QAction *a = addAction(text);
    a->setObjectName(objectName);
    a->setToolTip(hint.isEmpty() ? text : hint);
    if (QWidget *button = widgetForAction(a))
        button->setFocusPolicy(Qt::TabFocus);
    return a;
}

// Buttons left out of attach are missing from m_buttons, and set skips them. During an edit or
// insert, Post and Cancel are on while Insert, Delete and Edit are off; a writable set without
// rows offers Insert but neither Delete nor Edit. Disabling an action also silences its shortcut,
// so Escape does not trigger Cancel while nothing is being edited.
void DBNavigator::updateStates()
{
    if (!m_ds)
        return;
    const bool active = m_ds->isActive();
    const bool editing = m_ds->state() == DataSet::State::Edit || m_ds->state() == DataSet::State::Insert;
    const bool rows = active && m_ds->recordCount() > 0;
    const bool writable = active && !m_ds->isReadOnly();
    auto set = [this](Button b, bool on) {
        if (QAction *a = m_buttons.value(b))
            a->setEnabled(on);
    };
    set(First, rows && !m_ds->bof());
    set(PriorPage, rows && !m_ds->bof());
    set(Prior, rows && !m_ds->bof());
    set(Next, rows && !m_ds->eof());
    set(NextPage, rows && !m_ds->eof());
    set(Last, rows && !m_ds->eof());
    set(Insert, writable && !editing);
    set(Delete, writable && rows && !editing);
    set(Edit, writable && rows && !editing);
    set(Post, editing);
    set(Cancel, editing);
    set(Refresh, active);
    set(SetBookmark, rows);
    set(GotoBookmark, rows && !m_bookmark.isEmpty());
    set(FilterDialog, active);
    set(RecordView, rows);
    set(Locate, rows);
    set(Search, rows);
}

// m_errorText lets the owner word a failure itself; when it is not set or returns empty text, the
// failure's own message is shown.
void DBNavigator::report(const DbFailure &failure, bool deleting)
{
    const QString own = m_errorText ? m_errorText(failure, deleting) : QString();
    Ui::prompt().message(own.isEmpty() ? failure.message() : own, QString(), Prompt::Icon::Error);
}

// True means the record was paid and the user has been told, so the caller must not report it
// again; false means nothing was done here.
bool DBNavigator::handlePaidRefusal(DataSet *ds, const DbResult &result, bool deleting)
{
    if (result.kind() != DbFailure::Kind::PaidRecord)
        return false;
    Ui::prompt().message(deleting ? QStringLiteral("选择的记录中有已经参与工资计算的记录，不能删除了！")
                                  : QStringLiteral("已经参与了工资计算，无法修改!"));
    // Cancel goes first: the refused change must be gone before the rows are read again.
    ds->cancel();
    ds->refresh();
    return true;
}

// After a failure other than a paid record nothing is cancelled here, so this method does not
// throw away the typed values.
bool DBNavigator::doPost()
{
    const DbResult r = m_ds->post();
    if (r)
        return true;
    if (!handlePaidRefusal(m_ds, r, false))
        report(r.failure(), false);
    return false;
}

bool DBNavigator::doDelete()
{
    // One selected row or none means the current record, while three selected rows are counted in
    // the question and removed in one call.
    QList<int> rows = m_grid ? m_grid->selectedRows() : QList<int>();
    if (rows.size() <= 1)
        rows = {m_ds->currentRow()};
    // A negative index means there is no current row, and then nothing is asked.
    if (rows.first() < 0)
        return false;
    const QString question = rows.size() > 1
        ? QStringLiteral("您选择了") + QString::number(rows.size()) + QStringLiteral("条记录要被删除,确认吗?")
        : QStringLiteral("删除当前记录吗?");
    if (!Ui::prompt().askYesNo(question, QStringLiteral("确认删除")))
        return false;
    const DbResult r = m_ds->removeRows(rows);
    if (r)
        return true;
    if (!handlePaidRefusal(m_ds, r, true))
        report(r.failure(), true);
    return false;
}

// The leading :: is needed because inside this class FilterDialog names the button constant, not
// the dialog.
void DBNavigator::doFilter()
{
    ::FilterDialog dlg(m_grid, QStringLiteral("万能筛选"), this);
    dlg.exec();
}

void DBNavigator::doLocate()
{
    LocateDialog dlg(m_grid, this);
    dlg.exec();
}

void DBNavigator::doSearch()
{
    SearchDialog dlg(m_grid, this);
    dlg.exec();
}

void DBNavigator::doRecordView()
{
    // The record view shows a row; changes are made in the grid.
    RecordViewDialog dlg(m_grid, false, this);
    dlg.exec();
}
