/*
 * Recalculates the unpaid piece records of one product in one plan at the product's current
 * prices. The two choices form a chain: a new product reloads its processes and the plan list and
 * clears the plan, and product and plan together select the records shown. The button checks both
 * keys, asks, counts the unpaid records and leaves the repricing to PriceRecalc. Both grids are
 * read-only; prices are changed in TFormCpgxsz, opened from the menu.
 */
#include "TFormGjcs.h"

#include "piecework/PieceCorrection.h"

#include "production/PlanRules.h"

#include "TFormCpgxsz.h"

#include "datastore/DataModule1.h"
#include "datastore/Prompt.h"
#include "production/PriceRecalc.h"
#include "widgets/GridPane.h"
#include "widgets/LookupEdit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

TFormGjcs::TFormGjcs(QWidget *parent)
    : QDialog(parent), processes(TDataModule1::ADOConnection1), records(TDataModule1::ADOConnection1)
{
    setObjectName(QStringLiteral("FormGjcs"));
    setWindowTitle(QStringLiteral("工价重算"));
    auto *menu = new QMenuBar(this);
    QAction *editPrices = menu->addAction(QStringLiteral("修改产品工价"));
    editPrices->setObjectName(QStringLiteral("ActionEditPrices"));
    connect(editPrices, &QAction::triggered, this, &TFormGjcs::EditPricesClick);

    auto *hint = new QLabel(QStringLiteral("提示：本模块用于工价发生变化以后，按照新的工价重新计算已经录入到系统中的计件工资数据。"), this);
    hint->setWordWrap(true);
    product = new LookupEdit(this);
    product->setObjectName(QStringLiteral("EditPmdm"));
    plan = new LookupEdit(this);
    plan->setObjectName(QStringLiteral("EditJhdm"));
    auto *redo = new QPushButton(QStringLiteral("重算&R"), this);
    redo->setObjectName(QStringLiteral("BtnRedo"));
    connect(redo, &QPushButton::clicked, this, &TFormGjcs::BtnRedoClick);
    auto *sentence = new QHBoxLayout;
    sentence->addWidget(new QLabel(QStringLiteral("按照产品"), this));
    sentence->addWidget(product);
    sentence->addWidget(new QLabel(QStringLiteral("的当前各工序的工价重新计算生产计划"), this));
    sentence->addWidget(plan);
    sentence->addWidget(new QLabel(QStringLiteral("的计件工资金额。"), this));
    sentence->addWidget(redo);

    processes.setTable(QStringLiteral("pmgx"));
    processes.setReadOnly(true);
    // Both data sets open on a condition for no rows, so the grids can be set up before a product
    // or plan is chosen.
    processes.setCondition(PieceCorrection::nothing());
    processes.open();
    processPane = new GridPane(&processes,
                               {GridColumn::text(QStringLiteral("pmdm"), QStringLiteral("产品代码"), 8),
                                GridColumn::text(QStringLiteral("gxdm"), QStringLiteral("工序代码"), 8),
                                GridColumn::text(QStringLiteral("gxmc"), QStringLiteral("工序名称"), 12),
                                GridColumn::text(QStringLiteral("dj"), QStringLiteral("单价"), 8).as(GridColumn::Kind::Money)},
                               DBNavigator::Moves, QStringLiteral("wwDBGrid1"), this);
    records.setTable(QStringLiteral("v_jjgzl"), {QStringLiteral("流水号")});
    records.setReadOnly(true);
    records.setCondition(PieceCorrection::nothing());
    records.open();
    // Built apart from the list because decimals is set by assignment. Four places keep a price
    // such as 0.0125 yuan distinct from 0.01.
    GridColumn price = GridColumn::text(QStringLiteral("单价"), QStringLiteral("单价"), 8).as(GridColumn::Kind::Money);
    price.decimals = 4;
    recordPane = new GridPane(&records,
                              {GridColumn::text(QStringLiteral("职工编号"), QStringLiteral("职工编号"), 8),
                               GridColumn::text(QStringLiteral("姓名"), QStringLiteral("姓名"), 8),
                               GridColumn::text(QStringLiteral("生产计划代码"), QStringLiteral("生产计划代码"), 10),
                               GridColumn::text(QStringLiteral("品名代码"), QStringLiteral("品名代码"), 8),
                               GridColumn::text(QStringLiteral("工序代码"), QStringLiteral("工序代码"), 8),
                               GridColumn::text(QStringLiteral("车间代码"), QStringLiteral("车间代码"), 8),
                               GridColumn::text(QStringLiteral("目标工作量"), QStringLiteral("目标工作量"), 8).as(GridColumn::Kind::Number),
                               GridColumn::text(QStringLiteral("数量"), QStringLiteral("数量"), 8).as(GridColumn::Kind::Number),
                               GridColumn::text(QStringLiteral("其中不良数"), QStringLiteral("其中不良数"), 8).as(GridColumn::Kind::Number),
                               price,
                               GridColumn::text(QStringLiteral("金额"), QStringLiteral("金额"), 10).as(GridColumn::Kind::Money),
                               GridColumn::text(QStringLiteral("有效标志"), QStringLiteral("有效标志"), 6).as(GridColumn::Kind::Bool),
                               GridColumn::text(QStringLiteral("操作人"), QStringLiteral("操作人"), 8),
                               GridColumn::text(QStringLiteral("加工日期"), QStringLiteral("加工日期"), 10).as(GridColumn::Kind::Date),
                               GridColumn::text(QStringLiteral("录入日期"), QStringLiteral("录入日期"), 16).as(GridColumn::Kind::DateTime)},
                              DBNavigator::Moves, QStringLiteral("wwDBGrid2"), this);
    status = new QLabel(this);
    status->setObjectName(QStringLiteral("StatusBar1"));
    status->setFrameShape(QFrame::StyledPanel);

    auto *l = new QVBoxLayout(this);
    l->setMenuBar(menu);
    l->addWidget(hint);
    l->addLayout(sentence);
    l->addWidget(processPane, 1);
    l->addWidget(recordPane, 2);
    l->addWidget(status);

    product->setSource(Lookups::products(), {}, 0, 0);
    connect(product, &LookupEdit::keyChanged, this, &TFormGjcs::productChosen);
    connect(plan, &LookupEdit::keyChanged, this, &TFormGjcs::planChosen);
    // First fill, with the product key still empty; productChosen repeats it for the chosen
    // product.
    loadPlans();
    resize(960, 620);
}

