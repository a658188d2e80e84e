#include "TFormJjgzllr1.h"

#include "widgets/EntryKeys.h"

#include "TFormJjgzldrll.h"

#include "datastore/AppContext.h"
#include "datastore/DataModule1.h"
#include "datastore/DbError.h"
#include "datastore/Prompt.h"
#include "piecework/CollectionSheet.h"
#include "production/TChanPin.h"
#include "production/TGx.h"
#include "production/TWorkPlan.h"
#include "production/TZg.h"
#include "widgets/GridModel.h"
#include "widgets/GridPane.h"
#include "widgets/FieldHelpers.h"
#include "widgets/LookupEdit.h"

#include <QCloseEvent>
#include <QDateEdit>
#include <QDialog>
#include <QDoubleValidator>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using FieldHelpers::plainNumber;
using FieldHelpers::shownField;

namespace {
const QString NumberField = QStringLiteral("职工编号");
const QString QuantityField = QStringLiteral("数量");
const QString NameField = QStringLiteral("姓名");
const QString AmountField = QStringLiteral("金额");
const QString ResultField = QStringLiteral("操作人");
} // namespace

TFormJjgzllr1::TFormJjgzllr1(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FormJjgzllr1"));
    setWindowTitle(QStringLiteral("计件工资数据采集表录入(注意：请按页录入采集表,每录入完毕一页后,校验并保存.)"));

    plan = new LookupEdit(this);
    plan->setObjectName(QStringLiteral("EditJhdm"));
    productName = shownField(this, "EditPm");
    productCode = shownField(this, "EditPmdm");
    productCode->hide();
    process = new LookupEdit(this);
    process->setObjectName(QStringLiteral("EditGxdm"));
    processName = shownField(this, "EditGxmc");
    price = shownField(this, "EditDj");
    workshop = new LookupEdit(this);
    workshop->setObjectName(QStringLiteral("EditCjdm"));
    workDate = new QDateEdit(QDate::currentDate(), this);
    workDate->setObjectName(QStringLiteral("DateGzrq"));
    workDate->setCalendarPopup(true);
    workDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    planned = shownField(this, "EditJhsl");
    recorded = shownField(this, "EditYlrsl");

    auto *header = new QGroupBox(QStringLiteral("1. 录入采集表表头信息"), this);
    auto *hg = new QGridLayout(header);
    auto add = [hg, header](int r, int c, const QString &label, QWidget *w) {
        hg->addWidget(new QLabel(label, header), r, c);
        hg->addWidget(w, r, c + 1);
    };
    add(0, 0, QStringLiteral("生产计划："), plan);
    add(0, 2, QStringLiteral("品名:"), productName);
    add(1, 0, QStringLiteral("工序代码:"), process);
    add(1, 2, QStringLiteral("工序名称:"), processName);
    add(2, 0, QStringLiteral("单价(元):"), price);
    add(2, 2, QStringLiteral("工作地点:"), workshop);
    add(3, 0, QStringLiteral("工作日期:"), workDate);
    add(4, 0, QStringLiteral("本工序计划生产数量"), planned);
    add(4, 2, QStringLiteral("本工序已录入数量"), recorded);

    page = MakeMemTable({{NumberField, QStringLiteral("text"), 15, true},
                         {QuantityField, QStringLiteral("double"), 0, true},
                         {NameField, QStringLiteral("text"), 8},
                         {AmountField, QStringLiteral("double"), 0},
                         {ResultField, QStringLiteral("text"), 50}});
    rows = std::make_unique<DataSet>(page->connectionName());
    rows->setTable(page->tableName());
    rows->open();
    pane = new GridPane(rows.get(),
                        {GridColumn::text(NumberField, QStringLiteral("职工编号"), 10),
                         GridColumn::text(QuantityField, QStringLiteral("数量"), 8).as(GridColumn::Kind::Number),
                         GridColumn::text(NameField, QStringLiteral("姓名"), 8).ro(),
                         GridColumn::text(AmountField, QStringLiteral("金额"), 10).as(GridColumn::Kind::Number).ro(),
                         GridColumn::text(ResultField, QStringLiteral("校验结果"), 20).ro()},
                        DBNavigator::Moves | DBNavigator::Insert | DBNavigator::Delete | DBNavigator::Post | DBNavigator::Cancel,
                        QStringLiteral("wwDBGrid1"), this);
    pane->grid->setRowColour([this](int row) {
        return rows->value(row, ResultField).toString().isEmpty() ? QColor() : QColor(Qt::red);
    });
    connect(rows.get(), &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &from, const QModelIndex &to) {
                // Only an operator's edit of one cell; the name and amount written below change others.
                if (m_inCellChange || from.column() != to.column() || from.row() != to.row())
                    return;
                invalidateCheck();
                m_inCellChange = true;
                cellChanged(from.row(), from.column());
                m_inCellChange = false;
            });
    auto *deleteAll = new QPushButton(QStringLiteral("全部删除"), this);
    deleteAll->setObjectName(QStringLiteral("BtnDeleteAll"));
    connect(deleteAll, &QPushButton::clicked, this, &TFormJjgzllr1::BtnDeleteAllClick);
    auto *detail = new QGroupBox(QStringLiteral("2.录入本页采集表详细数据"), this);
    auto *dl = new QVBoxLayout(detail);
    dl->addWidget(pane, 1);
    auto *dlb = new QHBoxLayout;
    dlb->addStretch();
    dlb->addWidget(deleteAll);
    dl->addLayout(dlb);

    pageQuantity = new QLineEdit(QStringLiteral("0"), this);
    pageQuantity->setObjectName(QStringLiteral("EditBysl"));
    auto *qv = new QDoubleValidator(0, 1e12, 4, pageQuantity);
    qv->setNotation(QDoubleValidator::StandardNotation);
    pageQuantity->setValidator(qv);
    pageCount = new QLineEdit(QStringLiteral("0"), this);
    pageCount->setObjectName(QStringLiteral("EditByjls"));
    pageCount->setValidator(new QIntValidator(0, 1000000, pageCount));
    auto *totals = new QGroupBox(QStringLiteral("3.录入本页校验和,用于校验录入的准确性"), this);
    auto *tl = new QHBoxLayout(totals);
    tl->addWidget(new QLabel(QStringLiteral("本页数量合计:"), totals));
    tl->addWidget(pageQuantity);
    tl->addWidget(new QLabel(QStringLiteral("本页记录数合计:"), totals));
    tl->addWidget(pageCount);

    checkButton = new QPushButton(QStringLiteral("4.校验&V"), this);
    checkButton->setObjectName(QStringLiteral("BtnCheck"));
    saveButton = new QPushButton(QStringLiteral("5.保存&S"), this);
    saveButton->setObjectName(QStringLiteral("BtnSave"));
    saveButton->setEnabled(false);
    auto *browse = new QPushButton(QStringLiteral("当日录入浏览"), this);
    browse->setObjectName(QStringLiteral("BtnBrowse"));
    connect(checkButton, &QPushButton::clicked, this, &TFormJjgzllr1::BtnCheckClick);
    connect(saveButton, &QPushButton::clicked, this, &TFormJjgzllr1::BtnSaveClick);
    connect(browse, &QPushButton::clicked, this, &TFormJjgzllr1::BtnBrowseClick);
    memo = new QPlainTextEdit(this);
    memo->setObjectName(QStringLiteral("Memo1"));
    memo->setReadOnly(true);
    // The rows of the page get the room; the check report needs a few lines.
    memo->setMaximumHeight(110);
    auto *help = new QLabel(QStringLiteral("说明：请按照1、2、3、4、5的顺序操作，在步骤3您可以录入本页采集表的数量合计和记录数合计，以便校验是否录入错误。"), this);
    help->setWordWrap(true);
    status = new QLabel(QStringLiteral("提示:每录入完毕一页，不要忘记做个标记在采集表上，防止重复录入。"), this);
    status->setObjectName(QStringLiteral("StatusPanel3"));

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(browse);
    buttons->addStretch();
    buttons->addWidget(checkButton);
    buttons->addWidget(saveButton);
    auto *l = new QVBoxLayout(this);
    l->addWidget(header);
    l->addWidget(detail, 1);
    l->addWidget(totals);
    l->addLayout(buttons);
    l->addWidget(memo);
    l->addWidget(help);
    l->addWidget(status);

    plan->setSource(Lookups::openPlanLines(), {}, 0, 0);
    workshop->setSource(Lookups::workshops(), {}, 0, 1);
    connect(plan, &LookupEdit::keyChanged, this, &TFormJjgzllr1::planLeft);
    connect(process, &LookupEdit::keyChanged, this, &TFormJjgzllr1::processChanged);
    // Only what was checked is saved: any change to the header, the page
    // totals or the rows after "4.校验V" asks for a new check.
    connect(rows.get(), &QAbstractItemModel::rowsInserted, this, &TFormJjgzllr1::invalidateCheck);
    connect(rows.get(), &QAbstractItemModel::modelReset, this, [this] {
        if (!m_ownRefresh)
            invalidateCheck();
    });
    for (LookupEdit *e : {plan, process, workshop})
        connect(e, &LookupEdit::keyChanged, this, &TFormJjgzllr1::invalidateCheck);
    connect(workDate, &QDateTimeEdit::dateChanged, this, &TFormJjgzllr1::invalidateCheck);
    connect(pageQuantity, &QLineEdit::textChanged, this, &TFormJjgzllr1::invalidateCheck);
    connect(pageCount, &QLineEdit::textChanged, this, &TFormJjgzllr1::invalidateCheck);
    // Enter moves to the next field, except inside the grid and an open picker.
    (new EntryKeys(this))->watch({plan->lineEdit(), process->lineEdit(), workshop->lineEdit(), static_cast<QWidget *>(workDate),
                                  pageQuantity, pageCount});
    resize(820, 680);
}

