/*
 * Maintains one of two small tables, departments or operators, in one window whose captions,
 * columns and fields depend on kind. The grid only selects a row; load() copies that row into the
 * fields below, and BtnSaveClick() writes the fields back to ds and posts them. Unsaved work is
 * known from m_editing and from the Insert state of ds, which changed() combines for saving,
 * exiting and closing. An insert begun by BtnAddClick() stays open until it is posted or
 * cancelled.
 */
#include "TFormBmCzy.h"

#include "widgets/EntryKeys.h"
#include "datastore/LookupCatalogue.h"

#include "datastore/DataModule1.h"
#include "datastore/Prompt.h"
#include "widgets/DataGrid.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFormBmCzy::TFormBmCzy(Kind k, QWidget *parent) : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint), kind(k), ds(TDataModule1::ADOConnection1)
{
    const bool ops = kind == Kind::Operators;
    setObjectName(ops ? QStringLiteral("FormCzy") : QStringLiteral("FormBumen"));
    setWindowTitle(ops ? QStringLiteral("操作员管理(操作员指电脑操作人员。注意：编号无需录入，自动生成。)")
                       : QStringLiteral("部门设置(部门在本系统用来分类电脑操作人员)"));
    // The scope is set up before the table is opened and, being declared after ds, is released
    // before ds is destroyed.
    if (ops)
        m_grants = std::make_unique<Engine::ServerGrantScope>(TDataModule1::ADOConnection1, Engine::ServerGrantScope::Kind::Grants);
    ds.setTable(ops ? QStringLiteral("czy") : QStringLiteral("bumen"));
    ds.open();
    grid = new DataGrid(this);
    grid->setObjectName(QStringLiteral("wwDBGrid1"));
    QList<GridColumn> columns{GridColumn::text(QStringLiteral("bm"), QStringLiteral("编码"), 6).ro()};
    if (ops)
        columns << GridColumn::text(QStringLiteral("xm"), QStringLiteral("姓名"), 10).ro()
                << GridColumn::text(QStringLiteral("bumen"), QStringLiteral("部门代码"), 8).ro();
    else
        columns << GridColumn::text(QStringLiteral("mc"), QStringLiteral("名称"), 20).ro();
    grid->setDataSet(&ds, columns);

    number = new QLineEdit(this);
    number->setObjectName(QStringLiteral("EditBm"));
    number->setReadOnly(ops);
    name = new QLineEdit(this);
    name->setObjectName(QStringLiteral("EditName"));
    name->setMaxLength(ops ? 8 : 20);
    // The box is created for both kinds, so BtnAddClick() can use it without a test; for
    // departments it is hidden and left out of the form.
    department = new QComboBox(this);
    department->setObjectName(QStringLiteral("ComboDep"));
    department->setVisible(ops);
    if (ops) {
        for (const QStringList &d : Lookups::readOrReport(Lookups::departments()))
            department->addItem(d.value(1), d.value(0).toInt());
    }
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("编号:"), number);
    form->addRow(ops ? QStringLiteral("姓名:") : QStringLiteral("名称:"), name);
    if (ops)
        form->addRow(QStringLiteral("部门:"), department);
    (new EntryKeys(this))->watch({number, name, department}); // Enter moves to the next field
    // textEdited and activated come only from the operator's own input, so the setText and
    // setCurrentIndex calls in load() do not mark the row as changed.
    connect(name, &QLineEdit::textEdited, this, [this] { m_editing = true; });
    connect(number, &QLineEdit::textEdited, this, [this] { m_editing = true; });
    connect(department, &QComboBox::activated, this, [this] { m_editing = true; });

    auto button = [this](const char *objectName, const QString &text, auto slot) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(objectName));
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(button("BtnAdd", QStringLiteral("增加&A"), &TFormBmCzy::BtnAddClick));
    buttons->addWidget(button("BtnDel", QStringLiteral("删除&D"), &TFormBmCzy::BtnDelClick));
    buttons->addWidget(button("BtnEdit", QStringLiteral("编辑&E"), &TFormBmCzy::BtnEditClick));
    buttons->addWidget(button("BtnSave", QStringLiteral("确定&S"), &TFormBmCzy::BtnSaveClick));
    buttons->addWidget(button("BtnCancel", QStringLiteral("取消&C"), &TFormBmCzy::BtnCancelClick));
    buttons->addWidget(button("BtnExit", QStringLiteral("退出&X"), [this] { BtnExitClick(); }));

    auto *l = new QVBoxLayout(this);
    l->addWidget(grid, 1);
    if (ops)
        l->addWidget(new QLabel(QStringLiteral("注意：编号为1的操作员是系统管理员，无论如何授权，他始终拥有权限设置的权力。"), this));
    l->addLayout(form);
    l->addLayout(buttons);
    l->addWidget(new QLabel(QStringLiteral("提示：增加和修改操作请在画面下方编辑，画面上方是不可编辑的。"), this));
    // The signal is connected after the table was opened, so the first row is loaded by hand.
    connect(&ds, &DataSet::currentRowChanged, this, &TFormBmCzy::load);
    load();
    resize(520, 460);
}

