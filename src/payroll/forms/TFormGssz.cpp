/*
 * Edits the account set's withholding switch, four contribution percentages and two limits of the
 * contribution base. load turns the stored whole numbers into text with two decimals, and
 * BtnSaveClick turns the text back, checking each field before anything is handed to
 * WithholdingSheet::saveSettings. Percentages travel as hundredths of a percent and limits as
 * hundredths of a yuan, while Money counts in ten-thousandths, hence the factor of 100 in both
 * directions.
 */
#include "TFormGssz.h"

#include "datastore/DbError.h"
#include "datastore/Money.h"
#include "datastore/Prompt.h"
#include "payroll/IncomeTax.h"
#include "payroll/WithholdingSheet.h"
#include "widgets/EntryKeys.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// "8", "0.5", "12.00" percent as hundredths of a percent; false for anything else.
bool percentOf(const QString &text, int *out)
{
    Money m;
    // Comparing the value with itself rounded to two decimals refuses finer input: 8.125 is 81250
    // units and changes when rounded, 8.12 is 81200 and does not. The upper bound is 100 percent,
    // 1000000 units, and both 0 and 100 are accepted. On refusal the output is left untouched.
    if (!Money::parse(text.trimmed(), &m) || m.rounded(2).units() != m.units() || m.units() < 0 || m.units() > 100 * 10000)
        return false;
    *out = int(m.units() / 100);
    return true;
}

// The inverse of percentOf: 50 becomes 5000 units and reads 0.50, which percentOf turns back into
// 50.
QString percentText(int hundredths) { return Money::fromUnits(qint64(hundredths) * 100).toString(2); }

} // namespace

TFormGssz::TFormGssz(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FormGssz"));
    setWindowTitle(QStringLiteral("个人所得税设置(个人缴费比例和缴费基数上下限)"));
    withhold = new QCheckBox(QStringLiteral("月工资表制作时代扣个人缴费和个人所得税"), this);
    withhold->setObjectName(QStringLiteral("CheckWithhold"));
    auto field = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setMaxLength(12);
        return e;
    };
    pension = field("EditYlbl");
    medical = field("EditYibl");
    unemployment = field("EditSybl");
    housingFund = field("EditGjjbl");
    baseLower = field("EditJsxx");
    baseUpper = field("EditJssx");
    save = new QPushButton(QStringLiteral("保存&S"), this);
    save->setObjectName(QStringLiteral("BtnSave"));
    status = new QLabel(this);
    status->setObjectName(QStringLiteral("StatusPanel1"));
    auto *keys = new EntryKeys(this);
    for (QLineEdit *e : {pension, medical, unemployment, housingFund, baseLower, baseUpper})
        keys->numbersOnly(e);
    // Enter in the last field goes to the save button.
    keys->watch(baseUpper, save);
    auto *form = new QFormLayout;
    form->addRow(withhold);
    form->addRow(QStringLiteral("养老保险(个人,%)"), pension);
    form->addRow(QStringLiteral("医疗保险(个人,%)"), medical);
    form->addRow(QStringLiteral("失业保险(个人,%)"), unemployment);
    form->addRow(QStringLiteral("住房公积金(个人,5%-12%)"), housingFund);
    form->addRow(QStringLiteral("缴费基数下限(元,0为不限)"), baseLower);
    form->addRow(QStringLiteral("缴费基数上限(元,0为不限)"), baseUpper);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(status, 1);
    buttons->addWidget(save);
    auto *l = new QVBoxLayout(this);
    l->addLayout(form);
    l->addLayout(buttons);
    connect(save, &QPushButton::clicked, this, &TFormGssz::BtnSaveClick);
    load();
    resize(560, 300);
}

void TFormGssz::load()
{
    const DbValue<IncomeTax::Rates> rates = WithholdingSheet::accountRates();
    const DbValue<bool> withholds = WithholdingSheet::withholds();
    // Both reads must succeed before any field is filled, so the form never shows rates from one
    // read beside a switch that could not be read. The message comes from the rates if they
    // failed, otherwise from the switch.
    if (!rates || !withholds) {
        Ui::prompt().message((rates ? withholds.result() : rates.result()).message(), QString(), Prompt::Icon::Error);
        return;
    }
    const IncomeTax::Rates &r = rates.value();
    withhold->setChecked(withholds.value());
    pension->setText(percentText(r.pension));
    medical->setText(percentText(r.medical));
    unemployment->setText(percentText(r.unemployment));
    housingFund->setText(percentText(r.housingFund));
    // A stored limit of 300000 becomes 30000000 units and is shown as 3000.00.
    baseLower->setText(Money::fromUnits(r.baseLower * 100).toString(2));
    baseUpper->setText(Money::fromUnits(r.baseUpper * 100).toString(2));
}

void TFormGssz::BtnSaveClick()
{
    // Cleared first, so that the success text of an earlier save does not stand beside input that
    // is now refused.
    status->clear();
    IncomeTax::Rates r;
    const struct { QLineEdit *field; int *into; } rates[] = {
        {pension, &r.pension}, {medical, &r.medical}, {unemployment, &r.unemployment}, {housingFund, &r.housingFund}};
    // Stops at the first bad field and puts the focus there. The values parsed so far sit only in
    // the local r, so a refusal leaves the stored settings as they were.
    for (const auto &[field, into] : rates) {
        if (!percentOf(field->text(), into)) {
            Ui::prompt().message(QStringLiteral("缴费比例应为0到100之间的百分数，最多两位小数!"));
            field->setFocus();
            return;
        }
    }
    Money lower, upper;
    for (const auto &[field, into] : {std::pair{baseLower, &lower}, std::pair{baseUpper, &upper}}) {
        if (!Money::parse(field->text().trimmed(), into) || into->rounded(2).units() != into->units()) {
            Ui::prompt().message(QStringLiteral("缴费基数的上下限应为金额(元)，最多两位小数!"));
            field->setFocus();
            return;
        }
    }
    // Exact, because the check above let through only amounts with at most two decimals: 3000.50
    // is 30005000 units and gives 300050.
    r.baseLower = lower.units() / 100;
    r.baseUpper = upper.units() / 100;
    const DbResult saved = WithholdingSheet::saveSettings(withhold->isChecked(), r);
    if (!saved) {
        // Rates outside the rules are said as such; the database's refusal as an error.
        if (saved.failure().kind == DbFailure::Kind::Other) {
            Ui::prompt().message(saved.failure().message());
        } else {
            Ui::prompt().message(saved.failure().message(), QString(), Prompt::Icon::Error);
            status->setText(QStringLiteral("没有保存!"));
        }
        return;
    }
    status->setText(QStringLiteral("保存成功!"));
    Ui::prompt().message(QStringLiteral("保存成功!"));
}
