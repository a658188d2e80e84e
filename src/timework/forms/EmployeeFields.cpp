/*
 * Builds the employee and workshop inputs in a caller's grid and fills the dependent fields when a
 * key changes. An employee found by number sets name, sex, hidden serial number and workshop code,
 * and the code in turn sets the workshop name. The hidden serial is what serialNumber() hands out,
 * so it must be empty whenever no acceptable employee is shown.
 */
#include "EmployeeFields.h"
#include "datastore/Prompt.h"
#include "timework/WorkEntry.h"

#include "datastore/DataModule1.h"
#include "datastore/DbError.h"
#include "production/TCj.h"
#include "production/TZg.h"
#include "widgets/LookupEdit.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

EmployeeFields::EmployeeFields(QWidget *owner, QGridLayout *grid, int row) : QObject(owner)
{
    employee = new LookupEdit(owner);
    employee->setObjectName(QStringLiteral("EditBh"));
    employee->setAcceptFreeText(true);
    employee->setSource(Lookups::currentEmployeeCards(), {}, 0, 0);
    auto readOnly = [owner](const char *name) {
        auto *e = new QLineEdit(owner);
        e->setObjectName(QLatin1String(name));
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        return e;
    };
    name = readOnly("EditXm");
    sex = readOnly("EditXb");
    serial = readOnly("EditXh");
    serial->hide();
    workshop = new LookupEdit(owner);
    workshop->setObjectName(QStringLiteral("EditCjdm"));
    workshop->setAcceptFreeText(true);
    workshop->setSource(Lookups::workshops(), {}, 0, 0);
    workshopName = readOnly("EditCjmc");
    // Each logical column takes two grid columns, label then field: c = 1 puts the label in column
    // 2 and the field in column 3. The block uses three rows, beginning at the given one.
    auto add = [grid, owner](int r, int c, const QString &label, QWidget *w) {
        auto *l = new QLabel(label, owner);
        l->setBuddy(w);
        grid->addWidget(l, r, c * 2);
        grid->addWidget(w, r, c * 2 + 1);
    };
    add(row, 0, QStringLiteral("职工编号"), employee);
    add(row, 1, QStringLiteral("姓名"), name);
    add(row + 1, 0, QStringLiteral("性别"), sex);
    add(row + 2, 0, QStringLiteral("车间代码"), workshop);
    add(row + 2, 1, QStringLiteral("车间名称"), workshopName);
    connect(employee, &LookupEdit::keyChanged, this, &EmployeeFields::employeeLeft);
    connect(workshop, &LookupEdit::keyChanged, this, &EmployeeFields::workshopLeft);
}

void EmployeeFields::employeeLeft()
{
    TZg z;
    z.bh = employee->text().trimmed();
    try {
        z.GetZgxx();
    } catch (const DbError &) {
        // When the lookup fails the shown values stay as they were.
        return;
    }
    // The typed number stays, but the cleared serial makes serialNumber() return 0, which the
    // single save functions refuse as no employee.
    if (!z.xm.isEmpty() && z.zt == QStringLiteral("离职")) {
        // His records could never be paid: not accepted here.
        name->clear();
        sex->clear();
        serial->clear();
        Ui::prompt().message(WorkEntry::leftEmployeeText());
        return;
    }
    name->setText(z.xm);
    sex->setText(z.xb);
    serial->setText(z.xm.isEmpty() ? QString() : QString::number(z.xh));
    // An unknown number blanks name, sex and serial but leaves the workshop already entered.
    if (!z.xm.isEmpty()) {
        workshop->setText(z.cjdm);
        workshopLeft();
    }
}

void EmployeeFields::workshopLeft()
{
    TCj c;
    c.Dm = workshop->text().trimmed();
    try {
        c.GetCjxx();
    } catch (const DbError &) {
        return;
    }
    // A code without a match shows whatever name the lookup left in c, while the typed code itself
    // is kept.
    workshopName->setText(c.Mc);
}

// The workshop is kept, so it need not be typed again for the next employee.
void EmployeeFields::clearEmployee()
{
    employee->setText(QString());
    name->clear();
    sex->clear();
    serial->clear();
}

// An empty text converts to 0, the value for no employee.
int EmployeeFields::serialNumber() const { return serial->text().toInt(); }
