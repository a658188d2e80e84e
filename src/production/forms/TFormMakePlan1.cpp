/*
 * Takes in a new production plan and stores it. The heading fields are plain editors, while the
 * lines live in an in-memory table that the grid edits through the detail data set, so nothing
 * reaches the plan tables before saving. BtnSaveClick first settles a row still being edited,
 * checks the entry, copies the lines into PlanRules::Line values and leaves the storing to
 * PlanRules::savePlan. After a success the form is made ready for another plan.
 */
#include "TFormMakePlan1.h"
#include "widgets/DateField.h"

#include "datastore/LookupCatalogue.h"

#include "datastore/DataModule1.h"
#include "datastore/Prompt.h"
#include "datastore/Uglobal.h"
#include "production/PlanRules.h"
#include "widgets/GridPane.h"

#include <QComboBox>
#include <QDateEdit>
#include "widgets/DateField.h"
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

TFormMakePlan1::TFormMakePlan1(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FormMakePlan1"));
    setWindowTitle(QStringLiteral("制订生产计划"));
    dep = new QComboBox(this);
    dep->setObjectName(QStringLiteral("ComboDep"));
    {
        // Only the name in the second column is put in the list, and saving passes on the shown
        // text, so the plan is given the workshop's name and not a code.
        for (const QStringList &w : Lookups::readOrReport(Lookups::workshopNames()))
            dep->addItem(w.value(1));
    }
    date = new DateField(this);
    date->setObjectName(QStringLiteral("DateRq"));
    date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    date->setRequired(true);
    date->setDate(QDate::currentDate());
    number = new QLineEdit(TodayCode(), this);
    number->setObjectName(QStringLiteral("EditId"));
    number->setMaxLength(50);
    remark = new QLineEdit(this);
    remark->setObjectName(QStringLiteral("EditBz"));

    // These field names are used again as text in the grid columns and in BtnSaveClick, so a
    // renamed field must be changed in all three places.
    lines = MakeMemTable({{QStringLiteral("产品编码"), QStringLiteral("text"), 20, true},
                          {QStringLiteral("计划数量"), QStringLiteral("double"), 0, true},
                          {QStringLiteral("备注"), QStringLiteral("text"), 100}});
    // A data set over the table just made; lines creates and empties the table, detail edits and
    // reads it.
    detail = std::make_unique<DataSet>(lines->connectionName());
    detail->setTable(lines->tableName());
    detail->open();
    pane = new GridPane(detail.get(),
                        {GridColumn::text(QStringLiteral("产品编码"), QStringLiteral("产品编码"), 14)
                             .keyLookup(Lookups::products(),
                                        {QStringLiteral("代码"), QStringLiteral("名称"), QStringLiteral("计量单位"), QStringLiteral("备注")}),
                         GridColumn::text(QStringLiteral("计划数量"), QStringLiteral("计划数量"), 10).as(GridColumn::Kind::Number),
                         GridColumn::text(QStringLiteral("备注"), QStringLiteral("备注"), 30)},
                        DBNavigator::Moves | DBNavigator::Insert | DBNavigator::Delete | DBNavigator::Post | DBNavigator::Cancel,
                        QStringLiteral("wwDBGrid1"), this);
    // The product picker reads the account database, not the in-memory table.
    pane->grid->gridModel()->setLookupConnection(TDataModule1::ADOConnection1);
    auto *tabs = new QTabWidget(this);
    tabs->addTab(pane, QStringLiteral("计划明细"));

    auto *save = new QPushButton(QStringLiteral("保存&S"), this);
    save->setObjectName(QStringLiteral("BtnSave"));
    connect(save, &QPushButton::clicked, this, &TFormMakePlan1::BtnSaveClick);
    auto *close = new QPushButton(QStringLiteral("退出&X"), this);
    connect(close, &QPushButton::clicked, this, &QWidget::close);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("部门:"), dep);
    form->addRow(QStringLiteral("日期:"), date);
    form->addRow(QStringLiteral("单号:"), number);
    form->addRow(QStringLiteral("备注:"), remark);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(close);
    auto *l = new QVBoxLayout(this);
    l->addLayout(form);
    l->addWidget(tabs, 1);
    l->addLayout(buttons);
    resize(640, 480);
}

void TFormMakePlan1::BtnSaveClick()
{
    // The number and the lines are both checked before giving up, so a form missing both gets both
    // messages in one go.
    bool ok = true;
    if (number->text().trimmed().isEmpty()) {
        Ui::prompt().message(QStringLiteral("请录入计划单号!"));
        number->setFocus();
        ok = false;
    }
    // A row still open in the grid is posted first, so that it counts as a line. If it cannot be
    // posted it is cancelled, which leaves only posted rows for the count and the loop below.
    if ((detail->state() == DataSet::State::Edit || detail->state() == DataSet::State::Insert) && !detail->post())
        detail->cancel();
    if (detail->recordCount() == 0) {
        Ui::prompt().message(QStringLiteral("请录入生产计划明细!"));
        ok = false;
    }
    if (!ok)
        return;
    QList<PlanRules::Line> planLines;
    for (int r = 0; r < detail->recordCount(); ++r)
        planLines << PlanRules::Line{detail->value(r, QStringLiteral("产品编码")).toString(),
                                     detail->value(r, QStringLiteral("计划数量")).toDouble(),
                                     detail->value(r, QStringLiteral("备注")).toString()};
    if (const DbResult saved = PlanRules::savePlan(number->text().trimmed(), date->date(), dep->currentText(), remark->text(), planLines);
        !saved) {
        // On failure the entry is left untouched, so the user can change the number and save
        // again.
        Ui::prompt().message(QStringLiteral("保存失败，请检查单号的唯一性!错误信息是：") + saved.message());
        return;
    }
    Ui::prompt().message(QStringLiteral("保存成功!"));
    // Department, date and remark stay for the next plan. The number is not filled in again, so
    // the next save asks for one if none is typed.
    number->clear();
    lines->clear();
    // lines was emptied behind the data set, which must read again or the grid would keep the
    // saved rows.
    detail->refresh();
}
