#pragma once

#include "TFormYgzff.h"

// "月工资发放查询": the monthly wage tables made, shown and printed, never made here.
class TFormYgzffcx final : public TFormYgzff
{
    Q_OBJECT
public:
    explicit TFormYgzffcx(QWidget *parent = nullptr);
    QPushButton *queryButton;
    QPushButton *clearButton;
    QPushButton *slipsButton;
    QPushButton *bankButton;
    QCheckBox *onePerPage;
};
