/*
 * Defines the list screen and five concrete queries built on it. Each concrete class is only a
 * constructor that hands the base a Layout with names, query, columns, filter fields and exports;
 * the base does all the work. It opens the query, builds the grid and the export actions, and on
 * the first showing asks for a filter when filter fields were given. Changing a screen therefore
 * means changing its Layout, while a change in the base reaches all five.
 */
#include "QueryScreens.h"

#include "reports/ReportLists.h"

#include "datastore/DataModule1.h"
#include "widgets/GridDialogs.h"
#include "widgets/GridExport.h"
#include "widgets/GridPane.h"
#include "widgets/GridPrinter.h"

#include <QAction>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// The field name serves as the column title too, so a renamed query field changes the heading and
// must be renamed in the filter list as well.
GridColumn col(const QString &field, int width, GridColumn::Kind kind = GridColumn::Kind::Text)
{
    return GridColumn::text(field, field, width).as(kind);
}
using K = GridColumn::Kind;
} // namespace

// Whether the first showing asks for a filter is decided here once, from the filter list being
// non-empty.
QueryScreen::QueryScreen(const Layout &layout, QWidget *parent)
    : QWidget(parent), ds(TDataModule1::ADOConnection1), askFilterOnShow(!layout.filterFields.isEmpty()),
      m_filterFields(layout.filterFields)
{
    setObjectName(layout.objectName);
    setWindowTitle(layout.caption);
    ds.setQuery(layout.select);
    // Opened before the grid is built, so the whole query runs while the screen is being
    // constructed, ahead of any filter.
    ds.open();
    pane = new GridPane(&ds, layout.columns, DBNavigator::Moves | DBNavigator::Tools, QStringLiteral("wwDBGrid1"), this);
    const QString caption = layout.caption;
    for (const QString &e : layout.exports) {
        // "excel" and "xls" share one export and differ in the button text alone. An unknown name
        // is passed over silently, so a misspelt entry simply yields no button.
        if (e == QLatin1String("excel") || e == QLatin1String("xls")) {
            pane->addExportButton(caption, caption, e == QLatin1String("excel") ? QStringLiteral("输出到excel") : QStringLiteral("输出到xls"));
        } else if (e == QLatin1String("html")) {
            // The caption is copied into the lambda, since the layout passed in is a temporary
            // that is gone when the action is triggered.
            connect(pane->nav->addCustom(QStringLiteral("NavHtml"), QStringLiteral("输出到html"), QStringLiteral("输出到html")),
                    &QAction::triggered, this, [this, caption] { GridExport::ExportGridHtml(pane->grid->gridModel(), caption); });
        } else if (e == QLatin1String("text")) {
            connect(pane->nav->addCustom(QStringLiteral("NavText"), QStringLiteral("输出到文本"), QStringLiteral("输出到文本")),
                    &QAction::triggered, this, [this, caption] { GridExport::ExportGridText(pane->grid->gridModel(), caption); });
        } else if (e == QLatin1String("print")) {
            connect(pane->nav->addCustom(QStringLiteral("NavPrint"), QStringLiteral("打印"), QStringLiteral("打印")), &QAction::triggered,
                    this, [this, caption] {
                        GridPrinter::Page page;
                        page.title = caption;
                        GridPrinter::preview(pane->grid->gridModel(), page);
                    });
        }
    }
    // Fills the footer for the first display; it matters to columns declared with count or sum.
    pane->grid->refreshFooter();
    auto *l = new QVBoxLayout(this);
    l->addWidget(pane);
    resize(1000, 600);
}

void QueryScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!askFilterOnShow)
        return;
    // Reset ahead of the timer, as show events come again whenever the screen is hidden and shown.
    askFilterOnShow = false;
    // Runs once control is back in the event loop, so exec does not block inside the show event.
    // If the screen is deleted earlier, the context object cancels the call.
    QTimer::singleShot(0, this, [this] {
        FilterDialog f(pane->grid, QStringLiteral("万能筛选"), this);
        f.limitTo(m_filterFields);
        f.exec();
        // The filter can change which rows are listed, so counts and sums are taken anew, even
        // after the dialog was cancelled.
        pane->grid->refreshFooter();
    });
}

// The empty braces are the filter list, so this screen opens without the dialog. Layout is filled
// by position: filter fields come before exports, and as both are string lists, swapping them
// would still compile.
TFormZgqkcx::TFormZgqkcx(QWidget *parent)
    : QueryScreen({QStringLiteral("FormZgqkcx"), QStringLiteral("职工基本情况查询"),
                   ReportLists::employees(),
                   {col(QStringLiteral("编号"), 8), col(QStringLiteral("姓名"), 8), col(QStringLiteral("性别"), 3),
                    col(QStringLiteral("出生日期"), 11, K::Date), col(QStringLiteral("身份证号"), 18), col(QStringLiteral("家庭住址"), 15),
                    col(QStringLiteral("聘用时间"), 10, K::Date), col(QStringLiteral("固定电话"), 12), col(QStringLiteral("移动电话"), 15),
                    col(QStringLiteral("邮编"), 6), col(QStringLiteral("民族"), 6), col(QStringLiteral("状态"), 6),
                    col(QStringLiteral("备注"), 10), col(QStringLiteral("车间代码"), 7)},
                   {},
                   {QStringLiteral("excel"), QStringLiteral("html"), QStringLiteral("text")}},
                  parent)
{
}

