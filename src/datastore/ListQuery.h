#pragma once

#include <QString>
#include <QVariantList>

// The statement of a list (or the condition of one) as the core declares it
// for a screen's data set: the text and its bound values. Screens ask the
// core of their subsystem for it by name; they never write it.
struct ListQuery
{
    QString sql;
    QVariantList params;
};
