/*
 * Lists the known account sets and lets the user create, add, remove, repair or choose one. The
 * grid is the working copy: reload fills it from TAccount::entries, and the actions take names and
 * paths from the selected row's cells. After creating, adding or removing, reload runs again so
 * that the grid matches the list. BtnOkClick passes the choice on through Globals(), while
 * cancelling leaves those values alone.
 */
#include "TFormZtgl.h"

#include "TFormNewZt.h"

#include "datastore/AppContext.h"
#include "datastore/DataModule1.h"
#include "datastore/Prompt.h"
#include "datastore/Uglobal.h"
#include "shell/TAccount.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
// The values are the grid's column numbers; ColCount must stay last because it gives the number of
// columns.
enum Column { ColName, ColFile, ColPath, ColCount };
}

// With CustomizeWindowHint the title bar gets just what is asked for, here the title without a
// close button, so the dialog is left through its own buttons, Escape or a repair.
TFormZtgl::TFormZtgl(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("FormZtgl"));
    setWindowTitle(QStringLiteral("帐套管理"));

    auto *tools = new QToolBar(this);
    tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    struct ActionDef { const char *name; QString text; QString hint; void (TFormZtgl::*slot)(); };
    const ActionDef defs[] = {
        {"ActionNew", QStringLiteral("新建&N"), QStringLiteral("根据您选择的帐套新建一个帐套"), &TFormZtgl::ActionNewExecute},
        {"ActionOpen", QStringLiteral("打开其它帐套&O"), QStringLiteral("打开其它帐套"), &TFormZtgl::ActionOpenExecute},
        {"ActionDel", QStringLiteral("删除&D"), QStringLiteral("删除您选择的帐套"), &TFormZtgl::ActionDelExecute},
        {"ActionRepair", QStringLiteral("修复&R"), QStringLiteral("修复选择的帐套文件,当帐套无法打开可以尝试修复"),
         &TFormZtgl::ActionRepairExecute},
    };
    // Each table row becomes one toolbar button. The slot is a member pointer, so a new action
    // needs a row here and a method without parameters.
    for (const ActionDef &d : defs) {
        QAction *a = tools->addAction(d.text);
        a->setObjectName(QLatin1String(d.name));
        a->setToolTip(d.hint);
        a->setStatusTip(d.hint);
        connect(a, &QAction::triggered, this, d.slot);
    }

    m_grid = new QTableWidget(0, ColCount, this);
    m_grid->setObjectName(QStringLiteral("GridZt"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("帐套名称"), QStringLiteral("帐套文件名"), QStringLiteral("位置")});
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->verticalHeader()->setVisible(false);
    m_grid->setColumnWidth(ColName, 160);
    m_grid->setColumnWidth(ColFile, 160);
    connect(m_grid, &QTableWidget::itemSelectionChanged, this, &TFormZtgl::showMemo);

    auto *memoLabel = new QLabel(QStringLiteral("帐套说明:"), this);
    m_memo = new QPlainTextEdit(this);
    m_memo->setTabChangesFocus(true); // Tab goes on to the next field, as everywhere
    m_memo->setObjectName(QStringLiteral("MemoZt"));
    m_memo->setReadOnly(true);
    m_memo->setMaximumHeight(80);
    memoLabel->setBuddy(m_memo);

    auto *ok = new QPushButton(QStringLiteral("确定&S"), this);
    ok->setObjectName(QStringLiteral("BtnOk"));
    auto *cancel = new QPushButton(QStringLiteral("取消&C"), this);
    cancel->setObjectName(QStringLiteral("BtnCancel"));
    connect(ok, &QPushButton::clicked, this, &TFormZtgl::BtnOkClick);
    connect(cancel, &QPushButton::clicked, this, &TFormZtgl::BtnCancelClick);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tools);
    layout->addWidget(m_grid, 1);
    layout->addWidget(memoLabel);
    layout->addWidget(m_memo);
    layout->addLayout(buttons);
    resize(640, 420);
    // Comes last because reload writes to both m_grid and m_memo, which must exist by then.
    reload();
}

void TFormZtgl::reload()
{
    // The old rows go first, so a failed read of the entries leaves an empty grid rather than
    // outdated rows.
    m_grid->setRowCount(0);
    // The system database is opened here if no one has done so yet, since the dialog can be the
    // first to need it; later reloads use the open one.
    if (!DataModule1()->systemOpen())
        DataModule1()->openSystem(Globals().programFolder + QStringLiteral("db.mdb"));
    QList<TAccount::Entry> rows;
    if (!TAccount::entries(&rows))
        return;
    m_grid->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const QStringList cells{rows[r].name, rows[r].filename, rows[r].filepath, rows[r].memo};
        for (int c = 0; c < ColCount; ++c) {
            auto *item = new QTableWidgetItem(cells.value(c));
            // The memo has no column of its own; it travels with the name cell under UserRole,
            // where showMemo picks it up.
            if (c == ColName)
                item->setData(Qt::UserRole, rows[r].memo);
            m_grid->setItem(r, c, item);
        }
    }
    // Every reload selects the first row again, whatever was selected before; a caller that wants
    // another row must select it afterwards.
    if (!rows.isEmpty())
        m_grid->selectRow(0);
    showMemo();
}