// Seven of the thirteen columns are offered for filtering; quantity, price, amount, validity flag,
// product name and serial number are not. Both dates are shown with their time.
TFormJjgzlcx::TFormJjgzlcx(QWidget *parent)
    : QueryScreen({QStringLiteral("FormJjgzlcx"), QStringLiteral("计件工作量查询"), ReportLists::pieceWork(),
                   {col(QStringLiteral("职工编号"), 15), col(QStringLiteral("姓名"), 8), col(QStringLiteral("品名代码"), 20),
                    col(QStringLiteral("品名"), 20), col(QStringLiteral("车间代码"), 7), col(QStringLiteral("数量"), 10, K::Number),
                    col(QStringLiteral("单价"), 14, K::Money), col(QStringLiteral("金额"), 10, K::Money),
                    col(QStringLiteral("有效标志"), 7, K::Bool), col(QStringLiteral("加工日期"), 20, K::DateTime),
                    col(QStringLiteral("录入日期"), 19, K::DateTime), col(QStringLiteral("操作人"), 8),
                    col(QStringLiteral("流水号"), 10, K::Number)},
                   {QStringLiteral("加工日期"), QStringLiteral("车间代码"), QStringLiteral("录入日期"), QStringLiteral("职工编号"),
                    QStringLiteral("姓名"), QStringLiteral("品名代码"), QStringLiteral("操作人")},
                   {QStringLiteral("excel")}},
                  parent)
{
}

// All ten columns can be filtered here, so a column added to the grid needs an entry in the second
// list too if that is to stay so.
TFormJsgzlcx::TFormJsgzlcx(QWidget *parent)
    : QueryScreen({QStringLiteral("FormJsgzlcx"), QStringLiteral("计时工作量查询"),
                   ReportLists::timeWork(),
                   {col(QStringLiteral("职工编号"), 15), col(QStringLiteral("车间代码"), 3), col(QStringLiteral("姓名"), 8),
                    col(QStringLiteral("工作小时数"), 10, K::Number), col(QStringLiteral("小时工资"), 20, K::Money),
                    col(QStringLiteral("有效标志"), 5, K::Bool), col(QStringLiteral("备注"), 50), col(QStringLiteral("操作人"), 8),
                    col(QStringLiteral("录入日期"), 30, K::DateTime), col(QStringLiteral("加工日期"), 30, K::DateTime)},
                   {QStringLiteral("职工编号"), QStringLiteral("车间代码"), QStringLiteral("姓名"), QStringLiteral("工作小时数"),
                    QStringLiteral("小时工资"), QStringLiteral("有效标志"), QStringLiteral("备注"), QStringLiteral("操作人"),
                    QStringLiteral("录入日期"), QStringLiteral("加工日期")},
                   {QStringLiteral("xls")}},
                  parent)
{
}

// Amount and validity flag are shown but not offered in the filter. Unlike the piece and time work
// lists, both dates are shown without a time.
TFormKkjbcx::TFormKkjbcx(QWidget *parent)
    : QueryScreen({QStringLiteral("FormKkjbcx"), QStringLiteral("扣款加班查询"), ReportLists::deductions(),
                   {col(QStringLiteral("职工编号"), 10), col(QStringLiteral("姓名"), 8), col(QStringLiteral("车间代码"), 7),
                    col(QStringLiteral("金额"), 9, K::Money), col(QStringLiteral("有效标志"), 7, K::Bool), col(QStringLiteral("备注"), 13),
                    col(QStringLiteral("操作人"), 8), col(QStringLiteral("工作日期"), 10, K::Date),
                    col(QStringLiteral("录入日期"), 10, K::Date)},
                   {QStringLiteral("工作日期"), QStringLiteral("职工编号"), QStringLiteral("姓名"), QStringLiteral("车间代码"),
                    QStringLiteral("备注"), QStringLiteral("操作人"), QStringLiteral("录入日期")},
                   {QStringLiteral("excel")}},
                  parent)
{
}

// The footer carries the label 合计 under the number, a head count under the name and sums under the
// four money columns; with rows of 100 and 250 in 合计 it shows 350. The filter list also names 领取人,
// which has no column in the grid. This is the one screen here that asks for the print action.
TFormGzffcx::TFormGzffcx(QWidget *parent)
    : QueryScreen({QStringLiteral("FormGzffcx"), QStringLiteral("计件工资发放情况查询"),
                   ReportLists::payouts(),
                   {col(QStringLiteral("编号"), 8).label(QStringLiteral("合计")), col(QStringLiteral("姓名"), 8).count(),
                    col(QStringLiteral("车间代码"), 7), col(QStringLiteral("计件工资"), 10, K::Money).sum(),
                    col(QStringLiteral("计时工资"), 10, K::Money).sum(), col(QStringLiteral("扣款加班"), 10, K::Money).sum(),
                    col(QStringLiteral("合计"), 10, K::Money).sum(), col(QStringLiteral("批次"), 12)},
                   {QStringLiteral("批次"), QStringLiteral("编号"), QStringLiteral("姓名"), QStringLiteral("车间代码"),
                    QStringLiteral("计件工资"), QStringLiteral("计时工资"), QStringLiteral("扣款加班"), QStringLiteral("合计"),
                    QStringLiteral("领取人")},
                   {QStringLiteral("xls"), QStringLiteral("print")}},
                  parent)
{
}
