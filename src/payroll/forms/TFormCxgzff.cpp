/*
 * Shows the pay batches already paid and reverses the chosen one once a reason is given and the
 * operator confirms. Moving through the upper list makes showBatch inspect that batch again and
 * describe it in the details label, or show there why it can't be read. The reversal itself is
 * done by PayReversal::reverse; when it succeeds, both lists are reopened so that neither keeps
 * showing the state before it. The lower list holds the reversals already made and names the one
 * whose slips are printed.
 */
#include "TFormCxgzff.h"

#include "datastore/AppContext.h"
#include "datastore/DataModule1.h"
#include "datastore/Prompt.h"
#include "payroll/PayReversal.h"
#include "reports/ReportLists.h"
#include "entry/PaySheetActions.h"
#include "widgets/GridPane.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFormCxgzff::TFormCxgzff(QWidget *parent)
    : QDialog(parent), batches(TDataModule1::ADOConnection1), reversed(TDataModule1::ADOConnection1)
{
    setObjectName(QStringLiteral("FormCxgzff"));
    setWindowTitle(QStringLiteral("撤销工资发放"));
    batches.setQuery(ReportLists::payBatches());
    batches.open();
    pane = new GridPane(&batches,
                        {GridColumn::text(QStringLiteral("pc"), QStringLiteral("工资表"), 17),
                         GridColumn::text(QStringLiteral("rs"), QStringLiteral("人数"), 5).as(GridColumn::Kind::Number),
                         GridColumn::text(QStringLiteral("je"), QStringLiteral("金额合计"), 12).as(GridColumn::Kind::Money)},
                        DBNavigator::Moves, QStringLiteral("wwDBGrid1"), this);
    details = new QLabel(this);
    details->setObjectName(QStringLiteral("LabelDetails"));
    details->setWordWrap(true);
    reason = new QLineEdit(this);
    reason->setObjectName(QStringLiteral("EditReason"));
    reason->setMaxLength(200);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("撤销原因:"), reason);
    auto *hint = new QLabel(QStringLiteral("撤销后该批次发放的工作量恢复为未发放，可以修改后重新发放。"
                                           "已经制作到月工资表中的批次不能撤销。"),
                            this);
    hint->setWordWrap(true);
    auto *reverse = new QPushButton(QStringLiteral("撤销发放&R"), this);
    reverse->setObjectName(QStringLiteral("BtnReverse"));
    auto *close = new QPushButton(QStringLiteral("返回&X"), this);
    close->setObjectName(QStringLiteral("BtnClose"));
    connect(reverse, &QPushButton::clicked, this, &TFormCxgzff::BtnReverseClick);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // The list was opened before this connection, so its first row does not reach showBatch from
    // here; the call at the end of the constructor fills the label for it. showBatch writes to
    // details, which must therefore exist before the connection is made.
    connect(&batches, &DataSet::currentRowChanged, this, &TFormCxgzff::showBatch);
    // The reversals made: the pay-out rows each took away are kept and can be printed as slips.
    reversed.setQuery(PayReversal::reversals());
    reversed.open();
    reversedPane = new GridPane(&reversed,
                                {GridColumn::text(QStringLiteral("pc"), QStringLiteral("撤销的批次"), 12).ro(),
                                 GridColumn::text(QStringLiteral("cxsj"), QStringLiteral("撤销时间"), 16).ro(),
                                 GridColumn::text(QStringLiteral("czr"), QStringLiteral("操作员"), 8).ro(),
                                 GridColumn::text(QStringLiteral("rs"), QStringLiteral("人数"), 5).as(GridColumn::Kind::Number).ro(),
                                 GridColumn::text(QStringLiteral("je"), QStringLiteral("金额合计"), 12).as(GridColumn::Kind::Money).ro(),
                                 GridColumn::text(QStringLiteral("yy"), QStringLiteral("撤销原因"), 20).ro()},
                                DBNavigator::Moves, QStringLiteral("GridReversed"), this);
    reversedPane->setHeading(QStringLiteral("已撤销的发放"));
    auto *slips = new QPushButton(QStringLiteral("打印撤销的工资条&P"), this);
    slips->setObjectName(QStringLiteral("BtnReversedSlips"));
    connect(slips, &QPushButton::clicked, this, &TFormCxgzff::BtnReversedSlipsClick);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(slips);
    buttons->addStretch();
    buttons->addWidget(reverse);
    buttons->addWidget(close);
    auto *l = new QVBoxLayout(this);
    l->addWidget(pane, 1);
    l->addWidget(details);
    l->addLayout(form);
    l->addWidget(hint);
    l->addWidget(reversedPane, 1);
    l->addLayout(buttons);
    resize(640, 640);
    showBatch();
}

