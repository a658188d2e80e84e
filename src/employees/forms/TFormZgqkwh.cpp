#include "TFormZgqkwh.h"

#include "TFormImpExlPrn.h"

#include "TFormZgxxxg.h"

#include "datastore/AppContext.h"
#include "datastore/DataModule1.h"
#include "datastore/DbError.h"
#include "datastore/Prompt.h"
#include "datastore/SqlDate.h"
#include "datastore/Uglobal.h"
#include "employees/EmployeeRules.h"
#include "payroll/TZg.h"
#include "widgets/GridExport.h"
#include "widgets/GridPane.h"
#include "widgets/GridPrinter.h"
#include "widgets/PictureHelpers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The view's field names are also the column titles, so one text serves as both. The columns are
// read-only because employees are changed on the edit screen, not in the grid.
GridColumn col(const char16_t *field, int width) { return GridColumn::text(QString::fromUtf16(field), QString::fromUtf16(field), width).ro(); }

} // namespace

TFormZgqkwh::TFormZgqkwh(QWidget *parent) : QWidget(parent), ds(TDataModule1::ADOConnection1)
{
    setObjectName(QStringLiteral("FormZgqkwh"));
    setWindowTitle(QStringLiteral("职工基本情况维护(提示：单击表格标题可以排序;建议采用如0001的编号方式，以便于按号排序)"));
    setProperty("opensMaximised", true);   // inside the main window, maximised
    ds.setTable(QStringLiteral("v_zgqk"), {QStringLiteral("xh")});
    ds.open();

    // Creates pane, which the splitter below takes, so it has to come before the layout is built.
    makeGrid();

    tree = new QTreeWidget(this);
    tree->setObjectName(QStringLiteral("TreeView1"));
    tree->setHeaderHidden(true);
    // Both signals are needed: currentItemChanged covers the keyboard and selectNode, while a
    // click on the node that is already current raises only itemClicked and is meant to filter
    // again.
    connect(tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) { guarded([this, item] { filterByNode(item); }); });
    connect(tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) { guarded([this, item] { filterByNode(item); }); });
    photo = new QLabel(this);
    photo->setObjectName(QStringLiteral("Image1"));
    photo->setMinimumSize(160, 200);
    photo->setAlignment(Qt::AlignCenter);
    photo->setFrameShape(QFrame::Box);

    QToolBar *tools = toolBar();

    status1 = new QLabel(QStringLiteral("提示:删除职工会将该人的工资明细记录一起删除,如想保留工资明细记录,将该人的状态改为离职即可,而不必删除."), this);
    status1->setObjectName(QStringLiteral("StatusPanel1"));
    status2 = new QLabel(this);
    status2->setObjectName(QStringLiteral("StatusPanel2"));

    auto *leftBox = new QWidget(this);
    auto *ll = new QVBoxLayout(leftBox);
    ll->setContentsMargins(0, 0, 0, 0);
    ll->addWidget(tree, 1);
    ll->addWidget(photo);
    auto *split = new QSplitter(this);
    split->addWidget(leftBox);
    split->addWidget(pane);
    split->setStretchFactor(1, 1);
    auto *statusRow = new QHBoxLayout;
    statusRow->addWidget(status1, 1);
    statusRow->addWidget(status2);
    auto *l = new QVBoxLayout(this);
    l->addWidget(tools);
    l->addWidget(split, 1);
    l->addLayout(statusRow);

    // ds was opened before this connection, so the first row has raised no signal here and
    // showPhoto is called once by hand below.
    connect(&ds, &DataSet::currentRowChanged, this, &TFormZgqkwh::showPhoto);
    BuildTree();
    showPhoto();
    resize(1100, 640);
}