// Holds back the signals of plan while its list is replaced, so planChosen cannot run halfway
// through the change. The caller has to bring the records up to date itself, as productChosen
// does.
void TFormGjcs::loadPlans()
{
    const QSignalBlocker b(plan);
    plan->setSource(Lookups::planLinesWithProduct(product->key()), {}, 0, 0);
}

// The old plan may not belong to the new product, so its key is cleared after the list is
// reloaded. planChosen is then called outright, which empties the record grid even if setKey sends
// no signal because the key was already empty.
void TFormGjcs::productChosen()
{
    processes.close();
    processes.setCondition(PlanRules::processesOf(product->key()));
    processes.open();
    loadPlans();
    plan->setKey(QString());
    planChosen();
}

// Also used after a repricing to read the records again. Both keys are required: with either one
// empty the grid shows no records, not those of the whole product or plan.
void TFormGjcs::planChosen()
{
    records.close();
    if (product->key().isEmpty() || plan->key().isEmpty())
        records.setCondition(PieceCorrection::nothing());
    else
        records.setCondition(PlanRules::recordsOf(product->key(), plan->key()));
    records.open();
}

// Works on the chosen keys, not on the rows in the grid. Both checks come before the question, so
// the operator confirms only a complete choice.
void TFormGjcs::BtnRedoClick()
{
    Prompt &ui = Ui::prompt();
    if (product->key().isEmpty()) {
        ui.message(QStringLiteral("请选择产品代码"));
        product->setFocus();
        return;
    }
    if (plan->key().isEmpty()) {
        ui.message(QStringLiteral("请选择生产计划代码"));
        plan->setFocus();
        return;
    }
    if (!ui.askYesNo(QStringLiteral("确认要重算吗?")))
        return;
    // Cleared first, so the success text of an earlier run cannot stand beside a run that fails or
    // finds nothing.
    status->clear();
    // With no unpaid record, or a negative count, it ends here without a message and the status
    // line stays blank.
    if (PriceRecalc::unpaidCount(plan->key(), product->key()) <= 0)
        return;
    Ui::BusyCursor busy;
    const bool ok = PriceRecalc::reprice(plan->key(), product->key());
    // Released before the failure message, so that the box does not open under the busy cursor.
    busy.release();
    if (!ok) {
        ui.message(QStringLiteral("重算失败!"));
        return;
    }
    // The grid still holds the rows read before the repricing; reopening them shows the new prices
    // and amounts.
    planChosen();
    status->setText(QStringLiteral("重算成功!"));
}

void TFormGjcs::EditPricesClick()
{
    QDialog dialog(this);
    // TFormCpgxsz is a plain widget with no exec of its own, so a local dialog shows it modally
    // and, as its parent, deletes it at the end of this method.
    auto *screen = new TFormCpgxsz(&dialog);
    dialog.setWindowTitle(screen->windowTitle());
    auto *l = new QVBoxLayout(&dialog);
    l->addWidget(screen);
    dialog.resize(screen->size());
    dialog.exec();
    screen->close(); // a pending row is written (or dropped on the operator's word)
    // Shows the edited prices in the upper grid. The records below keep their old prices until the
    // recalculation is run.
    processes.refresh();
}
