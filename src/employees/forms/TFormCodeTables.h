#pragma once

#include "widgets/TableScreen.h"

// The code tables employees point to: banks, posts, native places, and the
// read-only list of ethnic groups.
class TFormBank final : public TableScreen
{
    Q_OBJECT
public:
    explicit TFormBank(QWidget *parent = nullptr);
};

class TFormGwgz final : public TableScreen
{
    Q_OBJECT
public:
    explicit TFormGwgz(QWidget *parent = nullptr);
};

class TFormJg final : public TableScreen
{
    Q_OBJECT
public:
    explicit TFormJg(QWidget *parent = nullptr);
};

class TFormMzdm final : public TableScreen
{
    Q_OBJECT
public:
    explicit TFormMzdm(QWidget *parent = nullptr);
};