void TFormJjgzllr1::planLeft()
{
    TWorkPlan line;
    line.ID = plan->key();
    line.Pmdm = plan->currentRow().value(1);
    try {
        line.GetJhxx();
    } catch (const DbError &) {
        return;
    }
    planned->setText(plainNumber(line.amount));
    productCode->setText(line.Pmdm);
    TChanPin p;
    p.Dm = line.Pmdm;
    try {
        p.GetCPxx();
    } catch (const DbError &) {
        return;
    }
    productName->setText(p.Mc);
    const QSignalBlocker b(process);
    process->setSource(Lookups::processesOf(line.Pmdm), {}, 0, 0);
    process->setKey(QString());
    processName->clear();
    price->clear();
    recorded->clear();
}

void TFormJjgzllr1::processChanged()
{
    TGx g;
    g.pmdm = productCode->text();
    g.gxdm = process->key();
    try {
        g.GetGxxx();
    } catch (const DbError &) {
        return;
    }
    processName->setText(g.gxmc);
    price->setText(g.gxmc.isEmpty() ? QString() : FieldHelpers::priceText(g.dj));
    refreshRecorded();
}

void TFormJjgzllr1::invalidateCheck()
{
    saveButton->setEnabled(false);
}

void TFormJjgzllr1::refreshRecorded()
{
    if (process->key().isEmpty()) {
        recorded->clear();
        return;
    }
    TWorkPlan line;
    line.ID = plan->key();
    line.Pmdm = productCode->text();
    try {
        recorded->setText(plainNumber(line.GetLrsl(process->key())));
    } catch (const DbError &) {
    }
}