// Takes only the batch label from the current row and gets the figures from inspect, because the
// split into piece, time and deduction wages is not among the grid's columns.
void TFormCxgzff::showBatch()
{
    // An empty list has no row to read pc from. The label then says so, instead of keeping the
    // figures of a batch that has left the list.
    if (batches.recordCount() == 0) {
        details->setText(QStringLiteral("没有发放过的批次。"));
        return;
    }
    PayReversal::Batch b;
    if (const DbResult read = PayReversal::inspect(batches.fieldValue(QStringLiteral("pc")).toString(), &b); !read) {
        details->setText(read.message());
        return;
    }
    // Each arg call fills the lowest numbered places still open: the first takes %1 and %2, the
    // next two %3 and %4, the last %5 to %8. The calls must stay in this order.
    details->setText(QStringLiteral("批次%1(工资年月%2)：%3人，%4条工作量记录；计件工资%5元，计时工资%6元，扣款加班%7元，合计%8元。")
                         .arg(b.label, b.yearMonth)
                         .arg(b.employees)
                         .arg(b.records)
                         .arg(b.piece.toString(), b.time.toString(), b.deductions.toString(), b.total().toString()));
}

void TFormCxgzff::BtnReverseClick()
{
    if (batches.recordCount() == 0) {
        Ui::prompt().message(QStringLiteral("请选择要撤销的批次!"));
        return;
    }
    const QString label = batches.fieldValue(QStringLiteral("pc")).toString();
    // A reason made of blanks counts as none. This is checked before the batch is inspected, so
    // the operator is not asked to confirm something that would then be refused.
    if (reason->text().trimmed().isEmpty()) {
        Ui::prompt().message(PayReversal::NoReasonText);
        reason->setFocus();
        return;
    }
    // Inspected again at the click, so the head count and total in the question are current and
    // not those the label got at the last row change. If this fails, nothing is asked and nothing
    // is reversed.
    PayReversal::Batch b;
    if (const DbResult read = PayReversal::inspect(label, &b); !read) {
        Ui::prompt().message(read.message());
        return;
    }
    if (!Ui::prompt().askYesNo(QStringLiteral("确定撤销批次%1的工资发放吗？\n%2人，合计%3元，撤销后这些工作量恢复为未发放。")
                                   .arg(label)
                                   .arg(b.employees)
                                   .arg(b.total().toString())))
        return;
    // The label was read before the question, so the batch reversed is the one the question named.
    // The reason goes on as typed; the trimming above served only the check.
    const PayReversal::Outcome r = PayReversal::reverse(label, reason->text(), Globals().operatorName);
    Ui::prompt().message(r.message);
    // The message is shown either way. After a refusal the reason and both lists stay as they are,
    // so the operator can try again without retyping.
    if (!r.done)
        return;
    reason->clear();
    batches.close();
    batches.open();
    reversed.close();
    reversed.open();
    // Called directly so that the label is right even if reopening the list raises no row change,
    // or leaves the list empty.
    showBatch();
}

void TFormCxgzff::BtnReversedSlipsClick()
{
    if (reversed.recordCount() == 0) {
        Ui::prompt().message(QStringLiteral("还没有撤销过工资发放。"));
        return;
    }
    // The current row of the lower list decides what is printed, whatever batch is chosen in the
    // upper one.
    PaySheetActions::printSlips(PaySheetActions::Source::Reversal, reversed.fieldValue(QStringLiteral("pc")).toString(), false);
}
