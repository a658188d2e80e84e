#pragma once

#include "widgets/TableScreen.h"

// "岗位工种设置": the posts, each with the process it usually works.
class TFormGwgz final : public TableScreen
{
    Q_OBJECT
public:
    explicit TFormGwgz(QWidget *parent = nullptr);
};
