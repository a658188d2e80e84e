#pragma once

#include <QByteArray>
#include <QString>

// The company record of the account set, read for titles and report heads.
class TCompany final
{
public:
    QString name;
    QString shortName;
    QString address;
    QString tel;
    QString fax;
    QString manager;
    QString account;

    // Fills the texts from the first company row; empty texts without a row.
    void GetInf();
    // The picture bytes of the first company row (empty without one).
    static QByteArray picture();
    // Removes every company row, so that the company screen starts again from
    // one new row; the failure, reported through the UI seam, otherwise.
    static bool clearRows();
};
