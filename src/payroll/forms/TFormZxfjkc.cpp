/*
 * Shows and edits the zxfjkc rows of one year-month, typed in the grid or replaced from a sheet
 * file. m_shown ties the parts together: it is the month in the condition of ds, the month given
 * to new rows and the month an import writes to, while the text field is only a request for
 * another month. Query, import and close each settle the grid's pending row before going on. The
 * defaults, columns and totals all run over AdditionalDeductions::categories(), so they follow
 * that one list.
 */
#include "TFormZxfjkc.h"

#include "datastore/DataModule1.h"
#include "datastore/LookupCatalogue.h"
#include "datastore/Money.h"
#include "datastore/Prompt.h"
#include "datastore/Uglobal.h"
#include "payroll/MonthlyTable.h"
#include "payroll/AdditionalDeductions.h"
#include "widgets/EntryKeys.h"
#include "widgets/GridPane.h"

#include <QCloseEvent>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The refused rows a message lists before it says how many more there are.
constexpr int ListedRefusals = 10;
} // namespace

TFormZxfjkc::TFormZxfjkc(QWidget *parent) : QWidget(parent), ds(TDataModule1::ADOConnection1)
{
    setObjectName(QStringLiteral("FormZxfjkc"));
    setWindowTitle(QStringLiteral("专项附加扣除"));
    loadNames();
    yearMonth = new QLineEdit(QDate::currentDate().toString(QStringLiteral("yyyyMM")), this);
    yearMonth->setObjectName(QStringLiteral("EditNy"));
    yearMonth->setMaxLength(6);
    query = new QPushButton(QStringLiteral("查询&Q"), this);
    query->setObjectName(QStringLiteral("BtnQuery"));
    importButton = new QPushButton(QStringLiteral("导入&I"), this);
    importButton->setObjectName(QStringLiteral("BtnImport"));
    importButton->setToolTip(QStringLiteral("从CSV或电子表格文件导入本月的专项附加扣除：第一行是标题，"
                                            "一列职工编号，每个扣除项目一列(标题为项目名称)"));
    auto *keys = new EntryKeys(this);
    keys->digitsOnly(yearMonth);
    keys->watch(yearMonth, query); // Enter on the year-month goes to 查询

    // The condition, the default and m_shown start from the same text; if they differed, a typed
    // row could be stored under a month the grid does not show.
    m_shown = yearMonth->text();
    ds.setTable(QStringLiteral("zxfjkc"), {QStringLiteral("zgbh"), QStringLiteral("ny")});
    ds.setCondition(QStringLiteral("ny = ?"), {m_shown});
    ds.setDefault(QStringLiteral("ny"), m_shown);
    // A row typed with only some categories filled in stores 0 for the rest.
    for (const AdditionalDeductions::Category &c : AdditionalDeductions::categories())
        ds.setDefault(c.column, 0);
    ds.open();
    GridColumn name = GridColumn::text(QStringLiteral("xm"), QStringLiteral("姓名"), 8);
    name.compute = [this](int row) { return m_names.value(ds.value(row, QStringLiteral("zgbh")).toString()); };
    QList<GridColumn> columns{
        GridColumn::text(QStringLiteral("zgbh"), QStringLiteral("职工编号"), 10)
            .keyLookup(Lookups::employeeNames(),
                       {QStringLiteral("职工编号"), QStringLiteral("姓名"), QStringLiteral("车间代码"), QStringLiteral("状态")})
            .onlyListed()
            .label(QStringLiteral("合计")),
        name.noSort().count()};
    for (const AdditionalDeductions::Category &c : AdditionalDeductions::categories())
        columns << GridColumn::text(c.column, c.title, 10).as(GridColumn::Kind::Money).sum();
    // A row's total, and the month's total in its footer: the sums of what the rows show.
    GridColumn total = GridColumn::text(QStringLiteral("hj"), QStringLiteral("合计"), 10).as(GridColumn::Kind::Money);
    // Rounds each amount to two places before adding, so the total agrees with the figures on
    // screen: 1.004 and 1.004 give 2.00, where rounding only the sum would give 2.01.
    auto rowTotal = [this](int row) {
        Money m;
        for (const AdditionalDeductions::Category &c : AdditionalDeductions::categories())
            m += Money::fromDb(ds.value(row, c.column)).rounded(2);
        return m;
    };
    total.compute = [rowTotal](int row) { return rowTotal(row).toString(2); };
    // Adds the row totals over all records of ds instead of asking the database, since hj is
    // computed here. It has to be recalculated after the rows are reloaded, hence the
    // refreshFooter calls below.
    total.footerBy([this, rowTotal] {
        Money m;
        for (int row = 0; row < ds.recordCount(); ++row)
            m += rowTotal(row);
        return m.toString(2);
    });
    columns << total.noSort();
    pane = new GridPane(&ds, columns, DBNavigator::All, QStringLiteral("wwDBGrid1"), this);
    pane->addExportButton(windowTitle(), windowTitle(), QStringLiteral("导出"));
    // Picks up employees added or renamed meanwhile; the name column reads m_names on each call
    // and so sees the new names.
    connect(&ds, &DataSet::stateChanged, this, [this](DataSet::State s) {
        if (s == DataSet::State::Browse)
            loadNames();
    });
    connect(query, &QPushButton::clicked, this, &TFormZxfjkc::BtnQueryClick);
    // The grid always holds the month the field shows (or says the month is
    // wrong): a row typed is never written to a month out of sight.
    connect(yearMonth, &QLineEdit::editingFinished, this, [this] {
        // Leaving the field unchanged must not reload the grid, nor must leaving it after the
        // query button has already loaded that month.
        if (yearMonth->text().trimmed() != m_shown)
            BtnQueryClick();
    });
    connect(importButton, &QPushButton::clicked, this, &TFormZxfjkc::BtnImportClick);

    status = new QLabel(QStringLiteral("说明：每月的专项附加扣除金额(元)按职工录入或从文件导入，月工资表扣缴个人所得税时按累计预扣法扣除。"
                                       "导入时文件中的职工本月原有的扣除被替换；有一行错误就不导入任何记录。"),
                        this);
    status->setObjectName(QStringLiteral("StatusBar1"));
    status->setFrameShape(QFrame::StyledPanel);
    status->setWordWrap(true);
    auto *top = new QHBoxLayout;
    auto *label = new QLabel(QStringLiteral("扣除年月(yyyymm)"), this);
    label->setBuddy(yearMonth);
    top->addWidget(label);
    top->addWidget(yearMonth);
    top->addWidget(query);
    top->addStretch();
    top->addWidget(importButton);
    auto *l = new QVBoxLayout(this);
    l->addLayout(top);
    l->addWidget(pane, 1);
    l->addWidget(status);
    resize(1000, 520);
}

