/*
 * Runs the import dialog for two kinds of workbook, products or product processes, with one set of
 * controls. The kind given to the constructor fixes the titles, the column names and the template,
 * and is passed on with the rows at import. An import reads the sheet into text cells, hands them
 * to ProductImport::importRows and copies what comes back as failed into an in-memory table. The
 * grid shows that table through a second, read-only data set, which has to be refreshed after each
 * change.
 */
#include "ProductImportScreen.h"

#include "datastore/AppContext.h"
#include "datastore/Prompt.h"
#include "datastore/Uglobal.h"
#include "office/TemplateReport.h"
#include "widgets/GridPane.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

ProductImportScreen::ProductImportScreen(ProductImport::Kind kind, QWidget *parent) : QDialog(parent), m_kind(kind)
{
    const bool products = kind == ProductImport::Kind::Products;
    setObjectName(products ? QStringLiteral("FormImpProduct") : QStringLiteral("FormImpGX"));
    setWindowTitle(products ? QStringLiteral("导入产品信息") : QStringLiteral("导入产品工序信息"));
    file = new QLineEdit(this);
    file->setObjectName(QStringLiteral("EditFile"));
    auto *choose = new QPushButton(QStringLiteral("选择要导入的文件&C"), this);
    choose->setObjectName(QStringLiteral("BtnChoose"));
    auto *import = new QPushButton(QStringLiteral("导入&Imp"), this);
    import->setObjectName(QStringLiteral("BtnImport"));
    makeTemplate = new QPushButton(QStringLiteral("生成导入模板"), this);
    makeTemplate->setObjectName(QStringLiteral("BtnTemplate"));
    connect(choose, &QPushButton::clicked, this, &ProductImportScreen::BtnChooseClick);
    connect(import, &QPushButton::clicked, this, &ProductImportScreen::BtnImportClick);
    connect(makeTemplate, &QPushButton::clicked, this, &ProductImportScreen::MakeTemplateClick);

    const QStringList titles = products
        ? QStringList{QStringLiteral("产品编码"), QStringLiteral("产品名称"), QStringLiteral("计量单位"), QStringLiteral("备注")}
        : QStringList{QStringLiteral("产品编码"), QStringLiteral("工序代码"), QStringLiteral("工序名称"), QStringLiteral("单价")};
    QList<MemField> memFields;
    QList<GridColumn> columns;
    // Each title is both the field name and the grid heading. The order matters: BtnImportClick
    // appends its values by position, four data columns and then the reason.
    for (const QString &t : titles) {
        memFields << MemField{t, QStringLiteral("text"), 100, false};
        columns << GridColumn::text(t, t, 12);
    }
    memFields << MemField{QStringLiteral("导入情况"), QStringLiteral("text"), 100, false};
    columns << GridColumn::text(QStringLiteral("导入情况"), QStringLiteral("导入情况"), 40);
    failures = MakeMemTable(memFields);
    // Opened on the same connection and table name as failures, so rows written through one object
    // can be read through the other.
    failureRows = std::make_unique<DataSet>(failures->connectionName());
    failureRows->setTable(failures->tableName());
    failureRows->setReadOnly(true);
    failureRows->open();
    pane = new GridPane(failureRows.get(), columns, DBNavigator::Moves, QStringLiteral("wwDBGrid1"), this);

    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("要导入的文件"), this));
    row->addWidget(file, 1);
    row->addWidget(choose);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(makeTemplate);
    buttons->addStretch();
    buttons->addWidget(import);
    auto *l = new QVBoxLayout(this);
    l->addLayout(row);
    l->addLayout(buttons);
    l->addWidget(pane, 1);
    resize(760, 460);
}

void ProductImportScreen::BtnChooseClick()
{
    const QString chosen = Ui::prompt().openFileName(windowTitle(), QString(), QStringLiteral("Excel文件 (*.xls)"));
    // Cancelling the file dialog gives an empty name, and the path entered before stays.
    if (!chosen.isEmpty())
        file->setText(chosen);
}

void ProductImportScreen::BtnImportClick()
{
    Prompt &ui = Ui::prompt();
    const QString path = file->text().trimmed();
    if (path.isEmpty() || !QFile::exists(path)) {
        ui.message(QStringLiteral("您选择的文件不存在！"));
        makeTemplate->setFocus();
        return;
    }
    QList<QStringList> cells;
    // The list of the previous import is cleared only after the sheet has been read, so a workbook
    // that cannot be opened leaves it as it was.
    if (!OpenWorkbookSheet(path, 1, &cells))
        return;
    failures->clear();
    Ui::BusyCursor busy;
    const QList<ProductImport::Failure> failed = ProductImport::importRows(m_kind, cells);
    busy.release();
    // value() gives empty text for a position the row does not have, so a row with two cells is
    // listed with two blanks instead of reading out of range.
    for (const ProductImport::Failure &f : failed)
        failures->append({f.values.value(0), f.values.value(1), f.values.value(2), f.values.value(3), f.reason});
    // The rows were added through failures, so the data set behind the grid must read the table
    // again.
    failureRows->refresh();
    if (failed.isEmpty())
        ui.message(QStringLiteral("导入成功!"));
    else
        ui.message(QStringLiteral("有") + QString::number(failed.size()) + QStringLiteral("条记录导入失败"));
}

void ProductImportScreen::MakeTemplateClick()
{
    const bool products = m_kind == ProductImport::Kind::Products;
    // The file name is joined on directly, so programFolder has to end with a separator.
    const QString source = Globals().programFolder
        + (products ? QStringLiteral("产品信息导入模板.xls") : QStringLiteral("工序信息导入模板.xls"));
    const QString target = Ui::prompt().saveFileName(
        windowTitle(), products ? QStringLiteral("产品信息导入.xls") : QStringLiteral("工序信息导入.xls"), QStringLiteral("Excel文件 (*.xls)"));
    // An empty name means the user cancelled; nothing has been copied yet.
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
    Ui::prompt().openWithSystem(target);
}
