/*
 * Runs the pay-out of piece-class wages for the wage month held in Globals. The operator picks the
 * work records in the period panel and the employees in the selection pane; ActionDoExecute then
 * warns, checks, asks twice and hands everything to PayRun::payout. The payout returns a batch
 * label, and the result grid lists that batch. After a completed run the controls are disabled, so
 * another run needs a new screen. Printing and export read the result grid.
 */
#include "TFormGzff.h"

#include "PeriodPanel.h"
#include "entry/SelectionPane.h"

#include "datastore/AppContext.h"
#include "datastore/DataModule1.h"
#include "datastore/Prompt.h"
#include "payroll/PayRun.h"
#include "widgets/GridExport.h"
#include "widgets/GridPane.h"
#include "widgets/GridPrinter.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Pads both parts so that the result has the form yyyymm: year 2024 and month 3 give 202403.
// Globals is read at each call, so the value follows the wage month set there at that moment.
QString TFormGzff::yearMonth() const
{
    return QString::number(Globals().wageYear).rightJustified(4, u'0') + QString::number(Globals().wageMonth).rightJustified(2, u'0');
}

TFormGzff::TFormGzff(QWidget *parent) : QDialog(parent), result(TDataModule1::ADOConnection1)
{
    setObjectName(QStringLiteral("FormGzff"));
    const AppContext &g = Globals();
    setWindowTitle(QString::number(g.wageYear) + QStringLiteral("年") + QString::number(g.wageMonth).rightJustified(2, u'0')
                   + QStringLiteral("月工资发放(只有经过本模块计算后，才可以在“月工资发放”中包含这个年月的计件类工资。)"));
    setWindowState(Qt::WindowMaximized);
    period = new PeriodPanel(QStringLiteral("发放金额精确到"), this);
    auto *periodBox = new QGroupBox(QStringLiteral("参与计算的工作量描述"), this);
    (new QVBoxLayout(periodBox))->addWidget(period);
    runButton = new QPushButton(QStringLiteral("发放&P"), this);
    runButton->setObjectName(QStringLiteral("ActionDo"));
    connect(runButton, &QPushButton::clicked, this, &TFormGzff::ActionDoExecute);
    toggleButton = new QPushButton(QStringLiteral("隐藏/显示选择画面&H"), this);
    toggleButton->setObjectName(QStringLiteral("Action1"));
    connect(toggleButton, &QPushButton::clicked, this, &TFormGzff::Action1Execute);
    // Never shown, but it carries the batch label: first the wage month, then the label returned
    // by the payout. The print title reads it.
    label = new QLineEdit(yearMonth(), this);
    label->setObjectName(QStringLiteral("EditPc"));
    label->setReadOnly(true);
    label->setMaxLength(20);
    label->hide();

    SelectionPane::Captions captions;
    captions.selectedCaption = QStringLiteral("已选择的参与本次工资发放的职工");
    captions.deselectName = QStringLiteral("ActionUnSelect");
    captions.selectedHint = QStringLiteral("提示:双击鼠标可以删除已经选择的职工.");
    pane = new SelectionPane(captions, this);
    // A failure is reported and remembered in started, and the constructor still goes on, so the
    // pointer members set below are valid in either case.
    started = pane->start();
    if (!started)
        Ui::prompt().message(QStringLiteral("系统错误!"));
    period->showValidDates();

    // Before a run the grid lists the batch named by the wage month alone. ActionDoExecute
    // replaces this query with the one for the label it gets back.
    result.setQuery(PayRun::batchList(label->text()));
    result.open();
    // The field name serves as the column title too, so these names must match the fields that
    // batchList delivers. Each such column is summed in the footer.
    auto money = [](const QString &f) { return GridColumn::text(f, f, 10).as(GridColumn::Kind::Money).sum(); };
    grid = new GridPane(&result,
                        {GridColumn::text(QStringLiteral("编号"), QStringLiteral("编号"), 8).label(QStringLiteral("合计")),
                         GridColumn::text(QStringLiteral("姓名"), QStringLiteral("姓名"), 8).count(),
                         GridColumn::text(QStringLiteral("车间代码"), QStringLiteral("车间代码"), 6), money(QStringLiteral("计件工资")),
                         money(QStringLiteral("计时工资")), money(QStringLiteral("扣款加班")), money(QStringLiteral("合计")),
                         GridColumn::text(QStringLiteral("领取人"), QStringLiteral("领取人"), 10)},
                        DBNavigator::Moves | DBNavigator::Locate, QStringLiteral("wwDBGrid1"), this);
    grid->grid->setToolTip(QStringLiteral("提示:点右键可以输出。"));
    grid->grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *exp = new QAction(QStringLiteral("输出到excel"), grid->grid);
    exp->setObjectName(QStringLiteral("ActionExpXls"));
    connect(exp, &QAction::triggered, this, [this] { GridExport::ExportGridSylk(grid->grid->gridModel(), windowTitle(), QStringLiteral("工资发放表")); });
    auto *print = new QAction(QStringLiteral("打印"), grid->grid);
    print->setObjectName(QStringLiteral("ActionPrint"));
    // The title is put together when the action is triggered, so after a pay-out it carries the
    // new batch label and not the one from construction.
    connect(print, &QAction::triggered, this, [this] {
        GridPrinter::Page page;
        page.title = QStringLiteral("工资发放表") + label->text();
        GridPrinter::preview(grid->grid->gridModel(), page);
    });
    grid->grid->addAction(exp);
    grid->grid->addAction(print);

    auto *top = new QHBoxLayout;
    top->addWidget(periodBox, 1);
    top->addWidget(runButton);
    top->addWidget(toggleButton);
    auto *resultBox = new QGroupBox(QStringLiteral("计算结果"), this);
    (new QVBoxLayout(resultBox))->addWidget(grid);
    auto *body = new QHBoxLayout;
    body->addWidget(pane, 2);
    body->addWidget(resultBox, 3);
    auto *status = new QLabel(QStringLiteral("提示:首先选择参与计算的工作量,然后选择参与发放的职工,然后点发放按钮."), this);
    status->setObjectName(QStringLiteral("StatusBar1"));
    auto *l = new QVBoxLayout(this);
    l->addLayout(top);
    l->addLayout(body, 1);
    l->addWidget(label);
    l->addWidget(status);
    resize(1100, 620);
}

