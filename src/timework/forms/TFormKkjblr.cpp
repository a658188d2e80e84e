/*
 * Adds amount, date and remark to the shared employee screen and passes them to
 * WorkEntry::saveDeduction, which gets the amount as text and checks it. The sign carries the
 * meaning: -50 is a deduction and 50 is overtime, and both take the same path.
 */
#include "TFormKkjblr.h"

#include "datastore/AppContext.h"
#include "entry/WorkRecordHeader.h"
#include "widgets/DateField.h"
#include "widgets/LookupEdit.h"

#include <QDateEdit>
#include "widgets/DateField.h"
#include <QLineEdit>
#include <QPlainTextEdit>

TFormKkjblr::TFormKkjblr(QWidget *parent) : EmployeeEntryScreen("FormKkjblr", QStringLiteral("扣款加班录入"), parent)
{
    WorkRecordHeader *h = header;
    amount = h->number("EditJe", true); // deductions are typed negative
    date = h->date("DateGzrq");
    remark = h->memo("EditBz");
    h->addWide(QStringLiteral("金额"), amount);
    h->addWide(QStringLiteral("工作日期"), date);
    h->addWide(QStringLiteral("备注"), remark);
    h->addNote(QStringLiteral("*提示：扣款请录入负值。"));
    finishForm();
    resize(640, 380);
}

WorkEntry::Result TFormKkjblr::store()
{
    return WorkEntry::saveDeduction(header->serialNumber(), header->workshop->text().trimmed(), date->date(), amount->text(),
                                    remark->toPlainText(), Globals().operatorName);
}

// Null for Field::None leaves the focus alone; the base screen handles employee and workshop
// before it asks here.
QWidget *TFormKkjblr::fieldOf(WorkEntry::Field field) { return field == WorkEntry::Field::Amount ? amount : nullptr; }

void TFormKkjblr::clearForNext()
{
    // Workshop and date stay.
    remark->clear();
    amount->clear();
}