void TFormZgqkwh::makeGrid()
{
    GridColumn workAge = GridColumn::text(QStringLiteral("WorkAge"), QStringLiteral("工龄(月数)"), 10).ro();
    // The months are worked out when a cell is asked for. The hire date is read from the row
    // passed in, not from the current row, since the grid shows many rows at a time. A date that
    // is empty or unreadable counts as 0 months.
    workAge.compute = [this](int row) {
        const QDateTime hired = SqlDate::toDateTime(ds.value(row, QStringLiteral("聘用时间")).toString());
        return QString::number(hired.isValid() ? TZg::workAgeMonths(hired, QDateTime::currentDateTime()) : 0);
    };
    const QList<GridColumn> columns = {
        col(u"职工编号", 7), col(u"姓名", 7), col(u"性别", 3), col(u"出生日期", 9).as(GridColumn::Kind::Date),
        col(u"身份证号", 18), col(u"车间名称", 12), col(u"状态", 6), col(u"电话", 9), col(u"手机", 10),
        col(u"家庭住址", 13), col(u"邮编", 4), col(u"聘用时间", 8).as(GridColumn::Kind::Date), workAge,
        col(u"社会保险号码", 12), col(u"岗位工种代码", 11), col(u"信用卡号", 13), col(u"岗位工种", 10),
        col(u"开户银行", 13), col(u"民族", 6), col(u"籍贯", 7), col(u"备注", 6)};
    pane = new GridPane(&ds, columns,
                        DBNavigator::Moves | DBNavigator::SetBookmark | DBNavigator::GotoBookmark
                            | DBNavigator::FilterDialog | DBNavigator::RecordView | DBNavigator::Locate
                            | DBNavigator::Search,
                        QStringLiteral("wwDBGrid1"), this);
    pane->grid->setSortRule(SortToggler::Rule::SharedFlag, true);
    pane->grid->setToolTip(QStringLiteral("提示：双击鼠标可以编辑职工信息。"));
    connect(pane->grid, &DataGrid::rowDoubleClicked, this, [this] { guarded([this] { ActionUpdateExecute(); }); });
}

QToolBar *TFormZgqkwh::toolBar()
{
    auto *tools = new QToolBar(this);
    tools->setObjectName(QStringLiteral("ToolBar1"));
    tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Every toolbar action made here runs through guarded. The lambda keeps its own copy of work,
    // because the parameter is gone by the time the action is triggered.
    auto add = [this, tools](const char *name, const QString &text, std::function<void()> work) {
        QAction *a = tools->addAction(text);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, [this, work] { guarded(work); });
        return a;
    };
    add("ActionAdd", QStringLiteral("增加&A"), [this] { ActionAddExecute(); });
    add("ActionUpdate", QStringLiteral("修改&U"), [this] { ActionUpdateExecute(); });
    add("ActionDel", QStringLiteral("删除&D"), [this] { ActionDelExecute(); });
    auto *ops = new QMenu(QStringLiteral("操作&W"), this);
    ops->setObjectName(QStringLiteral("MenuOperate"));
    // Does for the menu what add does for the toolbar, with the same guard.
    auto addOp = [this, ops](const char *name, const QString &text, std::function<void()> work) {
        QAction *a = ops->addAction(text);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, [this, work] { guarded(work); });
    };
    addOp("ActionImp", QStringLiteral("从电子表导入职工基本情况"), [this] {
        TFormImpExlPrn import(this);
        import.exec();
        // The import screen writes through a dataset of its own, so this list and the tree are
        // brought up to date once it closes, whether or not anything was imported.
        ds.refresh();
        BuildTree();
    });
    addOp("Action1", QStringLiteral("输出到excel"),
          [this] { GridExport::ExportGridSylk(pane->grid->gridModel(), windowTitle(), windowTitle()); });
    addOp("Action2", QStringLiteral("输出到html"), [this] { GridExport::ExportGridHtml(pane->grid->gridModel(), windowTitle()); });
    addOp("Action3", QStringLiteral("输出到文本"), [this] { GridExport::ExportGridText(pane->grid->gridModel(), windowTitle()); });
    auto *opsButton = new QToolButton(tools);
    opsButton->setText(QStringLiteral("操作&W"));
    opsButton->setMenu(ops);
    // The button has no action of its own; a press opens the menu directly.
    opsButton->setPopupMode(QToolButton::InstantPopup);
    tools->addWidget(opsButton);
    add("ActionLocate", QStringLiteral("查找&L"), [this] { pane->nav->doLocate(); });
    add("ActionSearch", QStringLiteral("搜索&S"), [this] { pane->nav->doSearch(); });
    add("ActionFilter", QStringLiteral("筛选&F"), [this] { pane->nav->doFilter(); });
    add("ActionSort", QStringLiteral("排序&O"), [this] { ActionSortExecute(); });
    add("ActionPrt", QStringLiteral("打印&P"), [this] { ActionPrtExecute(); });
    add("ActionExit", QStringLiteral("退出&X"), [this] { close(); });
    return tools;
}

