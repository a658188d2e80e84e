/*
 * Lets the operator choose the backup folder and whether the program backs up on exit, and stores
 * both through Backup. The constructor builds the dialog and fills it from the stored settings;
 * browsing only changes the text field, and nothing is stored until the save button is pressed. A
 * successful save puts the new panel text into panelText and accepts the dialog, so a caller reads
 * panelText after exec() returns.
 */
#include "TFormBackupSetup.h"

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

TFormBackupSetup::TFormBackupSetup(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormBackupSetup"));
    setWindowTitle(QStringLiteral("数据备份设置"));
    path = new QLineEdit(this);
    path->setObjectName(QStringLiteral("EditPath"));
    path->setToolTip(QStringLiteral("这里指明备份数据放在何处"));
    auto *browse = new QPushButton(QStringLiteral("..."), this);
    browse->setObjectName(QStringLiteral("BtnBrowse"));
    automatic = new QCheckBox(QStringLiteral("退出程序时自动备份到上述路径"), this);
    automatic->setObjectName(QStringLiteral("CheckAuto"));
    automatic->setChecked(true);
    auto *save = new QPushButton(QStringLiteral("保存&S"), this);
    save->setObjectName(QStringLiteral("BtnSave"));
    auto *back = new QPushButton(QStringLiteral("返回&X"), this);
    back->setObjectName(QStringLiteral("BtnClose"));
    connect(browse, &QPushButton::clicked, this, &TFormBackupSetup::BtnBrowseClick);
    connect(save, &QPushButton::clicked, this, &TFormBackupSetup::BtnSaveClick);
    connect(back, &QPushButton::clicked, this, &QDialog::reject);

    // Until settings have been stored, the path stays empty and the box stays ticked as set above.
    const Backup::Settings s = Backup::readSettings();
    if (s.stored) {
        path->setText(s.path);
        automatic->setChecked(s.automatic);
    }

    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("备份路径:"), this));
    row->addWidget(path, 1);
    row->addWidget(browse);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(back);
    auto *l = new QVBoxLayout(this);
    l->addLayout(row);
    l->addWidget(automatic);
    l->addLayout(buttons);
    resize(480, 140);
}

void TFormBackupSetup::BtnBrowseClick()
{
    const QString start = path->text().isEmpty() ? Globals().programFolder : path->text();
    // A save dialog serves to choose a folder: the proposed file name only fills the dialog, and
    // just the folder of the answer is kept. Choosing D:/bak/name puts D:\bak into the field on
    // Windows.
    const QString chosen = Ui::prompt().saveFileName(
        QStringLiteral("请选择保存位置"), QDir(start).filePath(Backup::proposedName(Globals().accountName, QDate::currentDate())),
        Backup::fileFilter());
    if (chosen.isEmpty())
        return;
    const QFileInfo fi(chosen);
    if (!fi.absoluteDir().exists()) {
        Ui::prompt().message(QStringLiteral("所选文件夹不存在!"));
        return;
    }
    path->setText(QDir::toNativeSeparators(fi.absolutePath()));
}

void TFormBackupSetup::BtnSaveClick()
{
    // A failed save keeps the dialog open with the entries as typed and leaves panelText
    // unchanged.
    if (const DbResult saved = Backup::saveSettings(path->text(), automatic->isChecked()); !saved) {
        Ui::prompt().message(QStringLiteral("保存失败：") + saved.message(), QString(), Prompt::Icon::Error);
        return;
    }
    panelText = Backup::panelText(automatic->isChecked());
    accept();
}
