/*
 * Lets an administrator pick an operator in a department tree and move commands between a granted
 * and a not granted list. The tree has three levels: the root, the departments and the operators,
 * and a node's depth decides what it is. Selecting a node runs refill, which loads both lists for
 * the operator or empties them. Each grant or revoke button first asks operatorId for the target,
 * applies the change through OperatorAdmin at once and then refills, so the lists show what is
 * stored and there is nothing to save on closing.
 */
#include "TFormPermission.h"

#include "datastore/LookupCatalogue.h"

#include "datastore/DataModule1.h"
#include "datastore/Prompt.h"
#include "shell/OperatorAdmin.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Both lists share this layout: column 0 shows the name and column 1 the action code, which
// selectedAction reads back. Editing is off, so the code in a cell stays as it was loaded.
QTableWidget *commandList(QWidget *parent, const char *name, const QString &hint)
{
    auto *t = new QTableWidget(0, 2, parent);
    t->setObjectName(QLatin1String(name));
    t->setHorizontalHeaderLabels({QStringLiteral("功能名称"), QStringLiteral("功能代码")});
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->horizontalHeader()->setStretchLastSection(true);
    t->verticalHeader()->hide();
    t->setToolTip(hint);
    return t;
}
void fill(QTableWidget *t, const QList<OperatorAdmin::Command> &commands)
{
    // Dropping to zero rows first deletes the old items and their selection, so a command that was
    // just moved cannot stay selected under its former row number.
    t->setRowCount(0);
    t->setRowCount(int(commands.size()));
    for (int r = 0; r < commands.size(); ++r) {
        t->setItem(r, 0, new QTableWidgetItem(commands[r].name));
        t->setItem(r, 1, new QTableWidgetItem(commands[r].action));
    }
}
// A selected row yields an item for each of its cells, so only the first item's row is used and
// the code is taken from column 1. No selection gives an empty string, which callers treat as
// nothing chosen.
QString selectedAction(QTableWidget *t)
{
    const QList<QTableWidgetItem *> items = t->selectedItems();
    return items.isEmpty() ? QString() : t->item(items.first()->row(), 1)->text();
}
} // namespace

// CustomizeWindowHint with only the title hint leaves out the system menu and the close button of
// the title bar, which is why the form has its own close button. Qt::Window keeps it a separate
// window even when it has a parent.
TFormPermission::TFormPermission(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("FormPermission"));
    setWindowTitle(QStringLiteral("权限管理"));
    tree = new QTreeWidget(this);
    tree->setObjectName(QStringLiteral("TreeView1"));
    tree->setHeaderHidden(true);
    auto *root = new QTreeWidgetItem(tree, {QStringLiteral("部门")});
    {
        for (const QStringList &d : Lookups::readOrReport(Lookups::departments()))
            new QTreeWidgetItem(root, {d.value(1)});
    }
    // Added after the departments that were read, and handled like them: clicking it asks
    // operatorsOf for this very text.
    new QTreeWidgetItem(root, {QStringLiteral("其他")});
    root->setExpanded(true);
    connect(tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) { expandDepartment(item); });
    // Connected after the tree is filled. refill uses both tables, so the current item must not
    // change before they are created just below.
    connect(tree, &QTreeWidget::currentItemChanged, this, &TFormPermission::refill);

    granted = commandList(this, "GridGranted", QStringLiteral("双击可以取消授权"));
    notGranted = commandList(this, "GridNotGranted", QStringLiteral("双击可以授权"));
    // The signal's row and column are dropped; the slot goes by the selection, which the first
    // press of the double click has already set.
    connect(granted, &QTableWidget::cellDoubleClicked, this, &TFormPermission::revokeSelected);
    connect(notGranted, &QTableWidget::cellDoubleClicked, this, &TFormPermission::grantSelected);
    roles = new QComboBox(this);
    roles->setObjectName(QStringLiteral("ComboRole"));
    // The position in this list is the number passed to OperatorAdmin::grantRole: 0 for the
    // administrator, 1 for data entry, 2 for plain queries. Reordering the texts would change what
    // is granted. The index is -1 until a role is picked.
    roles->addItems({QStringLiteral("  a.系统管理员"), QStringLiteral("  b.录入员"), QStringLiteral("  c.一般查询用户")});
    roles->setCurrentIndex(-1);
    auto button = [this](const char *objectName, const QString &text, const QString &hint, void (TFormPermission::*slot)()) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(objectName));
        b->setToolTip(hint);
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    auto *middle = new QGroupBox(QStringLiteral("2.授权"), this);
    auto *ml = new QVBoxLayout(middle);
    ml->addStretch();
    ml->addWidget(button("BtnGrant", QStringLiteral("<"), QStringLiteral("授权"), &TFormPermission::grantSelected));
    ml->addWidget(button("BtnRevoke", QStringLiteral(">"), QStringLiteral("取消授权"), &TFormPermission::revokeSelected));
    ml->addWidget(roles);
    ml->addWidget(button("BtnRole", QStringLiteral("授予角色"), QString(), &TFormPermission::grantRole));
    ml->addWidget(button("BtnGrantAll", QStringLiteral("<<<"), QStringLiteral("全部授权"), &TFormPermission::grantAll));
    ml->addWidget(button("BtnRevokeAll", QStringLiteral(">>>"), QStringLiteral("全部取消授权"), &TFormPermission::revokeAll));
    ml->addStretch();
    auto *left = new QGroupBox(QStringLiteral("1.选择部门，然后选择操作员。"), this);
    (new QVBoxLayout(left))->addWidget(tree);
    auto *grantedBox = new QGroupBox(QStringLiteral("已授权功能"), this);
    (new QVBoxLayout(grantedBox))->addWidget(granted);
    auto *otherBox = new QGroupBox(QStringLiteral("未授权功能"), this);
    (new QVBoxLayout(otherBox))->addWidget(notGranted);
    auto *right = new QVBoxLayout;
    right->addWidget(grantedBox);
    right->addWidget(otherBox);
    auto *body = new QHBoxLayout;
    body->addWidget(left, 1);
    body->addWidget(middle);
    body->addLayout(right, 2);
    auto *close = new QPushButton(QStringLiteral("关闭"), this);
    close->setObjectName(QStringLiteral("BtnClose"));
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("提示:首先选择操作员，然后选择功能名称点相关按钮或者双击鼠标。注意通过角色可以简化您的工作。"), this), 1);
    bottom->addWidget(close);
    auto *l = new QVBoxLayout(this);
    l->addLayout(body, 1);
    l->addLayout(bottom);
    resize(1000, 640);
}

