#pragma once

#include "TFormJjjgpdy.h"

// "计件加工票补打": the piece-work tickets of one employee printed again.
class TFormJjjgpdy1 final : public TFormJjjgpdy
{
    Q_OBJECT
public:
    explicit TFormJjjgpdy1(QWidget *parent = nullptr) : TFormJjjgpdy(true, parent) {}
};
