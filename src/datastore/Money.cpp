/*
 * Converts amounts between stored units, typed text, spreadsheet cells and display text. Text is
 * parsed as digits with integer arithmetic, so no binary fraction enters. parseCell() prepares its
 * text and leaves the number to parse(), while toPriceText() builds on toString(), which builds on
 * rounded(). Both parsers write to out only on success and accept a null out as a mere check.
 */
#include "Money.h"

#include "Uglobal.h"

#include <QRegularExpression>

#include <cmath>

Money Money::fromYuan(double yuan)
{
    // Round the value as its shortest decimal text reads, so 0.35 is 3500 and
    // not 3499 because of the binary representation.
    return fromUnits(qint64(std::llround(RoundTo(yuan, 4) * Scale)));
}

Money Money::fromDb(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return Money();
    bool ok = false;
    const qlonglong i = v.toLongLong(&ok);
    // A double also converts with ok set, so its type is tested to send it to llround below.
    if (ok && v.typeId() != QMetaType::Double)
        return fromUnits(i);
    // A REAL in a money column (an expression such as sl*dj) is already in units.
    return fromUnits(qint64(std::llround(v.toDouble())));
}

bool Money::parse(const QString &text, Money *out)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    bool negative = false;
    if (t.startsWith(u'-') || t.startsWith(u'+')) {
        negative = t.startsWith(u'-');
        t = t.mid(1);
    }
    const qsizetype dot = t.indexOf(u'.');
    const QString whole = dot < 0 ? t : t.left(dot);
    const QString frac = dot < 0 ? QString() : t.mid(dot + 1);
    if (whole.isEmpty() && frac.isEmpty())
        return false;
    // Fourteen whole digits times 10000 stay below 10^18, so units cannot overflow a qint64.
    if (frac.size() > 4 || whole.size() > 14)
        return false;
    for (QChar c : whole + frac)
        if (c < u'0' || c > u'9')
            return false;
    qint64 units = whole.isEmpty() ? 0 : whole.toLongLong() * Scale;
    // Padding on the right gives the decimals their place: 12.5 becomes 120000 + 5000 = 125000
    // units.
    units += frac.isEmpty() ? 0 : QString(frac).leftJustified(4, u'0').toLongLong();
    if (out)
        *out = fromUnits(negative ? -units : units);
    return true;
}

bool Money::parseCell(const QString &text, Money *out)
{
    QString t = text.trimmed();
    // Thousands separators only between digits of the whole part.
    const qsizetype dot = t.indexOf(u'.');
    QString whole = dot < 0 ? t : t.left(dot);
    QString frac = dot < 0 ? QString() : t.mid(dot + 1);
    if (whole.contains(u',')) {
        static const QRegularExpression grouped(QStringLiteral("^[+-]?\\d{1,3}(,\\d{3})+$"));
        if (!grouped.match(whole).hasMatch())
            return false;
        whole.remove(u',');
    }
    if (frac.size() <= 4)
        return parse(frac.isEmpty() && dot < 0 ? whole : whole + u'.' + frac, out);
    for (QChar c : frac)
        if (c < u'0' || c > u'9')
            return false;
    // The fifth decimal alone decides the rounding; later digits cannot change it.
    const bool up = frac.at(4) >= u'5';
    Money m;
    if (!parse(whole + u'.' + frac.left(4), &m))
        return false;
    // The sign in the text is needed when the kept part is zero: -0.00005 gives m = 0 but must
    // become -1 unit.
    if (up)
        m = m.units() < 0 || whole.startsWith(u'-') ? m - fromUnits(1) : m + fromUnits(1);
    if (out)
        *out = m;
    return true;
}

Money Money::rounded(int decimals) const
{
    decimals = qBound(0, decimals, 4);
    qint64 step = 1;
    for (int i = decimals; i < 4; ++i)
        step *= 10;
    // Rounding the absolute value treats both signs alike: for two decimals step is 100, so 3450
    // gives 3500 and -3450 gives -3500.
    const qint64 a = m_units < 0 ? -m_units : m_units;
    const qint64 r = (a + step / 2) / step * step;
    return fromUnits(m_units < 0 ? -r : r);
}

QString Money::toPriceText() const
{
    QString s = toString(4);
    while (s.endsWith(u'0') && s.indexOf(u'.') >= 0 && s.size() - s.indexOf(u'.') > 3)
        s.chop(1);
    return s;
}

QString Money::toString(int decimals) const
{
    decimals = qBound(0, decimals, 4);
    const Money r = rounded(decimals);
    const qint64 a = r.m_units < 0 ? -r.m_units : r.m_units;
    QString s = QString::number(a / Scale);
    if (decimals > 0) {
        // Left padding keeps the leading zeros: a remainder of 500 becomes 0500, cut to 05 for two
        // decimals.
        const QString frac = QString::number(a % Scale).rightJustified(4, u'0');
        s += u'.' + frac.left(decimals);
    }
    return r.m_units < 0 ? u'-' + s : s;
}
