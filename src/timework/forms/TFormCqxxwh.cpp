/*
 * Shows attendance exceptions in a grid, with two radio buttons that switch one data set between
 * current and history rows. The switch runs through showCurrent, which closes the set, changes its
 * condition and reopens it, read-only for history. The name column is computed from a hash keyed
 * by employee number, which loadNames fills at the start and again whenever the set reaches
 * Browse. Switching and closing the window both ask the grid to settle a pending row first, and
 * stop if it can't.
 */
#include "TFormCqxxwh.h"

#include "timework/WorkEntry.h"

#include "datastore/LookupCatalogue.h"

#include "datastore/DataModule1.h"
#include "widgets/GridPane.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

TFormCqxxwh::TFormCqxxwh(QWidget *parent) : QWidget(parent), ds(TDataModule1::ADOConnection1)
{
    setObjectName(QStringLiteral("FormCqxxwh"));
    setWindowTitle(QStringLiteral("出勤信息维护"));
    loadNames();

    auto *box = new QGroupBox(this);
    box->setObjectName(QStringLiteral("RadioGroup1"));
    current = new QRadioButton(QStringLiteral("当前考勤情况"), box);
    current->setObjectName(QStringLiteral("RadioCurrent"));
    history = new QRadioButton(QStringLiteral("历史考勤情况"), box);
    history->setObjectName(QStringLiteral("RadioHistory"));
    auto *group = new QButtonGroup(box);
    group->addButton(current);
    group->addButton(history);
    auto *bl = new QHBoxLayout(box);
    bl->addWidget(current);
    bl->addWidget(history);
    bl->addStretch();
    // Checked before toggled is connected further down, so this first check does not run
    // showCurrent; the constructor opens the current rows itself.
    current->setChecked(true);

    ds.setTable(QStringLiteral("cqb"));
    ds.setCondition(WorkEntry::attendanceCondition(true));
    ds.open();
    // Every employee can be chosen, those who have left included.
    GridColumn name = GridColumn::text(QStringLiteral("xm"), QStringLiteral("姓名"), 8);
    // Looks the name up each time it is called, so it follows m_names after a reload; a number
    // missing from the hash gives an empty name.
    name.compute = [this](int row) { return m_names.value(ds.value(row, QStringLiteral("zgbh")).toString()); };
    pane = new GridPane(&ds,
                        {GridColumn::text(QStringLiteral("zgbh"), QStringLiteral("职工编号"), 8)
                             .keyLookup(Lookups::employeeNames(),
                                        {QStringLiteral("职工编号"), QStringLiteral("姓名"), QStringLiteral("车间代码"),
                                         QStringLiteral("状态")}),
                         name.noSort(),
                         GridColumn::text(QStringLiteral("rq"), QStringLiteral("日期"), 10).as(GridColumn::Kind::Date),
                         GridColumn::text(QStringLiteral("lx"), QStringLiteral("缺勤类型"), 8)
                             .pickList({QStringLiteral("请假"), QStringLiteral("旷工"), QStringLiteral("迟到"),
                                        QStringLiteral("早退")}),
                         GridColumn::text(QStringLiteral("ts"), QStringLiteral("天(次)数"), 6).as(GridColumn::Kind::Number),
                         GridColumn::text(QStringLiteral("pc"), QStringLiteral("工资年月"), 8).ro()},
                        DBNavigator::All, QStringLiteral("wwDBGrid1"), this);
    pane->addExportButton(windowTitle(), windowTitle(), QStringLiteral("导出"));
    connect(&ds, &DataSet::stateChanged, this, [this](DataSet::State s) {
        if (s == DataSet::State::Browse)
            loadNames();
    });
    connect(current, &QRadioButton::toggled, this, [this](bool on) { showCurrent(on); });

    status = new QLabel(QStringLiteral("说明：只需要录入请假、旷工、迟到、早退情况，正常出勤无需录入,系统利用这些数据计算考勤工资的扣发金额。"
                                       "其中，日期决定在哪个月份扣款。"),
                        this);
    status->setObjectName(QStringLiteral("StatusBar1"));
    status->setFrameShape(QFrame::StyledPanel);
    status->setWordWrap(true);
    auto *l = new QVBoxLayout(this);
    l->addWidget(box);
    l->addWidget(pane, 1);
    l->addWidget(status);
    resize(760, 500);
}

// Columns 0 and 1 of the employee lookup are number and name, the same order as the captions given
// to keyLookup. Clearing first drops employees who are no longer listed.
void TFormCqxxwh::loadNames()
{
    m_names.clear();
    for (const QStringList &e : Lookups::readOrReport(Lookups::employeeNames()))
        m_names.insert(e.value(0), e.value(1));
}

void TFormCqxxwh::showCurrent(bool currentRows)
{
    // A pending current row is written (or dropped) before the view changes.
    if (!pane->postOrDrop()) {
        // The click has already moved the check mark, so it is put back: after a refused click on
        // history, currentRows is false and current is checked again. Blocked signals keep this
        // from running showCurrent a second time.
        const QSignalBlocker b1(current), b2(history);
        (currentRows ? history : current)->setChecked(true);
        return;
    }
    ds.close();
    ds.setCondition(WorkEntry::attendanceCondition(currentRows));
    ds.setReadOnly(!currentRows);
    ds.open();
    // Differs only when the call did not come from a click; the buttons then follow without
    // triggering another switch.
    if (current->isChecked() != currentRows) {
        const QSignalBlocker b1(current), b2(history);
        (currentRows ? current : history)->setChecked(true);
    }
}

void TFormCqxxwh::closeEvent(QCloseEvent *event)
{
    if (!pane->postOrDrop()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}
