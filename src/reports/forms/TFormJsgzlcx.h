/*
 * Declares a QueryScreen set up wholly by its constructor.
 */
#pragma once

#include "QueryScreen.h"

class TFormJsgzlcx final : public QueryScreen
{
    Q_OBJECT
public:
    explicit TFormJsgzlcx(QWidget *parent = nullptr);
};
