/*
 * Lets the clerk move employees between a candidate list and a selected list, both read from the
 * database over one connection. No row is moved in the widgets themselves: each action fills a TZg
 * with what it needs, calls the TZg method that makes the change, and then calls reopen to show
 * the result. The number picker holds a copy of the candidate rows, so reopen must follow every
 * change to keep it in step with the lists. Actions that find nothing to work on return early and
 * leave the lists as they are.
 */
#include "SelectionPane.h"

#include "datastore/DataModule1.h"
#include "datastore/Prompt.h"
#include "datastore/Uglobal.h"
#include "payroll/PayRun.h"
#include "payroll/TZg.h"
#include "widgets/GridPane.h"
#include "widgets/LookupEdit.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Both data sets are opened before the grids are built on them. The closing reopen has to stay
// last, because it fills the number picker, which is created halfway through.
SelectionPane::SelectionPane(const Captions &captions, QWidget *parent)
    : QWidget(parent), candidates(TDataModule1::ADOConnection2), selected(TDataModule1::ADOConnection2)
{
    setObjectName(QStringLiteral("SelectionPane"));
    candidates.setQuery(PayRun::candidateList());
    selected.setQuery(PayRun::selectedList());
    candidates.open();
    selected.open();
    const QList<GridColumn> leftColumns = {GridColumn::text(QStringLiteral("bh"), captions.numberTitle, 8),
                                           GridColumn::text(QStringLiteral("xm"), QStringLiteral("姓名"), 8),
                                           GridColumn::text(QStringLiteral("cjdm"), QStringLiteral("车间代码"), 6)};
    left = new GridPane(&candidates, leftColumns, DBNavigator::Moves | DBNavigator::Locate, QStringLiteral("GridCandidates"), this);
    left->grid->setToolTip(captions.candidateHint);
    right = new GridPane(&selected,
                         {GridColumn::text(QStringLiteral("bh"), QStringLiteral("编号"), 8),
                          GridColumn::text(QStringLiteral("xm"), QStringLiteral("姓名"), 8),
                          GridColumn::text(QStringLiteral("cjdm"), QStringLiteral("车间代码"), 6)},
                         DBNavigator::Buttons(), QStringLiteral("GridSelected"), this);
    right->nav->hide();
    right->grid->setToolTip(captions.selectedHint);
    // Both lists show at least the numbers and the names.
    for (DataGrid *g : {left->grid, right->grid})
        // (the row header made room for four-digit row numbers)
        g->setMinimumWidth(qMax(g->verticalHeader()->sizeHint().width(), g->fontMetrics().horizontalAdvance(QStringLiteral("00000")))
                           + g->columnWidth(0) + g->columnWidth(1) + 2 * g->frameWidth() + g->verticalScrollBar()->sizeHint().width());
    connect(left->grid, &DataGrid::rowDoubleClicked, this, &SelectionPane::selectOne);
    connect(right->grid, &DataGrid::rowDoubleClicked, this, &SelectionPane::deselectOne);

    workshop = new LookupEdit(this);
    workshop->setObjectName(QStringLiteral("LookupWorkshop"));
    workshop->setAccessibleName(QStringLiteral("车间代码"));
    workshop->setAcceptFreeText(true);
    workshop->setSource(Lookups::workshops(), {}, 0, 0);
    number = new LookupEdit(this);
    number->setObjectName(QStringLiteral("LookupNumber"));
    number->setAccessibleName(QStringLiteral("职工编号"));
    number->setAcceptFreeText(true);

    // Every button calls a member function without arguments, so the double click and the button
    // for one employee share the same code and the same guards.
    auto button = [this](const QString &name, const QString &text, void (SelectionPane::*slot)()) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(name);
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    auto *byWorkshop = button(QStringLiteral("ActionAcjxz"), QStringLiteral("按车间>"), &SelectionPane::selectWorkshop);
    auto *byNumber = button(QStringLiteral("ActionAhxz"), QStringLiteral("按号>"), &SelectionPane::selectByNumber);
    selectAllButton = button(QStringLiteral("ActionSelectAll"), QStringLiteral("全选>>"), &SelectionPane::selectAll);
    auto *none = button(QStringLiteral("ActionUnSelectAll"), QStringLiteral("<<全不选"), &SelectionPane::selectNone);
    auto *one = button(QStringLiteral("ActionXzzg"), QStringLiteral(">"), &SelectionPane::selectOne);
    // The object name and label of this button come from the captions, so each screen can give it
    // its own.
    auto *back = button(captions.deselectName, captions.deselectCaption == QLatin1String("<") ? QStringLiteral("<")
                                                                                             : captions.deselectCaption,
                        &SelectionPane::deselectOne);

    auto *middle = new QVBoxLayout;
    middle->addStretch();
    middle->addWidget(workshop);
    middle->addWidget(byWorkshop);
    middle->addWidget(number);
    middle->addWidget(byNumber);
    middle->addSpacing(12);
    middle->addWidget(selectAllButton);
    middle->addWidget(none);
    middle->addWidget(one);
    middle->addWidget(back);
    middle->addStretch();

    auto *leftBox = new QGroupBox(QStringLiteral("待选择的职工"), this);
    (new QVBoxLayout(leftBox))->addWidget(left);
    auto *rightBox = new QGroupBox(captions.selectedCaption, this);
    (new QVBoxLayout(rightBox))->addWidget(right);
    auto *l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    // Both boxes have stretch 1 and the middle column has none, so extra width is shared by the
    // two lists.
    l->addWidget(leftBox, 1);
    l->addLayout(middle);
    l->addWidget(rightBox, 1);
    reopen();
}

