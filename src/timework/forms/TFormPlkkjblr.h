#pragma once

#include <QWidget>

class DateField;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class SelectionPane;

// "批量扣款加班录入": one amount for every selected employee, all or nothing.
class TFormPlkkjblr final : public QWidget
{
    Q_OBJECT
public:
    explicit TFormPlkkjblr(QWidget *parent = nullptr);
    SelectionPane *pane;
    QLineEdit *amount;
    DateField *date;
    QPlainTextEdit *remark;
    QLabel *status;
    void BtnSaveClick();
    void reset();
};
