#include "TFormPztj.h"

#include "PeriodFields.h"

#include "reports/ReportLists.h"
#include "reports/WorkshopWages.h"
#include "widgets/EntryKeys.h"

#include "datastore/DataModule1.h"
#include "datastore/Money.h"
#include "datastore/Prompt.h"
#include "datastore/SqlDate.h"
#include "datastore/Uglobal.h"
#include "production/TCj.h"
#include "widgets/GridPane.h"
#include "widgets/GridPrinter.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using PeriodFields::datePicker;
using PeriodFields::datesInOrder;

TFormPztj::TFormPztj(QWidget *parent) : QWidget(parent), result(TDataModule1::ADOConnection1)
{
    setObjectName(QStringLiteral("FormPztj"));
    setWindowTitle(QStringLiteral("按品种统计计件工资"));
    start = datePicker(this, "DateStart");
    end = datePicker(this, "DateEnd");
    unpaidOnly = new QCheckBox(QStringLiteral("只统计未开工资"), this);
    unpaidOnly->setObjectName(QStringLiteral("CheckUnpaid"));
    unpaidOnly->setChecked(true);
    auto *run = new QPushButton(QStringLiteral("统计&D"), this);
    run->setObjectName(QStringLiteral("BtnRun"));
    auto *reset = new QPushButton(QStringLiteral("重新输入条件"), this);
    reset->setObjectName(QStringLiteral("BtnReset"));
    auto *print = new QPushButton(QStringLiteral("打印"), this);
    print->setObjectName(QStringLiteral("BtnPrint"));
    connect(run, &QPushButton::clicked, this, &TFormPztj::BtnRunClick);
    connect(reset, &QPushButton::clicked, this, &TFormPztj::BtnResetClick);
    connect(print, &QPushButton::clicked, this, &TFormPztj::BtnPrintClick);
    pane = new GridPane(&result,
                        {GridColumn::text(QStringLiteral("品名代码"), QStringLiteral("品名代码"), 10).label(QStringLiteral("合计")),
                         GridColumn::text(QStringLiteral("品名"), QStringLiteral("品名"), 16),
                         GridColumn::text(QStringLiteral("工序代码"), QStringLiteral("工序代码"), 8),
                         GridColumn::text(QStringLiteral("数量"), QStringLiteral("数量"), 10).as(GridColumn::Kind::Number).sum(),
                         GridColumn::text(QStringLiteral("金额"), QStringLiteral("金额"), 12).as(GridColumn::Kind::Money).sum()},
                        DBNavigator::Moves, QStringLiteral("wwDBGrid1"), this);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("请选择统计日期"), this));
    top->addWidget(start);
    top->addWidget(new QLabel(QStringLiteral("-"), this));
    top->addWidget(end);
    top->addWidget(unpaidOnly);
    top->addStretch();
    top->addWidget(run);
    top->addWidget(reset);
    top->addWidget(print);
    auto *l = new QVBoxLayout(this);
    l->addLayout(top);
    l->addWidget(pane, 1);
    (new EntryKeys(this))->watch({start, end, unpaidOnly, run, reset, print}); // Enter always moves on
    resize(800, 560);
}

void TFormPztj::BtnRunClick()
{
    if (!datesInOrder(start, end))
        return;
    result.close();
    result.setQuery(ReportLists::productStatistic(start->date(), end->date(), unpaidOnly->isChecked()));
    result.open();
    pane->grid->refreshFooter();
    for (QWidget *w : QList<QWidget *>{start, end, unpaidOnly})
        w->setEnabled(false);
}

void TFormPztj::BtnResetClick()
{
    for (QWidget *w : QList<QWidget *>{start, end, unpaidOnly})
        w->setEnabled(true);
    result.close();
    pane->grid->refreshFooter();
    start->setFocus();
}

void TFormPztj::BtnPrintClick()
{
    if (!datesInOrder(start, end))
        return;
    GridPrinter::Page page;
    page.title = DateCode(start->date()) + u'-' + DateCode(end->date())
        + (unpaidOnly->isChecked() ? QStringLiteral("加工品种统计表(仅含未开资数据)") : QStringLiteral("加工品种统计表(含开资和未开资数据)"));
    GridPrinter::preview(pane->grid->gridModel(), page);
}
