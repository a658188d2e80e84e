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

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Tab walks the entry in the order a record is typed and comes back to
    // the employee number: no field is left out, none is a trap.
    bool focusNextPrevChild(bool next) override;

private:
    QList<QWidget *> m_tabOrder;
    void addModes(EntryForm *form);
    void connectEmployeeButtons();
    void recomputeAmount();
};
