/*
 * Makes the monthly wage table of a year-month and shows it as a grid whose columns depend on the
 * wage items found. ActionDoExecute validates the month, checks for a piece-work pay-out and an
 * existing table, makes or remakes the table and then calls ActionSeeExecute. That method asks
 * MonthlyTable for a cross-tab and turns its field list and query into columns and rows. Both
 * close the shown table before validating, so an old month is not left under a new entry. Printing
 * and export work on the grid as it is shown.
 */
#include "TFormYgzff.h"

#include "datastore/DataModule1.h"
#include "datastore/DbError.h"
#include "datastore/Prompt.h"
#include "datastore/Uglobal.h"
#include "payroll/MonthlyTable.h"
#include "widgets/GridExport.h"
#include "widgets/GridPane.h"
#include "widgets/GridPrinter.h"

#include <QAction>
#include <QCheckBox>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Serves both the making screen and the query screen. With queryOnly set, Enter in the year-month
// box shows a table instead of making one, and the making controls are hidden.
TFormYgzff::TFormYgzff(bool queryOnly, QWidget *parent) : QWidget(parent), result(TDataModule1::ADOConnection1)
{
    setObjectName(QStringLiteral("FormYgzff"));
    setWindowTitle(QStringLiteral("月工资表制作(提示：本模块用于制作包含固定工资和计件工资的月工资表，如果您没有固定工资则无需此使用本功能模块。)"));
    yearMonth = new QLineEdit(QDate::currentDate().toString(QStringLiteral("yyyyMM")), this);
    yearMonth->setObjectName(QStringLiteral("EditNy"));
    yearMonth->setMaxLength(6);
    auto *label = new QLabel(QStringLiteral("发放年月(录入格式:yyyymm)"), this);
    label->setBuddy(yearMonth);
    doButton = new QPushButton(QStringLiteral("发放&Do"), this);
    doButton->setObjectName(QStringLiteral("ActionDo"));
    withPiece = new QCheckBox(QStringLiteral("包含对应年月的计件工资/计时工资/加班扣款(如不包含则只有固定工资)"), this);
    withPiece->setObjectName(QStringLiteral("CheckPiece"));
    // The query screen hides this box but leaves it checked, so there ActionSeeExecute asks for
    // the table with piece work included.
    withPiece->setChecked(true);
    connect(doButton, &QPushButton::clicked, this, &TFormYgzff::ActionDoExecute);
    connect(yearMonth, &QLineEdit::returnPressed, this, queryOnly ? &TFormYgzff::ActionSeeExecute : &TFormYgzff::ActionDoExecute);
    auto *top = new QHBoxLayout;
    top->addWidget(label);
    top->addWidget(yearMonth);
    top->addWidget(doButton);
    if (queryOnly) {
        // The query screen shows tables with their piece-class columns and makes none.
        doButton->hide();
        withPiece->hide();
        // These two buttons are not connected here. The derived query screen finds them by object
        // name, so the names have to match on both sides.
        for (auto [name, text] : {std::pair{"BtnQuery", QStringLiteral("查询")}, std::pair{"BtnClear", QStringLiteral("清屏&C")}}) {
            auto *b = new QPushButton(text, this);
            b->setObjectName(QLatin1String(name));
            top->addWidget(b);
        }
    }
    top->addWidget(withPiece);
    top->addStretch();

    // The pane starts without columns, since they are known only once a cross-tab has been read.
    pane = new GridPane(&result, {}, DBNavigator::Moves | DBNavigator::Locate, QStringLiteral("wwDBGrid1"), this);
    auto *print = new QPushButton(QStringLiteral("打印&P"), this);
    print->setObjectName(QStringLiteral("ActionPrint"));
    auto *exportButton = new QPushButton(QStringLiteral("输出到电子表&E"), this);
    exportButton->setObjectName(QStringLiteral("ActionExpXls"));
    connect(print, &QPushButton::clicked, this, &TFormYgzff::ActionPrintExecute);
    connect(exportButton, &QPushButton::clicked, this, &TFormYgzff::ActionExpXlsExecute);
    // With this policy Qt builds the context menu from the actions added to the grid, so the loop
    // below is all the menu needs.
    pane->grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    for (auto [text, slot] : {std::pair{QStringLiteral("打印"), &TFormYgzff::ActionPrintExecute},
                              std::pair{QStringLiteral("输出到电子表"), &TFormYgzff::ActionExpXlsExecute}}) {
        auto *a = new QAction(text, pane->grid);
        connect(a, &QAction::triggered, this, slot);
        pane->grid->addAction(a);
    }
    // The row is kept in a member so that a derived screen can insert buttons. Its first entry,
    // index 0, is the stretch, which pushes the buttons to the right.
    auto *buttons = buttonRow = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(print);
    buttons->addWidget(exportButton);
    auto *status = new QLabel(QStringLiteral("提示：如果包含对应年月的计件类工资，需要首先进行对应年月的计件类工资发放计算。"), this);
    status->setObjectName(QStringLiteral("StatusBar1"));
    auto *l = new QVBoxLayout(this);
    l->addLayout(top);
    l->addWidget(pane, 1);
    l->addLayout(buttons);
    l->addWidget(status);
    resize(1000, 600);
}