void TFormJjgzllr1::cellChanged(int row, int column)
{
    if (column == rows->fieldIndex(NumberField)) {
        const QString typed = rows->value(row, NumberField).toString().trimmed();
        TZg z;
        z.bh = typed;
        try {
            z.GetZgxx();
        } catch (const DbError &) {
            return;
        }
        rows->setFieldValue(NameField, z.xm.isEmpty() ? QVariant() : QVariant(z.xm));
        if (z.xm.isEmpty() && !typed.isEmpty())
            Ui::prompt().message(QStringLiteral("无此职工!"));
    } else if (column == rows->fieldIndex(QuantityField)) {
        bool ok = false, priceOk = false;
        const double q = rows->value(row, QuantityField).toString().toDouble(&ok);
        const double p = price->text().toDouble(&priceOk);
        if (ok && priceOk)
            rows->setFieldValue(AmountField, q * p);
    }
}

bool TFormJjgzllr1::postPending()
{
    if (rows->state() == DataSet::State::Edit || rows->state() == DataSet::State::Insert) {
        if (!rows->post()) {
            rows->cancel();
            return false;
        }
    }
    return true;
}

void TFormJjgzllr1::BtnCheckClick()
{
    postPending();
    memo->clear();
    CollectionSheet::Header h;
    h.planId = plan->key();
    h.processCode = process->key();
    h.workshopCode = workshop->key();
    h.planned = planned->text().toDouble();
    h.recorded = recorded->text().toDouble();
    QList<CollectionSheet::Row> list;
    QList<qint64> ids;
    for (const MemTable::Row &row : page->rows({NumberField, QuantityField, NameField})) {
        ids << row.id;
        list << CollectionSheet::Row{row.values[0].toString(), row.values[1].toDouble(), row.values[2].toString(), QString()};
    }
    const CollectionSheet::CheckReport r = CollectionSheet::check(h, list, pageQuantity->text().toDouble(), pageCount->text().toInt());
    for (const QString &m : r.messages)
        Ui::prompt().message(m);
    switch (r.focus) {
    case CollectionSheet::Field::Plan: plan->setFocus(); break;
    case CollectionSheet::Field::Process: process->setFocus(); break;
    case CollectionSheet::Field::Workshop: workshop->setFocus(); break;
    case CollectionSheet::Field::None: break;
    }
    if (r.focus == CollectionSheet::Field::None && !list.isEmpty()) {
        for (int i = 0; i < list.size(); ++i)
            page->setValue(ids[i], ResultField, list[i].result.isEmpty() ? QVariant() : QVariant(list[i].result));
        m_ownRefresh = true;
        rows->refresh();
        m_ownRefresh = false;
    }
    memo->setPlainText(r.memo.join(u'\n'));
    saveButton->setEnabled(r.passed);
}

