/*
 * Declares the dialog whose constructor fills it from the record numbered xh and whose OK handler
 * saves back under that same number.
 */
#pragma once

#include <QDialog>

class DateField;
class QLabel;
class QLineEdit;
class WorkRecordHeader;

// "计件工作量修改": corrects one unpaid piece-work record by its number.
class TFormXgJjgzl final : public QDialog
{
    Q_OBJECT
public:
    explicit TFormXgJjgzl(int xh, QWidget *parent = nullptr);

    WorkRecordHeader *header;
    DateField *workDate;
    QLineEdit *quantity;
    QLineEdit *amount;
    QLabel *status;

    void BtnOkClick();

private:
    void loadRecord();
    void recomputeAmount();

    int m_xh;
};
