#include "TFormKkjbxg.h"

#include "datastore/AppContext.h"
#include "datastore/DataModule1.h"
#include "datastore/Prompt.h"
#include "timework/WorkEntry.h"
#include "widgets/GridDialogs.h"
#include "widgets/GridPane.h"

#include <QAction>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

TFormKkjbxg::TFormKkjbxg(QWidget *parent) : QWidget(parent), ds(TDataModule1::ADOConnection1)
{
    setObjectName(QStringLiteral("FormKkjbxg"));
    setWindowTitle(QStringLiteral("扣款加班修改"));
    ds.setTable(QStringLiteral("v_kkjb"), {QStringLiteral("流水号")});
    ds.setCondition(WorkEntry::deductionCondition(Globals().operatorName));
    ds.open();
    pane = new GridPane(&ds,
                        {GridColumn::text(QStringLiteral("职工编号"), QStringLiteral("职工编号"), 8).ro(),
                         GridColumn::text(QStringLiteral("姓名"), QStringLiteral("姓名"), 8).ro(),
                         GridColumn::text(QStringLiteral("车间代码"), QStringLiteral("车间代码"), 10).lookup(Lookups::workshopNames()),
                         GridColumn::text(QStringLiteral("金额"), QStringLiteral("金额"), 10).as(GridColumn::Kind::Money),
                         GridColumn::text(QStringLiteral("有效标志"), QStringLiteral("有效标志"), 6).as(GridColumn::Kind::Bool).ro(),
                         GridColumn::text(QStringLiteral("备注"), QStringLiteral("备注"), 20),
                         GridColumn::text(QStringLiteral("操作人"), QStringLiteral("操作人"), 8).ro(),
                         GridColumn::text(QStringLiteral("工作日期"), QStringLiteral("工作日期"), 10).as(GridColumn::Kind::Date),
                         GridColumn::text(QStringLiteral("录入日期"), QStringLiteral("录入日期"), 16).as(GridColumn::Kind::DateTime).ro()},
                        DBNavigator::Moves | DBNavigator::Edit | DBNavigator::Post | DBNavigator::Cancel | DBNavigator::Refresh
                            | DBNavigator::Tools,
                        QStringLiteral("wwDBGrid1"), this);
    pane->addExportButton(windowTitle(), windowTitle(), QStringLiteral("输出到excel"));
    QAction *del = pane->nav->addCustom(QStringLiteral("ActionDel"), QStringLiteral("删除"), QStringLiteral("删除当前记录"));
    connect(del, &QAction::triggered, this, &TFormKkjbxg::ActionDelExecute);
    pane->grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    pane->grid->addAction(del);
    auto *status = new QLabel(QStringLiteral("提示：双击备注字段可以编辑备注。"), this);
    auto *l = new QVBoxLayout(this);
    l->addWidget(pane);
    l->addWidget(status);
    resize(1000, 560);
}

void TFormKkjbxg::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_askFilter)
        return;
    m_askFilter = false;
    QTimer::singleShot(0, this, [this] {
        FilterDialog f(pane->grid, QStringLiteral("万能筛选"), this);
        f.exec();
    });
}

void TFormKkjbxg::ActionDelExecute()
{
    if (!ds.isActive() || ds.recordCount() == 0)
        return;
    const DbResult r = WorkEntry::deleteRecord(QStringLiteral("kkjb"), ds.fieldValue(QStringLiteral("流水号")).toInt());
    if (!r.ok()) {
        const bool paid = r.kind() == DbFailure::Kind::PaidRecord;
        Ui::prompt().message(paid ? WorkEntry::paidDeleteText() : r.message());
        if (!paid)
            return;
    }
    ds.refresh();
}
