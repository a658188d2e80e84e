/*
 * Shows the current account name and lets the clerk keep it or ask for another. Both buttons
 * accept the dialog, so its result code doesn't tell them apart: the answer is
 * Globals().askOtherAccount, to be read after the dialog closes.
 */
#include "TFormZtxz.h"

#include "datastore/AppContext.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFormZtxz::TFormZtxz(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("FormZtxz"));
    setWindowTitle(QStringLiteral("帐套选择"));
    // Reset on each construction, so that a request left from an earlier showing isn't taken for a
    // new one.
    Globals().askOtherAccount = false;

    auto *label = new QLabel(QStringLiteral("当前帐套:"), this);
    m_account = new QLineEdit(Globals().accountName, this);
    m_account->setObjectName(QStringLiteral("EditAccount"));
    m_account->setReadOnly(true);
    label->setBuddy(m_account);
    auto *enter = new QPushButton(QStringLiteral("进入当前帐套"), this);
    enter->setObjectName(QStringLiteral("BtnCurrent"));
    // Enter keeps the current account, the choice that leaves the flag false.
    enter->setDefault(true);
    auto *other = new QPushButton(QStringLiteral("其它帐套"), this);
    other->setObjectName(QStringLiteral("BtnOther"));
    connect(enter, &QPushButton::clicked, this, &QDialog::accept);
    connect(other, &QPushButton::clicked, this, [this] {
        // Set before accept(), so the flag is already true when the dialog finishes.
        Globals().askOtherAccount = true;
        accept();
    });

    auto *row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(m_account, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(enter);
    buttons->addWidget(other);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addSpacing(12);
    layout->addLayout(buttons);
    resize(380, 120);
}
