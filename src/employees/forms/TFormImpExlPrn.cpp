#include "TFormImpExlPrn.h"

#include "payroll/TZg.h"

#include "TFormBank.h"
#include "TFormGwgz.h"
#include "TFormJg.h"
#include "TFormMzdm.h"

#include "datastore/AppContext.h"
#include "datastore/DataModule1.h"
#include "datastore/Prompt.h"
#include "datastore/Uglobal.h"
#include "employees/EmployeeImport.h"
#include "office/SpreadsheetApp.h"
#include "office/TemplateReport.h"
#include "widgets/GridPane.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Both the file looked for in the program folder and the name suggested for the operator's copy.
const QString TemplateName = QStringLiteral("职工基本信息导入模板.xls");
}

TFormImpExlPrn::TFormImpExlPrn(QWidget *parent) : QDialog(parent), employees(TDataModule1::ADOConnection1)
{
    setObjectName(QStringLiteral("FormImpExlPrn"));
    setWindowTitle(QStringLiteral("从电子表中导入职工数据"));
    auto *menu = new QMenuBar(this);
    QAction *codes = menu->addAction(QStringLiteral("民族代码表"));
    codes->setObjectName(QStringLiteral("ActionMzdm"));
    QAction *makeTemplate = menu->addAction(QStringLiteral("生成导入模板"));
    makeTemplate->setObjectName(QStringLiteral("ActionTemplate"));
    connect(codes, &QAction::triggered, this, &TFormImpExlPrn::EthnicCodesClick);
    connect(makeTemplate, &QAction::triggered, this, &TFormImpExlPrn::MakeTemplateClick);

    file = new QLineEdit(this);
    file->setObjectName(QStringLiteral("EditFile"));
    choose = new QPushButton(QStringLiteral("选择文件&C"), this);
    choose->setObjectName(QStringLiteral("BtnChoose"));
    auto *import = new QPushButton(QStringLiteral("导入&Imp"), this);
    import->setObjectName(QStringLiteral("BtnImport"));
    connect(choose, &QPushButton::clicked, this, &TFormImpExlPrn::BtnChooseClick);
    connect(import, &QPushButton::clicked, this, &TFormImpExlPrn::BtnImportClick);
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel(QStringLiteral("要导入的文件："), this));
    fileRow->addWidget(file, 1);
    fileRow->addWidget(choose);
    fileRow->addWidget(import);

    auto *describe = new QGroupBox(QStringLiteral("要导入的电子表描(如果要忽略某列,那么输入它位于第0列即可)"), this);
    auto *g = new QGridLayout(describe);
    // A default-built layout supplies the numbers first shown, so the screen starts from the
    // importer's own defaults.
    const EmployeeImport::Layout defaults;
    struct Field
    {
        const char *key;
        QString label;
        int value;
        QString after;
    };
    // The keys must be spelled as in BtnImportClick. QHash::value gives 0 for a key it does not
    // know, and column 0 means that the column is not imported, so a misspelt key would drop its
    // column without a message.
    const QList<Field> list = {{"sheet", QStringLiteral("数据位于sheet"), defaults.sheet, QString()},
                               {"firstRow", QStringLiteral("数据开始于第"), defaults.firstRow, QStringLiteral("行")},
                               {"bh", QStringLiteral("编号位于第"), defaults.bh, QStringLiteral("列")},
                               {"xm", QStringLiteral("姓名位于第"), defaults.xm, QStringLiteral("列")},
                               {"xb", QStringLiteral("性别位于第"), defaults.xb, QStringLiteral("列")},
                               {"cjdm", QStringLiteral("车间代码位于第"), defaults.cjdm, QStringLiteral("列")},
                               {"sr", QStringLiteral("出生日期位于第"), defaults.sr, QStringLiteral("列")},
                               {"sfzh", QStringLiteral("身份证号位于第"), defaults.sfzh, QStringLiteral("列")},
                               {"jtzz", QStringLiteral("住址位于第"), defaults.jtzz, QStringLiteral("列")},
                               {"gddh", QStringLiteral("固定电话位于第"), defaults.gddh, QStringLiteral("列")},
                               {"yddh", QStringLiteral("移动电话位于第"), defaults.yddh, QStringLiteral("列")},
                               {"yb", QStringLiteral("邮编位于第"), defaults.yb, QStringLiteral("列")},
                               {"gzsj", QStringLiteral("入厂时间位于第"), defaults.gzsj, QStringLiteral("列")},
                               {"mz", QStringLiteral("民族代码位于第"), defaults.mz, QStringLiteral("列")},
                               {"bz", QStringLiteral("备注位于第"), defaults.bz, QStringLiteral("列")}};
    for (int i = 0; i < list.size(); ++i) {
        auto *e = new QLineEdit(QString::number(list[i].value), describe);
        e->setObjectName(QStringLiteral("Edit_") + QLatin1String(list[i].key));
        e->setMaximumWidth(60);
        fields.insert(QLatin1String(list[i].key), e);
        // Three fields stand in one row, each taking three grid columns for label, edit and
        // trailing word. For sfzh, i is 7, so r is 2 and c is 3: label in column 3, edit in 4, the
        // word in 5.
        const int r = i / 3, c = (i % 3) * 3;
        g->addWidget(new QLabel(list[i].label, describe), r, c);
        g->addWidget(e, r, c + 1);
        g->addWidget(new QLabel(list[i].after, describe), r, c + 2);
    }
    auto *tip = new QLabel(QStringLiteral("提示：位于第0列表示不导入该列；编号、车间代码、身份证、移动电话、民族代码列单元格格式请设为文本；\n"
                                          "民族代码参见民族代码表；也可以生成模板后，用模板导入；"),
                           describe);
    // The fifteen fields fill rows 0 to 4, so the tip starts at row 5 and spans all nine columns.
    // A sixteenth field would land on row 5 as well, and the tip would have to move down.
    g->addWidget(tip, 5, 0, 1, 9);

    // The query is set once; the handlers close and open the dataset to show what an import or a
    // deletion has changed.
    employees.setQuery(EmployeeImport::employeeList());
    employees.open();
    pane = new GridPane(&employees,
                        {GridColumn::text(QStringLiteral("bh"), QStringLiteral("编号"), 8),
                         GridColumn::text(QStringLiteral("xm"), QStringLiteral("姓名"), 8),
                         GridColumn::text(QStringLiteral("xb"), QStringLiteral("性别"), 4),
                         GridColumn::text(QStringLiteral("sfzh"), QStringLiteral("身份证号"), 18),
                         GridColumn::text(QStringLiteral("jtzz"), QStringLiteral("住址"), 20),
                         GridColumn::text(QStringLiteral("gddh"), QStringLiteral("固定电话"), 12),
                         GridColumn::text(QStringLiteral("yddh"), QStringLiteral("移动电话"), 12),
                         GridColumn::text(QStringLiteral("yb"), QStringLiteral("邮编"), 6),
                         GridColumn::text(QStringLiteral("gzsj"), QStringLiteral("入厂时间"), 10).as(GridColumn::Kind::Date),
                         GridColumn::text(QStringLiteral("mz"), QStringLiteral("民族"), 6).lookup(Lookups::ethnicGroups()),
                         GridColumn::text(QStringLiteral("bz"), QStringLiteral("备注"), 20),
                         GridColumn::text(QStringLiteral("cjdm"), QStringLiteral("车间代码"), 6)},
                        DBNavigator::Moves, QStringLiteral("wwDBGrid1"), this);
    pane->grid->setToolTip(QStringLiteral("点鼠标右键可以全部删除"));
    // The grid's context menu is made up of the actions added to it, by the ActionsContextMenu
    // policy set below, so no menu has to be built.
    auto *deleteAll = new QAction(QStringLiteral("全部删除"), pane->grid);
    deleteAll->setObjectName(QStringLiteral("ActionDeleteAll"));
    connect(deleteAll, &QAction::triggered, this, &TFormImpExlPrn::DeleteAllClick);
    pane->grid->addAction(deleteAll);
    pane->grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    status = new QLabel(this);
    status->setObjectName(QStringLiteral("StatusBar1"));
    status->setFrameShape(QFrame::StyledPanel);

    auto *l = new QVBoxLayout(this);
    l->setMenuBar(menu);
    l->addLayout(fileRow);
    l->addWidget(describe);
    l->addWidget(pane, 1);
    l->addWidget(status);
    resize(900, 620);
}

