/*
 * Builds the shared frame of the single-record entry screens and runs their save cycle. The
 * constructor lays out the employee and workshop rows; the derived constructor adds its own rows
 * and then calls finishForm, which creates the buttons and the status label that BtnSaveClick
 * writes to. Saving calls the derived store(), and its Result decides between a message with focus
 * on the named field and clearing for the next employee.
 */
#include "EmployeeEntryScreen.h"

#include "datastore/Prompt.h"
#include "entry/WorkRecordHeader.h"
#include "widgets/LookupEdit.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
WorkRecordHeader::Options employeeOnly()
{
    WorkRecordHeader::Options o;
    o.employees = Lookups::currentEmployeeCards();
    o.refuseLeavers = true;
    o.lookUpOnEveryLeave = false;
    o.workshopFromEmployee = WorkRecordHeader::WorkshopFromEmployee::Always;
    o.workshopFreeText = true;
    return o;
}
} // namespace

EmployeeEntryScreen::EmployeeEntryScreen(const char *objectName, const QString &title, QWidget *parent) : QWidget(parent)
{
    setObjectName(QLatin1String(objectName));
    setWindowTitle(title);
    auto *h = header = new WorkRecordHeader(employeeOnly(), this);
    h->addRow(QStringLiteral("职工编号"), h->employee, QStringLiteral("姓名"), h->name);
    h->addRow(QStringLiteral("性别"), h->sex);
    h->addRow(QStringLiteral("车间代码"), h->workshop, QStringLiteral("车间名称"), h->workshopName);
}

EntryForm *EmployeeEntryScreen::finishForm()
{
    auto *form = new EntryForm(this, header);
    form->addStandardButtons();
    connect(form->save, &QPushButton::clicked, this, &EmployeeEntryScreen::BtnSaveClick);
    connect(form->cancel, &QPushButton::clicked, this, &EmployeeEntryScreen::BtnCancelClick);
    status = form->addStatus("StatusPanel1", 1);
    return form;
}

void EmployeeEntryScreen::BtnSaveClick()
{
    status->clear();
    const WorkEntry::Result r = store();
    if (!r.saved) {
        Ui::prompt().message(r.message);
        QWidget *w = r.focus == WorkEntry::Field::Employee   ? header->employee
                     : r.focus == WorkEntry::Field::Workshop ? header->workshop
                                                             : fieldOf(r.focus);
        // Null when the screen has no field for the refusal, as with Field::None after a failed
        // store; the focus is then left alone.
        if (w)
            w->setFocus();
        return;
    }
    status->setText(QStringLiteral("保存成功!"));
    // This clears the employee but not the status line, so the success text stays until the next
    // save.
    BtnCancelClick();
}

void EmployeeEntryScreen::BtnCancelClick()
{
    header->clearEmployee();
    clearForNext();
    header->employee->setFocus();
}
