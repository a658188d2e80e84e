/*
 * Runs the flow shared by the ticket screens. A derived constructor first declares its conditions
 * and buttons and then calls finish, which builds the two grids. BtnOkClick checks the conditions,
 * reads the summary and locks the fields; a change of the current summary row leads to showDetail,
 * which reads that employee's records. BtnResetClick unlocks the fields and closes both lists.
 * While a summary is open the locked fields keep the values it was read with, so range() can be
 * taken from them later.
 */
#include "TicketScreen.h"
#include "widgets/LookupEdit.h"

#include "PeriodFields.h"

#include "datastore/DataModule1.h"
#include "datastore/Prompt.h"
#include "widgets/EntryKeys.h"
#include "widgets/GridPane.h"

#include <QDateEdit>
#include "widgets/DateField.h"
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

TicketScreen::TicketScreen(const char *objectName, const QString &caption, const QString &groupTitle, QWidget *parent)
    : QDialog(parent), summary(TDataModule1::ADOConnection1), detail(TDataModule1::ADOConnection1)
{
    setObjectName(QLatin1String(objectName));
    setWindowTitle(caption);
    start = PeriodFields::datePicker(this, "DateStart");
    end = PeriodFields::datePicker(this, "DateEnd");
    m_lockable = {start, end};
    auto *group = new QGroupBox(groupTitle, this);
    group->setObjectName(QStringLiteral("GroupConditions"));
    m_conditions = new QGridLayout(group);
    auto *range = new QHBoxLayout;
    range->addWidget(start);
    range->addWidget(new QLabel(QStringLiteral("---"), this));
    range->addWidget(end);
    range->addStretch();
    m_conditions->addWidget(new QLabel(QStringLiteral("加工日期"), this), 0, 0);
    m_conditions->addLayout(range, 0, 1);
    // Row 0 of the grid holds the dates, so the first addCondition uses row 1.
    m_conditionCount = 1;
    m_buttons = new QHBoxLayout;
    auto *l = new QVBoxLayout(this);
    l->addWidget(group);
    l->addLayout(m_buttons);
}

// Takes the next free row and puts the field into m_lockable, which makes BtnOkClick lock it and
// finish watch it for Enter. It has to be called before finish for the Enter key to work.
void TicketScreen::addCondition(const QString &label, QWidget *field)
{
    auto *l = new QLabel(label, this);
    l->setBuddy(field);
    m_conditions->addWidget(l, m_conditionCount, 0);
    m_conditions->addWidget(field, m_conditionCount, 1);
    ++m_conditionCount;
    m_lockable << field;
}

QPushButton *TicketScreen::addButton(const char *objectName, const QString &text)
{
    auto *b = new QPushButton(text, this);
    b->setObjectName(QLatin1String(objectName));
    // Push buttons in a QDialog are auto-default, so Enter in a field could press one; here Enter
    // is meant to move on to the next control.
    b->setAutoDefault(false);
    m_buttons->addWidget(b);
    return b;
}

