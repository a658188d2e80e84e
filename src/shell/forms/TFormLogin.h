#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "身份校验(初始密码为空)": department, operator and password. Accepted only
// after a successful login.
class TFormLogin final : public QDialog
{
    Q_OBJECT
public:
    explicit TFormLogin(QWidget *parent = nullptr);

    // Shows the window modally; true exactly when it closed with a successful login.
    static bool Login(QWidget *parent = nullptr);

    void BtnOkClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void fillOperators(const QString &department);
    QComboBox *m_dep;
    QComboBox *m_operator;
    QLineEdit *m_password;
    QLabel *m_account;
    QPushButton *m_ok;
    QPushButton *m_cancel;
};
