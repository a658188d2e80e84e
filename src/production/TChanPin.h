#pragma once

#include "datastore/DbError.h"

#include <QString>

// A product: name, unit and unit price (yuan).
class TChanPin
{
public:
    QString Dm;
    QString Mc;
    QString jldw;
    double dj = 0;

    // A miss leaves Mc and jldw empty and dj 0; a failed statement fails after its message.
    [[nodiscard]] DbResult GetCPxx();
};
