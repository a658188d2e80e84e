/*
 * Declares a QueryScreen that differs only in its constructor's description.
 */
#pragma once

#include "QueryScreen.h"

class TFormJjgzlcx final : public QueryScreen
{
    Q_OBJECT
public:
    explicit TFormJjgzlcx(QWidget *parent = nullptr);
};
