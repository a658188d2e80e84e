#include "TFormJsgzlxg.h"

#include "datastore/AppContext.h"
#include "datastore/DataModule1.h"
#include "datastore/Prompt.h"
#include "timework/WorkEntry.h"
#include "widgets/GridDialogs.h"
#include "widgets/GridPane.h"

#include <QTimer>
#include <QVBoxLayout>

TFormJsgzlxg::TFormJsgzlxg(bool todayOnly, QWidget *parent) : QDialog(parent), ds(TDataModule1::ADOConnection1)
{
    setObjectName(QStringLiteral("FormJsgzlxg"));
    setWindowTitle(QStringLiteral("计时工作量修改"));
    setWindowFlag(Qt::Dialog, false);
    ds.setTable(QStringLiteral("v_jsgzl"), {QStringLiteral("流水号")});
    ds.setCondition(WorkEntry::timeWorkCondition(Globals().operatorName, todayOnly));
    ds.open();
    pane = new GridPane(&ds,
                        {GridColumn::text(QStringLiteral("职工编号"), QStringLiteral("职工编号"), 8).ro(),
                         GridColumn::text(QStringLiteral("姓名"), QStringLiteral("姓名"), 8).ro(),
                         GridColumn::text(QStringLiteral("车间代码"), QStringLiteral("车间"), 10).lookup(Lookups::workshopNames()),
                         GridColumn::text(QStringLiteral("工作小时数"), QStringLiteral("工作小时数"), 8).as(GridColumn::Kind::Number),
                         GridColumn::text(QStringLiteral("小时工资"), QStringLiteral("小时工资"), 8).as(GridColumn::Kind::Money),
                         GridColumn::text(QStringLiteral("有效标志"), QStringLiteral("有效标志"), 6).as(GridColumn::Kind::Bool).ro(),
                         GridColumn::text(QStringLiteral("备注"), QStringLiteral("备注"), 16),
                         GridColumn::text(QStringLiteral("操作人"), QStringLiteral("操作人"), 8).ro(),
                         GridColumn::text(QStringLiteral("加工日期"), QStringLiteral("加工日期"), 10).as(GridColumn::Kind::Date),
                         GridColumn::text(QStringLiteral("录入日期"), QStringLiteral("录入日期"), 16).as(GridColumn::Kind::DateTime).ro()},
                        DBNavigator::Moves | DBNavigator::Edit | DBNavigator::Post | DBNavigator::Cancel | DBNavigator::Refresh
                            | DBNavigator::Tools,
                        QStringLiteral("wwDBGrid1"), this);
    pane->addExportButton(windowTitle(), windowTitle(), QStringLiteral("输出到xls"));
    connect(pane->nav->addCustom(QStringLiteral("Action2"), QStringLiteral("删除"), QStringLiteral("删除当前记录")),
            &QAction::triggered, this, &TFormJsgzlxg::deleteCurrent);
    auto *l = new QVBoxLayout(this);
    l->addWidget(pane);
    resize(1000, 560);
    m_askFilter = !todayOnly;
}

void TFormJsgzlxg::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_askFilter)
        return;
    m_askFilter = false;
    // The operator narrows the list first.
    QTimer::singleShot(0, this, [this] {
        FilterDialog f(pane->grid, QStringLiteral("万能筛选"), this);
        f.exec();
    });
}

void TFormJsgzlxg::deleteCurrent()
{
    if (!Ui::prompt().askYesNo(QStringLiteral("确定要删除吗?"), QStringLiteral("询问"), Prompt::Icon::Question))
        return;
    if (!ds.isActive() || ds.recordCount() == 0)
        return;
    const DbResult r = WorkEntry::deleteRecord(QStringLiteral("jsgzl"), ds.fieldValue(QStringLiteral("流水号")).toInt());
    if (!r.ok()) {
        const bool paid = r.kind() == DbFailure::Kind::PaidRecord;
        Ui::prompt().message(paid ? WorkEntry::paidDeleteText() : r.message());
        if (!paid)
            return;
    }
    ds.refresh();
}