void TFormBmCzy::load()
{
    // Refilling the fields during an insert would wipe what has been typed for the new row.
    if (ds.state() == DataSet::State::Insert)
        return;
    number->setText(ds.fieldValue(QStringLiteral("bm")).toString());
    if (kind == Kind::Operators) {
        name->setText(ds.fieldValue(QStringLiteral("xm")).toString());
        // A department code without an entry in the box gives index -1, which shows an empty
        // choice.
        department->setCurrentIndex(department->findData(ds.fieldValue(QStringLiteral("bumen"))));
    } else {
        name->setText(ds.fieldValue(QStringLiteral("mc")).toString());
    }
    m_editing = false;
}

bool TFormBmCzy::changed() const { return m_editing || ds.state() == DataSet::State::Insert; }

void TFormBmCzy::BtnAddClick()
{
    // Pending changes are dropped without a question before the new row is begun.
    ds.cancel();
    ds.insert();
    number->clear();
    name->clear();
    department->setCurrentIndex(-1);
    m_editing = true;
    (kind == Kind::Operators ? name : number)->setFocus();
}

void TFormBmCzy::BtnDelClick()
{
    // The test reads the current row of ds, not the number field, and comes before the question.
    if (kind == Kind::Operators && ds.fieldValue(QStringLiteral("bm")).toInt() == 1) {
        Ui::prompt().message(QStringLiteral("不可删除管理员!"));
        return;
    }
    if (!Ui::prompt().askYesNo(QStringLiteral("是否确定要删除记录"), QStringLiteral("确认删除")))
        return;
    // With an empty list there is nothing to remove. The fields are reloaded after a failure too,
    // so they match the current row again.
    if (ds.recordCount() > 0 && !ds.remove())
        Ui::prompt().message(ds.lastError(), QString(), Prompt::Icon::Error);
    load();
}

void TFormBmCzy::BtnEditClick()
{
    m_editing = true;
    QLineEdit *first = kind == Kind::Operators ? name : number;
    first->setFocus();
    first->selectAll();
}

void TFormBmCzy::BtnSaveClick()
{
    if (!changed()) {
        Ui::prompt().message(QStringLiteral("您没有修改任何数据,无需保存!"));
        return;
    }
    if (kind == Kind::Operators) {
        ds.setFieldValue(QStringLiteral("xm"), name->text());
        ds.setFieldValue(QStringLiteral("bumen"), department->currentData());
    } else {
        // A department's number is typed: empty or not a number is refused,
        // never numbered by the database behind the operator's back.
        bool ok = false;
        // Spaces around the number are allowed: " 12 " gives 12, while an empty text or "3a"
        // leaves ok false.
        const int bm = number->text().trimmed().toInt(&ok);
        if (!ok) {
            Ui::prompt().message(QStringLiteral("数据错误,无法保存,请检查编号是否重复或其他数据是否存在问题"));
            number->setFocus();
            return;
        }
        ds.setFieldValue(QStringLiteral("bm"), bm);
        ds.setFieldValue(QStringLiteral("mc"), name->text());
    }
    // A failed post returns with m_editing and the fields untouched, so the entry can be corrected
    // and saved again.
    if (!ds.post()) {
        Ui::prompt().message(QStringLiteral("数据错误,无法保存,请检查编号是否重复或其他数据是否存在问题"));
        return;
    }
    m_editing = false;
    load();
}

void TFormBmCzy::BtnCancelClick()
{
    ds.cancel();
    m_editing = false;
    load();
}

bool TFormBmCzy::BtnExitClick()
{
    if (changed()) {
        if (!Ui::prompt().askYesNo(QStringLiteral("如果退出将丢失您所作的修改,是否确定要退出"), QStringLiteral("确认退出")))
            return false;
        ds.cancel();
        m_editing = false;
    }
    // Set before close(), so that closeEvent() does not ask the same question a second time.
    m_closing = true;
    close();
    return true;
}

void TFormBmCzy::closeEvent(QCloseEvent *event)
{
    // Reached without BtnExitClick() when the window is closed by its frame or by other code;
    // ignoring the event keeps it open and makes close() return false.
    if (!m_closing && changed()) {
        if (!Ui::prompt().askYesNo(QStringLiteral("如果退出将丢失您所作的修改,是否确定要退出"), QStringLiteral("确认退出"))) {
            event->ignore();
            return;
        }
        ds.cancel();
    }
    QWidget::closeEvent(event);
}

