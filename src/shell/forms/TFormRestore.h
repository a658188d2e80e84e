#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

// "数据恢复": replaces the account database by a backup.
class TFormRestore final : public QDialog
{
    Q_OBJECT
public:
    explicit TFormRestore(QWidget *parent = nullptr);
    QLineEdit *file;
    QCheckBox *agree;
    QPushButton *start;
    bool endProgram = false; // the restore went far enough that the program must end
    void BtnChooseClick();
    void BtnStartClick();
};
