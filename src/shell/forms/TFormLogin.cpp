/*
 * Asks for department, operator and password and ends as accepted only when LoginRules::check()
 * agrees. The department's text decides the operator list: fillOperators() rebuilds it at the
 * start and after each change of that text. The constructor preselects the positions remembered
 * from an earlier login, and BtnOkClick stores the new ones after success. Login() runs the dialog
 * modally and turns its result into a bool.
 */
#include "TFormLogin.h"

#include "widgets/EntryKeys.h"
#include "datastore/AppContext.h"
#include "datastore/Prompt.h"
#include "shell/LoginRules.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

// CustomizeWindowHint with only the title hint asks for a title bar without a close button, so
// leaving goes through the cancel button or Escape.
TFormLogin::TFormLogin(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("FormLogin"));
    setWindowTitle(QStringLiteral("身份校验(初始密码为空)"));

    m_dep = new QComboBox(this);
    m_dep->setObjectName(QStringLiteral("ComboDep"));
    m_dep->setEditable(true);
    m_dep->setInsertPolicy(QComboBox::NoInsert);
    m_operator = new QComboBox(this);
    m_operator->setObjectName(QStringLiteral("ComboOperator"));
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("EditPassword"));
    m_password->setEchoMode(QLineEdit::Password);
    m_account = new QLabel(this);
    m_account->setObjectName(QStringLiteral("LabelAccount"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("操作员部门:"), m_dep);
    form->addRow(QStringLiteral("操作员名称:"), m_operator);
    form->addRow(QStringLiteral("操作员密码:"), m_password);
    form->addRow(QStringLiteral("帐套名称:"), m_account);

    m_ok = new QPushButton(QStringLiteral("确定&s"), this);
    m_ok->setObjectName(QStringLiteral("BtnOk"));
    m_cancel = new QPushButton(QStringLiteral("取消&c"), this);
    m_cancel->setObjectName(QStringLiteral("BtnCancel"));
    m_ok->setDefault(true);
    m_cancel->setAutoDefault(false);
    connect(m_ok, &QPushButton::clicked, this, &TFormLogin::BtnOkClick);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    // Enter moves to the next field and goes no further.
    auto *keys = new EntryKeys(this);
    keys->watch({m_dep, m_operator, m_password});
    // The editable box has an inner line edit that receives the keys, so it is watched as well.
    if (m_dep->lineEdit())
        keys->watch(m_dep->lineEdit());

    m_dep->addItems(LoginRules::departments());
    const int dep = LoginRules::rememberedIndex(QStringLiteral("Dep."));
    // A remembered index is used only while it fits the list: with 3 departments, 0 to 2 are
    // taken, and 3 or -1 selects nothing.
    m_dep->setCurrentIndex(dep >= 0 && dep < m_dep->count() ? dep : -1);
    if (m_dep->currentIndex() < 0)
        m_dep->setEditText(QString());
    // The operators must be filled before their remembered index is applied. The signal is
    // connected only after both, since fillOperators() ends by clearing the selection.
    fillOperators(m_dep->currentText());
    const int op = LoginRules::rememberedIndex(QStringLiteral("Name"));
    m_operator->setCurrentIndex(op >= 0 && op < m_operator->count() ? op : -1);
    connect(m_dep, &QComboBox::currentTextChanged, this, &TFormLogin::fillOperators);
    m_account->setText(Globals().accountName);
    resize(360, 190);
    if (QScreen *s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

void TFormLogin::fillOperators(const QString &department)
{
    m_operator->clear();
    m_operator->addItems(LoginRules::operatorsOf(department));
    m_operator->setCurrentIndex(-1);
}

void TFormLogin::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // With a remembered operator only the password is left to type.
    if (!m_operator->currentText().isEmpty())
        m_password->setFocus();
}


void TFormLogin::BtnOkClick()
{
    if (m_operator->currentIndex() < 0) {
        Ui::prompt().message(QStringLiteral("请选择操作员！"), QStringLiteral("错误提示"), Prompt::Icon::Warning);
        return;
    }
    if (LoginRules::check(m_operator->currentText(), m_password->text()) != LoginRules::Result::Ok) {
        Ui::prompt().message(QStringLiteral("操作员密码有误！"), QStringLiteral("系统信息"), Prompt::Icon::Error);
        return;
    }
    // The positions are stored only after a successful login, so a failed try does not alter what
    // is remembered.
    const int dep = m_dep->currentIndex();
    const int op = m_operator->currentIndex();
    m_password->clear();
    accept();
    LoginRules::remember(dep, op);
}

bool TFormLogin::Login(QWidget *parent)
{
    TFormLogin dlg(parent);
    return dlg.exec() == QDialog::Accepted;
}
