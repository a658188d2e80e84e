#pragma once

#include <QWidget>

// "工价制定参考": guidance on setting piece prices.
class TFormGjzdck final : public QWidget
{
    Q_OBJECT
public:
    explicit TFormGjzdck(QWidget *parent = nullptr);
};
