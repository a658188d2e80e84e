/*
 * Inserts spreadsheet rows into the product or the process table, one statement per row, and
 * returns the rows that could not be stored with a reason for each. A bad row does not stop the
 * import, and rows stored before it stay. An empty result means that no row was refused.
 */
#include "ProductImport.h"

#include "datastore/DataModule1.h"
#include "datastore/DbError.h"
#include "datastore/Money.h"
#include "datastore/Uglobal.h"

namespace ProductImport {

QList<Failure> importRows(Kind kind, const QList<QStringList> &cells)
{
    QList<Failure> failures;
    SqlStatement insert(TDataModule1::ADOConnection1);
    const QString sql = kind == Kind::Products
        ? QStringLiteral("insert into pinming(dm, mc, jldw, bz) values (?, ?, ?, ?)")
        : QStringLiteral("insert into pmgx(pmdm, gxdm, gxmc, dj) values (?, ?, ?, ?)");
    // Starts at 1 because row 0 is the heading.
    for (int r = 1; r < cells.size(); ++r) {
        const QStringList &row = cells[r];
        if (row.value(0).trimmed().isEmpty())
            break;
        QStringList values;
        // value(c) gives an empty string for a cell beyond the end of a short row, so values has
        // four entries for every row.
        for (int c = 0; c < 4; ++c)
            values << row.value(c).trimmed();
        // Empty cells are stored as null, not as empty text. The code in column A needs no such
        // step, as a blank one has already ended the loop.
        auto text = [](const QString &s) { return s.isEmpty() ? QVariant() : QVariant(s); };
        QVariantList params{values[0], text(values[1]), text(values[2])};
        if (kind == Kind::Processes) {
            // The price as a number: a cell that is none, or empty, is listed,
            // never stored (an empty price would be priced 0 at entry).
            Money price;
            if (values[3].isEmpty()) {
                failures << Failure{values, QStringLiteral("单价为空，无法导入")};
                continue;
            }
            if (!Money::parseCell(values[3], &price)) {
                failures << Failure{values, QStringLiteral("单价\"%1\"不是数字，无法导入").arg(values[3])};
                continue;
            }
            params << price.toDb();
        } else {
            params << text(values[3]);
        }
        // The kind of database failure picks the wording. A unique violation covers both a repeat
        // within the sheet and a row already in the table, since earlier rows are stored by then.
        if (const DbResult e = ExecSqlQuiet(sql, insert, params); !e) {
            const DbFailure::Kind failed = e.kind();
            QString reason;
            if (failed == DbFailure::Kind::Unique)
                reason = kind == Kind::Products ? QStringLiteral("产品编码在电子表中重复或在系统中已经存在，无法导入")
                                                : QStringLiteral("产品代码+工序代码在电子表中不唯一或者与系统中已存在的重复，无法导入");
            else if (kind == Kind::Processes && failed == DbFailure::Kind::ForeignKey)
                reason = QStringLiteral("产品编码在系统中不存在，无法导入");
            else
                reason = e.message();
            failures << Failure{values, reason};
        }
    }
    return failures;
}

} // namespace ProductImport
