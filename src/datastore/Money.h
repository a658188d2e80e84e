#pragma once

#include <QString>
#include <QVariant>
#include <QtGlobal>

// A money amount held exactly, as integer ten-thousandths of a yuan: the unit
// every money column of the databases stores. Sums of Money are exact; the
// conversion from a floating value rounds half away from zero once.
class Money final
{
public:
    static constexpr qint64 Scale = 10000;
    // The largest amount a record or a total may reach (900,000,000,000 yuan):
    // the computed amounts of the views (quantity × price) are doubles, exact
    // only below 2^53 units. The account schema refuses larger record amounts.
    static constexpr qint64 MaxUnits = 9'000'000'000'000'000LL;

    constexpr Money() = default;
    static constexpr Money fromUnits(qint64 units) { Money m; m.m_units = units; return m; }
    static Money fromYuan(double yuan);
    // The stored form of a column: integer units (null reads as zero).
    static Money fromDb(const QVariant &v);
    // Text typed by an operator, up to four decimals ("12.5", "-3", "0.3500").
    // Returns false on anything that is not such a number.
    static bool parse(const QString &text, Money *out);
    // A number read from a spreadsheet cell: thousands separators allowed
    // ("1,200.50"), any number of decimals rounded half away from zero to
    // four, as the stored currency keeps them ("0.12345" -> 0.1235).
    static bool parseCell(const QString &text, Money *out);

    constexpr qint64 units() const { return m_units; }
    double toYuan() const { return double(m_units) / Scale; }
    QVariant toDb() const { return QVariant::fromValue<qlonglong>(m_units); }
    // Rounded half away from zero to 0..4 decimals.
    Money rounded(int decimals) const;
    // Fixed-point text with the given decimals, rounded half away from zero.
    // Amounts are shown with two decimals everywhere: toString() as it is.
    QString toString(int decimals = 2) const;
    // A piece price as shown: at least two decimals, up to the four stored
    // (0.6 -> "0.60", 0.3456 -> "0.3456").
    QString toPriceText() const;

    Money operator+(Money o) const { return fromUnits(m_units + o.m_units); }
    Money operator-(Money o) const { return fromUnits(m_units - o.m_units); }
    Money operator-() const { return fromUnits(-m_units); }
    Money &operator+=(Money o) { m_units += o.m_units; return *this; }
    Money &operator-=(Money o) { m_units -= o.m_units; return *this; }
    bool operator==(const Money &o) const = default;
    auto operator<=>(const Money &o) const = default;

private:
    qint64 m_units = 0;
};