void TicketScreen::finish(const QList<GridColumn> &detailColumns)
{
    // Keeps the buttons to the left; one added after this would land beyond the stretch.
    m_buttons->addStretch();
    // The footer shows a label, the number of employees and the wage total. The three field names
    // must be returned by each summaryQuery; showDetail and summaryTickets read them by name too.
    summaryPane = new GridPane(&summary,
                               {GridColumn::text(QStringLiteral("职工编号"), QStringLiteral("职工编号"), 10).ro().label(QStringLiteral("合计")),
                                GridColumn::text(QStringLiteral("姓名"), QStringLiteral("姓名"), 10).ro().count(),
                                GridColumn::text(QStringLiteral("工资合计"), QStringLiteral("工资合计"), 12).as(GridColumn::Kind::Money).ro().sum()},
                               DBNavigator::Buttons(), QStringLiteral("GridSummary"), this);
    summaryPane->nav->hide();
    summaryPane->grid->setToolTip(QStringLiteral("这是汇总信息"));
    detailPane = new GridPane(&detail, detailColumns,
                              DBNavigator::Moves | DBNavigator::Refresh | DBNavigator::SetBookmark | DBNavigator::GotoBookmark
                                  | DBNavigator::FilterDialog | DBNavigator::Locate | DBNavigator::Search,
                              QStringLiteral("GridDetail"), this);
    detailPane->grid->setToolTip(QStringLiteral("这是对应的职工工作量明细信息"));
    auto *split = new QSplitter(this);
    split->addWidget(summaryPane);
    split->addWidget(detailPane);
    // Extra width goes to the detail pane, index 1.
    split->setStretchFactor(1, 1);
    split->setSizes({300, 800});
    // The cast holds because the constructor installed a QVBoxLayout; a derived class must not
    // replace it.
    static_cast<QVBoxLayout *>(layout())->addWidget(split, 1);
    // Connected only now, since showDetail uses detailPane.
    connect(&summary, &DataSet::currentRowChanged, this, &TicketScreen::showDetail);
    // Enter moves to the next control, except inside the grids.
    auto *keys = new EntryKeys(this);
    for (QWidget *w : std::as_const(m_lockable))
        keys->watch(w);
    resize(1100, 640);
}

QString TicketScreen::refusal(QWidget **) const { return QString(); }

WorkTickets::Range TicketScreen::range() const { return {start->date(), end->date()}; }

void TicketScreen::BtnOkClick()
{
    if (!PeriodFields::datesInOrder(start, end))
        return;
    // A condition naming a code the lists do not have lists nothing: said instead.
    for (LookupEdit *picker : findChildren<LookupEdit *>()) {
        // The pickers are found as children of the screen, so a derived class needs no extra
        // registration for this check.
        if (!picker->isHidden() && !picker->unknownText().isEmpty() && picker->typedUnknown()) {
            Ui::prompt().message(picker->unknownText());
            picker->setFocus();
            return;
        }
    }
    QWidget *focus = nullptr;
    const QString refused = refusal(&focus);
    if (!refused.isEmpty()) {
        Ui::prompt().message(refused);
        if (focus)
            focus->setFocus();
        return;
    }
    detail.close();
    summary.close();
    summary.setQuery(summaryQuery());
    // On failure both lists are already closed and the fields not yet locked, so the operator can
    // change the conditions and try again.
    if (!summary.open()) {
        Ui::prompt().message(summary.lastError());
        return;
    }
    summaryPane->grid->refreshFooter();
    // Called directly, so the detail does not depend on a row signal from the open.
    showDetail();
    for (QWidget *w : std::as_const(m_lockable))
        w->setEnabled(false);
}

void TicketScreen::BtnResetClick()
{
    // Has to come before setFocus below, because a disabled field takes no focus.
    for (QWidget *w : std::as_const(m_lockable))
        w->setEnabled(true);
    clearConditions();
    detail.close();
    summary.close();
    summaryPane->grid->refreshFooter();
    start->setFocus();
}

void TicketScreen::showDetail()
{
    detail.close();
    // A summary without rows has no current employee; the detail then stays closed and only its
    // footer is brought up to date.
    if (!summary.isActive() || summary.currentRow() < 0) {
        detailPane->grid->refreshFooter();
        return;
    }
    detail.setQuery(detailQuery(summary.fieldValue(QStringLiteral("职工编号")).toString()));
    if (!detail.open())
        Ui::prompt().message(detail.lastError());
}

QList<WorkTickets::Ticket> TicketScreen::summaryTickets() const
{
    QList<WorkTickets::Ticket> out;
    if (!summary.isActive())
        return out;
    // Reads by row index, so the current row and the detail beside it stay where they are.
    for (int r = 0; r < summary.recordCount(); ++r)
        out << WorkTickets::Ticket{summary.value(r, QStringLiteral("职工编号")).toString(), summary.value(r, QStringLiteral("姓名")).toString(),
                                   Money::fromDb(summary.value(r, QStringLiteral("工资合计")))};
    return out;
}
