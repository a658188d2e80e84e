/*
 * Turns sheet rows into rows of zgqk through one insert that is prepared once and executed for
 * each row. The layout decides which columns the insert names; each cell is then read, converted
 * and bound in that same order. A bad column position or an unreadable date ends the import with
 * an error text, while a row the database refuses is only counted. No transaction is opened here,
 * so this code does not undo rows stored before an error.
 */
#include "EmployeeImport.h"
#include "datastore/DbError.h"

#include "datastore/DataModule1.h"
#include "datastore/SqlDate.h"

#include <QDate>
#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>

namespace EmployeeImport {

namespace {

// A cell's text; a column before the first is a fault of the layout.
DbValue<QString> cell(const QList<QStringList> &cells, int row, int column)
{
    // Only a position below 1 is an error. A row or column past the end of the sheet reads as
    // empty text through value(), which is also how the import finds its end.
    if (column <= 0)
        return DbFailure::other(QStringLiteral("第%1行第%2列不存在").arg(row).arg(column));
    return cells.value(row - 1).value(column - 1).trimmed();
}

// A date cell as displayed, or a date typed as text.
DbValue<QVariant> dateValue(const QString &text, int row, int column)
{
    if (text.isEmpty())
        return QVariant();
    static const QStringList formats = {QStringLiteral("yyyy-MM-dd"), QStringLiteral("yyyy-M-d"), QStringLiteral("yyyy/M/d"),
                                        QStringLiteral("yyyy.M.d"),   QStringLiteral("yyyyMMdd"), QStringLiteral("M/d/yyyy"),
                                        QStringLiteral("M/d/yy"),     QStringLiteral("yyyy年M月d日")};
    for (const QString &f : formats) {
        QDate d = QDate::fromString(text, f);
        if (d.isValid()) {
            // Qt reads a two-digit year as 19xx, so years before 1930 move up a century: 3/5/24
            // becomes 2024, while 3/5/85 stays 1985.
            if (f == QLatin1String("M/d/yy") && d.year() < 1930)
                d = d.addYears(100);
            return QVariant(SqlDate::fromDateTime(QDateTime(d, QTime(0, 0))));
        }
    }
    // Tried last because its reading depends on the machine's regional settings, unlike the fixed
    // formats above.
    const QDate local = QLocale::system().toDate(text, QLocale::ShortFormat);
    if (local.isValid())
        return QVariant(SqlDate::fromDateTime(QDateTime(local, QTime(0, 0))));
    return DbFailure::other(QStringLiteral("第%1行第%2列的内容“%3”不是日期").arg(row).arg(column).arg(text));
}

} // namespace

Outcome importRows(const QList<QStringList> &cells, const Layout &layout, const std::function<void(const QString &)> &progress)
{
    // With no raw values, every date is read from its displayed text.
    return importRows(cells, layout, {}, progress);
}

Outcome importRows(const QList<QStringList> &cells, const Layout &layout, const QList<QVariantList> &values,
                   const std::function<void(const QString &)> &progress)
{
    Outcome out;
    struct Target
    {
        const char *column;
        int position;
        bool date;
    };
    // This order fixes the column list, the placeholders and the binding below; position 0 must be
    // skipped in both loops, or values would land in the wrong columns.
    const Target targets[] = {{"bh", layout.bh, false},     {"xm", layout.xm, false},     {"xb", layout.xb, false},
                              {"cjdm", layout.cjdm, false}, {"sr", layout.sr, true},      {"sfzh", layout.sfzh, false},
                              {"jtzz", layout.jtzz, false}, {"gddh", layout.gddh, false}, {"yddh", layout.yddh, false},
                              {"yb", layout.yb, false},     {"gzsj", layout.gzsj, true},  {"mz", layout.mz, false},
                              {"bz", layout.bz, false}};
    QStringList columns, marks;
    for (const Target &t : targets)
        if (t.position != 0) {
            columns << QLatin1String(t.column);
            marks << QStringLiteral("?");
        }
    QSqlQuery insert(QSqlDatabase::database(TDataModule1::ADOConnection1, false));
    const QString sql = columns.isEmpty() ? QStringLiteral("insert into zgqk default values")
                                          : QStringLiteral("insert into zgqk(%1) values (%2)").arg(columns.join(u','), marks.join(u','));
    if (!insert.prepare(sql)) {
        out.error = DbFailure::fromSqlError(insert.lastError()).message();
        return out;
    }
    for (int row = qMax(1, layout.firstRow);; ++row) {
        QString name;
        int i = 0;
        for (const Target &t : targets) {
            if (t.position == 0)
                continue;
            const DbValue<QString> read = cell(cells, row, t.position);
            if (!read) {
                out.error = read.message();
                return out;
            }
            const QString &text = read.value();
            // A date the sheet holds as a day number is read as that day,
            // not from the text its format displays (01/05/1990 may be May).
            const QVariant raw = values.value(row - 1).value(t.position - 1);
            QVariant value;
            if (t.date && raw.typeId() == QMetaType::Double && !text.isEmpty()) {
                // Day numbers count from 30 December 1899, so 45292 is 1 January 2024. The cast
                // drops the fraction, which holds the time of day.
                value = SqlDate::fromDateTime(QDateTime(QDate(1899, 12, 30).addDays(qint64(raw.toDouble())), QTime(0, 0)));
            } else if (t.date) {
                const DbValue<QVariant> date = dateValue(text, row, t.position);
                if (!date) {
                    out.error = date.message();
                    return out;
                }
                value = date.value();
            } else {
                // An empty cell is stored as null, not as an empty string.
                value = text.isEmpty() ? QVariant() : QVariant(text);
            }
            insert.bindValue(i++, value);
            if (qstrcmp(t.column, "xm") == 0)
                name = text;
        }
        if (progress)
            progress(name);
        // A row the database refuses (a number already there, no name) is skipped.
        if (insert.exec())
            ++out.stored;
        else
            ++out.refused;
        // Looks ahead to the next row's number, so the first data row is tried whatever its number
        // holds. The number column must have a position in the layout: with 0, cell() fails here
        // after the first row.
        const DbValue<QString> next = cell(cells, row + 1, layout.bh);
        if (!next) {
            out.error = next.message();
            return out;
        }
        if (next.value().isEmpty())
            break;
    }
    return out;
}

ListQuery employeeList() { return {QStringLiteral("select * from zgqk"), {}}; }

} // namespace EmployeeImport
