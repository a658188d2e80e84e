/*
 * Edits products and their processes side by side as master and detail. The signals of products
 * drive the right half: moving to another row changes its heading, starting an edit closes the
 * processes, and a return to browsing opens them again. Choosing a common process in the right
 * grid fills in its name and reference price. Pending rows are posted when the focus leaves the
 * product grid, and both sides are settled before the window closes.
 */
#include "TFormCpgxsz.h"

#include "TFormImpProduct.h"
#include "TFormImpGX.h"

#include "TFormGjzdck.h"
#include "TFormGxgjllb.h"

#include "datastore/DataModule1.h"
#include "production/TGx.h"
#include "datastore/Prompt.h"
#include "widgets/GridPane.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QSplitter>
#include <QVBoxLayout>

TFormCpgxsz::TFormCpgxsz(QWidget *parent)
    : QWidget(parent), products(TDataModule1::ADOConnection1), processes(TDataModule1::ADOConnection1)
{
    setObjectName(QStringLiteral("FormCpgxsz"));
    setWindowTitle(QStringLiteral("产品及其工序工价设置"));
    setProperty("opensMaximised", true);   // inside the main window, maximised
    products.setTable(QStringLiteral("pinming"));
    processes.setTable(QStringLiteral("pmgx"));
    // Links pmgx.pmdm to pinming.dm. Set before the opens, so that the processes are tied to the
    // current product from the start.
    processes.setMaster(&products, QStringLiteral("dm"), QStringLiteral("pmdm"));
    products.open();
    processes.open();

    left = new GridPane(&products,
                        {GridColumn::text(QStringLiteral("dm"), QStringLiteral("代码"), 10),
                         GridColumn::text(QStringLiteral("mc"), QStringLiteral("名称"), 18),
                         GridColumn::text(QStringLiteral("jldw"), QStringLiteral("计量单位"), 8),
                         GridColumn::text(QStringLiteral("bz"), QStringLiteral("备注"), 16)},
                        DBNavigator::All, QStringLiteral("wwDBGrid1"), this);
    left->setHeading(QStringLiteral("1.选择或者增加产品(单击表格标题可以排序)"));
    left->grid->setSortRule(SortToggler::Rule::SharedFlag, true);
    // Only a delete refused by a foreign key gets this wording; for other failures the empty text
    // says there is none of its own.
    left->nav->setErrorText([](const DbFailure &error, bool deleting) {
        return deleting && error.kind == DbFailure::Kind::ForeignKey
            ? QStringLiteral("如果已经录入了这个品名的计件工资，那么就不允许删除了！")
            : QString();
    });
    connect(left->nav->addCustom(QStringLiteral("NavImportProducts"), QStringLiteral("导入"), QStringLiteral("从电子表格导入产品")),
            &QAction::triggered, this, [this] {
                TFormImpProduct import(this);
                import.exec();
                // Refreshed however the dialog was closed, because rows may have been stored
                // before it was dismissed.
                products.refresh();
            });

    right = new GridPane(&processes,
                         {GridColumn::text(QStringLiteral("gxdm"), QStringLiteral("工序代码"), 10)
                              .keyLookup(Lookups::commonProcessesWithPrice(),
                                         {QStringLiteral("代码"), QStringLiteral("名称"), QStringLiteral("参考单价")})
                              .whenEmpty(QStringLiteral("请先在“常用工序设置”中录入工序")),
                          GridColumn::text(QStringLiteral("gxmc"), QStringLiteral("工序名称"), 18),
                          GridColumn::text(QStringLiteral("dj"), QStringLiteral("标准工价(元)"), 12).as(GridColumn::Kind::Money)},
                         DBNavigator::All, QStringLiteral("wwDBGrid2"), this);
    right->setHeading(QStringLiteral("2.对应工序列表"));
    connect(right->nav->addCustom(QStringLiteral("NavImportProcesses"), QStringLiteral("导入"), QStringLiteral("从电子表格导入工序")),
            &QAction::triggered, this, [this] {
                TFormImpGX import(this);
                import.exec();
                processes.refresh();
            });
    connect(right->grid->gridModel(), &GridModel::lookupChosen, this,
            [this](int, int column, const QStringList &values) {
                // Column 0 is gxdm, the one column here with a lookup.
                if (column == 0)
                    processPicked(values);
            });

    connect(&products, &DataSet::currentRowChanged, this, &TFormCpgxsz::productMoved);
    connect(&products, &DataSet::stateChanged, this, &TFormCpgxsz::productStateChanged);
    left->grid->installEventFilter(this);

    auto *menu = new QMenuBar(this);
    QAction *guide = menu->addAction(QStringLiteral("工价设置指南"));
    guide->setObjectName(QStringLiteral("ActionGuide"));
    connect(guide, &QAction::triggered, this, [this] {
        auto *w = new TFormGjzdck(this);
        // The guide is not modal and outlives this handler, so it lives on the heap and deletes
        // itself on closing; the price list below is modal and can stand on the stack.
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
    });
    QAction *list = menu->addAction(QStringLiteral("工序工价一览表"));
    list->setObjectName(QStringLiteral("ActionPriceList"));
    connect(list, &QAction::triggered, this, [this] {
        TFormGxgjllb dlg(this);
        dlg.exec();
    });

    auto *split = new QSplitter(this);
    split->addWidget(left);
    split->addWidget(right);
    auto *status = new QLabel(QStringLiteral("提示:左边是产品信息，右边是其对应的工序和工价信息。    提示：如果小数点打不上，请关闭中文输入法。"), this);
    status->setObjectName(QStringLiteral("StatusBar1"));
    auto *l = new QVBoxLayout(this);
    l->setMenuBar(menu);
    l->addWidget(split, 1);
    l->addWidget(status);
    resize(1000, 600);
    // products was opened before its signals were connected, so the first heading has to be set by
    // hand.
    productMoved();
}

