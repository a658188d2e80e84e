#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The account set's withholding settings: whether the monthly table
// withholds the personal contributions and the income tax, the personal
// rates (percent) and the city's limits of the contribution base (yuan).
class TFormGssz final : public QWidget
{
    Q_OBJECT
public:
    explicit TFormGssz(QWidget *parent = nullptr);

    QCheckBox *withhold;
    QLineEdit *pension;
    QLineEdit *medical;
    QLineEdit *unemployment;
    QLineEdit *housingFund;
    QLineEdit *baseLower;
    QLineEdit *baseUpper;
    QPushButton *save;
    QLabel *status;

    void load();
    void BtnSaveClick();
};
