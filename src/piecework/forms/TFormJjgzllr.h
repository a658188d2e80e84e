#pragma once

#include <QWidget>

class EntryForm;
class DateField;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class WorkRecordHeader;

// "计件工作量录入": one piece-work record at a time, checked against the plan.
class TFormJjgzllr final : public QWidget
{
    Q_OBJECT
public:
    explicit TFormJjgzllr(QWidget *parent = nullptr);

    WorkRecordHeader *header;
    QLineEdit *quantity;
    QLineEdit *amount;
    DateField *workDate;
    QLineEdit *defective;   // hidden: the count of rejects, 0
    QRadioButton *byEmployee;
    QRadioButton *byProcess;
    QRadioButton *mixed;
    QPushButton *save;
    QLabel *status1;
    QLabel *status2;

    void BtnSaveClick();
    void ResetEntry();
    void ShowTodayTotals();

private:
    void addModes(EntryForm *form);
    void connectEmployeeButtons();
    void recomputeAmount();
};