void TFormYgzff::closeTable()
{
    result.close();
    // Passing an empty column list removes the columns of the month shown before; the next month
    // may have other wage items.
    pane->grid->setDataSet(&result, {});
}

QString TFormYgzff::enteredYearMonth()
{
    // Whatever was shown goes first.
    closeTable();
    return validYearMonth();
}

// Checks the entry without touching the table shown, unlike enteredYearMonth. An empty result
// means that the user has already been told, so callers just return.
QString TFormYgzff::validYearMonth()
{
    // A year-month that is not a month is refused.
    const QString ym = yearMonth->text().trimmed();
    if (IsYearMonthCode(ym))
        return ym;
    Ui::prompt().message(MonthlyTable::YearMonthError);
    yearMonth->setFocus();
    return QString();
}

void TFormYgzff::ActionDoExecute()
{
    const QString ym = enteredYearMonth();
    if (ym.isEmpty())
        return;
    bool again = false;
    // Without piece work no pay-out is needed: the answer is preset to true and nothing is looked
    // up.
    const DbValue<bool> paidOut = withPiece->isChecked() ? MonthlyTable::payoutExists(ym) : DbValue<bool>(true);
    // A failed first reading is passed on as the result of the second, so the one test below
    // covers both. Testing a DbValue asks whether the reading succeeded; a successful "false"
    // still goes on to the second reading.
    const DbValue<bool> made = paidOut ? MonthlyTable::exists(ym) : DbValue<bool>(paidOut.result());
    if (!made) {
        Ui::prompt().message(MonthlyTable::FailedText + made.message());
        return;
    }
    // Reading the value is allowed here, because made can have succeeded only if paidOut did.
    const bool needPayout = !paidOut.value();
    if (made.value()) {
        // Answering no to the remake still shows the existing table. This comes before the pay-out
        // test, so an existing table can be viewed even if its pay-out is missing.
        if (!Ui::prompt().askYesNo(MonthlyTable::RemakeQuestion)) {
            ActionSeeExecute();
            return;
        }
        again = true;
    }
    // The old table stays when the new one could not be made for want of a pay-out.
    if (needPayout) {
        Ui::prompt().message(MonthlyTable::NeedPayoutText);
        Ui::prompt().message(MonthlyTable::NeedPayoutHint);
        return;
    }
    Ui::BusyCursor busy;
    // A remake clears the old table in the same transaction as it makes the new one.
    const DbResult done = again ? MonthlyTable::remake(ym, withPiece->isChecked()) : MonthlyTable::make(ym, withPiece->isChecked());
    busy.release();
    if (!done) {
        Ui::prompt().message(MonthlyTable::FailedText + done.message());
        return;
    }
    Ui::prompt().message(MonthlyTable::DoneText);
    // The view starts afresh from the year-month box and the check box, so it shows what was
    // stored and not a copy held from the making.
    ActionSeeExecute();
}

void TFormYgzff::ActionSeeExecute()
{
    const QString ym = enteredYearMonth();
    if (ym.isEmpty())
        return;
    const DbValue<MonthlyTable::CrossTab> table = MonthlyTable::crossTab(ym, withPiece->isChecked());
    if (!table) {
        Ui::prompt().message(table.message());
        return;
    }
    const MonthlyTable::CrossTab &t = table.value();
    // With nothing to show the method ends without a message, and the grid stays cleared by
    // enteredYearMonth.
    if (t.isEmpty())
        return;
    QList<GridColumn> columns;
    for (int i = 0; i < t.fields.size(); ++i) {
        GridColumn c = GridColumn::text(t.fields[i], t.titles[i], 10).ro();
        // The footer depends on position. With five fields, column 0 carries the label, column 1
        // the count, columns 2 and 3 are money with sums, and column 4, the last, stays plain
        // text. A change in the cross-tab's field order has to be followed here.
        if (i == 0)
            c.label(QStringLiteral("合计"));
        else if (i == 1)
            c.count();
        else if (i < t.fields.size() - 1)
            c.as(GridColumn::Kind::Money).sum();
        columns << c;
    }
    result.setQuery(t.query);
    if (!result.open()) {
        Ui::prompt().message(result.lastError());
        return;
    }
    // The columns are set after the query is open; the footer and the column widths come last
    // because they depend on the loaded rows.
    pane->grid->setDataSet(&result, columns);
    pane->grid->refreshFooter();
    pane->grid->resizeColumnsToContents();
}

// For the entry 202403 this gives "202403月工资表", used as the heading in print and for the export.
QString TFormYgzff::title() const { return yearMonth->text().trimmed() + QStringLiteral("月工资表"); }

void TFormYgzff::ActionPrintExecute()
{
    // Without an open table there is nothing to print, and the command ends silently; the export
    // does the same.
    if (!result.isActive())
        return;
    GridPrinter::Page page;
    page.title = title();
    GridPrinter::preview(pane->grid->gridModel(), page);
}

void TFormYgzff::ActionExpXlsExecute()
{
    if (!result.isActive())
        return;
    GridExport::ExportGridSylk(pane->grid->gridModel(), title(), title());
}
