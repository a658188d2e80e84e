#include "WorkRecordList.h"

#include "datastore/DataModule1.h"
#include "datastore/Prompt.h"
#include "timework/WorkEntry.h"
#include "widgets/GridDialogs.h"
#include "widgets/GridPane.h"

#include <QAction>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

WorkRecordList::WorkRecordList(const Spec &spec, QWidget *parent)
    : QWidget(parent), ds(TDataModule1::ADOConnection1), m_table(spec.table), m_confirmDelete(spec.confirmDelete),
      m_askFilter(spec.askFilter)
{
    ds.setTable(spec.view, {QStringLiteral("流水号")});
    ds.setCondition(spec.condition);
    ds.open();
    pane = new GridPane(&ds, spec.columns,
                        DBNavigator::Moves | DBNavigator::Edit | DBNavigator::Post | DBNavigator::Cancel | DBNavigator::Refresh
                            | DBNavigator::Tools,
                        QStringLiteral("wwDBGrid1"), this);
    pane->addExportButton(spec.title, spec.title, spec.exportCaption);
    QAction *del = pane->nav->addCustom(QLatin1String(spec.deleteName), QStringLiteral("删除"), QStringLiteral("删除当前记录"));
    connect(del, &QAction::triggered, this, &WorkRecordList::deleteCurrent);
    if (spec.deleteInContextMenu) {
        pane->grid->setContextMenuPolicy(Qt::ActionsContextMenu);
        pane->grid->addAction(del);
    }
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(pane);
    if (!spec.hint.isEmpty())
        l->addWidget(new QLabel(spec.hint, this));
}

void WorkRecordList::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_askFilter)
        return;
    m_askFilter = false;
    // The operator narrows the list first.
    QTimer::singleShot(0, this, [this] {
        FilterDialog f(pane->grid, QStringLiteral("万能筛选"), this);
        f.exec();
    });
}

void WorkRecordList::deleteCurrent()
{
    if (m_confirmDelete && !Ui::prompt().askYesNo(QStringLiteral("确定要删除吗?"), QStringLiteral("询问"), Prompt::Icon::Question))
        return;
    if (!ds.isActive() || ds.recordCount() == 0)
        return;
    const DbResult r = WorkEntry::deleteRecord(m_table, ds.fieldValue(QStringLiteral("流水号")).toInt());
    if (!r.ok()) {
        const bool paid = r.kind() == DbFailure::Kind::PaidRecord;
        Ui::prompt().message(paid ? WorkEntry::paidDeleteText() : r.message());
        if (!paid)
            return;
    }
    ds.refresh();
}
