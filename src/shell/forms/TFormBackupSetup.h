#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

// "数据备份设置": the backup folder and the automatic-backup choice.
class TFormBackupSetup final : public QDialog
{
    Q_OBJECT
public:
    explicit TFormBackupSetup(QWidget *parent = nullptr);
    QLineEdit *path;
    QCheckBox *automatic;
    // The main window's backup panel text after a save; empty until then.
    QString panelText;
    void BtnBrowseClick();
    void BtnSaveClick();
};
