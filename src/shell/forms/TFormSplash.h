#pragma once

#include <QWidget>

// The start-up picture: borderless, centred, with the program's captions.
class TFormSplash final : public QWidget
{
    Q_OBJECT
public:
    explicit TFormSplash(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
