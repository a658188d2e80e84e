/*
 * Maintains the fixed wage items of employees who are in service, one employee at a time. The left
 * side lists the employees and shows the full record of the current one; the right side holds that
 * employee's wage rows as a detail of the employee data set. Moving in the list therefore changes
 * both the record and the wage rows. Next to each stored amount stands a computed one, and the
 * footer gives the total, both worked out by the payroll classes and not by the grid. The employee
 * side is read-only, so closing concerns just the wage pane.
 */
#include "TFormZggzwh.h"

#include "datastore/DataModule1.h"
#include "datastore/DbError.h"
#include "datastore/Money.h"
#include "datastore/SqlDate.h"
#include "payroll/FixedWages.h"
#include "payroll/TZg.h"
#include "payroll/WageCalc.h"
#include "widgets/FieldHelpers.h"
#include "widgets/GridPane.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QSplitter>
#include <QVBoxLayout>

namespace {
// Each text serves three purposes: form label, key of the record map and column name asked of the
// employee data set. Rewording one changes the column that is read. 工龄月数 is the exception, as
// showRecord computes it.
const QStringList RecordFields = {
    QStringLiteral("职工编号"), QStringLiteral("姓名"), QStringLiteral("性别"), QStringLiteral("出生日期"), QStringLiteral("身份证号"),
    QStringLiteral("家庭住址"), QStringLiteral("电话"), QStringLiteral("手机"), QStringLiteral("邮编"), QStringLiteral("聘用时间"),
    QStringLiteral("工龄月数"), QStringLiteral("状态"), QStringLiteral("备注"), QStringLiteral("车间代码"), QStringLiteral("社会保险号码"),
    QStringLiteral("岗位工种代码"), QStringLiteral("信用卡号"), QStringLiteral("车间名称"), QStringLiteral("岗位工种"), QStringLiteral("银行代码"),
    QStringLiteral("开户银行"), QStringLiteral("民族代码"), QStringLiteral("民族"), QStringLiteral("籍贯代码"), QStringLiteral("籍贯")};
const QString ComputedTitle = QStringLiteral("自动计算工资项目，以如下金额(元)为准");
} // namespace

TFormZggzwh::TFormZggzwh(QWidget *parent)
    : QWidget(parent), employees(TDataModule1::ADOConnection1), wages(TDataModule1::ADOConnection1)
{
    setObjectName(QStringLiteral("FormZggzwh"));
    setWindowTitle(QStringLiteral("在职职工固定工资维护"));
    auto *split = new QSplitter(this);
    // The employee side has to be built first: it opens the data set that the wage side then uses
    // as its master.
    split->addWidget(employeeSide());
    split->addWidget(wageSide());
    split->setStretchFactor(1, 1);
    // The wage side gets the room: its columns and total are what the operator works with.
    split->setSizes({320, 780});
    auto *status1 = new QLabel(QStringLiteral("提示:左面是职工基本信息,可以采用顶部的工具栏进行浏览和查找."), this);
    status1->setObjectName(QStringLiteral("StatusPanel1"));
    auto *status2 = new QLabel(QStringLiteral("右面是对应的固定工资信息,可以添加修改."), this);
    status2->setObjectName(QStringLiteral("StatusPanel2"));
    auto *statusRow = new QHBoxLayout;
    statusRow->addWidget(status1, 1);
    statusRow->addWidget(status2, 1);
    auto *l = new QVBoxLayout(this);
    l->addWidget(split, 1);
    l->addLayout(statusRow);
    connect(&employees, &DataSet::currentRowChanged, this, &TFormZggzwh::showRecord);
    // The first record is filled in by hand, because the employees were opened before the signal
    // was connected.
    showRecord();
    resize(1100, 620);
}

QWidget *TFormZggzwh::employeeSide()
{
    employees.setTable(QStringLiteral("v_zgqk"), {QStringLiteral("xh")});
    employees.setCondition(FixedWages::workingCondition());
    employees.setReadOnly(true);
    employees.open();
    employeePane = new GridPane(&employees,
                                {GridColumn::text(QStringLiteral("职工编号"), QStringLiteral("职工编号"), 8).ro(),
                                 GridColumn::text(QStringLiteral("姓名"), QStringLiteral("姓名"), 8).ro(),
                                 GridColumn::text(QStringLiteral("车间名称"), QStringLiteral("车间名称"), 10).ro()},
                                DBNavigator::Moves | DBNavigator::SetBookmark | DBNavigator::GotoBookmark | DBNavigator::Locate
                                    | DBNavigator::Search,
                                QStringLiteral("GridEmployees"), this);
    auto *panel = new QWidget(this);
    auto *form = new QFormLayout(panel);
    for (const QString &f : RecordFields) {
        // The fields are created empty and without a data binding; showRecord fills them through
        // the record map.
        QLineEdit *e = FieldHelpers::shownField(panel, "");
        e->setObjectName(QStringLiteral("Record_") + f);
        form->addRow(f, e);
        record.insert(f, e);
    }
    auto *scroll = new QScrollArea(this);
    scroll->setWidget(panel);
    scroll->setWidgetResizable(true);
    auto *side = new QWidget(this);
    auto *l = new QVBoxLayout(side);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(employeePane, 1);
    l->addWidget(scroll, 1);
    return side;
}

