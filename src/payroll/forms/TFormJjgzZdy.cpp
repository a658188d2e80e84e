/*
 * Edits two definition tables in one dialog, each with its own DataSet, GridPane and tab. A table
 * is opened when its tab first becomes current and then stays open until the dialog ends. Every
 * way of ending passes through done(), which must get pending rows settled on both pages before it
 * closes the data sets.
 */
#include "TFormJjgzZdy.h"

#include "datastore/DataModule1.h"
#include "widgets/GridPane.h"

#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// Shared by both panes, so the two pages offer the same row operations.
constexpr DBNavigator::Buttons PageButtons = DBNavigator::Buttons(DBNavigator::Insert | DBNavigator::Delete | DBNavigator::Edit
                                                                  | DBNavigator::Post | DBNavigator::Cancel | DBNavigator::Refresh);
}

TFormJjgzZdy::TFormJjgzZdy(QWidget *parent)
    : QDialog(parent), attributes(TDataModule1::ADOConnection1), items(TDataModule1::ADOConnection1)
{
    setObjectName(QStringLiteral("FormJjgzZdy"));
    setWindowTitle(QStringLiteral("计件工资自定义"));
    attributes.setTable(QStringLiteral("工序属性表"), {QStringLiteral("ID")});
    items.setTable(QStringLiteral("计件工作量属性"));
    attributesPane = new GridPane(&attributes, {GridColumn::text(QStringLiteral("属性名称"), QStringLiteral("属性名称"), 40)},
                                  PageButtons, QStringLiteral("GridAttributes"), this);
    itemsPane = new GridPane(&items,
                             {GridColumn::text(QStringLiteral("名称"), QStringLiteral("名称"), 30),
                              GridColumn::text(QStringLiteral("类型"), QStringLiteral("类型"), 8)
                                  .pickList({QStringLiteral("文本"), QStringLiteral("数字")})},
                             PageButtons, QStringLiteral("GridItems"), this);
    pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("PageControl1"));
    pages->addTab(page(attributesPane, QStringLiteral("说明：在这里定义工序的附加属性，这些属性将参与计件工资的计算，比如工价。")),
                  QStringLiteral("工序附加属性定义"));
    pages->addTab(page(itemsPane, QStringLiteral("说明：请根据自己的实际需要，在这里定义计算计件工资需要采集的数据项目，计件工资将由这些数据项目会同所加工工序的\n"
                                                 "工价计算得到。")),
                  QStringLiteral("计件工作量属性定义"));
    // Each page reads its table when it is first shown.
    connect(pages, &QTabWidget::currentChanged, this, &TFormJjgzZdy::openPage);
    // The first tab became current while it was being added, before the signal was connected, so
    // its table is opened by hand.
    openPage(0);
    (new QVBoxLayout(this))->addWidget(pages);
    resize(640, 420);
}

QWidget *TFormJjgzZdy::page(GridPane *pane, const QString &note)
{
    auto *w = new QWidget(this);
    auto *l = new QVBoxLayout(w);
    auto *label = new QLabel(note, w);
    label->setWordWrap(true);
    l->addWidget(label);
    l->addWidget(pane, 1);
    return w;
}

void TFormJjgzZdy::openPage(int index)
{
    // Index 0 is the attributes tab, following the order of the addTab() calls; another index
    // means the items. The isActive() test keeps a return to a tab from opening its table again.
    DataSet &ds = index == 0 ? attributes : items;
    if (!ds.isActive())
        ds.open();
}

// Overridden here because accept(), reject() and the window's close button all lead to done(). If
// a pane's postOrDrop() returns false, the dialog stays open with both data sets still active; a
// refusal by the first pane leaves the second untried.
void TFormJjgzZdy::done(int result)
{
    // Closing keeps what was typed: a pending row of either page is saved.
    if (!attributesPane->postOrDrop() || !itemsPane->postOrDrop())
        return;
    attributes.close();
    items.close();
    QDialog::done(result);
}