void TFormJjgzllr1::BtnSaveClick()
{
    // Only a page that passed its check, unchanged since, is saved.
    if (!saveButton->isEnabled())
        return;
    postPending();
    if (!saveButton->isEnabled())
        return;
    CollectionSheet::Header h;
    h.planId = plan->key();
    h.productCode = productCode->text();
    h.processCode = process->key();
    h.workshopCode = workshop->key();
    h.workDate = workDate->date();
    h.price = price->text().toDouble();
    QList<CollectionSheet::Row> list;
    QList<qint64> ids;
    for (const MemTable::Row &row : page->rows({NumberField, QuantityField, NameField, ResultField})) {
        ids << row.id;
        list << CollectionSheet::Row{row.values[0].toString(), row.values[1].toDouble(), row.values[2].toString(),
                                     row.values[3].toString()};
    }
    if (list.isEmpty())
        return;
    const QList<bool> stored = CollectionSheet::save(h, list, Globals().operatorName);
    // Stored rows leave the page at once, so a second save cannot store them twice.
    for (int i = 0; i < list.size(); ++i) {
        if (stored[i])
            page->remove(ids[i]);
        else
            page->setValue(ids[i], ResultField, list[i].result);
    }
    m_ownRefresh = true;
    rows->refresh();
    m_ownRefresh = false;
    // The line's recorded quantity now holds this page: the next check compares against it.
    refreshRecorded();
    if (rows->recordCount() == 0) {
        pageQuantity->setText(QStringLiteral("0"));
        pageCount->setText(QStringLiteral("0"));
        checkButton->setEnabled(true);
        saveButton->setEnabled(false);
        Ui::prompt().message(QStringLiteral("保存成功!"));
    }
}

void TFormJjgzllr1::BtnDeleteAllClick()
{
    if (!Ui::prompt().askYesNo(QStringLiteral("您要删除所有录入的数据,确认吗?")))
        return;
    if (rows->state() != DataSet::State::Browse)
        rows->cancel();
    page->clear();
    rows->refresh();
}

void TFormJjgzllr1::BtnBrowseClick()
{
    QDialog dialog(this);
    dialog.setWindowTitle(QStringLiteral("当日计件工作量浏览"));
    auto *browser = new TFormJjgzldrll(&dialog);
    auto *l = new QVBoxLayout(&dialog);
    l->addWidget(browser);
    dialog.resize(browser->size());
    dialog.exec();
}

void TFormJjgzllr1::closeEvent(QCloseEvent *event)
{
    postPending();
    if (rows->recordCount() > 0) {
        Ui::prompt().message(QStringLiteral("还存在没有保存的数据,不能退出!如果不想保存，请先删除录入的数据，然后再退出。"));
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

