/*
 * Turns the wage table screen into one for looking up stored months, with pay slips and a bank
 * file added. The base class is constructed in query mode and supplies the year-month box, the
 * grid and two unconnected buttons, which are wired up here. Querying locks the year-month and
 * clearing unlocks it.
 */
#include "TFormYgzffcx.h"

#include "entry/PaySheetActions.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

TFormYgzffcx::TFormYgzffcx(QWidget *parent) : TFormYgzff(true, parent)
{
    setObjectName(QStringLiteral("FormYgzffcx"));
    setWindowTitle(QStringLiteral("月工资发放查询"));
    // The lookup goes by object name and works because the base constructor has already created
    // both buttons.
    queryButton = findChild<QPushButton *>(QStringLiteral("BtnQuery"));
    clearButton = findChild<QPushButton *>(QStringLiteral("BtnClear"));
    connect(queryButton, &QPushButton::clicked, this, [this] {
        // The box stays locked until 清屏, so the month entered keeps matching the table queried.
        yearMonth->setEnabled(false);
        ActionSeeExecute();
    });
    // The slips and the bank file of the year-month entered.
    slipsButton = new QPushButton(QStringLiteral("打印工资条&T"), this);
    slipsButton->setObjectName(QStringLiteral("BtnSlips"));
    onePerPage = new QCheckBox(QStringLiteral("每张工资条单独一页"), this);
    onePerPage->setObjectName(QStringLiteral("CheckOnePerPage"));
    bankButton = new QPushButton(QStringLiteral("银行代发文件&B"), this);
    bankButton->setObjectName(QStringLiteral("BtnBank"));
    // Index 0 is the stretch, so positions 1 to 3 put these widgets to the right of it and before
    // print and export.
    buttonRow->insertWidget(1, onePerPage);
    buttonRow->insertWidget(2, slipsButton);
    buttonRow->insertWidget(3, bankButton);
    connect(slipsButton, &QPushButton::clicked, this, [this] {
        // validYearMonth leaves the table on screen, so slips can be printed while it is shown.
        if (const QString ym = validYearMonth(); !ym.isEmpty())
            PaySheetActions::printSlips(PaySheetActions::Source::Month, ym, onePerPage->isChecked());
    });
    connect(bankButton, &QPushButton::clicked, this, [this] {
        if (const QString ym = validYearMonth(); !ym.isEmpty())
            PaySheetActions::saveBankFile(PaySheetActions::Source::Month, ym);
    });
    connect(clearButton, &QPushButton::clicked, this, [this] {
        // Enabling has to come before setFocus, as a disabled widget does not take the focus.
        yearMonth->setEnabled(true);
        closeTable();
        yearMonth->setFocus();
    });
}
