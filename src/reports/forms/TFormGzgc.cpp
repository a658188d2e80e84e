/*
 * Fills a dialog with the three lists behind one employee's pay in one batch: piece work, time
 * work, and overtime with deductions. The constructor does all the work. It looks the employee up
 * by number, joins the key found there with the batch to set the three queries, opens them, and
 * puts one grid on each data set under its own tab. The order matters, because the title and the
 * queries both use what the lookup left in the employee object.
 */
#include "TFormGzgc.h"

#include "reports/ReportLists.h"

#include "datastore/DataModule1.h"
#include "datastore/DbError.h"
#include "payroll/TZg.h"
#include "widgets/GridExport.h"
#include "widgets/GridPane.h"
#include "widgets/GridPrinter.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

TFormGzgc::TFormGzgc(const QString &batch, const QString &employeeNumber, QWidget *parent)
    : QDialog(parent), pieces(TDataModule1::ADOConnection1), hours(TDataModule1::ADOConnection1),
      deductions(TDataModule1::ADOConnection1)
{
    setObjectName(QStringLiteral("FormGzgc"));
    TZg z;
    // The number has to be in place before GetZgxx, which gets no argument; the title and the
    // query key are taken from the same object after it.
    z.bh = employeeNumber;
    // A failed read is told by it; the title then goes without the name.
    (void)z.GetZgxx();
    setWindowTitle(QStringLiteral("职工编号:") + employeeNumber + QStringLiteral(",姓名:") + z.xm + QStringLiteral("在工资期别") + batch
                   + QStringLiteral("的计件工资构成明细"));
    setProperty("opensMaximised", true);   // inside the main window, maximised
    // The lists are keyed by z.xh and the batch, not by the number passed in, so this line must
    // stay after GetZgxx.
    const QVariantList key{z.xh, batch};
    pieces.setQuery(ReportLists::batchPieceWork(key.value(0), key.value(1)));
    hours.setQuery(ReportLists::batchTimeWork(key.value(0), key.value(1)));
    deductions.setQuery(ReportLists::batchDeductions(key.value(0), key.value(1)));
    for (DataSet *ds : {&pieces, &hours, &deductions})
        ds->open();
    using K = GridColumn::Kind;
    // A column starts as text with width 10, and the optional third argument changes its kind. The
    // field names are plain ASCII, which QLatin1String needs; the Chinese titles therefore come as
    // QString.
    auto c = [](const char *field, const QString &title, K kind = K::Text) {
        return GridColumn::text(QLatin1String(field), title, 10).as(kind);
    };
    auto *tabs = new QTabWidget(this);
    auto *p = new GridPane(&pieces,
                           {c("jhdm", QStringLiteral("计划代码")), c("pmdm", QStringLiteral("品名代码")), c("gxdm", QStringLiteral("工序代码")),
                            c("cjdm", QStringLiteral("车间代码")), c("gzrq", QStringLiteral("加工日期"), K::Date),
                            c("lrrq", QStringLiteral("录入日期"), K::DateTime), c("sl", QStringLiteral("数量"), K::Number),
                            c("dj", QStringLiteral("单价"), K::Money), c("je", QStringLiteral("金额"), K::Money),
                            c("yxbz", QStringLiteral("有效标志"), K::Bool), c("czr", QStringLiteral("录入人"))},
                           DBNavigator::Moves, QStringLiteral("wwDBGrid1"), tabs);
    auto *h = new GridPane(&hours,
                           {c("cjdm", QStringLiteral("车间代码")), c("gzrq", QStringLiteral("工作日期"), K::Date),
                            c("gzsj", QStringLiteral("工作时长"), K::Number), c("xsgz", QStringLiteral("小时工资"), K::Money),
                            c("je", QStringLiteral("金额"), K::Money), c("yxbz", QStringLiteral("有效标志"), K::Bool),
                            c("lrrq", QStringLiteral("录入日期"), K::DateTime), c("bz", QStringLiteral("备注")), c("czr", QStringLiteral("录入人"))},
                           DBNavigator::Moves, QStringLiteral("wwDBGrid2"), tabs);
    // This pane gets RecordView besides Moves, unlike the two above.
    auto *d = new GridPane(&deductions,
                           {c("gzrq", QStringLiteral("发生日期"), K::Date), c("je", QStringLiteral("金额"), K::Money), c("bz", QStringLiteral("备注")),
                            c("cjdm", QStringLiteral("车间代码")), c("yxbz", QStringLiteral("有效标志"), K::Bool),
                            c("lrrq", QStringLiteral("录入日期"), K::DateTime), c("czr", QStringLiteral("录入人"))},
                           DBNavigator::Moves | DBNavigator::RecordView, QStringLiteral("wwDBGrid3"), tabs);
    d->grid->setToolTip(QStringLiteral("提示:双击备注可以查看备注内容。"));
    tabs->addTab(p, QStringLiteral("计件工作量"));
    tabs->addTab(h, QStringLiteral("计时工作量"));
    tabs->addTab(d, QStringLiteral("加班和扣款"));
    auto *l = new QVBoxLayout(this);
    l->addWidget(tabs);
    // The size for a window that is not maximised.
    resize(960, 560);
}