// Runs on a row change and again after an edit. The processes are reopened only while products is
// browsing, so a move cannot bring them back in the middle of an edit.
void TFormCpgxsz::productMoved()
{
    const QString name = products.fieldValue(QStringLiteral("mc")).toString();
    right->setHeading(products.currentRow() < 0 ? QStringLiteral("2.对应工序列表")
                                                : QStringLiteral("2.编辑") + name + QStringLiteral("的对应工序"));
    if (!processes.isActive() && products.state() == DataSet::State::Browse)
        processes.open();
}

void TFormCpgxsz::productStateChanged(DataSet::State state)
{
    // A product being edited has no processes to edit; they come back afterwards.
    if (state == DataSet::State::Edit || state == DataSet::State::Insert) {
        // An unposted process row is dropped here, not written, before the data set closes.
        processes.cancel();
        processes.close();
    } else if (state == DataSet::State::Browse && !processes.isActive()) {
        // The isActive test in the condition avoids a second open when productMoved has already
        // reopened the processes.
        processes.open();
        productMoved();
    }
}

// Takes the code from workproc[0] and the name from workproc[1]. It acts only on a row being
// edited or inserted, so a choice reported in another state changes nothing. The price is looked
// up by code, not taken from the picker's text; a common process without one leaves dj as it is.
void TFormCpgxsz::processPicked(const QStringList &workproc)
{
    if (processes.state() != DataSet::State::Edit && processes.state() != DataSet::State::Insert)
        return;
    processes.setFieldValue(QStringLiteral("gxmc"), workproc.value(1));
    // The reference price is copied once; later changes of it leave this process alone.
    if (const QVariant price = TGx::commonPrice(workproc.value(0)); !price.isNull())
        processes.setFieldValue(QStringLiteral("dj"), price);
}

// Opening a cell editor also takes the focus from the grid, so without the isEditing test a row
// would be posted as soon as a cell was entered. The event itself is passed on.
bool TFormCpgxsz::eventFilter(QObject *watched, QEvent *event)
{
    // Leaving the product grid posts a pending product row.
    if (watched == left->grid && event->type() == QEvent::FocusOut
        && (products.state() == DataSet::State::Edit || products.state() == DataSet::State::Insert)
        && !left->grid->isEditing())
        left->nav->doPost();
    return QWidget::eventFilter(watched, event);
}

void TFormCpgxsz::closeEvent(QCloseEvent *event)
{
    // The process row is settled first; if that fails, the product is not tried and the window
    // stays open with the input intact.
    if (!right->postOrDrop() || !left->postOrDrop()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}
