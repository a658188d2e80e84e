/*
 * Lets the operator edit hand-entered wage items and tune the computed ones in a window of two
 * halves. Both halves read the table gzdmb, split by its autocal flag: false rows are editable on
 * the left, true rows are read-only on the right. The constructor calls one builder per half, and
 * each builder filters and opens its data set before putting a grid pane over it. Under the right
 * grid sits a stack of parameter panes, and the code of the expanded item picks the page. Closing
 * the window gives the three editable panes a chance to save or drop their changes.
 */
#include "TFormGzxmsz.h"

#include "WageParameterPanes.h"

#include "datastore/DataModule1.h"
#include "payroll/FixedWages.h"
#include "widgets/GridPane.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

TFormGzxmsz::TFormGzxmsz(QWidget *parent)
    : QWidget(parent), custom(TDataModule1::ADOConnection1), computed(TDataModule1::ADOConnection1),
      workAge(TDataModule1::ADOConnection1), attendance(TDataModule1::ADOConnection1)
{
    setObjectName(QStringLiteral("FormGzxmsz"));
    setWindowTitle(QStringLiteral("固定工资项目设置"));
    auto *body = new QHBoxLayout;
    body->addWidget(customGroup(), 1);
    body->addWidget(computedGroup(), 1);
    auto *status = new QLabel(QStringLiteral("提示：在这里定义的工资项目，并不能自动为每个职工所有，您还需要逐个或者批量为每一个职工设置他们所应有的工资项目。"),
                              this);
    status->setObjectName(QStringLiteral("StatusBar1"));
    status->setWordWrap(true);
    auto *l = new QVBoxLayout(this);
    l->addLayout(body, 1);
    l->addWidget(status);
    resize(1000, 560);
}

QWidget *TFormGzxmsz::customGroup()
{
    custom.setTable(QStringLiteral("gzdmb"), {QStringLiteral("dm")});
    // The filter and the default for autocal below must agree: a row inserted here gets autocal =
    // false and so still meets the condition when the list is read again. With another default a
    // saved item would drop out of this half.
    custom.setCondition(QStringLiteral("autocal = ?"), {false});
    custom.setDefault(QStringLiteral("autocal"), false);
    custom.setDefault(QStringLiteral("kk"), false);
    custom.setDefault(QStringLiteral("zxkc"), false);
    custom.open();
    customPane = new GridPane(&custom,
                              {GridColumn::text(QStringLiteral("dm"), QStringLiteral("项目代码"), 8),
                               GridColumn::text(QStringLiteral("mc"), QStringLiteral("工资项目名称"), 20),
                               GridColumn::text(QStringLiteral("kk"), QStringLiteral("是否扣款项目"), 8).as(GridColumn::Kind::Bool),
                               // a deduction typed by hand that the tax counts as a special deduction
                               GridColumn::text(QStringLiteral("zxkc"), QStringLiteral("是否专项扣除"), 8).as(GridColumn::Kind::Bool)},
                              // Single steps only, so that 保存 and 取消 stay in sight beside the other half.
                              DBNavigator::First | DBNavigator::Prior | DBNavigator::Next | DBNavigator::Last | DBNavigator::Insert
                                  | DBNavigator::Delete | DBNavigator::Edit | DBNavigator::Post | DBNavigator::Cancel,
                              QStringLiteral("GridCustom"), this);
    // An item employees hold is not deleted: the message says how many hold it.
    customPane->nav->setErrorText([this](const DbFailure &error, bool deleting) {
        // A refused delete is explained from the code of the current row, so this relies on the
        // row still being current when the failure arrives. The other case tested is a row with
        // zxkc set and kk not set.
        if (deleting)
            return FixedWages::deleteRefusalText(error, custom.fieldValue(QStringLiteral("dm")).toString());
        // Only a deduction is withheld before tax.
        if (custom.fieldValue(QStringLiteral("zxkc")).toBool() && !custom.fieldValue(QStringLiteral("kk")).toBool())
            return FixedWages::PretaxNeedsDeductionText;
        return QString();
    });
    // A saved row: the list is read again (its place in the code order).
    auto before = std::make_shared<DataSet::State>(DataSet::State::Browse);
    // The last state is kept behind a shared pointer because the lambda outlives this function and
    // has to remember the value from one signal to the next.
    connect(&custom, &DataSet::stateChanged, this, [this, before](DataSet::State s) {
        // Any return to Browse from another state counts, however the edit ended; Browse followed
        // by Browse does not, so a repeated signal causes no reading.
        const bool saved = s == DataSet::State::Browse && *before != DataSet::State::Browse;
        *before = s;
        // The zero timer puts the refresh off until control is back in the event loop, so the data
        // set is not read again inside its own state change. With this window as context, the call
        // is dropped if the window is gone by then.
        if (saved)
            QTimer::singleShot(0, this, [this] { custom.refresh(); });
    });
    auto *group = new QGroupBox(QStringLiteral("自定义工资项目"), this);
    (new QVBoxLayout(group))->addWidget(customPane);
    return group;
}

