/*
 * Builds the cross table of unpaid piece work and writes such a table to a workbook. build reads
 * the product's processes first, because their order fixes the columns, then lays down three
 * heading rows, and then goes through the employees, asking the database about each one.
 * saveWorkbook evens the cells out to a rectangle and hands them to the spreadsheet application.
 * Neither function keeps anything between calls, so the caller holds the cells from one to the
 * other.
 */
#include "WorkAmountSheet.h"

#include "datastore/DataModule1.h"
#include "datastore/Money.h"
#include "office/SpreadsheetApp.h"

#include <QSqlQuery>

namespace WorkAmountSheet {

QList<QVariantList> build(const QString &planId, const QString &productCode, const QString &productName,
                          const std::function<void(const QString &)> &progress)
{
    QSqlDatabase db = QSqlDatabase::database(TDataModule1::ADOConnection1, false);
    QList<QStringList> processes; // gxdm, gxmc
    QVariantList prices;
    {
        // The block ends this query before other statements run on the connection. If it fails,
        // both lists stay empty and the table gets no process columns.
        QSqlQuery q(db);
        q.prepare(QStringLiteral("select gxdm, gxmc, dj from pmgx where pmdm = ? order by id"));
        q.addBindValue(productCode);
        if (q.exec())
            while (q.next()) {
                processes << QStringList{q.value(0).toString(), q.value(1).toString()};
                prices << Money::fromDb(q.value(2)).toYuan();
            }
    }
    const int width = 2 + int(processes.size());
    // The first heading row fills five cells, so no row may be shorter: 2 processes give a width
    // of 4 but 5 cells, 6 processes give 8.
    auto emptyRow = [width] { return QVariantList(qMax(width, 5)); };
    QList<QVariantList> cells;
    QVariantList first = emptyRow();
    first[0] = QStringLiteral("生产计划:");
    first[1] = planId;
    first[2] = QStringLiteral("品名:");
    first[3] = productName;
    first[4] = productCode;
    cells << first;
    QVariantList names = emptyRow(), priceRow = emptyRow();
    names[1] = QStringLiteral("工序");
    priceRow[1] = QStringLiteral("单价(元)");
    for (int k = 0; k < processes.size(); ++k) {
        names[2 + k] = processes[k][1];
        priceRow[2 + k] = prices[k];
    }
    cells << names << priceRow;

    // Read whole before the statements run per employee: a server gives a
    // forward-only statement's rows as they are read, and drops the rest
    // when the connection runs another statement.
    QSqlQuery employees(db);
    if (!employees.exec(QStringLiteral("select xh, bh, xm from zgqk order by xh")))
        return cells;
    QSqlQuery amount(db), quantity(db);
    amount.prepare(QStringLiteral("select coalesce(sum(sl * dj), 0) from jjgzl where zgxh = ? and pmdm = ? and yxbz = true"));
    quantity.prepare(QStringLiteral("select gxdm, sum(sl) from jjgzl where zgxh = ? and jhdm = ? and pmdm = ? and yxbz = true "
                                    "group by gxdm"));
    while (employees.next()) {
        const QVariant xh = employees.value(0);
        if (progress)
            progress(employees.value(2).toString());
        amount.addBindValue(xh);
        amount.addBindValue(productCode);
        // This sum takes in the product under every plan, while the quantities below are limited
        // to planId. An employee whose unpaid work belongs to another plan therefore gets a row
        // with only number and name. A sum of 0, from no records or from prices of 0, gives no
        // row.
        if (!amount.exec() || !amount.next() || amount.value(0).toDouble() == 0)
            continue;
        QVariantList row = emptyRow();
        row[0] = employees.value(1);
        row[1] = employees.value(2);
        quantity.addBindValue(xh);
        quantity.addBindValue(planId);
        quantity.addBindValue(productCode);
        if (quantity.exec()) {
            while (quantity.next()) {
                const double sl = quantity.value(1).toDouble();
                if (!(sl > 0))
                    continue;
                // A code that is not among the product's processes matches no column, and its
                // quantity is left out.
                for (int k = 0; k < processes.size(); ++k)
                    if (processes[k][0] == quantity.value(0).toString())
                        row[2 + k] = sl;
            }
        }
        cells << row;
    }
    return cells;
}

DbResult saveWorkbook(const QList<QVariantList> &cells, const QString &path)
{
    SpreadsheetApp &app = SpreadsheetApp::instance();
    return app.attempt([&] {
        const SpreadsheetApp::Doc doc = app.create();
        // The office takes a rectangle of values: empty cells as empty text.
        int width = 0;
        for (const QVariantList &r : cells)
            width = qMax(width, int(r.size()));
        QList<QVariantList> block;
        for (const QVariantList &r : cells) {
            QVariantList line(width, QString());
            for (int c = 0; c < r.size(); ++c)
                if (r[c].isValid())
                    line[c] = r[c];
            block << line;
        }
        // With no cells at all the workbook is still created, saved and closed, only without data.
        if (!block.isEmpty())
            app.setData(doc, 0, 0, 0, block);
        app.saveAs(doc, path);
        app.close(doc);
    });
}

} // namespace WorkAmountSheet
