/*
 * Paints a fixed-size picture in the middle of the primary screen and moves windows opened over it
 * out of its way. A child gets an event filter as it is added, and the filter positions it at its
 * Show event, when its size is known.
 */
#include "TFormSplash.h"

#include <QChildEvent>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>

TFormSplash::TFormSplash(QWidget *parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("FormSplash"));
    setFixedSize(520, 300);
    if (QScreen *s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

// QRect's right and bottom are inclusive, hence the + 1 terms. With a 1920x1080 area the picture
// covers y 390 to 689: a 400x300 window goes to x 759, y 698, while one 400 high fits neither
// below nor above and lands at y 680, over the picture.
QPoint TFormSplash::placeFor(const QSize &window) const
{
    const QRect me = frameGeometry();
    const QScreen *s = screen();
    const QRect area = s ? s->availableGeometry() : me.adjusted(-2000, -2000, 2000, 2000);
    const int gap = 8;
    // The inner qMax keeps the upper bound from falling under the lower one when the window is
    // wider than the screen.
    const int x = qBound(area.left(), me.center().x() - window.width() / 2, qMax(area.left(), area.right() + 1 - window.width()));
    if (me.bottom() + 1 + gap + window.height() <= area.bottom() + 1)
        return {x, me.bottom() + 1 + gap};
    if (me.top() - gap - window.height() >= area.top())
        return {x, me.top() - gap - window.height()};
    return {x, qMax(area.top(), area.bottom() + 1 - window.height())};
}

// A window opened over the picture is placed as it is shown (before it is
// mapped, after the dialog's own centring).
void TFormSplash::childEvent(QChildEvent *event)
{
    if (event->added())
        if (auto *w = qobject_cast<QWidget *>(event->child()))
            w->installEventFilter(this);   // still being built: whether it is a window is seen at its showing
    QWidget::childEvent(event);
}

bool TFormSplash::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show)
        if (auto *w = qobject_cast<QWidget *>(watched); w && w->isWindow() && w->parentWidget() == this)
            w->move(placeFor(w->frameGeometry().size()));
    // The Show event is passed on, so the window still appears normally after the move.
    return QWidget::eventFilter(watched, event);
}

void TFormSplash::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, QColor(32, 78, 140));
    g.setColorAt(1, QColor(12, 36, 74));
    p.fillRect(rect(), g);
    p.setPen(Qt::white);
    QFont f = font();
    f.setPointSize(24);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(0, 90, width(), 50), Qt::AlignCenter, QStringLiteral("计件工资管理信息系统"));
    f.setPointSize(12);
    f.setBold(false);
    p.setFont(f);
    p.drawText(QRect(0, 150, width(), 30), Qt::AlignCenter, QStringLiteral("The Salary Manage Information System"));
    p.setPen(QColor(180, 200, 230));
    // A one-pixel outline is drawn one pixel past the rectangle's width and height, so it is
    // shrunk to stay inside the widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}
