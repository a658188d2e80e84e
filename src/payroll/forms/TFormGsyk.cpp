/*
 * Gets one month's tax withholding rows from WithholdingSheet and shows them in a grid that can be
 * printed or exported. The rows are copied into an in-memory table, and a read-only dataset over
 * that table feeds the grid, so a query clears the table, appends the rows and refreshes the
 * dataset. AmountFields sets the order of the amount columns; the titles and the values appended
 * in BtnQueryClick follow it by position, so a change to one needs the same change in the others.
 */
#include "TFormGsyk.h"

#include "datastore/DbError.h"
#include "datastore/Money.h"
#include "datastore/Prompt.h"
#include "datastore/Uglobal.h"
#include "payroll/MonthlyTable.h"
#include "payroll/WithholdingSheet.h"
#include "widgets/EntryKeys.h"
#include "widgets/GridExport.h"
#include "widgets/GridPane.h"
#include "widgets/GridPrinter.h"

#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The sheet's amount columns: their fields in the in-memory table, in the titles' order.
const QStringList AmountFields{QStringLiteral("bqsr"), QStringLiteral("ljsr"), QStringLiteral("ljjc"), QStringLiteral("ljzx"),
                               QStringLiteral("ljfj"), QStringLiteral("ljyns"), QStringLiteral("rate"), QStringLiteral("sskc"),
                               QStringLiteral("ljse"), QStringLiteral("ljyk"), QStringLiteral("bqyk")};
} // namespace

TFormGsyk::TFormGsyk(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FormGsyk"));
    setWindowTitle(QStringLiteral("个人所得税扣缴表(累计预扣法)"));
    yearMonth = new QLineEdit(QDate::currentDate().toString(QStringLiteral("yyyyMM")), this);
    yearMonth->setObjectName(QStringLiteral("EditNy"));
    yearMonth->setMaxLength(6);
    query = new QPushButton(QStringLiteral("查询&Q"), this);
    query->setObjectName(QStringLiteral("BtnQuery"));
    print = new QPushButton(QStringLiteral("打印&P"), this);
    print->setObjectName(QStringLiteral("BtnPrint"));
    exportButton = new QPushButton(QStringLiteral("导出到电子表&E"), this);
    exportButton->setObjectName(QStringLiteral("BtnExport"));
    auto *keys = new EntryKeys(this);
    keys->digitsOnly(yearMonth);
    keys->watch(yearMonth, query);   // Enter on the year-month goes to 查询

    // The first three titles belong to the number, name and identity columns and the rest follow
    // AmountFields, so at least 14 are needed. The rate, at index 6 there, takes titles[9].
    const QStringList titles = WithholdingSheet::titles();
    QList<MemField> fields{{QStringLiteral("bh"), QStringLiteral("text"), 15, false},
                           {QStringLiteral("xm"), QStringLiteral("text"), 8, false},
                           {QStringLiteral("sfzh"), QStringLiteral("text"), 18, false}};
    QList<GridColumn> columns{GridColumn::text(QStringLiteral("bh"), titles[0], 8).label(QStringLiteral("合计")),
                              GridColumn::text(QStringLiteral("xm"), titles[1], 8).count(),
                              GridColumn::text(QStringLiteral("sfzh"), titles[2], 18)};
    for (int i = 0; i < AmountFields.size(); ++i) {
        // The rate is kept as text because it is stored with its percent sign; the other amount
        // fields are money.
        const bool rate = AmountFields[i] == QLatin1String("rate");
        fields << MemField{AmountFields[i], rate ? QStringLiteral("text") : QStringLiteral("money"), 8, false};
        GridColumn c = GridColumn::text(AmountFields[i], titles[3 + i], rate ? 6 : 12);
        // The cumulative figures of different people add up to nothing a
        // factory files; this month's income and tax do.
        if (!rate)
            c = c.as(GridColumn::Kind::Money);
        if (AmountFields[i] == QLatin1String("bqsr") || AmountFields[i] == QLatin1String("bqyk"))
            c = c.sum();
        columns << c;
    }
    // The table has to exist first: the dataset takes both its connection name and its table name
    // from it. It is opened empty, so the grid shows its columns before the first query.
    m_rows = MakeMemTable(fields);
    m_ds = std::make_unique<DataSet>(m_rows->connectionName());
    m_ds->setTable(m_rows->tableName());
    m_ds->setReadOnly(true);
    m_ds->open();
    pane = new GridPane(m_ds.get(), columns, DBNavigator::Moves, QStringLiteral("wwDBGrid1"), this);

    connect(query, &QPushButton::clicked, this, &TFormGsyk::BtnQueryClick);
    connect(print, &QPushButton::clicked, this, &TFormGsyk::BtnPrintClick);
    connect(exportButton, &QPushButton::clicked, this, &TFormGsyk::BtnExportClick);
    auto *top = new QHBoxLayout;
    auto *label = new QLabel(QStringLiteral("扣缴年月(yyyymm)"), this);
    label->setBuddy(yearMonth);
    top->addWidget(label);
    top->addWidget(yearMonth);
    top->addWidget(query);
    top->addStretch();
    top->addWidget(print);
    top->addWidget(exportButton);
    auto *l = new QVBoxLayout(this);
    l->addLayout(top);
    l->addWidget(pane, 1);
    resize(1000, 560);
}

