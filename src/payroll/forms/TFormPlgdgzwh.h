#pragma once

#include <QWidget>

class LookupEdit;
class QComboBox;
class QLineEdit;
class QPushButton;
class SelectionPane;

// "固定工资批量维护": one wage item of every selected employee set, raised,
// lowered, multiplied or divided at once.
class TFormPlgdgzwh final : public QWidget
{
    Q_OBJECT
public:
    explicit TFormPlgdgzwh(QWidget *parent = nullptr);

    SelectionPane *pane;
    LookupEdit *item;
    QLineEdit *itemName;
    QComboBox *op;
    QLineEdit *amount;
    QPushButton *doButton;

    void ActionDoExecute();

private:
    void itemChanged();
};