// Goes by the selection and gives -1 when nothing is selected; callers must test for that before
// they touch an item.
int TFormZtgl::currentRow() const
{
    const QList<QTableWidgetSelectionRange> ranges = m_grid->selectedRanges();
    return ranges.isEmpty() ? -1 : ranges.first().topRow();
}

bool TFormZtgl::selectFile(const QString &fullPath)
{
    // Both sides are made absolute and cleaned before comparing, so a relative entry in the list
    // can match the full path from a file dialog. Without a match the selection stays as it was.
    const QString want = QDir::cleanPath(QFileInfo(fullPath).absoluteFilePath());
    for (int r = 0; r < m_grid->rowCount(); ++r) {
        const QString have = QDir::cleanPath(QFileInfo(TAccount::fullPath(m_grid->item(r, ColPath)->text(),
                                                                           m_grid->item(r, ColFile)->text()))
                                                 .absoluteFilePath());
        if (have == want) {
            m_grid->selectRow(r);
            return true;
        }
    }
    return false;
}

void TFormZtgl::showMemo()
{
    const int r = currentRow();
    m_memo->setPlainText(r < 0 ? QString() : m_grid->item(r, ColName)->data(Qt::UserRole).toString());
}

void TFormZtgl::ActionNewExecute()
{
    const int r = currentRow();
    if (r < 0) {
        Ui::prompt().message(QStringLiteral("请先选择一个帐套，新帐套将根据它建立。"));
        return;
    }
    TFormNewZt dlg(m_grid->item(r, ColName)->text(),
                   TAccount::fullPath(m_grid->item(r, ColPath)->text(), m_grid->item(r, ColFile)->text()), this);
    dlg.exec();
    // Runs after a cancelled dialog as well, which puts the selection back on the first row.
    reload();
}

void TFormZtgl::ActionOpenExecute()
{
    QString file;
    // On a server the choice comes from the sets it reports, otherwise from a file dialog; both
    // branches leave the result in file.
    if (TAccount::onServer()) {
        const DbValue<QStringList> listed = TAccount::ServerSets();
        if (!listed) {
            Ui::prompt().message(listed.message());
            return;
        }
        const QStringList sets = listed.value();
        if (sets.isEmpty()) {
            Ui::prompt().message(QStringLiteral("数据库服务器上没有其它帐套。"));
            return;
        }
        const int chosen = Ui::prompt().choose(QStringLiteral("请选择数据库服务器上的帐套:"), QStringLiteral("打开其它帐套"), sets);
        // An index outside the list counts as no choice; with three sets, 0 to 2 are accepted.
        if (chosen < 0 || chosen >= sets.size())
            return;
        file = sets[chosen];
    } else {
        file = Ui::prompt().openFileName(QStringLiteral("打开其它帐套"), Globals().programFolder,
                                         QStringLiteral("MDB Files (*.mdb)"));
    }
    if (file.isEmpty())
        return;
    TAccount account;
    account.Open(file, true);
    reload();
    // Must follow reload, which rebuilds the rows and selects the first; if the file is not in the
    // list, that first row stays selected.
    selectFile(file);
}

void TFormZtgl::ActionDelExecute()
{
    const int r = currentRow();
    if (r < 0)
        return;
    const QString name = m_grid->item(r, ColName)->text();
    if (!Ui::prompt().askYesNo(QStringLiteral("确定要从帐套列表中删除帐套\"%1\"吗？(帐套文件不会被删除)").arg(name),
                               QStringLiteral("询问")))
        return;
    // Del gets an account with nothing but its name filled in, so the name is what identifies the
    // entry to remove.
    TAccount account;
    account.name = name;
    account.Del();
    reload();
}

void TFormZtgl::ActionRepairExecute()
{
    const int r = currentRow();
    if (r < 0)
        return;
    // A successful repair closes the dialog as rejected, so the account in Globals() is not set
    // from here; otherwise the dialog stays open.
    if (TAccount::Repair(m_grid->item(r, ColPath)->text(), m_grid->item(r, ColFile)->text()))
        QDialog::reject();
}

void TFormZtgl::BtnOkClick()
{
    const int r = currentRow();
    AppContext &g = Globals();
    g.accountName = r < 0 ? QString() : m_grid->item(r, ColName)->text();
    // Path and file name are joined without adding a separator, so the stored path must end in
    // one: ".\" and "A.mdb" give ".\A.mdb". With no row selected both values become empty and the
    // dialog is still accepted, so acceptance alone does not mean that a set was chosen.
    g.accountFile = r < 0 ? QString() : m_grid->item(r, ColPath)->text() + m_grid->item(r, ColFile)->text();
    accept();
}

void TFormZtgl::BtnCancelClick() { QDialog::reject(); }

void TFormZtgl::reject() { QDialog::reject(); }
