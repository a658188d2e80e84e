/*
 * Shows the records of one view in an editable grid, set up by the Layout it is given. The toolbar
 * has no insert and no built-in delete: deletion is a custom action that leads to deleteCurrent,
 * which removes the record from the underlying table through WorkEntry and then refreshes the
 * view. If the layout asks for it, the filter dialog opens once, on the first show.
 */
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

WorkRecordList::WorkRecordList(const Layout &layout, QWidget *parent)
    : QWidget(parent), ds(TDataModule1::ADOConnection1), m_table(layout.table), m_confirmDelete(layout.confirmDelete),
      m_askFilter(layout.askFilter)
{
    // The serial number is given as the key along with the view; deleteCurrent reads the same
    // field to name the record to delete.
    ds.setTable(layout.view, {QStringLiteral("流水号")});
    ds.setCondition(layout.condition);
    ds.open();
    pane = new GridPane(&ds, layout.columns,
                        DBNavigator::Moves | DBNavigator::Edit | DBNavigator::Post | DBNavigator::Cancel | DBNavigator::Refresh
                            | DBNavigator::Tools,
                        QStringLiteral("wwDBGrid1"), this);
    pane->addExportButton(layout.title, layout.title, layout.exportCaption);
    QAction *del = pane->nav->addCustom(QLatin1String(layout.deleteName), QStringLiteral("删除"), QStringLiteral("删除当前记录"));
    connect(del, &QAction::triggered, this, &WorkRecordList::deleteCurrent);
    if (layout.deleteInContextMenu) {
        pane->grid->setContextMenuPolicy(Qt::ActionsContextMenu);
        pane->grid->addAction(del);
    }
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(pane);
    if (!layout.hint.isEmpty())
        l->addWidget(new QLabel(layout.hint, this));
}

void WorkRecordList::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_askFilter)
        return;
    // Show events come again when the window is hidden and reopened, so the flag is cleared to ask
    // just once. The zero timer lets this event finish before the modal dialog starts its own
    // loop.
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
        // A paid record means the list is out of date, so after the message it falls through to
        // the refresh. Other failures return and leave the rows as they are.
        const bool paid = r.kind() == DbFailure::Kind::PaidRecord;
        Ui::prompt().message(paid ? WorkEntry::paidDeleteText() : r.message());
        if (!paid)
            return;
    }
    ds.refresh();
}
