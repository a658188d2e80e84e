/*
 * Declares a QueryScreen described completely by its constructor.
 */
#pragma once

#include "QueryScreen.h"

class TFormZgqkcx final : public QueryScreen
{
    Q_OBJECT
public:
    explicit TFormZgqkcx(QWidget *parent = nullptr);
};
