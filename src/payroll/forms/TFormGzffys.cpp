/*
 * Works out what a pay-out would come to for the selected employees and work period, and lists the
 * result without paying. ActionDoExecute passes the selection, period and precision to
 * PayRun::budget and then refreshes the dataset behind the grid, whose query is set once in the
 * constructor. The controls stay enabled after a run, so the budget can be repeated with other
 * choices. Printing and export work on the rows the grid shows.
 */
#include "TFormGzffys.h"

#include "PeriodPanel.h"
#include "entry/SelectionPane.h"

#include "datastore/DataModule1.h"
#include "datastore/Prompt.h"
#include "payroll/PayRun.h"
#include "widgets/GridExport.h"
#include "widgets/GridPane.h"
#include "widgets/GridPrinter.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TFormGzffys::TFormGzffys(QWidget *parent) : QWidget(parent), result(TDataModule1::ADOConnection2)
{
    setObjectName(QStringLiteral("FormGzffys"));
    setWindowTitle(QStringLiteral("工资发放预算(本模块只能用于预算计件、计时、扣款加班的发放金额,不能用于实际发放，不含月份固定工资)"));
    period = new PeriodPanel(QStringLiteral("计算结果精确到"), this);
    auto *run = new QPushButton(QStringLiteral("预算&D"), this);
    run->setObjectName(QStringLiteral("ActionDo"));
    connect(run, &QPushButton::clicked, this, &TFormGzffys::ActionDoExecute);
    auto *toggle = new QPushButton(QStringLiteral("隐藏/显示选择画面"), this);
    toggle->setObjectName(QStringLiteral("Action1"));
    connect(toggle, &QPushButton::clicked, this, &TFormGzffys::Action1Execute);

    pane = new SelectionPane(SelectionPane::Captions{}, this);
    pane->start();
    period->showValidDates();

    result.setQuery(PayRun::budgetList());
    result.open();
    // Here the field name is also the title, unlike the first three columns, whose short field
    // names get titles of their own.
    auto money = [](const QString &f) { return GridColumn::text(f, f, 10).as(GridColumn::Kind::Money).sum(); };
    grid = new GridPane(&result,
                        {GridColumn::text(QStringLiteral("bh"), QStringLiteral("编号"), 8).label(QStringLiteral("合计")),
                         GridColumn::text(QStringLiteral("xm"), QStringLiteral("姓名"), 8).count(),
                         GridColumn::text(QStringLiteral("cjdm"), QStringLiteral("车间代码"), 6), money(QStringLiteral("计件工资")),
                         money(QStringLiteral("计时工资")), money(QStringLiteral("扣款加班")), money(QStringLiteral("合计"))},
                        DBNavigator::Moves | DBNavigator::Locate | DBNavigator::FilterDialog, QStringLiteral("wwDBGrid1"), this);
    grid->grid->setToolTip(QStringLiteral("提示:点右键可以全屏显示。"));
    grid->grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    // The context menu policy above builds the menu from the grid's own actions, so each action
    // has to be added to the grid as well as connected. The entries appear in the order of the
    // calls.
    auto addMenu = [this](const char *name, const QString &text, void (TFormGzffys::*slot)()) {
        auto *a = new QAction(text, grid->grid);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, slot);
        grid->grid->addAction(a);
    };
    addMenu("MenuAction1", QStringLiteral("隐藏/显示选择画面"), &TFormGzffys::Action1Execute);
    addMenu("ActionPrint", QStringLiteral("打印"), &TFormGzffys::ActionPrintExecute);
    addMenu("ActionExpXls", QStringLiteral("输出到excel"), &TFormGzffys::ActionExpXlsExecute);

    auto *top = new QHBoxLayout;
    top->addWidget(period, 1);
    top->addWidget(run);
    top->addWidget(toggle);
    toggle->setMinimumWidth(toggle->sizeHint().width());   // its caption whole
    auto *resultBox = new QGroupBox(QStringLiteral("计算结果"), this);
    (new QVBoxLayout(resultBox))->addWidget(grid);
    auto *body = new QHBoxLayout;
    body->addWidget(pane, 2);
    body->addWidget(resultBox, 3);
    auto *l = new QVBoxLayout(this);
    l->addLayout(top);
    l->addLayout(body, 1);
    resize(1100, 600);
}

void TFormGzffys::ActionDoExecute()
{
    Ui::prompt().message(QStringLiteral("注意：本计算结果精确到") + period->precisionText()
                         + QStringLiteral("，用于测算发放金额，而不能用于实际发放!"));
    // Checked before the budget is run, so an empty selection leaves the earlier result in the
    // grid.
    if (!pane->selected.isActive() || pane->selected.recordCount() == 0) {
        Ui::prompt().message(QStringLiteral("没有选择职工，无法计算"));
        return;
    }
    if (const DbResult made = PayRun::budget(PayRun::selection(), period->period(), period->precisionIndex()); !made) {
        Ui::prompt().message(made.message());
        // The grid is refreshed after a failure too, so that it shows what the budget list holds
        // now and not rows read before the attempt. The selection pane stays as it is for another
        // try.
        result.refresh();
        return;
    }
    // Hides outright where Action1Execute would toggle, so a second run with the pane already
    // hidden does not bring it back.
    pane->hide();
    result.refresh();
}

// Serves both the button and the context menu entry; each call reverses the pane's own hidden
// state.
void TFormGzffys::Action1Execute() { pane->setVisible(pane->isHidden()); }

void TFormGzffys::ActionPrintExecute()
{
    GridPrinter::Page page;
    page.title = QStringLiteral("工资预算表");
    GridPrinter::preview(grid->grid->gridModel(), page);
}

void TFormGzffys::ActionExpXlsExecute()
{
    GridExport::ExportGridSylk(grid->grid->gridModel(), QStringLiteral("工资预算表"), QStringLiteral("工资预算表"));
}
