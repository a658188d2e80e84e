#include "TFormCjgz.h"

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

TFormCjgz::TFormCjgz(QWidget *parent) : QWidget(parent), result(TDataModule1::ADOConnection2)
{
    setObjectName(QStringLiteral("FormCjgz"));
    setWindowTitle(QStringLiteral("车间未开工资情况统计表"));
    start = datePicker(this, "DateStart");
    end = datePicker(this, "DateEnd");
    auto *run = new QPushButton(QStringLiteral("统计"), this);
    run->setObjectName(QStringLiteral("BtnRun"));
    auto *reset = new QPushButton(QStringLiteral("重新输入条件"), this);
    reset->setObjectName(QStringLiteral("BtnReset"));
    auto *print = new QPushButton(QStringLiteral("打印"), this);
    print->setObjectName(QStringLiteral("BtnPrint"));
    connect(run, &QPushButton::clicked, this, &TFormCjgz::BtnRunClick);
    connect(reset, &QPushButton::clicked, this, &TFormCjgz::BtnResetClick);
    connect(print, &QPushButton::clicked, this, &TFormCjgz::BtnPrintClick);
    pane = new GridPane(&result,
                        {GridColumn::text(QStringLiteral("车间代码"), QStringLiteral("车间代码"), 8).label(QStringLiteral("合计")),
                         GridColumn::text(QStringLiteral("车间名称"), QStringLiteral("车间名称"), 14).count(),
                         GridColumn::text(QStringLiteral("计件工资"), QStringLiteral("应发计件工资"), 12).as(GridColumn::Kind::Money).sum(),
                         GridColumn::text(QStringLiteral("计时工资"), QStringLiteral("计时工资"), 12).as(GridColumn::Kind::Money).sum(),
                         GridColumn::text(QStringLiteral("扣款加班"), QStringLiteral("扣款加班"), 12).as(GridColumn::Kind::Money).sum(),
                         GridColumn::text(QStringLiteral("合计"), QStringLiteral("合计"), 12).as(GridColumn::Kind::Money).sum()},
                        DBNavigator::Moves, QStringLiteral("wwDBGrid1"), this);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("请选择统计日期"), this));
    top->addWidget(start);
    top->addWidget(new QLabel(QStringLiteral("-"), this));
    top->addWidget(end);
    top->addStretch();
    top->addWidget(run);
    top->addWidget(reset);
    top->addWidget(print);
    auto *l = new QVBoxLayout(this);
    l->addLayout(top);
    l->addWidget(pane, 1);
    (new EntryKeys(this))->watch({start, end, run, reset, print}); // Enter always moves on
    resize(800, 560);
}

void TFormCjgz::BtnRunClick()
{
    if (!datesInOrder(start, end))
        return;
    Ui::BusyCursor busy;
    QString error;
    if (!WorkshopWages::fill(QDateTime(start->date(), QTime(0, 0)), QDateTime(end->date(), QTime(23, 59, 59)), &error)) {
        busy.release();
        Ui::prompt().message(QStringLiteral("统计时发生系统错误：") + error);
        return;
    }
    busy.release();
    result.close();
    result.setQuery(ReportLists::workshopWages());
    result.open();
    pane->grid->refreshFooter();
    start->setEnabled(false);
    end->setEnabled(false);
}

void TFormCjgz::BtnResetClick()
{
    start->setEnabled(true);
    end->setEnabled(true);
    result.close();
    pane->grid->refreshFooter();
    start->setFocus();
}

void TFormCjgz::BtnPrintClick()
{
    GridPrinter::Page page;
    page.title = DateCode(start->date()) + u'-' + DateCode(end->date()) + QStringLiteral("车间未开工资统计表");
    GridPrinter::preview(pane->grid->gridModel(), page);
}