bool SelectionPane::start()
{
    // The lists are reread even when the start failed, so the screen shows what the database holds
    // now. The result tells only of startSelection, not of the rereading.
    const bool ok = PayRun::startSelection();
    reopen();
    return ok;
}

void SelectionPane::reopen()
{
    candidates.refresh();
    selected.refresh();
    // The picker's rows are built from the candidates just refreshed, so somebody who has been
    // selected is no longer offered by number. Without candidates the picker gets an empty list.
    QList<QStringList> rows;
    for (int r = 0; r < candidates.recordCount(); ++r)
        rows << QStringList{candidates.value(r, QStringLiteral("bh")).toString(), candidates.value(r, QStringLiteral("xm")).toString(),
                            candidates.value(r, QStringLiteral("cjdm")).toString()};
    number->setRows(rows, {QStringLiteral("编号"), QStringLiteral("姓名"), QStringLiteral("车间代码")}, 0, 0);
}

void SelectionPane::selectOne()
{
    // The current row is tested as well as the count, since a filled list may have no current row
    // to read from.
    if (!candidates.isActive() || candidates.recordCount() == 0 || candidates.currentRow() < 0)
        return;
    TZg z;
    z.bh = candidates.fieldValue(QStringLiteral("bh")).toString();
    z.xm = candidates.fieldValue(QStringLiteral("xm")).toString();
    z.cjdm = candidates.fieldValue(QStringLiteral("cjdm")).toString();
    z.xzzg();
    reopen();
}

void SelectionPane::selectAll()
{
    if (!candidates.isActive() || candidates.recordCount() == 0)
        return;
    TZg().xzqbzg();
    reopen();
}

void SelectionPane::selectNone()
{
    // Unlike selectAll this doesn't ask for a candidate: once everybody is selected the candidate
    // list is empty, and clearing the selection must still work.
    if (!candidates.isActive())
        return;
    TZg().qbx();
    reopen();
}

void SelectionPane::selectWorkshop()
{
    if (!candidates.isActive() || candidates.recordCount() == 0)
        return;
    TZg z;
    // The code is taken from the text and not from a chosen key, as the field accepts free text.
    z.cjdm = workshop->text().trimmed();
    z.xzcj();
    reopen();
}

void SelectionPane::selectByNumber()
{
    const QString bh = number->text().trimmed();
    if (bh.isEmpty()) {
        Ui::prompt().message(QStringLiteral("请录入职工编号!"));
        number->setFocus();
        return;
    }
    if (!candidates.isActive() || candidates.recordCount() == 0)
        return;
    // Only a current candidate can be selected: never an unknown number, nor one selected already.
    if (!candidates.locate(QStringLiteral("bh"), bh, false, false)) {
        Ui::prompt().message(QStringLiteral("职工编号") + bh + QStringLiteral("不在待选择的职工中!"));
        number->setFocus();
        return;
    }
    TZg z;
    z.bh = bh;
    // A failed read is told by it; nobody is selected then.
    if (!z.GetZgxx())
        return;
    // The number is set again after the read, so xzzg works with the number that was located,
    // whatever the read left in bh.
    z.bh = bh;
    z.xzzg();
    reopen();
}

void SelectionPane::deselectOne()
{
    if (!selected.isActive() || selected.recordCount() == 0 || selected.currentRow() < 0)
        return;
    TZg z;
    // The number alone identifies whom to take back; the row comes from the selected list, so the
    // guards above test that list and not the candidates.
    z.bh = selected.fieldValue(QStringLiteral("bh")).toString();
    z.qxzg();
    reopen();
}
