/*
 * Lets the user choose between all valid work records and a range of work dates, and the precision
 * of the amounts. The two check boxes drive each other so that one is on at a time; period() turns
 * that state and the two dates into a PayRun::Period when asked.
 */
#include "PeriodPanel.h"
#include "widgets/DateField.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include "widgets/DateField.h"
#include <QGridLayout>
#include <QLabel>

PeriodPanel::PeriodPanel(const QString &precisionLabel, QWidget *parent) : QWidget(parent)
{
    allValid = new QCheckBox(QStringLiteral("全部有效工作量"), this);
    allValid->setObjectName(QStringLiteral("CheckAll"));
    // Set before the connections below exist, while range is still unchecked, so the pair starts
    // out consistent.
    allValid->setChecked(true);
    range = new QCheckBox(QStringLiteral("一段时间的有效工作量(以工作日期来划分):"), this);
    range->setObjectName(QStringLiteral("CheckRange"));
    // The two modes exclude each other.
    connect(allValid, &QCheckBox::toggled, this, [this](bool on) { range->setChecked(!on); });
    // Unchecking one box checks the other. The signals do not loop, because toggled is sent only
    // when the state really changes.
    connect(range, &QCheckBox::toggled, this, [this](bool on) { allValid->setChecked(!on); });
    // Typed dates (20240305, 2024-3-5), a calendar on Alt+Down; never empty.
    from = new DateField(this);
    from->setObjectName(QStringLiteral("DateFrom"));
    to = new DateField(this);
    to->setObjectName(QStringLiteral("DateTo"));
    for (DateField *d : {from, to}) {
        d->setDisplayFormat(QStringLiteral("yyyy年M月d日"));
        d->setRequired(true);
        d->setDate(QDate::currentDate());
    }
    precision = new QComboBox(this);
    precision->setObjectName(QStringLiteral("ComboPrecision"));
    // precisionIndex() hands out the position in this list, so the order matters: 0 is 元, 1 is 角,
    // 2 is 分.
    precision->addItems({QStringLiteral("元"), QStringLiteral("角"), QStringLiteral("分")});
    auto *g = new QGridLayout(this);
    g->setContentsMargins(0, 0, 0, 0);
    g->addWidget(allValid, 0, 0);
    g->addWidget(range, 1, 0);
    auto *fromLabel = new QLabel(QStringLiteral("起始日期(含此日)"), this);
    fromLabel->setBuddy(from);
    auto *toLabel = new QLabel(QStringLiteral("截至日期(含此日)"), this);
    toLabel->setBuddy(to);
    g->addWidget(fromLabel, 0, 1);
    g->addWidget(from, 0, 2);
    g->addWidget(toLabel, 1, 1);
    g->addWidget(to, 1, 2);
    auto *pl = new QLabel(precisionLabel, this);
    pl->setBuddy(precision);
    g->addWidget(pl, 0, 3);
    g->addWidget(precision, 0, 4);
}

// The dates count only in range mode; otherwise they are ignored, whatever they show.
PayRun::Period PeriodPanel::period() const
{
    return allValid->isChecked() ? PayRun::Period::allValid() : PayRun::Period::days(from->date(), to->date());
}

// A combo box without a selection reports -1, which becomes 0, the first entry.
int PeriodPanel::precisionIndex() const { return qMax(0, precision->currentIndex()); }

QString PeriodPanel::precisionText() const { return precision->currentText(); }

// Changes only the dates, not the chosen mode.
void PeriodPanel::showValidDates()
{
    QDate first, last;
    if (PayRun::validWorkDates(&first, &last)) {
        from->setDate(first);
        to->setDate(last);
    } else {
        from->setDate(QDate::currentDate());
        to->setDate(QDate::currentDate());
    }
}
