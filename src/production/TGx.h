#pragma once

#include "datastore/DbError.h"

#include <QString>
#include <QVariant>

// One process of a product: name, piece price (yuan) and target workload.
class TGx
{
public:
    QString pmdm;
    QString gxdm;
    QString gxmc;
    double dj = 0;
    double mrbzgzl = 0;

    // A miss leaves gxmc empty and dj, mrbzgzl 0; a failed statement fails after its message.
    [[nodiscard]] DbResult GetGxxx();
    // The reference price of a common process (workproc), copied into a
    // product process when it is picked; null when there is none. A failed
    // statement is reported through the UI seam and gives null.
    static QVariant commonPrice(const QString &workprocId);
};