void TFormImpExlPrn::BtnChooseClick()
{
    const QString chosen = Ui::prompt().openFileName(QStringLiteral("选择文件"), QString(),
                                                     QStringLiteral("Excel Files (*.xls);;Slk Files (*.slk);;All Files (*)"));
    // An empty name means that nothing was chosen; the name already entered stays.
    if (!chosen.isEmpty())
        file->setText(chosen);
}

void TFormImpExlPrn::BtnImportClick()
{
    Prompt &ui = Ui::prompt();
    const QString name = file->text().trimmed();
    if (name.isEmpty()) {
        ui.message(QStringLiteral("请选择文件!"));
        choose->setFocus();
        return;
    }
    if (!QFile::exists(name)) {
        ui.message(QStringLiteral("您选择的文件不存在！"));
        choose->setFocus();
        return;
    }
    QHash<QString, int> v;
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
        bool ok = false;
        const int n = it.value()->text().trimmed().toInt(&ok);
        if (!ok || n < 0) {
            ui.message(QStringLiteral("电子表格描述错误，请检查各列的位置是否录入了非数字内容！"));
            return;
        }
        v.insert(it.key(), n);
    }
    EmployeeImport::Layout layout;
    layout.sheet = v.value(QStringLiteral("sheet"));
    layout.firstRow = v.value(QStringLiteral("firstRow"));
    layout.bh = v.value(QStringLiteral("bh"));
    layout.xm = v.value(QStringLiteral("xm"));
    layout.xb = v.value(QStringLiteral("xb"));
    layout.cjdm = v.value(QStringLiteral("cjdm"));
    layout.sr = v.value(QStringLiteral("sr"));
    layout.sfzh = v.value(QStringLiteral("sfzh"));
    layout.jtzz = v.value(QStringLiteral("jtzz"));
    layout.gddh = v.value(QStringLiteral("gddh"));
    layout.yddh = v.value(QStringLiteral("yddh"));
    layout.yb = v.value(QStringLiteral("yb"));
    layout.gzsj = v.value(QStringLiteral("gzsj"));
    layout.mz = v.value(QStringLiteral("mz"));
    layout.bz = v.value(QStringLiteral("bz"));

    QList<QStringList> cells;
    QList<QVariantList> values;
    if (const DbResult read = ReadWorkbookSheet(name, layout.sheet, &cells, &values); !read) {
        ui.message(QStringLiteral("发生错误:") + read.message());
        return;
    }
    Ui::BusyCursor busy;
    const EmployeeImport::Outcome out = EmployeeImport::importRows(cells, layout, values, [this, name](const QString &who) {
        status->setText(QStringLiteral("正在导入") + name + QStringLiteral("的") + who);
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    busy.release();
    employees.close();
    employees.open();
    if (!out.error.isEmpty()) {
        ui.message(QStringLiteral("发生错误:") + out.error);
        return;
    }
    ui.message(QStringLiteral("导入完成!"));
    status->setText(name + QStringLiteral("导入完成!"));
}

void TFormImpExlPrn::DeleteAllClick()
{
    // Deleting every employee deletes all of their work records too: only on the operator's word.
    if (!Ui::prompt().askYesNo(QStringLiteral("删除全部职工后，这些职工的所有计件、计时、加班扣款明细也全部删除，确定要删除全部职工吗?"),
                               QStringLiteral("警告"), Prompt::Icon::Warning))
        return;
    // The deletion goes past the employees dataset, so the list must be reopened; that list, not a
    // message, shows the outcome.
    TZg::DelAll();
    employees.close();
    employees.open();
}

void TFormImpExlPrn::MakeTemplateClick()
{
    // The two parts are joined as they are, so programFolder has to end with a separator.
    const QString source = Globals().programFolder + TemplateName;
    const QString target = Ui::prompt().saveFileName(QStringLiteral("生成导入模板"), TemplateName, QStringLiteral("*.xls"));
    // No target means the operator backed out; nothing is checked or copied then.
    if (target.isEmpty())
        return;
    if (!QFile::exists(source)) {
        Ui::prompt().message(QStringLiteral("没有发现模板文件，请确认程序的完整性!"));
        return;
    }
    if (!CopyFileTo(source, target)) {
        Ui::prompt().message(QStringLiteral("模板文件复制失败!"));
        return;
    }
    // Reached only after a successful copy. It opens the operator's copy, so what is typed there
    // does not go into the template in the program folder.
    Ui::prompt().openWithSystem(target);
}

void TFormImpExlPrn::EthnicCodesClick()
{
    // The code table screen becomes a child of this dialog on the stack and is destroyed with it
    // once exec has returned; title and size are taken over from the screen.
    QDialog dialog(this);
    auto *w = new TFormMzdm(&dialog);
    dialog.setWindowTitle(w->windowTitle());
    auto *l = new QVBoxLayout(&dialog);
    l->addWidget(w);
    dialog.resize(w->size());
    dialog.exec();
}
