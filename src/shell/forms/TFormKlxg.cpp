/*
 * Takes a new password twice and, when both entries agree, has OperatorAdmin::changePassword() set
 * it for the operator in Globals().operatorId. The dialog closes as accepted only after a
 * successful change; a mismatch or a failed change leaves it open for another try, and the cancel
 * button rejects it.
 */
#include "TFormKlxg.h"

#include "datastore/AppContext.h"
#include "datastore/Prompt.h"
#include "shell/OperatorAdmin.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFormKlxg::TFormKlxg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormKlxg"));
    setWindowTitle(QStringLiteral("口令修改"));
    password = new QLineEdit(this);
    password->setObjectName(QStringLiteral("EditPassword"));
    again = new QLineEdit(this);
    again->setObjectName(QStringLiteral("EditAgain"));
    for (QLineEdit *e : {password, again})
        e->setEchoMode(QLineEdit::Password);
    auto *ok = new QPushButton(QStringLiteral("确认&S"), this);
    ok->setObjectName(QStringLiteral("BtnOk"));
    auto *cancel = new QPushButton(QStringLiteral("取消&C"), this);
    cancel->setObjectName(QStringLiteral("BtnCancel"));
    connect(ok, &QPushButton::clicked, this, &TFormKlxg::BtnOkClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("新口令:"), password);
    form->addRow(QStringLiteral("重新录入新口令:"), again);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *l = new QVBoxLayout(this);
    l->addLayout(form);
    l->addLayout(buttons);
}

void TFormKlxg::BtnOkClick()
{
    // The comparison is exact, including case and blanks: "Ab1" and "ab1" differ. Both texts stay,
    // and the focus returns to the first field.
    if (password->text() != again->text()) {
        Ui::prompt().message(QStringLiteral("您录入的口令不一致,请重新录入!"));
        password->setFocus();
        return;
    }
    if (!OperatorAdmin::changePassword(Globals().operatorId, password->text())) {
        Ui::prompt().message(QStringLiteral("修改失败!"));
        return;
    }
    // Both fields are emptied before the success message, so they no longer hold the password
    // while it is open.
    password->clear();
    again->clear();
    Ui::prompt().message(QStringLiteral("修改成功!"));
    accept();
}
