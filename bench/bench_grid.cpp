// A grid over a view of piece-work rows: the time to the first visible rows
// and to the last row, against a forward-only QSqlQuery reading the same rows.
// Usage: bench_grid [rows]   (default 1000000)
#include "datastore/AppContext.h"
#include "datastore/DataModule1.h"
#include "datastore/DataSet.h"
#include "datastore/Delivery.h"
#include "widgets/DataGrid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rows = argc > 1 ? QByteArray(argv[1]).toInt() : 1000000;
    QTemporaryDir dir;
    QString error;
    if (!Delivery::makeProgramFolder(dir.path(), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    Globals().programFolder = dir.path() + u'/';
    TDataModule1 dm;
    if (!dm.openAccount(dir.path() + QStringLiteral("/jjgz.mdb"), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    QSqlDatabase db = QSqlDatabase::database(TDataModule1::ADOConnection1, false);
    {
        QSqlQuery q(db);
        db.transaction();
        q.exec(QStringLiteral("insert into chejian(dm, mc) values ('01', '一车间')"));
        q.exec(QStringLiteral("insert into pinming(dm, mc) values ('P1', '衬衫')"));
        q.exec(QStringLiteral("insert into pmgx(pmdm, gxdm, gxmc, dj) values ('P1', 'G1', '裁剪', 3500)"));
        q.exec(QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < 100) "
                              "insert into zgqk(bh, xm, cjdm) select printf('%04d', i), '职工' || i, '01' from n"));
        q.prepare(QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < ?) "
                                 "insert into jjgzl(zgxh, jhdm, pmdm, gxdm, cjdm, gzrq, sl, dj, czr) "
                                 "select 1 + i % 100, 'JH1', 'P1', 'G1', '01', '2024-03-05 00:00:00', i % 50, 3500, 'bench' from n"));
        q.addBindValue(rows);
        if (!q.exec()) {
            std::fprintf(stderr, "fill failed\n");
            return 1;
        }
        db.commit();
    }

    // Baseline: a forward-only query reading every row of the view.
    QElapsedTimer t;
    t.start();
    qint64 seen = 0;
    {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.exec(QStringLiteral("select * from v_jjgzl"));
        while (q.next()) {
            q.value(0);
            ++seen;
        }
    }
    const double baseline = t.nsecsElapsed() / 1e6;

    // The grid: open, show, read the first visible rows.
    t.restart();
    DataSet ds(TDataModule1::ADOConnection1);
    ds.setTable(QStringLiteral("v_jjgzl"), {QStringLiteral("流水号")});
    ds.open();
    DataGrid grid;
    grid.setDataSet(&ds, {GridColumn::text(QStringLiteral("流水号"), QStringLiteral("流水号")),
                          GridColumn::text(QStringLiteral("姓名"), QStringLiteral("姓名")),
                          GridColumn::text(QStringLiteral("金额"), QStringLiteral("金额")).as(GridColumn::Kind::Money)});
    grid.resize(600, 500);
    grid.show();
    for (int r = 0; r < 30; ++r)
        grid.gridModel()->index(r, 1).data();
    QApplication::processEvents();
    const double first = t.nsecsElapsed() / 1e6;

    t.restart();
    ds.last();
    grid.gridModel()->index(ds.currentRow(), 1).data();
    QApplication::processEvents();
    const double last = t.nsecsElapsed() / 1e6;

    std::printf("rows: %lld (grid sees %d)\n", seen, ds.recordCount());
    std::printf("forward-only query, all rows:  %10.1f ms  (baseline 1.00)\n", baseline);
    std::printf("grid, first visible rows:      %10.1f ms  (ratio %.3f)\n", first, first / baseline);
    std::printf("grid, then to the last row:    %10.1f ms  (ratio %.3f)\n", last, last / baseline);
    return 0;
}
