/*
 * Edits the zgjs table through one grid: ds holds the rows, pane shows and posts them, and the
 * names beside the employee numbers come from a separate lookup kept in m_names. The names are
 * read before the grid exists and again each time ds returns to browsing. Closing the window first
 * settles the row being typed.
 */
#include "TFormZgjs.h"

#include "datastore/DataModule1.h"
#include "datastore/LookupCatalogue.h"
#include "widgets/GridPane.h"

#include <QCloseEvent>
#include <QLabel>
#include <QVBoxLayout>

TFormZgjs::TFormZgjs(QWidget *parent) : QWidget(parent), ds(TDataModule1::ADOConnection1)
{
    setObjectName(QStringLiteral("FormZgjs"));
    setWindowTitle(QStringLiteral("职工缴费基数"));
    // Needed here as well as on a state change, because the connection below is made only after
    // ds.open().
    loadNames();
    ds.setTable(QStringLiteral("zgjs"), {QStringLiteral("zgbh")});
    ds.setDefault(QStringLiteral("cb"), 1);
    ds.open();
    GridColumn name = GridColumn::text(QStringLiteral("xm"), QStringLiteral("姓名"), 8);
    // Reads m_names at call time, so loadNames can refill it without rebuilding the column; an
    // unlisted number gives an empty name.
    name.compute = [this](int row) { return m_names.value(ds.value(row, QStringLiteral("zgbh")).toString()); };
    pane = new GridPane(
        &ds,
        {GridColumn::text(QStringLiteral("zgbh"), QStringLiteral("职工编号"), 10)
             .keyLookup(Lookups::employeeNames(),
                        {QStringLiteral("职工编号"), QStringLiteral("姓名"), QStringLiteral("车间代码"), QStringLiteral("状态")})
             .onlyListed()
             .label(QStringLiteral("合计")),
         name.noSort().count(), GridColumn::text(QStringLiteral("jfjs"), QStringLiteral("缴费基数(元)"), 12).as(GridColumn::Kind::Money),
         GridColumn::text(QStringLiteral("cb"), QStringLiteral("参加社保和公积金"), 10).as(GridColumn::Kind::Bool)},
        DBNavigator::All, QStringLiteral("wwDBGrid1"), this);
    pane->addExportButton(windowTitle(), windowTitle(), QStringLiteral("导出"));
    connect(&ds, &DataSet::stateChanged, this, [this](DataSet::State s) {
        if (s == DataSet::State::Browse)
            loadNames();
    });
    status =
        new QLabel(QStringLiteral("说明：月工资表扣缴时按缴费基数和个人所得税设置中的个人比例计算养老保险、医疗保险、失业保险和住房公积金，"
                                  "缴费基数低于下限按下限、高于上限按上限计算；不参加的职工和这里没有列出的职工都不扣缴。"),
                   this);
    status->setObjectName(QStringLiteral("StatusBar1"));
    status->setFrameShape(QFrame::StyledPanel);
    status->setWordWrap(true);
    auto *l = new QVBoxLayout(this);
    l->addWidget(pane, 1);
    l->addWidget(status);
    resize(640, 480);
}

void TFormZgjs::loadNames()
{
    m_names.clear();
    for (const QStringList &e : Lookups::readOrReport(Lookups::employeeNames()))
        m_names.insert(e.value(0), e.value(1));
}

void TFormZgjs::closeEvent(QCloseEvent *event)
{
    // False means the typed row could be neither written nor dropped; ignoring the event keeps the
    // window open with that row.
    if (!pane->postOrDrop()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}
