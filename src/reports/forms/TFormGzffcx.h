/*
 * Declares a QueryScreen whose whole set-up is passed in by its constructor.
 */
#pragma once

#include "QueryScreen.h"

class TFormGzffcx final : public QueryScreen
{
    Q_OBJECT
public:
    explicit TFormGzffcx(QWidget *parent = nullptr);
};