QWidget *TFormZggzwh::wageSide()
{
    wages.setTable(QStringLiteral("gdgz"));
    // Ties zgbh in the wage rows to 职工编号 of the current employee, so the wage grid follows the
    // employee list.
    wages.setMaster(&employees, QStringLiteral("职工编号"), QStringLiteral("zgbh"));
    wages.open();
    const QStringList pickTitles = {QStringLiteral("工资项目代码"), QStringLiteral("工资项目名称"), QStringLiteral("是否扣款项目"),
                                    QStringLiteral("是否由系统自动计算")};
    GridColumn computedColumn = GridColumn::text(QStringLiteral("Computed"), ComputedTitle, 20).ro().noSort();
    computedColumn.kind = GridColumn::Kind::Money;
    // This column has no stored field behind it: its text is worked out per row by computedText.
    // Sorting is switched off for it, and its footer comes from totalText instead of a sum over
    // the cells.
    computedColumn.compute = [this](int row) { return computedText(row); };
    computedColumn.footerBy([this] { return totalText(); });
    // The field gzxmdm appears twice: first as the code, picked from the list of wage items, then
    // as a read-only name looked up from the same code.
    wagePane = new GridPane(&wages,
                            {GridColumn::text(QStringLiteral("gzxmdm"), QStringLiteral("工资项目代码"), 10).keyLookup(Lookups::wageItems(), pickTitles).onlyListed(),
                             GridColumn::text(QStringLiteral("gzxmdm"), QStringLiteral("工资项目名称"), 16).lookup(Lookups::wageItems()).ro(),
                             GridColumn::text(QStringLiteral("je"), QStringLiteral("金额(元)"), 12).as(GridColumn::Kind::Money).label(QStringLiteral("合计：")),
                             computedColumn},
                            DBNavigator::Moves | DBNavigator::Insert | DBNavigator::Delete | DBNavigator::Edit | DBNavigator::Post
                                | DBNavigator::Cancel | DBNavigator::SetBookmark | DBNavigator::GotoBookmark | DBNavigator::FilterDialog
                                | DBNavigator::Locate | DBNavigator::Search,
                            QStringLiteral("GridWages"), this);
    wagePane->setHeading(QStringLiteral("工资信息"));
    // A saved row: the list is read again, with its total.
    auto before = std::make_shared<DataSet::State>(DataSet::State::Browse);
    connect(&wages, &DataSet::stateChanged, this, [this, before](DataSet::State s) {
        // True on any return to Browse from another state. The footer needs this push because its
        // total comes from a calculation and does not follow from the cells.
        const bool saved = s == DataSet::State::Browse && *before != DataSet::State::Browse;
        *before = s;
        if (saved)
            wagePane->grid->refreshFooter();
    });
    return wagePane;
}

QString TFormZggzwh::computedText(int row) const
{
    // The employee is the current one on the left, while the row is any row of the wage grid; the
    // two belong together because the grid holds only that employee's rows.
    const QString bh = employees.fieldValue(QStringLiteral("职工编号")).toString();
    const QString code = wages.value(row, QStringLiteral("gzxmdm")).toString();
    // A row whose item has not been chosen yet has nothing to compute and stays blank.
    if (code.isEmpty())
        return QString();
    const double amount = Money::fromDb(wages.value(row, QStringLiteral("je"))).toYuan();
    const DbValue<double> shown = WageCalc::shownItemValue(bh, code, amount);
    // A failed calculation leaves the cell blank; the reason is given by the footer, where the
    // cause is recognised.
    return shown ? Money::fromYuan(shown.value()).toString(2) : QString();
}

QString TFormZggzwh::totalText() const
{
    // Only the employee number is set before CalSalary is called. Without a current employee the
    // footer is empty, which keeps it apart from a failed calculation.
    TZg z;
    z.bh = employees.fieldValue(QStringLiteral("职工编号")).toString();
    if (z.bh.isEmpty())
        return QString();
    const DbValue<double> total = z.CalSalary();
    if (total)
        return Money::fromYuan(total.value()).toString(2);
    // Without usable work-age parameters the total cannot be given: the footer says which.
    if (total.message() == WageCalc::MissingParametersText)
        return QStringLiteral("无法计算:工龄工资参数不全");
    if (total.message() == WageCalc::ZeroStepText)
        return QStringLiteral("无法计算:工龄工资每档月数为0");
    return QStringLiteral("无法计算");
}

void TFormZggzwh::showRecord()
{
    for (auto it = record.begin(); it != record.end(); ++it) {
        // The months of service are not taken from the data set but counted from 聘用时间 to the
        // present moment, so they are up to date whenever a record is shown.
        if (it.key() == u"工龄月数") {
            const QDateTime hired = SqlDate::toDateTime(employees.fieldValue(QStringLiteral("聘用时间")).toString());
            // No current employee gives an empty field, whereas an employee without a valid hire
            // date gives 0.
            it.value()->setText(employees.currentRow() < 0 ? QString()
                                                           : QString::number(hired.isValid() ? TZg::workAgeMonths(hired, QDateTime::currentDateTime()) : 0));
            continue;
        }
        const QVariant v = employees.fieldValue(it.key());
        // These two fields are converted so that the day alone is shown, as in 2020-03-05. A value
        // that gives no valid date leaves the field empty, since Qt formats an invalid date as
        // empty text.
        const bool date = it.key() == u"出生日期" || it.key() == u"聘用时间";
        it.value()->setText(date ? SqlDate::toDate(v.toString()).toString(QStringLiteral("yyyy-MM-dd")) : v.toString());
    }
}

void TFormZggzwh::closeEvent(QCloseEvent *event)
{
    // A row that can be neither saved nor dropped keeps the window open: ignoring the event
    // cancels the close, and the return keeps the base class from handling it.
    if (!wagePane->postOrDrop()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}
