/*
 * Corrects or deletes recorded piece work from an open list and then rereads that list. Both
 * actions follow a record by its 流水号 and not by its row, since rows can shift once the DataSet is
 * closed and opened again. Deletion filters twice: first by the flags in the list on screen, then
 * by what PieceCorrection::deleteRecords reports as paid.
 */
#include "PieceRecordActions.h"

#include "TFormXgJjgzl.h"

#include "datastore/DataSet.h"
#include "datastore/Prompt.h"
#include "datastore/Uglobal.h"
#include "piecework/PieceCorrection.h"
#include "widgets/GridPane.h"

#include <QHash>

namespace PieceRecordActions {

void correctCurrent(DataSet *ds, QWidget *parent)
{
    if (!ds->isActive() || ds->recordCount() == 0)
        return;
    // Read before the dialog and the reopening, after which the current row may be another record.
    const QString number = ds->fieldValue(QStringLiteral("流水号")).toString();
    {
        TFormXgJjgzl dialog(number.toInt(), parent);
        dialog.exec();
    }
    ds->close();
    ds->open();
    if (!ds->locate(QStringLiteral("流水号"), number))
        ds->first();
}

void deleteSelected(GridPane *pane, bool keepPaid)
{
    DataSet *ds = pane->ds;
    const QList<int> rows = pane->grid->selectedRows();
    Prompt &ui = Ui::prompt();
    if (rows.isEmpty()) {
        ui.message(QStringLiteral("请选择要删除的记录!(选择方法:按住ctrl或shift键,点相关记录)"));
        return;
    }
    if (!ui.askYesNo(QStringLiteral("您选择了") + QString::number(rows.size()) + QStringLiteral("条记录要被删除,确认吗?")))
        return;
    QList<int> numbers;
    QHash<int, QString> names;
    for (int row : rows) {
        const QString name = ds->value(row, QStringLiteral("姓名")).toString();
        // The flag comes from the list as last read; a refused row is skipped and the remaining
        // selected ones go on.
        if (keepPaid && !ds->value(row, QStringLiteral("有效标志")).toBool()) {
            ui.message(name + QStringLiteral("已经参与工资计算，不能删除了！"));
            continue;
        }
        const int xh = ds->value(row, QStringLiteral("流水号")).toInt();
        numbers << xh;
        names.insert(xh, name);
    }
    if (numbers.isEmpty()) {
        pane->grid->refreshFooter();
        return;
    }
    const PieceCorrection::DeleteOutcome out = PieceCorrection::deleteRecords(numbers);
    // Records paid since the list was read stay, and the operator is told whose.
    for (int xh : out.paid)
        ui.message(names.value(xh) + QStringLiteral("已经参与工资计算，不能删除了！"));
    // Refusals alone also call for a reread, because the list on screen then still shows paid
    // records as unpaid.
    if (out.result || !out.paid.isEmpty()) {
        ds->close();
        ds->open();
        pane->grid->clearSelection();
    } else {
        ui.message(out.result.message() + QStringLiteral("\n错误"));
    }
    pane->grid->refreshFooter();
}

} // namespace PieceRecordActions