void TFormZxfjkc::loadNames()
{
    m_names.clear();
    for (const QStringList &e : Lookups::readOrReport(Lookups::employeeNames()))
        m_names.insert(e.value(0), e.value(1));
}

// Moves the grid to the month typed. Both early returns come before m_shown changes, so after a
// wrong month or an unsettled row the grid, the defaults and a later import still belong to the
// old month.
void TFormZxfjkc::BtnQueryClick()
{
    const QString ym = yearMonth->text().trimmed();
    if (!IsYearMonthCode(ym)) {
        Ui::prompt().message(MonthlyTable::YearMonthError);
        yearMonth->setFocus();
        return;
    }
    // A row being typed is written (or dropped) before another month is shown.
    if (!pane->postOrDrop())
        return;
    m_shown = ym;
    // The data set is closed while its month changes; the condition selects the rows and the
    // default files new ones, so the two must change together.
    ds.close();
    ds.setCondition(QStringLiteral("ny = ?"), {ym});
    ds.setDefault(QStringLiteral("ny"), ym);
    ds.open();
    pane->grid->refreshFooter();
}

void TFormZxfjkc::BtnImportClick()
{
    const QString path = Ui::prompt().openFileName(QStringLiteral("导入%1的专项附加扣除").arg(m_shown), QString(),
                                                   QStringLiteral("CSV或电子表格文件 (*.csv *.xls *.xlsx *.ods);;所有文件 (*)"));
    if (!path.isEmpty())
        importFile(path);
}

// Imports in stages that each end the method on failure: settle the pending row, read the file
// into cells, then hand the cells over. The month is m_shown, not the field's text, so the rows go
// where the grid is looking.
void TFormZxfjkc::importFile(const QString &path)
{
    if (!pane->postOrDrop())
        return;
    QList<QStringList> cells;
    if (const DbResult read = AdditionalDeductions::readFile(path, &cells); !read) {
        Ui::prompt().message(read.message(), QString(), Prompt::Icon::Error);
        return;
    }
    Ui::BusyCursor busy;
    const AdditionalDeductions::Outcome r = AdditionalDeductions::importCells(m_shown, cells);
    // Released before any message box, so that the user does not answer it under a busy cursor.
    busy.release();
    if (!r.error.isEmpty()) {
        Ui::prompt().message(r.error, QString(), Prompt::Icon::Error);
        return;
    }
    if (!r.refused.isEmpty()) {
        QStringList lines{QStringLiteral("%1行有错误，没有导入任何记录:").arg(r.refused.size())};
        // The number and the reason go into one arg call, which fills both in a single pass; a
        // percent sign followed by a digit in the file's text is then not taken for a placeholder.
        for (int i = 0; i < r.refused.size() && i < ListedRefusals; ++i)
            lines << QStringLiteral("第%1行 %2: %3").arg(r.refused[i].line).arg(r.refused[i].number, r.refused[i].reason);
        // With 13 refused rows, 10 are listed and this line reports the other 3.
        if (r.refused.size() > ListedRefusals)
            lines << QStringLiteral("……还有%1行").arg(r.refused.size() - ListedRefusals);
        Ui::prompt().message(lines.join(u'\n'), QString(), Prompt::Icon::Warning);
        return;
    }
    // The import did not go through ds, so its rows are read again before the footer adds them up.
    ds.refresh();
    pane->grid->refreshFooter();
    Ui::prompt().message(QStringLiteral("已导入%1名职工%2的专项附加扣除。").arg(r.imported).arg(m_shown));
}

void TFormZxfjkc::closeEvent(QCloseEvent *event)
{
    // An unsettled row keeps the window open.
    if (!pane->postOrDrop()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}
