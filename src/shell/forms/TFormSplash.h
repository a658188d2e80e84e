#pragma once

#include <QWidget>

// The start-up picture: borderless, centred, with the program's captions.
// The windows of the start-up (the account-set choice, its manager, the
// login) are opened over it: they stay in front of it, and are placed below
// it (or above it) so that its captions stay in sight while the clerk logs in.
class TFormSplash final : public QWidget
{
    Q_OBJECT
public:
    explicit TFormSplash(QWidget *parent = nullptr);

    // Where a window of the given size goes: below the picture, above it when
    // the screen has no room below, else at the screen's bottom edge.
    QPoint placeFor(const QSize &window) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void childEvent(QChildEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};