// The test lets through only second-level nodes without children: the root has no parent, and an
// operator has a grandparent. A filled department is not read again, while one without operators
// is queried at each click.
void TFormPermission::expandDepartment(QTreeWidgetItem *item)
{
    // A department node gets its operators the first time it is clicked.
    if (!item || !item->parent() || item->parent()->parent() || item->childCount() > 0)
        return;
    for (const QString &op : OperatorAdmin::operatorsOf(item->text(0)))
        new QTreeWidgetItem(item, {op});
    item->setExpanded(true);
}

// Only a node with both a parent and a grandparent is an operator; the root, a department or no
// current item gives an empty id. The id is derived from the node's text, so the text must keep
// the form that operatorIdOf expects.
QString TFormPermission::operatorId() const
{
    const QTreeWidgetItem *item = tree->currentItem();
    if (!item || !item->parent() || !item->parent()->parent())
        return QString();
    return OperatorAdmin::operatorIdOf(item->text(0));
}

// Operators are loaded lazily, so each department has to be expanded before it can be searched,
// and those passed on the way stay expanded. An id that is not found leaves the selection
// unchanged.
void TFormPermission::selectOperator(const QString &id)
{
    QTreeWidgetItem *root = tree->topLevelItem(0);
    for (int d = 0; d < root->childCount(); ++d) {
        expandDepartment(root->child(d));
        for (int o = 0; o < root->child(d)->childCount(); ++o)
            if (OperatorAdmin::operatorIdOf(root->child(d)->child(o)->text(0)) == id) {
                // Changing the current item emits currentItemChanged, which runs refill, so the
                // lists need no separate call here.
                tree->setCurrentItem(root->child(d)->child(o));
                return;
            }
    }
}

// Also serves as the slot for selection changes, so moving to a department or the root empties
// both lists instead of leaving the previous operator's commands on show.
void TFormPermission::refill()
{
    const QString id = operatorId();
    if (id.isEmpty()) {
        granted->setRowCount(0);
        notGranted->setRowCount(0);
        return;
    }
    fill(granted, OperatorAdmin::granted(id));
    fill(notGranted, OperatorAdmin::notGranted(id));
}

// Without an operator it returns silently; with an operator but no selected row it asks for one.
// The row is looked up in the not granted list, and the refill afterwards moves the command to the
// other list.
void TFormPermission::grantSelected()
{
    const QString id = operatorId();
    if (id.isEmpty())
        return;
    const QString action = selectedAction(notGranted);
    if (action.isEmpty()) {
        Ui::prompt().message(QStringLiteral("请选择一个要授权的功能"));
        return;
    }
    OperatorAdmin::grant(id, action);
    refill();
}

// The mirror of grantSelected, reading its row from the granted list.
void TFormPermission::revokeSelected()
{
    const QString id = operatorId();
    if (id.isEmpty())
        return;
    const QString action = selectedAction(granted);
    if (action.isEmpty()) {
        Ui::prompt().message(QStringLiteral("请选择一个要去掉的功能"));
        return;
    }
    OperatorAdmin::revoke(id, action);
    refill();
}

void TFormPermission::grantRole()
{
    const QString id = operatorId();
    if (id.isEmpty())
        return;
    // Passes the combo box's index, not its text.
    OperatorAdmin::grantRole(id, roles->currentIndex());
    refill();
}

// Needs only an operator, as the rows selected in the lists play no part.
void TFormPermission::grantAll()
{
    const QString id = operatorId();
    if (id.isEmpty())
        return;
    OperatorAdmin::grantAll(id);
    refill();
}

void TFormPermission::revokeAll()
{
    const QString id = operatorId();
    if (id.isEmpty())
        return;
    OperatorAdmin::revokeAll(id);
    refill();
}

void TFormPermission::closeEvent(QCloseEvent *event)
{
    // Runs at closing, after the last grant or revoke has been applied, whether the close button
    // or the window system asked for it.
    OperatorAdmin::ensureAdministratorPermission();
    QWidget::closeEvent(event);
}
