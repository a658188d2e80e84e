#include "TFormYgzffcx.h"

#include <QLineEdit>
#include <QPushButton>

TFormYgzffcx::TFormYgzffcx(QWidget *parent) : TFormYgzff(true, parent)
{
    setObjectName(QStringLiteral("FormYgzffcx"));
    setWindowTitle(QStringLiteral("月工资发放查询"));
    queryButton = findChild<QPushButton *>(QStringLiteral("BtnQuery"));
    clearButton = findChild<QPushButton *>(QStringLiteral("BtnClear"));
    connect(queryButton, &QPushButton::clicked, this, [this] {
        yearMonth->setEnabled(false);
        ActionSeeExecute();
    });
    connect(clearButton, &QPushButton::clicked, this, [this] {
        yearMonth->setEnabled(true);
        closeTable();
        yearMonth->setFocus();
    });
}
