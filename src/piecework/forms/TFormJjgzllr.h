#pragma once

#include <QWidget>

class LookupEdit;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// "计件工作量录入": one piece-work record at a time, checked against the plan.
class TFormJjgzllr final : public QWidget
{
    Q_OBJECT
public:
    explicit TFormJjgzllr(QWidget *parent = nullptr);

    LookupEdit *employee;
    LookupEdit *workshop;
    LookupEdit *plan;
    LookupEdit *product;
    LookupEdit *process;
    QLineEdit *quantity;
    QDateEdit *workDate;
    QLineEdit *planned;
    QLineEdit *entered;
    QLineEdit *remaining;
    QLineEdit *name;
    QLineEdit *sex;
    QLineEdit *productName;
    QLineEdit *unit;
    QLineEdit *amount;
    QLineEdit *processName;
    QLineEdit *price;
    QLineEdit *workshopName;
    QLineEdit *serial;
    QLineEdit *defective;
    QLineEdit *target;
    QRadioButton *byEmployee;
    QRadioButton *byProcess;
    QRadioButton *mixed;
    QPushButton *save;
    QLabel *status1;
    QLabel *status2;

    void employeeLeft();
    void workshopLeft();
    void planLeft();
    void productLeft();
    void processChosen();
    void BtnSaveClick();
    void ResetEntry();
    void ShowTodayTotals();
    void ShowPlanProgress();
    void reloadLists();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void recomputeAmount();
    void loadProcesses(const QString &productCode);
};
