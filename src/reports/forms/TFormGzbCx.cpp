/*
 * Shows the piece-wage pay batches with a chart of their totals, and below them the employees'
 * rows of the current batch. Moving to another batch makes showBatch() query the lower list again.
 * Printing and exporting work on that lower list, while slips and the bank file are handed to
 * PaySheetActions with the batch's pc as key. ShowComposition() opens the make-up of one
 * employee's wage from the current lower row.
 */
#include "TFormGzbCx.h"

#include "entry/PaySheetActions.h"
#include "TFormGzgc.h"
#include "reports/ReportLists.h"

#include "datastore/DataModule1.h"
#include "datastore/DbError.h"
#include "datastore/Prompt.h"
#include "payroll/TZg.h"
#include "widgets/GridChart.h"
#include "widgets/GridExport.h"
#include "widgets/GridPane.h"
#include "widgets/GridPrinter.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
GridColumn money(const QString &field, const QString &title) { return GridColumn::text(field, title, 10).as(GridColumn::Kind::Money); }
} // namespace

TFormGzbCx::TFormGzbCx(QWidget *parent) : QWidget(parent), batches(TDataModule1::ADOConnection1), rows(TDataModule1::ADOConnection1)
{
    setObjectName(QStringLiteral("FormGzbCx"));
    setWindowTitle(QStringLiteral("计件工资表查询"));
    setProperty("opensMaximised", true);   // inside the main window, maximised
    // Opened before the signal is connected further down, so this first load does not call
    // showBatch() while the lower grid does not exist yet.
    batches.setQuery(ReportLists::payBatches());
    batches.open();
    upper = new GridPane(&batches,
                         {GridColumn::text(QStringLiteral("pc"), QStringLiteral("工资表"), 17),
                          GridColumn::text(QStringLiteral("rs"), QStringLiteral("人数"), 5).as(GridColumn::Kind::Number),
                          money(QStringLiteral("je"), QStringLiteral("金额合计"))},
                         DBNavigator::Moves, QStringLiteral("wwDBGrid1"), this);
    lower = new GridPane(&rows,
                         {GridColumn::text(QStringLiteral("bh"), QStringLiteral("职工编号"), 8).label(QStringLiteral("合计")),
                          GridColumn::text(QStringLiteral("xm"), QStringLiteral("姓名"), 8).count(),
                          GridColumn::text(QStringLiteral("cjdm"), QStringLiteral("车间代码"), 6),
                          money(QStringLiteral("jjgz"), QStringLiteral("计件工资")).sum(), money(QStringLiteral("jsgz"), QStringLiteral("计时工资")).sum(),
                          money(QStringLiteral("kkjb"), QStringLiteral("扣款加班")).sum(), money(QStringLiteral("hj"), QStringLiteral("合计")).sum(),
                          GridColumn::text(QStringLiteral("lqr"), QStringLiteral("领取人"), 10)},
                         DBNavigator::Moves, QStringLiteral("wwDBGrid2"), this);
    lower->grid->setToolTip(QStringLiteral("提示:双击可以查询工资构成。"));
    // The context menu, a double click and the button all lead to ShowComposition(), which
    // therefore does its own check for an empty list.
    auto *compose = new QAction(QStringLiteral("查询工资构成"), lower->grid);
    connect(compose, &QAction::triggered, this, &TFormGzbCx::ShowComposition);
    lower->grid->addAction(compose);
    lower->grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(lower->grid, &DataGrid::rowDoubleClicked, this, [this](int) { ShowComposition(); });
    // Keeps the lower list in step with the batch selected above.
    connect(&batches, &DataSet::currentRowChanged, this, &TFormGzbCx::showBatch);

    auto *print = new QPushButton(QStringLiteral("打印&P"), this);
    print->setObjectName(QStringLiteral("BtnPrint"));
    auto *exportButton = new QPushButton(QStringLiteral("导出到电子表&E"), this);
    exportButton->setObjectName(QStringLiteral("BtnExport"));
    auto *composeButton = new QPushButton(QStringLiteral("查询工资构成"), this);
    composeButton->setObjectName(QStringLiteral("BtnCompose"));
    connect(print, &QPushButton::clicked, this, &TFormGzbCx::BtnPrintClick);
    connect(exportButton, &QPushButton::clicked, this, &TFormGzbCx::BtnExportClick);
    connect(composeButton, &QPushButton::clicked, this, &TFormGzbCx::ShowComposition);
    onePerPage = new QCheckBox(QStringLiteral("每张工资条单独一页"), this);
    onePerPage->setObjectName(QStringLiteral("CheckOnePerPage"));
    auto *slips = new QPushButton(QStringLiteral("打印工资条&T"), this);
    slips->setObjectName(QStringLiteral("BtnSlips"));
    auto *bank = new QPushButton(QStringLiteral("银行代发文件&B"), this);
    bank->setObjectName(QStringLiteral("BtnBank"));
    connect(slips, &QPushButton::clicked, this, &TFormGzbCx::BtnSlipsClick);
    connect(bank, &QPushButton::clicked, this, &TFormGzbCx::BtnBankClick);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(onePerPage);
    buttons->addWidget(slips);
    buttons->addWidget(bank);
    buttons->addWidget(composeButton);
    buttons->addWidget(print);
    buttons->addWidget(exportButton);
    // The batch totals over time, beside the list of batches.
    chart = new GridChart(upper->grid->gridModel(), QStringLiteral("pc"), {QStringLiteral("je")}, GridChart::Kind::Bars,
                          QStringLiteral("各批次发放金额"), true, this);
    auto *exportChart = new QPushButton(QStringLiteral("导出图表"), this);
    exportChart->setObjectName(QStringLiteral("BtnExportChart"));
    // Uses a fixed title because the chart covers all listed batches, not just the selected one.
    connect(exportChart, &QPushButton::clicked, this, [this] { chart->exportPng(QStringLiteral("各批次发放金额")); });
    buttons->addWidget(exportChart);
    auto *top = new QSplitter(Qt::Horizontal, this);
    top->addWidget(upper);
    top->addWidget(chart);
    top->setSizes({1000, 1000});
    auto *split = new QSplitter(Qt::Vertical, this);
    split->addWidget(top);
    split->addWidget(lower);
    auto *l = new QVBoxLayout(this);
    l->addWidget(split, 1);
    l->addWidget(new QLabel(QStringLiteral("提示:双击可以查询工资构成。"), this));
    l->addLayout(buttons);
    // Fills the lower list for the batch that is current at the start, since the connection above
    // was made after the batches were opened. It needs both panes to exist.
    showBatch();
    resize(900, 600);
}

