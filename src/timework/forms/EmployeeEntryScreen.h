#pragma once

#include "timework/WorkEntry.h"

#include <QWidget>

class EntryForm;
class QLabel;
class WorkRecordHeader;

// An entry screen of one record per employee (time work, a deduction): the
// employee and his workshop on top, the screen's own fields under them,
// 保存/放弃/返回 and a status line. 保存 stores through the core and says
// "保存成功!"; a refusal is shown and the focus goes to the field it names;
// 放弃 and a save clear the employee for the next one.
class EmployeeEntryScreen : public QWidget
{
    Q_OBJECT
public:
    WorkRecordHeader *header;
    QLabel *status;

    void BtnSaveClick();
    void BtnCancelClick();

protected:
    EmployeeEntryScreen(const char *objectName, const QString &title, QWidget *parent);
    // After the screen's rows are declared: the buttons and the status line.
    EntryForm *finishForm();

    virtual WorkEntry::Result store() = 0;
    // The screen's own field a refusal names (the employee and workshop are known here).
    virtual QWidget *fieldOf(WorkEntry::Field field) = 0;
    // What goes with the employee when the next one is entered.
    virtual void clearForNext() = 0;
};
