/*
 * Lists the plan processes for which more was recorded than planned, and beside them the
 * piece-work records behind the selected one. An audit run fills the left list; moving through it
 * reloads the right list by plan and process. The records are corrected or deleted from the right
 * list through PieceRecordActions. The two lists use different database connections, so they are
 * tied together by showRecords rather than by a join.
 */
#include "TFormJjgzlrsh.h"

#include "PieceRecordActions.h"

#include "datastore/DataModule1.h"
#include "datastore/Prompt.h"
#include "piecework/PieceCorrection.h"
#include "widgets/GridPane.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

TFormJjgzlrsh::TFormJjgzlrsh(QWidget *parent)
    : QWidget(parent), overruns(TDataModule1::ADOConnection2), records(TDataModule1::ADOConnection1)
{
    setObjectName(QStringLiteral("FormJjgzlrsh"));
    setWindowTitle(QStringLiteral("计件工资录入审核(用于审核录入数量是否超出计划数量，如果超出，则可能录入有误。)"));
    setProperty("opensMaximised", true);   // inside the main window, maximised

    // Sets the query without opening it; BtnAuditClick opens it at the end of the constructor,
    // after the audit has run.
    overruns.setQuery(PieceCorrection::overrunList());
    left = new GridPane(&overruns,
                        {GridColumn::text(QStringLiteral("workplanid"), QStringLiteral("计划代码"), 10),
                         GridColumn::text(QStringLiteral("pmdm"), QStringLiteral("品名"), 12).lookup(Lookups::productNames()),
                         GridColumn::text(QStringLiteral("gxdm"), QStringLiteral("工序代码"), 8),
                         GridColumn::text(QStringLiteral("gxmc"), QStringLiteral("工序"), 10),
                         GridColumn::text(QStringLiteral("jhsl"), QStringLiteral("计划数量"), 8).as(GridColumn::Kind::Number),
                         GridColumn::text(QStringLiteral("lrsl"), QStringLiteral("录入数量"), 8).as(GridColumn::Kind::Number)},
                        DBNavigator::Moves, QStringLiteral("wwDBGrid1"), this);
    // The product names live in the account database.
    left->grid->gridModel()->setLookupConnection(TDataModule1::ADOConnection1);
    left->setHeading(QStringLiteral("录入数量超出计划数量的各生产计划"));
    auto *audit = new QPushButton(QStringLiteral("重新审核"), this);
    audit->setObjectName(QStringLiteral("BtnAudit"));
    connect(audit, &QPushButton::clicked, this, &TFormJjgzlrsh::BtnAuditClick);

    // The serial number is the key of a record. It has no column in the grid, but BtnUpdateClick
    // needs it to ask for the record's current state.
    records.setTable(QStringLiteral("v_jjgzl"), {QStringLiteral("流水号")});
    // Cells cannot be typed over; changes go through the buttons, where the checks are made.
    records.setReadOnly(true);
    right = new GridPane(&records,
                         {GridColumn::text(QStringLiteral("职工编号"), QStringLiteral("职工编号"), 8),
                          GridColumn::text(QStringLiteral("姓名"), QStringLiteral("姓名"), 8),
                          GridColumn::text(QStringLiteral("加工日期"), QStringLiteral("加工日期"), 10).as(GridColumn::Kind::Date),
                          GridColumn::text(QStringLiteral("车间代码"), QStringLiteral("车间代码"), 10)
                              .lookup(Lookups::workshopNames()),
                          GridColumn::text(QStringLiteral("数量"), QStringLiteral("数量"), 8).as(GridColumn::Kind::Number),
                          GridColumn::text(QStringLiteral("单价"), QStringLiteral("单价"), 8).as(GridColumn::Kind::Money),
                          GridColumn::text(QStringLiteral("金额"), QStringLiteral("金额"), 10).as(GridColumn::Kind::Money),
                          GridColumn::text(QStringLiteral("有效标志"), QStringLiteral("有效标志"), 6).as(GridColumn::Kind::Bool),
                          GridColumn::text(QStringLiteral("操作人"), QStringLiteral("录入员"), 8),
                          GridColumn::text(QStringLiteral("录入日期"), QStringLiteral("录入日期"), 16).as(GridColumn::Kind::DateTime)},
                         DBNavigator::Moves, QStringLiteral("wwDBGrid2"), this);
    // Several records can be marked for deletion, while a correction takes the current one.
    right->grid->setMultiSelect(true);
    right->setHeading(QStringLiteral("对应的计件工资录入明细"));
    auto *update = new QPushButton(QStringLiteral("修改&U"), this);
    update->setObjectName(QStringLiteral("BtnUpdate"));
    auto *del = new QPushButton(QStringLiteral("删除&D"), this);
    del->setObjectName(QStringLiteral("BtnDelete"));
    connect(update, &QPushButton::clicked, this, &TFormJjgzlrsh::BtnUpdateClick);
    connect(del, &QPushButton::clicked, this, &TFormJjgzlrsh::BtnDeleteClick);
    // Goes through the button's handler, so a double click meets the same payment test.
    connect(right->grid, &DataGrid::rowDoubleClicked, this, [this](int) { BtnUpdateClick(); });
    connect(&overruns, &DataSet::currentRowChanged, this, &TFormJjgzlrsh::showRecords);

    auto *leftBox = new QWidget(this);
    auto *ll = new QVBoxLayout(leftBox);
    ll->setContentsMargins(0, 0, 0, 0);
    ll->addWidget(left, 1);
    auto *lb = new QHBoxLayout;
    lb->addStretch();
    lb->addWidget(audit);
    ll->addLayout(lb);
    auto *rightBox = new QWidget(this);
    auto *rl = new QVBoxLayout(rightBox);
    rl->setContentsMargins(0, 0, 0, 0);
    rl->addWidget(right, 1);
    auto *rb = new QHBoxLayout;
    rb->addStretch();
    rb->addWidget(update);
    rb->addWidget(del);
    rl->addLayout(rb);
    auto *split = new QSplitter(this);
    split->addWidget(leftBox);
    split->addWidget(rightBox);
    auto *tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("PageControl1"));
    tabs->addTab(split, QStringLiteral("生产计划录入数量审核"));
    auto *l = new QVBoxLayout(this);
    l->addWidget(tabs);
    resize(1100, 600);
    // Comes last because it fills both lists and so needs their grids and the row connection in
    // place.
    BtnAuditClick();
}

