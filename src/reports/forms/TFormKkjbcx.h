/*
 * Declares a QueryScreen with nothing of its own but the constructor.
 */
#pragma once

#include "QueryScreen.h"

class TFormKkjbcx final : public QueryScreen
{
    Q_OBJECT
public:
    explicit TFormKkjbcx(QWidget *parent = nullptr);
};
