#pragma once

#include <QDialog>

class QComboBox;

// "请选择工资月度": the wage year and month of a pay-out.
class TFormGzyd final : public QDialog
{
    Q_OBJECT
public:
    explicit TFormGzyd(QWidget *parent = nullptr);
    QComboBox *year;
    QComboBox *month;
    void BtnOkClick();

};
