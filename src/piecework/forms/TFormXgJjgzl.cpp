#include "TFormXgJjgzl.h"

#include "datastore/DataModule1.h"
#include "datastore/DbError.h"
#include "datastore/Prompt.h"
#include "piecework/PieceCorrection.h"
#include "production/TChanPin.h"
#include "production/TCj.h"
#include "production/TGx.h"
#include "production/TWorkPlan.h"
#include "production/TZg.h"
#include "widgets/FieldHelpers.h"
#include "widgets/LookupEdit.h"

#include <QDateEdit>
#include <QDoubleValidator>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using FieldHelpers::shownField;

namespace {
QString threeDecimals(double v) { return QString::number(v, 'f', 3); }
} // namespace

TFormXgJjgzl::TFormXgJjgzl(int xh, QWidget *parent) : QDialog(parent), m_xh(xh)
{
    setObjectName(QStringLiteral("FormXgJjgzl"));
    setWindowTitle(QStringLiteral("计件工作量修改"));
    employee = new LookupEdit(this);
    employee->setObjectName(QStringLiteral("EditBh"));
    employee->setAcceptFreeText(true);
    name = shownField(this, "EditXm");
    workshop = new LookupEdit(this);
    workshop->setObjectName(QStringLiteral("EditCjdm"));
    workshopName = shownField(this, "EditCjmc");
    plan = new LookupEdit(this);
    plan->setObjectName(QStringLiteral("EditJhdm"));
    plan->setAcceptFreeText(true);
    product = shownField(this, "EditPmdm");
    productName = shownField(this, "EditPm");
    process = new LookupEdit(this);
    process->setObjectName(QStringLiteral("EditGxdm"));
    process->setAcceptFreeText(true);
    processName = shownField(this, "EditGxmc");
    workDate = new QDateEdit(QDate::currentDate(), this);
    workDate->setObjectName(QStringLiteral("DateGzrq"));
    workDate->setCalendarPopup(true);
    workDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    quantity = new QLineEdit(this);
    quantity->setObjectName(QStringLiteral("EditSl"));
    auto *v = new QDoubleValidator(0, 1e12, 3, quantity);
    v->setNotation(QDoubleValidator::StandardNotation);
    quantity->setValidator(v);
    price = shownField(this, "EditDj");
    amount = shownField(this, "EditJe");
    status = new QLabel(this);
    status->setObjectName(QStringLiteral("StatusBar1"));

    auto *ok = new QPushButton(QStringLiteral("确定&S"), this);
    ok->setObjectName(QStringLiteral("BtnOk"));
    auto *cancel = new QPushButton(QStringLiteral("取消&C"), this);
    cancel->setObjectName(QStringLiteral("BtnCancel"));
    connect(ok, &QPushButton::clicked, this, &TFormXgJjgzl::BtnOkClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *g = new QGridLayout;
    auto row = [g, this](int r, const QString &l1, QWidget *f1, const QString &l2, QWidget *f2) {
        g->addWidget(new QLabel(l1, this), r, 0);
        g->addWidget(f1, r, 1);
        if (f2) {
            g->addWidget(new QLabel(l2, this), r, 2);
            g->addWidget(f2, r, 3);
        }
    };
    row(0, QStringLiteral("职工编号"), employee, QStringLiteral("姓名"), name);
    row(1, QStringLiteral("工作地点"), workshop, QStringLiteral("工作地点名称"), workshopName);
    row(2, QStringLiteral("生产计划代码"), plan, QStringLiteral("品名代码"), product);
    row(3, QStringLiteral("品名"), productName, QString(), nullptr);
    row(4, QStringLiteral("工序代码"), process, QStringLiteral("工序名称"), processName);
    row(5, QStringLiteral("工作日期"), workDate, QStringLiteral("数量"), quantity);
    row(6, QStringLiteral("单价"), price, QStringLiteral("金额"), amount);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *l = new QVBoxLayout(this);
    l->addLayout(g);
    l->addLayout(buttons);
    l->addWidget(status);

    employee->setSource(Lookups::allEmployees(), {}, 0, 0);
    workshop->setSource(Lookups::workshops(),
                        {QStringLiteral("车间代码"), QStringLiteral("车间名称"), QStringLiteral("负责人"), QStringLiteral("备注")}, 0, 0);
    plan->setSource(Lookups::openPlanLineDetails(), {}, 0, 0);
    connect(employee->lineEdit(), &QLineEdit::editingFinished, this, &TFormXgJjgzl::employeeLeft);
    connect(employee, &LookupEdit::keyChanged, this, &TFormXgJjgzl::employeeLeft);
    connect(workshop, &LookupEdit::keyChanged, this, &TFormXgJjgzl::workshopChanged);
    connect(plan, &LookupEdit::keyChanged, this, &TFormXgJjgzl::planLeft);
    connect(process, &LookupEdit::keyChanged, this, &TFormXgJjgzl::processChanged);
    connect(quantity, &QLineEdit::textChanged, this, &TFormXgJjgzl::recomputeAmount);
    loadRecord();
    resize(620, 300);
}

void TFormXgJjgzl::loadRecord()
{
    PieceCorrection::Record r;
    if (!PieceCorrection::load(m_xh, &r))
        return; // a missing or paid record leaves the fields empty
    const QSignalBlocker b1(employee), b2(workshop), b3(plan), b4(process);
    m_serial = r.employeeSerial;
    employee->setText(r.employeeNumber);
    name->setText(r.employeeName);
    workshop->setKey(r.workshopCode);
    workshopChanged();
    // The plan list holds a row per line: select the record's own line.
    if (!plan->setKeyWhere(r.planId, 1, r.productCode))
        plan->setText(r.planId);
    product->setText(r.productCode);
    loadProcesses(r.productCode);
    process->setText(r.processCode);
    processChanged();
    // The stored quantity and price stand, whatever the process's price is now.
    quantity->setText(QString::number(r.quantity, 'g', 15));
    m_price = r.price;
    showPrice();
    workDate->setDate(r.workDate.isValid() ? r.workDate : QDate::currentDate());
    TChanPin p;
    p.Dm = r.productCode;
    try {
        p.GetCPxx();
    } catch (const DbError &) {
        return;
    }
    productName->setText(p.Mc);
}

void TFormXgJjgzl::employeeLeft()
{
    TZg z;
    z.bh = employee->text().trimmed();
    try {
        z.GetZgxx();
    } catch (const DbError &) {
        return;
    }
    name->setText(z.xm);
    m_serial = z.xm.isEmpty() ? 0 : z.xh;
    if (!z.xm.isEmpty() && !z.cjdm.trimmed().isEmpty() && workshop->key().isEmpty()) {
        workshop->setKey(z.cjdm);
        workshopChanged();
    }
}

void TFormXgJjgzl::workshopChanged()
{
    TCj c;
    c.Dm = workshop->key();
    try {
        c.GetCjxx();
    } catch (const DbError &) {
        return;
    }
    workshopName->setText(c.Mc);
}

void TFormXgJjgzl::loadProcesses(const QString &productCode)
{
    const QSignalBlocker b(process);
    const QString keep = process->text();
    process->setSource(Lookups::processesOf(productCode),
                       {QStringLiteral("工序代码"), QStringLiteral("工序名称"), QStringLiteral("参考单价")}, 0, 0);
    process->setText(keep);
}

void TFormXgJjgzl::planLeft()
{
    // The line: the chosen plan number with the product of the chosen row.
    const QString productCode = plan->currentRow().value(1);
    TWorkPlan line;
    line.ID = plan->key();
    line.Pmdm = productCode;
    try {
        line.GetJhxx();
    } catch (const DbError &) {
        return;
    }
    product->setText(line.Pmdm);
    TChanPin p;
    p.Dm = line.Pmdm;
    try {
        p.GetCPxx();
    } catch (const DbError &) {
        return;
    }
    productName->setText(p.Mc);
    loadProcesses(line.Pmdm);
    processChanged();
}

void TFormXgJjgzl::processChanged()
{
    TGx g;
    g.pmdm = product->text();
    g.gxdm = process->key();
    try {
        g.GetGxxx();
    } catch (const DbError &) {
        return;
    }
    processName->setText(g.gxmc);
    m_price = g.gxmc.isEmpty() ? Money() : Money::fromYuan(g.dj);
    showPrice();
}

void TFormXgJjgzl::showPrice()
{
    price->setText(m_price.toString(3));
    recomputeAmount();
}

void TFormXgJjgzl::recomputeAmount()
{
    bool ok = false;
    const double sl = quantity->text().toDouble(&ok);
    amount->setText(ok ? threeDecimals(sl * double(m_price.units()) / Money::Scale) : QString());
}

void TFormXgJjgzl::BtnOkClick()
{
    status->clear();
    PieceCorrection::Input in;
    in.employeeName = name->text();
    in.employeeSerial = m_serial;
    in.planId = plan->text().trimmed();
    in.productCode = product->text();
    in.productName = productName->text();
    in.processCode = process->text().trimmed();
    in.processName = processName->text();
    in.workshopCode = workshop->key();
    in.quantityText = quantity->text();
    in.price = m_price;
    in.workDate = workDate->date();
    const PieceCorrection::Result r = PieceCorrection::save(m_xh, in);
    if (!r.message.isEmpty())
        Ui::prompt().message(r.message);
    status->setText(r.status);
    switch (r.focus) {
    case PieceCorrection::Field::Employee: employee->setFocus(); break;
    case PieceCorrection::Field::Plan: plan->setFocus(); break;
    case PieceCorrection::Field::Process: process->setFocus(); break;
    case PieceCorrection::Field::Quantity: quantity->setFocus(); break;
    case PieceCorrection::Field::None: break;
    }
    if (r.saved)
        accept();
}