// isHidden tells whether the pane itself was hidden, not whether it can be seen on screen, so the
// toggle does not depend on the state of the window around it.
void TFormGzff::Action1Execute() { pane->setVisible(pane->isHidden()); }

// Nothing is paid until the selection has been checked and both questions answered with yes; each
// earlier return leaves the work records and the screen's controls as they were.
void TFormGzff::ActionDoExecute()
{
    Ui::prompt().message(QStringLiteral("注意：本计算结果精确到") + period->precisionText()
                         + QStringLiteral("，参与本次计算的工作量数据将被置失效,以后不再参与工资发放计算!"));
    if (label->text().isEmpty())
        label->setText(yearMonth());
    // Whether the dataset is open is asked first, so the record count is taken only from an active
    // one. The focus then goes to the button that selects all employees.
    if (!pane->selected.isActive() || pane->selected.recordCount() == 0) {
        Ui::prompt().message(QStringLiteral("没有选择职工，无法计算,请选择参与发放的职工!"));
        pane->selectAllButton->setFocus();
        return;
    }
    if (!Ui::prompt().askYesNo(QStringLiteral("您确认其他用户已经退出吗?"), QStringLiteral("进行本项操作时要确保其他用户没有正在进行操作"),
                               Prompt::Icon::Question))
        return;
    if (!Ui::prompt().askYesNo(QStringLiteral("您确认要发放吗?"),
                               QStringLiteral("工作量记录一经发放即被删除，这个过程是不可逆的(建议发放前做数据备份,以备一旦发放错误用来恢复)"),
                               Prompt::Icon::Question))
        return;
    const PayRun::Payout p = PayRun::payout(PayRun::selection(), period->period(), period->precisionIndex(), yearMonth());
    // A fatal text ends the run here, before the list or the buttons change, so the operator can
    // try again. Entries in p.errors are different: the run counts as completed, its batch is
    // listed and the controls are disabled before the errors are reported.
    if (!p.fatal.isEmpty()) {
        Ui::prompt().message(p.fatal, QString(), Prompt::Icon::Error);
        return;
    }
    const QString pc = p.label;
    label->setText(pc);
    Action1Execute();
    // The list follows the label the payout returned and does not assume that it equals the wage
    // month.
    result.setQuery(PayRun::batchList(pc));
    result.open();
    // A screen runs one pay-out only.
    for (QWidget *w : QList<QWidget *>{runButton, toggleButton, period})
        w->setEnabled(false);
    if (!p.errors.isEmpty()) {
        Ui::prompt().message(QStringLiteral("在工资发放中出现了") + QString::number(p.errors.size()) + QStringLiteral("条错误！"));
        // The message gives only the number of errors; the details go into a file that is opened
        // with the system's own program.
        Ui::prompt().openWithSystem(PayRun::writeErrorFile(p.errors));
    }
}