// Qt does not support exceptions that leave a slot, so they are stopped here. Only types derived
// from std::exception are caught, and the status shows a fixed text, not the cause.
void TFormZgqkwh::guarded(const std::function<void()> &work)
{
    try {
        work();
    } catch (const std::exception &) {
        status2->setText(QStringLiteral("events occur!"));
    }
}

void TFormZgqkwh::BuildTree()
{
    // Clearing the tree can change its current item; with signals on, that would call filterByNode
    // in the middle of the rebuild.
    tree->blockSignals(true);
    tree->clear();
    auto *root = new QTreeWidgetItem(tree, {EmployeeRules::Root});
    for (const QString &node : EmployeeRules::treeNodes())
        new QTreeWidgetItem(root, {node});
    root->setExpanded(true);
    tree->blockSignals(false);
}

// Takes the first exact match at any depth. Making it current raises currentItemChanged, which
// does the filtering; an unknown text leaves selection and list as they are.
void TFormZgqkwh::selectNode(const QString &text)
{
    const QList<QTreeWidgetItem *> items = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    if (!items.isEmpty())
        tree->setCurrentItem(items.first());
}

void TFormZgqkwh::filterByNode(QTreeWidgetItem *item)
{
    // Only first-level nodes filter; the root changes nothing.
    if (!item || !item->parent())
        return;
    QString sql;
    QVariantList params;
    // A node without a condition leaves the list as it was.
    if (!EmployeeRules::conditionFor(item->text(0), &sql, &params))
        return;
    // The condition is changed while the dataset is closed and takes effect on opening. The values
    // travel in params, apart from the SQL text.
    ds.close();
    ds.setCondition(sql, params);
    ds.open();
}

void TFormZgqkwh::showPhoto()
{
    // The result is not used, so a photo that cannot be shown gives no message; otherwise moving
    // through the rows would bring one up again and again.
    LoadPictureFromField(photo, ds.fieldValue(QStringLiteral("照片")), 2);
}

// The screen edits whatever row of ds is current, so callers place the dataset and write the
// temporary photo first. exec returns when it is closed, and only then do they refresh.
void TFormZgqkwh::openEditScreen()
{
    TFormZgxxxg edit(&ds, this);
    edit.exec();
}

void TFormZgqkwh::ActionAddExecute()
{
    // Changes still pending in the grid are dealt with before the insert starts a new row.
    pane->askSaveOrDrop();
    if (!ds.insert())
        return;
    // Empty bytes with true stand for no photo, so the edit screen does not start from the photo
    // of the employee edited before.
    EmployeeRules::writeTempPhoto({}, true);
    openEditScreen();
    ds.refresh();
}

void TFormZgqkwh::ActionUpdateExecute()
{
    if (!ds.isActive())
        return;
    // Kept before the edit screen opens, since the number can be changed there; without a current
    // row it is empty, and the refresh below is skipped.
    const QString number = ds.currentRow() >= 0 ? ds.fieldValue(QStringLiteral("职工编号")).toString() : QString();
    const QVariant bytes = ds.fieldValue(QStringLiteral("照片"));
    // The flag is true for no photo; a null field and one of zero length count alike.
    EmployeeRules::writeTempPhoto(bytes.toByteArray(), bytes.isNull() || bytes.toByteArray().isEmpty());
    openEditScreen();
    if (number.isEmpty())
        return;
    // Back on the employee by the number it had; a changed number is not found again.
    pane->grid->setUpdatesEnabled(false);
    // The refresh loses the place in the list and locate finds it again; with updates off, the
    // grid does not paint the step in between.
    ds.refresh();
    ds.locate(QStringLiteral("职工编号"), number, false, false);
    pane->grid->setUpdatesEnabled(true);
}

