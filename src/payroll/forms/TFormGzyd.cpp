/*
 * Asks for a wage year and month and hands the answer over through the shared AppContext rather
 * than through getters. The constructor clears the confirmed flag and preselects the current
 * month. The OK button runs BtnOkClick(), which checks the year, fills the context and accepts;
 * the cancel button rejects and leaves the flag false.
 */
#include "TFormGzyd.h"

#include "widgets/EntryKeys.h"
#include "datastore/AppContext.h"
#include "datastore/Prompt.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFormGzyd::TFormGzyd(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("FormGzyd"));
    setWindowTitle(QStringLiteral("请选择工资月度"));
    // Cleared before anything is shown, so a confirmation from an earlier use cannot be taken for
    // this one. wageYear and wageMonth keep their old values until OK.
    Globals().wageMonthConfirmed = false;
    const QDate today = QDate::currentDate();
    year = new QComboBox(this);
    year->setObjectName(QStringLiteral("ComboYear"));
    year->setEditable(true);
    // Ten years back to eleven ahead: in 2024 the list runs from 2014 to 2035. The box is
    // editable, so a year outside it can be typed.
    for (int y = today.year() - 10; y <= today.year() + 11; ++y)
        year->addItem(QString::number(y));
    year->setCurrentText(QString::number(today.year()));
    (new EntryKeys(this))->digitsOnly(year->lineEdit());
    month = new QComboBox(this);
    month->setObjectName(QStringLiteral("ComboMonth"));
    for (int m = 1; m <= 12; ++m)
        month->addItem(QString::number(m));
    // The index counts from 0, so March is index 2.
    month->setCurrentIndex(today.month() - 1);
    auto *ok = new QPushButton(QStringLiteral("确定&S"), this);
    ok->setObjectName(QStringLiteral("BtnOk"));
    auto *cancel = new QPushButton(QStringLiteral("取消&C"), this);
    cancel->setObjectName(QStringLiteral("BtnCancel"));
    connect(ok, &QPushButton::clicked, this, &TFormGzyd::BtnOkClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *row = new QHBoxLayout;
    auto *label = new QLabel(QStringLiteral("工资月度"), this);
    label->setBuddy(year);
    year->setAccessibleName(QStringLiteral("年"));
    month->setAccessibleName(QStringLiteral("月"));
    row->addWidget(label);
    row->addWidget(year);
    row->addWidget(new QLabel(QStringLiteral("年"), this));
    row->addWidget(month);
    row->addWidget(new QLabel(QStringLiteral("月"), this));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *l = new QVBoxLayout(this);
    l->addLayout(row);
    l->addLayout(buttons);
    setFixedSize(sizeHint());
}

void TFormGzyd::BtnOkClick()
{
    const QString y = year->currentText().trimmed();
    // Length is tested after trimming: "24" is refused, and the dialog stays open with the year
    // focused.
    if (y.size() != 4) {
        Ui::prompt().message(QStringLiteral("年度录入错误"));
        year->setFocus();
        return;
    }
    AppContext &g = Globals();
    g.wageYear = y.toInt();
    g.wageMonth = month->currentText().toInt();
    // Set after the year and month and before accept(), so the context is complete when the dialog
    // ends.
    g.wageMonthConfirmed = true;
    accept();
}

