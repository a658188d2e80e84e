#pragma once

#include <QDialog>

class QLineEdit;

// "口令修改": the logged-in operator's new password.
class TFormKlxg final : public QDialog
{
    Q_OBJECT
public:
    explicit TFormKlxg(QWidget *parent = nullptr);
    QLineEdit *password;
    QLineEdit *again;
    void BtnOkClick();
};
