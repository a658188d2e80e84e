/*
 * Restores the data from a chosen backup file once the user has ticked the agreement. The tick box
 * alone enables the start button; whether a file is chosen and exists is checked when the button
 * is pressed. Backup::Restore does the work, and its outcome decides whether the dialog closes.
 */
#include "TFormRestore.h"

#include "datastore/AppContext.h"
#include "datastore/Prompt.h"
#include "shell/Backup.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFormRestore::TFormRestore(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormRestore"));
    setWindowTitle(QStringLiteral("数据恢复"));
    file = new QLineEdit(this);
    file->setObjectName(QStringLiteral("EditFile"));
    file->setReadOnly(true);
    auto *choose = new QPushButton(QStringLiteral("选择&C"), this);
    choose->setObjectName(QStringLiteral("BtnChoose"));
    auto *warning = new QLabel(QStringLiteral("数据恢复将覆盖掉系统当前数据，请慎重使用。一旦因使用不当而\n使数据丢失，责任自负。"), this);
    warning->setObjectName(QStringLiteral("LabelWarning"));
    agree = new QCheckBox(QStringLiteral("我明白我在做什么，并同意一旦因使用不慎导致数据丢失，责任自负。"), this);
    agree->setObjectName(QStringLiteral("CheckAgree"));
    start = new QPushButton(QStringLiteral("开始恢复"), this);
    start->setObjectName(QStringLiteral("BtnStart"));
    start->setEnabled(false);
    // The tick state goes straight into setEnabled, so clearing the box disables the button again.
    connect(agree, &QCheckBox::toggled, start, &QPushButton::setEnabled);
    connect(choose, &QPushButton::clicked, this, &TFormRestore::BtnChooseClick);
    connect(start, &QPushButton::clicked, this, &TFormRestore::BtnStartClick);

    auto *row = new QHBoxLayout;
    auto *fileLabel = new QLabel(QStringLiteral("备份文件位置"), this);
    fileLabel->setBuddy(file);
    row->addWidget(fileLabel);
    row->addWidget(file, 1);
    row->addWidget(choose);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(start);
    auto *l = new QVBoxLayout(this);
    l->addLayout(row);
    l->addWidget(warning);
    l->addWidget(agree);
    l->addLayout(buttons);
    resize(520, 180);
}

void TFormRestore::BtnChooseClick()
{
    const QString chosen = Ui::prompt().openFileName(QStringLiteral("数据恢复"), Globals().programFolder,
                                                     Backup::fileFilter());
    // An empty result means that no file was chosen, and the earlier choice is kept.
    if (!chosen.isEmpty())
        file->setText(chosen);
}

void TFormRestore::BtnStartClick()
{
    if (file->text().isEmpty()) {
        Ui::prompt().message(QStringLiteral("请选择备份文件"));
        file->setFocus();
        return;
    }
    // The file may have been moved or deleted since it was chosen, so it is looked for again
    // before the restore begins.
    if (!QFile::exists(file->text())) {
        Ui::prompt().message(QStringLiteral("用于恢复的备份文件不存在,请重新选择!"));
        file->setFocus();
        return;
    }
    if (Backup::Restore(file->text()) == Backup::RestoreOutcome::EndProgram) {
        // Set before accept, so that whoever is told of the dialog's end already finds the flag.
        // With a different outcome the dialog stays open and keeps the file and the tick.
        endProgram = true;
        accept();
    }
}