TFormGsyk::~TFormGsyk() = default;

// Uses the month that was loaded, not the one in the edit field, so a printout stays rightly
// titled when the operator has typed another month without querying.
QString TFormGsyk::title() const { return m_shown + QStringLiteral("个人所得税扣缴表"); }

void TFormGsyk::BtnQueryClick()
{
    const QString ym = yearMonth->text().trimmed();
    // Text that is not a year-month code is refused before the sheet is requested, and the rows on
    // screen stay.
    if (!IsYearMonthCode(ym)) {
        Ui::prompt().message(MonthlyTable::YearMonthError);
        yearMonth->setFocus();
        return;
    }
    const DbValue<QList<WithholdingSheet::Row>> sheet = WithholdingSheet::of(ym);
    if (!sheet) {
        Ui::prompt().message(sheet.message(), QString(), Prompt::Icon::Error);
        return;
    }
    // Reached only when the sheet was read. A failed read returns above and leaves the earlier
    // rows and their title together.
    m_rows->clear();
    for (const WithholdingSheet::Row &r : sheet.value()) {
        const IncomeTax::Line &x = r.line;
        QVariantList values{r.number, r.name, r.identity};
        for (const qint64 fen : {x.income, x.cumulativeIncome, x.cumulativeBasic, x.cumulativeSpecial, x.cumulativeAdditional,
                                 x.cumulativeTaxable}) {
            // The sheet counts in hundredths of a yuan and Money in ten-thousandths: 123456
            // becomes 12345600 units, which is 1234.56 yuan.
            values << Money::fromUnits(fen * 100).toDb();
        }
        // The rate comes in hundredths of a percent, so 300 reads 3%. It is appended between the
        // two loops because its column stands between the taxable amount and the quick deduction.
        values << QString::number(x.rate / 100) + u'%';
        for (const qint64 fen : {x.quickDeduction, x.cumulativeTax, x.withheldBefore, x.tax})
            values << Money::fromUnits(fen * 100).toDb();
        m_rows->append(values);
    }
    m_shown = ym;
    m_ds->refresh();
    // A month without rows is not a failure: the grid is emptied and the title moves to that month
    // before the message appears.
    if (sheet.value().isEmpty())
        Ui::prompt().message(QStringLiteral("%1没有月工资表。").arg(ym));
}

void TFormGsyk::BtnPrintClick()
{
    GridPrinter::Page page;
    page.title = title();
    page.fitToWidth = false;
    GridPrinter::preview(pane->grid->gridModel(), page);
}

void TFormGsyk::BtnExportClick() { GridExport::ExportGridSylk(pane->grid->gridModel(), title(), title()); }
