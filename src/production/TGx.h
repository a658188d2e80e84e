#pragma once

#include <QString>

// One process of a product: name, piece price (yuan) and target workload.
class TGx
{
public:
    QString pmdm;
    QString gxdm;
    QString gxmc;
    double dj = 0;
    double mrbzgzl = 0;

    // A miss leaves gxmc empty and dj, mrbzgzl 0; a failed statement throws DbError.
    void GetGxxx();
};
