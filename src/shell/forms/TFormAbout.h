#pragma once

#include <QDialog>

// The about box: the program's name and version.
class TFormAbout final : public QDialog
{
    Q_OBJECT
public:
    explicit TFormAbout(QWidget *parent = nullptr);
};