// Closes, queries and reopens the lower list for the current batch, then refreshes the footer,
// whose sums and head count belong to the rows shown.
void TFormGzbCx::showBatch()
{
    rows.close();
    // Without batches there is no current row to read pc from, so a text value is passed in its
    // place and the query is still set and opened.
    rows.setQuery(ReportLists::batchRows(batches.recordCount() > 0 ? batches.fieldValue(QStringLiteral("pc")) : QVariant(QString())));
    rows.open();
    lower->grid->refreshFooter();
}

void TFormGzbCx::BtnPrintClick()
{
    GridPrinter::Page page;
    page.title = windowTitle();
    // A signature sheet says which batch it pays.
    if (batches.recordCount() > 0) {
        // The heading needs a current batch. The figure is the chart of all batches, although the
        // printed rows are those of one.
        page.headerLeft = batchHeading();
        page.figure = chart->image();
    }
    GridPrinter::preview(lower->grid->gridModel(), page);
}

// Call only when there is a batch, as the callers check. For pc "A7" and rs 35 it gives "发放批次: A7
// 共35人". Both values go into a single arg() call, so a percent sign and digit inside pc would not
// be taken for a placeholder.
QString TFormGzbCx::batchHeading() const
{
    const QString pc = batches.fieldValue(QStringLiteral("pc")).toString();
    return QStringLiteral("发放批次: %1    共%2人").arg(pc, batches.fieldValue(QStringLiteral("rs")).toString());
}

void TFormGzbCx::BtnExportClick()
{
    // With a batch the title names it after the window title; without one the window title stands
    // alone.
    const QString title = batches.recordCount() > 0 ? windowTitle() + QStringLiteral("  ") + batchHeading() : windowTitle();
    GridExport::ExportGridSylk(lower->grid->gridModel(), title, windowTitle());
}

void TFormGzbCx::BtnSlipsClick()
{
    // Checked before pc is read, as there is no row to take the key from in an empty list.
    if (batches.recordCount() == 0) {
        Ui::prompt().message(QStringLiteral("请选择发放批次!"));
        return;
    }
    // The check box is read at the click, so a change applies to the next print without any
    // further handling.
    PaySheetActions::printSlips(PaySheetActions::Source::Batch, batches.fieldValue(QStringLiteral("pc")).toString(), onePerPage->isChecked());
}

void TFormGzbCx::BtnBankClick()
{
    if (batches.recordCount() == 0) {
        Ui::prompt().message(QStringLiteral("请选择发放批次!"));
        return;
    }
    // The same key and source as for the slips, so both are made from the same batch.
    PaySheetActions::saveBankFile(PaySheetActions::Source::Batch, batches.fieldValue(QStringLiteral("pc")).toString());
}

void TFormGzbCx::ShowComposition()
{
    // A double click, the menu or the button can arrive while the list is empty; nothing is opened
    // then.
    if (!rows.isActive() || rows.recordCount() == 0)
        return;
    // pc is taken from the employee's row, so the query behind the lower list must supply it even
    // though no column shows it. The dialog is a local object: exec() blocks until it is closed,
    // and it is destroyed on return.
    TFormGzgc composition(rows.fieldValue(QStringLiteral("pc")).toString(), rows.fieldValue(QStringLiteral("bh")).toString(), this);
    // Set before exec(), so the dialog comes up maximised at once.
    composition.setWindowState(Qt::WindowMaximized);
    composition.exec();
}
