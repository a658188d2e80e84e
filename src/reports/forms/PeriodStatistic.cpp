/*
 * A base screen for statistics over whole days: two date fields and the conditions a subclass
 * adds, above a grid bound to result and, after addChart, a chart that reads the same grid model.
 * Running checks the dates, lets the subclass's prepare() set the query, opens result and disables
 * the conditions; resetting closes result and enables them again. Print titles come from the
 * subclass.
 */
#include "PeriodStatistic.h"

#include "PeriodFields.h"

#include "widgets/EntryKeys.h"
#include "widgets/GridChart.h"
#include "widgets/GridPane.h"
#include "widgets/GridPrinter.h"

#include <QDateEdit>
#include "widgets/DateField.h"
#include "widgets/DataGrid.h"

#include <QHBoxLayout>

#include <algorithm>
#include <QScrollBar>
#include <QShowEvent>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

PeriodStatistic::PeriodStatistic(const QString &connection, const QString &runText, const QList<GridColumn> &columns, QWidget *parent)
    : QWidget(parent), result(connection)
{
    start = PeriodFields::datePicker(this, "DateStart");
    end = PeriodFields::datePicker(this, "DateEnd");
    m_conditions = {start, end};
    auto *run = new QPushButton(runText, this);
    run->setObjectName(QStringLiteral("BtnRun"));
    auto *reset = new QPushButton(QStringLiteral("重新输入条件"), this);
    reset->setObjectName(QStringLiteral("BtnReset"));
    auto *print = new QPushButton(QStringLiteral("打印"), this);
    print->setObjectName(QStringLiteral("BtnPrint"));
    connect(run, &QPushButton::clicked, this, &PeriodStatistic::BtnRunClick);
    connect(reset, &QPushButton::clicked, this, &PeriodStatistic::BtnResetClick);
    connect(print, &QPushButton::clicked, this, &PeriodStatistic::BtnPrintClick);
    pane = new GridPane(&result, columns, DBNavigator::Moves, QStringLiteral("wwDBGrid1"), this);
    m_top = new QHBoxLayout;
    m_top->addWidget(new QLabel(QStringLiteral("请选择统计日期"), this));
    m_top->addWidget(start);
    m_top->addWidget(new QLabel(QStringLiteral("-"), this));
    m_top->addWidget(end);
    // Remembers the place just after the end date, before the stretch, so that added conditions
    // line up beside the period and not among the buttons.
    m_conditionAt = m_top->count();
    m_top->addStretch();
    m_top->addWidget(run);
    m_top->addWidget(reset);
    m_top->addWidget(print);
    auto *l = new QVBoxLayout(this);
    l->addLayout(m_top);
    m_split = new QSplitter(Qt::Horizontal, this);
    m_split->addWidget(pane);
    l->addWidget(m_split, 1);
    m_keys = new EntryKeys(this);
    m_keys->watch({start, end, run, reset, print}); // Enter always moves on
}

void PeriodStatistic::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    giveGridItsWidth();
}

void PeriodStatistic::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    giveGridItsWidth();
}

// Only ever widens the grid, and leaves the chart at least its minimum width or a quarter of the
// space. With 1000 pixels to share, a chart minimum of 200 and a grid that wants 820, the chart
// keeps 250 and the grid gets 750; a grid already that wide is left alone.
void PeriodStatistic::giveGridItsWidth()
{
    if (!chart || m_split->count() < 2)
        return;
    const int total = m_split->width() - m_split->handleWidth();
    const int chartLeast = std::max({chart->minimumSizeHint().width(), chart->minimumWidth(), total / 4});
    // The pane's hint and room for a scroll bar the rows may bring.
    const int gridWidth = qMin(pane->sizeHint().width() + pane->grid->verticalScrollBar()->sizeHint().width(), total - chartLeast);
    if (gridWidth > 0 && gridWidth > m_split->sizes().value(0))
        m_split->setSizes({gridWidth, total - gridWidth});
}

void PeriodStatistic::addCondition(QWidget *w)
{
    // The index moves on with each insertion, so conditions appear in the order they were added.
    m_top->insertWidget(m_conditionAt++, w);
    m_conditions << w;
    m_keys->watch(w);
}

void PeriodStatistic::addChart(const QString &categoryField, const QStringList &valueFields, bool stacked, const QString &title)
{
    chart = new GridChart(pane->grid->gridModel(), categoryField, valueFields,
                          stacked ? GridChart::Kind::StackedBars : GridChart::Kind::Bars, title, false, this);
    m_split->addWidget(chart);
    m_split->setStretchFactor(0, 3);
    m_split->setStretchFactor(1, 2);
    m_split->setSizes({3000, 2000});   // three fifths grid, two fifths chart
    auto *exportChart = new QPushButton(QStringLiteral("导出图表"), this);
    exportChart->setObjectName(QStringLiteral("BtnExportChart"));
    // The title is asked for at the click, so it follows the dates then in the fields;
    // printTitle() is pure virtual here and could not be called from this class's constructor.
    connect(exportChart, &QPushButton::clicked, this, [this] { chart->exportPng(printTitle()); });
    m_top->addWidget(exportChart);
    m_keys->watch(exportChart);
}

void PeriodStatistic::BtnRunClick()
{
    if (!PeriodFields::datesInOrder(start, end))
        return;
    // The old result is closed before prepare() runs, so a failed preparation leaves no earlier
    // figures open and the conditions stay editable.
    result.close();
    if (!prepare())
        return;
    result.open();
    pane->grid->refreshFooter();
    // Locked conditions keep matching the figures on screen until the reset.
    for (QWidget *w : std::as_const(m_conditions))
        w->setEnabled(false);
}

void PeriodStatistic::BtnResetClick()
{
    for (QWidget *w : std::as_const(m_conditions))
        w->setEnabled(true);
    result.close();
    pane->grid->refreshFooter();
    start->setFocus();
}

void PeriodStatistic::BtnPrintClick()
{
    if (!PeriodFields::datesInOrder(start, end))
        return;
    GridPrinter::Page page;
    page.title = printTitle();
    page.fitToWidth = fitsPrintToPage();
    // The chart goes along only when the result is open and has rows.
    if (chart && result.isActive() && result.recordCount() > 0)
        page.figure = chart->image();
    GridPrinter::preview(pane->grid->gridModel(), page);
}
