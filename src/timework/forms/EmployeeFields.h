#pragma once

#include <QWidget>

class LookupEdit;
class QGridLayout;
class QLineEdit;

// The employee and workshop fields of the single entry screens: the number
// looked up on leaving, name and sex shown, the workshop taken from the
// employee and changeable.
class EmployeeFields final : public QObject
{
    Q_OBJECT
public:
    EmployeeFields(QWidget *owner, QGridLayout *grid, int firstRow);

    LookupEdit *employee;
    QLineEdit *name;
    QLineEdit *sex;
    QLineEdit *serial;   // hidden
    LookupEdit *workshop;
    QLineEdit *workshopName;

    void employeeLeft();
    void workshopLeft();
    void clearEmployee();
    int serialNumber() const;
};