// Runs the audit again and rereads its outcome. The order matters: the list is reopened after
// runAudit, or it would show the previous result. showRecords is called directly, so the right
// list is also brought up to date when the new list is empty and has no row to move to.
void TFormJjgzlrsh::BtnAuditClick()
{
    PieceCorrection::runAudit();
    overruns.close();
    overruns.open();
    showRecords();
}

// Points the right list at the plan and process of the current overrun. It is closed before the
// condition changes and opened afterwards, so the records of the previous line are never shown
// under the new one. With no overrun the condition matches nothing, yet the list is still open.
void TFormJjgzlrsh::showRecords()
{
    records.close();
    // Without an overrun the right list stays empty.
    if (overruns.isActive() && overruns.recordCount() > 0)
        records.setCondition(PieceCorrection::ofPlanProcess(overruns.fieldValue(QStringLiteral("workplanid")),
                                                            overruns.fieldValue(QStringLiteral("gxdm"))));
    else
        records.setCondition(PieceCorrection::nothing());
    records.open();
}

// Corrects the current record unless it has already entered a wage calculation. An empty or closed
// list is passed over silently, because there would be no serial number to ask about.
void TFormJjgzlrsh::BtnUpdateClick()
{
    if (!records.isActive() || records.recordCount() == 0)
        return;
    // The flag as the database holds it now, not as the list read it.
    if (!PieceCorrection::isUnpaid(records.fieldValue(QStringLiteral("流水号")).toInt())) {
        Ui::prompt().message(QStringLiteral("已经参与了工资计算，无法修改!"));
        // The list was read before the record was paid, so it is reread to show the state that
        // caused the refusal.
        records.refresh();
        return;
    }
    PieceRecordActions::correctCurrent(&records, this);
}

// Works on the rows marked in the right pane. This form does not repeat the audit afterwards, so
// the left list keeps the figures of the last run until 重新审核 is pressed.
void TFormJjgzlrsh::BtnDeleteClick() { PieceRecordActions::deleteSelected(right, true); }