void TFormZgqkwh::ActionDelExecute()
{
    if (ds.currentRow() < 0)
        return;
    Ui::prompt().message(QStringLiteral("删除职工后，该职工的所有计件、计时、加班扣款明细也全部删除,如果要保留其工资数据，请勿删除，而是将其标为离职！"));
    // The answer is the position in this list, so the order of the texts is tied to the tests
    // below: 1 deletes, 2 only sets the state to 离职. Any other answer changes nothing.
    const int choice = Ui::prompt().choose(QStringLiteral("请慎重考虑后选择您要进行的操作!"), QStringLiteral("警告:工资明细也将被删除!"),
                                           {QStringLiteral("不，不删除，我还没有确定这样做。"),
                                            QStringLiteral("是的，删除这个职工的所有信息，包括计件、计时、扣款加班等等工作量信息"),
                                            QStringLiteral("不删除，但是将这名职工的状态改为离职。")});
    if (choice == 1) {
        TZg z;
        // The employee is identified to TZg by xh, not by the number shown in the grid, which can
        // be edited.
        z.xh = ds.fieldValue(QStringLiteral("xh")).toInt();
        if (z.Del())
            ds.refresh();
        else
            Ui::prompt().message(QStringLiteral("删除失败!"));
    } else if (choice == 2) {
        ds.setFieldValue(QStringLiteral("状态"), QStringLiteral("离职"));
        if (!ds.post()) {
            Ui::prompt().message(QStringLiteral("请检查职工编号是否重复以及职工姓名是否填写！"));
            // Takes back the state set above, so the row does not go on showing a change that was
            // refused.
            ds.cancel();
        }
    }
}

void TFormZgqkwh::ActionSortExecute() { Ui::prompt().message(QStringLiteral("用鼠标单击表格标题即可按对应字段排序.")); }

// Gives the company name alone when no node or the root is current; otherwise a blank and the
// node's text follow, so the page tells which part of the staff it lists.
QString TFormZgqkwh::printHeader() const
{
    QString header = Globals().companyName;
    const QTreeWidgetItem *item = tree->currentItem();
    if (item && item->text(0) != EmployeeRules::Root)
        header += u' ' + item->text(0);
    return header;
}

void TFormZgqkwh::ActionPrtExecute()
{
    // Print has its own list and order: the months of service, the post code and the remarks of
    // the grid are left out, and the bank comes before the card number.
    static const char16_t *printed[] = {u"职工编号", u"姓名", u"性别", u"出生日期", u"身份证号", u"车间名称", u"状态",
                                        u"电话", u"手机", u"家庭住址", u"邮编", u"聘用时间", u"社会保险号码",
                                        u"开户银行", u"信用卡号", u"岗位工种", u"民族", u"籍贯"};
    QList<GridColumn> columns;
    for (const char16_t *f : printed) {
        const QString name = QString::fromUtf16(f);
        // Two units of width for each character of the title, but at least 4: 姓名 gets 4 and 社会保险号码
        // gets 12.
        GridColumn c = GridColumn::text(name, name, qMax(4, int(name.size()) * 2));
        // 出生日期 is recognised by its ending; 聘用时间 holds a date too but ends differently, so it is
        // named outright.
        if (name.endsWith(QStringLiteral("日期")) || name == QStringLiteral("聘用时间"))
            c.as(GridColumn::Kind::Date);
        columns << c;
    }
    // Reads from the same ds as the grid, so the page lists the employees that the chosen tree
    // node lets through. The model is local and must stay alive until preview returns.
    GridModel model(&ds, columns);
    GridPrinter::Page page;
    page.title = QStringLiteral("员工列表");
    page.headerLeft = printHeader();
    page.footerLeft = QStringLiteral("制表人:") + Globals().operatorName;
    page.footerRight = QStringLiteral("制表日期:") + TodayCode();
    GridPrinter::preview(&model, page);
}
