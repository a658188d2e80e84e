#pragma once

#include "datastore/Money.h"

#include <QLineEdit>
#include <QString>

// Small pieces the entry screens share.
namespace FieldHelpers {

// A display-only field: read-only and skipped by the Tab key.
inline QLineEdit *shownField(QWidget *parent, const char *objectName)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(objectName));
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

// A number with up to four decimals and no trailing zeros ("12.5", "3").
inline QString plainNumber(double v)
{
    QString s = QString::number(v, 'f', 4);
    while (s.contains(u'.') && (s.endsWith(u'0') || s.endsWith(u'.')))
        s.chop(1);
    return s;
}

// Money on screen, one format everywhere: a piece price (in yuan) with at least
// two decimals and up to four, an amount with two.
inline QString priceText(double yuan) { return Money::fromYuan(yuan).toPriceText(); }
inline QString amountText(double yuan) { return Money::fromYuan(yuan).toString(2); }

} // namespace FieldHelpers
