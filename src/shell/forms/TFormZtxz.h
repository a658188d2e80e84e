#pragma once

#include <QDialog>

class QLineEdit;

// "帐套选择": confirm the current account set or ask for another one.
class TFormZtxz final : public QDialog
{
    Q_OBJECT
public:
    explicit TFormZtxz(QWidget *parent = nullptr);
    // The window closes only through its two buttons.
    void reject() override {}

private:
    QLineEdit *m_account;
};