// Builds the right half: the read-only grid, the parameter stack below it and the "+" button. The
// items themselves stay fixed; what can be changed are the parameters, which have data sets of
// their own.
QWidget *TFormGzxmsz::computedGroup()
{
    computed.setTable(QStringLiteral("gzdmb"), {QStringLiteral("dm")});
    computed.setCondition(QStringLiteral("autocal = ?"), {true});
    computed.setReadOnly(true);
    computed.open();
    computedPane = new GridPane(&computed,
                                {GridColumn::text(QStringLiteral("dm"), QStringLiteral("项目代码"), 8).ro(),
                                 GridColumn::text(QStringLiteral("mc"), QStringLiteral("工资项目名称"), 16).ro(),
                                 GridColumn::text(QStringLiteral("kk"), QStringLiteral("是否扣款项目"), 8).as(GridColumn::Kind::Bool).ro(),
                                 GridColumn::text(QStringLiteral("autocal"), QStringLiteral("是否自动计算"), 8).as(GridColumn::Kind::Bool).ro()},
                                DBNavigator::Moves, QStringLiteral("GridComputed"), this);
    workAgePane = WageParameterPanes::workAge(&workAge, true, this);
    attendancePane = WageParameterPanes::attendance(&attendance, this);
    // The order in which pages are added is their index: 0 blank, 1 work age, 2 attendance. The
    // row callback below picks pages by these numbers, so a new page goes at the end or the
    // numbers change with it.
    detail = new QStackedWidget(this);
    detail->setObjectName(QStringLiteral("DetailPanel"));
    detail->addWidget(new QWidget(detail)); // an item without parameters
    detail->addWidget(workAgePane);
    detail->addWidget(attendancePane);
    computedPane->grid->setDetailPanel(detail, [this](int row) {
        const QString code = computed.value(row, QStringLiteral("dm")).toString();
        // GL gives page 1 and KQ page 2; another code falls through both tests to the blank page
        // 0. A row with dm "KQ" fails the first comparison, passes the second and shows the
        // attendance pane.
        detail->setCurrentIndex(code == QLatin1String("GL") ? 1 : code == QLatin1String("KQ") ? 2 : 0);
    });
    // Double-clicking a row and pressing "+" end in the same toggleDetail call; they differ in
    // that the button takes the current row instead of the clicked one.
    connect(computedPane->grid, &DataGrid::rowDoubleClicked, this, [this](int row) { computedPane->grid->toggleDetail(row); });
    expandButton = new QPushButton(QStringLiteral("+"), this);
    expandButton->setObjectName(QStringLiteral("BtnExpand"));
    expandButton->setToolTip(QStringLiteral("显示或隐藏这个工资项目的计算参数"));
    expandButton->setFixedWidth(32);
    connect(expandButton, &QPushButton::clicked, this, &TFormGzxmsz::toggleParameters);
    auto *hint = new QLabel(QStringLiteral("提示：点加号可以详细定义预定义工资项目"), this);
    auto *hintRow = new QHBoxLayout;
    hintRow->addWidget(expandButton);
    hintRow->addWidget(hint, 1);
    auto *group = new QGroupBox(QStringLiteral("预定义工资项目(不可更改，但点加号可以详细定义)"), this);
    auto *gl = new QVBoxLayout(group);
    gl->addWidget(computedPane, 1);
    gl->addLayout(hintRow);
    gl->addWidget(detail, 1);
    return group;
}

void TFormGzxmsz::toggleParameters()
{
    // A negative row means that there is no current item, as in an empty list, and the button then
    // does nothing.
    if (computed.currentRow() >= 0)
        computedPane->grid->toggleDetail(computed.currentRow());
}

void TFormGzxmsz::closeEvent(QCloseEvent *event)
{
    // The computed pane is not asked, since its data set is read-only. The answers are not used to
    // hold the window open: the event goes on to QWidget in every case.
    customPane->askSaveOrDrop();
    workAgePane->askSaveOrDrop();
    attendancePane->askSaveOrDrop();
    QWidget::closeEvent(event);
}
