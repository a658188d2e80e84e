// The large lists as the screens open them: the piece-work correction list
// (its condition and footers), the piece-work query with a month's filter and
// the employee list, over 1,000,000 piece records entered by one operator.
// For each: the time to the first rows, to the count and the footers, to the
// last page unsorted, to the first rows and the last page sorted by a clicked
// column (the correction list three times: by the employee's name, by his
// number and by a column its index does not carry); last the ratio of the slowest step of them all to one
// sequential scan of the piece-work table, measured in the same run.
// Usage: jjgz-bench grid [--records M] [--folder DIR]
// With --folder the program folder is made (and filled) there once and used
// as it is by later runs, so that a run can be repeated on the same records.
#include "datastore/AppContext.h"
#include "datastore/DataModule1.h"
#include "datastore/DataSet.h"
#include "datastore/Delivery.h"
#include "ResultText.h"
#include "employees/forms/TFormZgqkwh.h"
#include "piecework/forms/TFormJjgzlxg.h"
#include "reports/forms/TFormJjgzlcx.h"
#include "widgets/DataGrid.h"
#include "widgets/GridPane.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

namespace {

bool fill(QSqlDatabase db, int records, const QString &operatorName)
{
    db.transaction();
    QSqlQuery q(db);
    const QString n = QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) ");
    const QStringList statements = {
        n.arg(10) + QStringLiteral("insert into chejian(dm, mc) select printf('%02d', i), '车间' || i from n"),
        n.arg(50) + QStringLiteral("insert into pinming(dm, mc) select printf('P%03d', i), '产品' || i from n"),
        n.arg(5) + QStringLiteral("insert into pmgx(pmdm, gxdm, gxmc, dj) select p.dm, 'G' || n.i, '工序' || n.i, 1000 + n.i * 100 from pinming p, n"),
        n.arg(2000) + QStringLiteral("insert into zgqk(bh, xm, cjdm) select printf('%05d', i), '职工' || (abs(random()) % 2000), "
                                     "printf('%02d', 1 + i % 10) from n"),
        n.arg(records) + QStringLiteral("insert into jjgzl(zgxh, pmdm, gxdm, cjdm, gzrq, lrrq, sl, dj, czr) "
                                        "select 1 + abs(random()) % 2000, printf('P%03d', 1 + abs(random()) % 50), 'G' || (1 + abs(random()) % 5), "
                                        "'01', strftime('%Y-%m-%d 00:00:00', '2024-01-01', '+' || (abs(random()) % 365) || ' days'), "
                                        "strftime('%Y-%m-%d %H:%M:%S', '2024-01-01', '+' || (i / 3000) || ' days'), "
                                        "1 + abs(random()) % 40, 1000 + abs(random()) % 20000, ? from n")};
    for (const QString &s : statements) {
        q.prepare(s);
        if (s.contains(u'?'))
            q.addBindValue(operatorName);
        if (!q.exec()) {
            std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
            db.rollback();
            return false;
        }
    }
    return db.commit();
}

double seconds(const std::function<void()> &work)
{
    QElapsedTimer t;
    t.start();
    work();
    return t.nsecsElapsed() / 1e9;
}

// Waits for a count running on after the opening, as the screen does: its events come in.
void waitForCount(DataSet &ds)
{
    while (ds.counting())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

struct Steps
{
    double firstRows = 0, countAndFooters = 0, lastPage = 0, sortedFirstRows = 0, sortedLastPage = 0;
};

// One screen: made (which opens its list), its count and footers waited for and
// read, its last page, then sorted by a column and its first and last page.
Steps measure(const std::function<QWidget *()> &make, const std::function<DataSet &(QWidget *)> &setOf,
              const std::function<DataGrid *(QWidget *)> &gridOf, const QString &sortField)
{
    Steps s;
    QWidget *w = nullptr;
    s.firstRows = seconds([&] {
        w = make();
        setOf(w).value(0, 0);
    });
    DataSet &ds = setOf(w);
    s.countAndFooters = s.firstRows + seconds([&] {
        waitForCount(ds);
        QCoreApplication::processEvents();
        for (int c = 0; c < ds.columnCount(); ++c)
            gridOf(w)->footerText(c);
    });
    s.lastPage = seconds([&] {
        ds.last();
        ds.value(ds.recordCount() - 1, 0);
    });
    // Back at the top, a click on the column's title.
    ds.first();
    s.sortedFirstRows = seconds([&] {
        ds.setSort(sortField, Qt::AscendingOrder);
        ds.value(0, 0);
    });
    s.sortedLastPage = seconds([&] {
        ds.last();
        ds.value(ds.recordCount() - 1, 0);
    });
    delete w;
    return s;
}

} // namespace

int gridBench(QStringList args)
{
    int records = 1000000;
    QString folder;
    for (int i = 0; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--records"))
            records = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--folder"))
            folder = args[i + 1];
    }
    QTemporaryDir temporary;
    const QDir dir(folder.isEmpty() ? temporary.path() : folder);
    const bool reused = !folder.isEmpty() && QFileInfo::exists(dir.filePath(QStringLiteral("jjgz.mdb")));
    QString error;
    if (!reused && (!QDir().mkpath(dir.path()) || !succeeded(Delivery::makeProgramFolder(dir.path()), &error))) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    Globals().programFolder = dir.path() + u'/';
    Globals().operatorName = QStringLiteral("系统管理员");
    TDataModule1 dm;
    if (!succeeded(dm.openAccount(dir.filePath(QStringLiteral("jjgz.mdb"))), &error) || !succeeded(dm.openSystem(dir.filePath(QStringLiteral("db.mdb"))), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    QSqlDatabase db = QSqlDatabase::database(TDataModule1::ADOConnection1, false);
    if (reused) {
        QSqlQuery q(db);
        q.exec(QStringLiteral("select count(*) from jjgzl"));
        q.next();
        std::printf("using the %lld piece records in %s\n", q.value(0).toLongLong(), qPrintable(dir.path()));
    } else {
        QElapsedTimer g;
        g.start();
        if (!fill(db, records, Globals().operatorName))
            return 1;
        std::printf("generated %d piece records of one operator in %.1f s\n", records, g.elapsed() / 1000.0);
    }

    // The baseline: one sequential scan of the piece-work table (warm, as the lists are).
    auto scan = [&] {
        QSqlQuery q(db);
        q.exec(QStringLiteral("select count(*), sum(length(czr)) from jjgzl"));
        q.next();
    };
    scan();
    const double scanSeconds = seconds(scan);

    struct Row
    {
        const char *name;
        Steps steps;
    };
    QList<Row> rows;
    rows << Row{"correction list (valid records of the operator, 2 footer sums)",
                measure([] { return new TFormJjgzlxg; }, [](QWidget *w) -> DataSet & { return static_cast<TFormJjgzlxg *>(w)->ds; },
                        [](QWidget *w) { return static_cast<TFormJjgzlxg *>(w)->pane->grid; }, QStringLiteral("姓名"))};
    rows << Row{"correction list sorted by 职工编号 (the employee's number, unique)",
                measure([] { return new TFormJjgzlxg; }, [](QWidget *w) -> DataSet & { return static_cast<TFormJjgzlxg *>(w)->ds; },
                        [](QWidget *w) { return static_cast<TFormJjgzlxg *>(w)->pane->grid; }, QStringLiteral("职工编号"))};
    rows << Row{"correction list sorted by 车间代码 (a column the unpaid records' index does not carry)",
                measure([] { return new TFormJjgzlxg; }, [](QWidget *w) -> DataSet & { return static_cast<TFormJjgzlxg *>(w)->ds; },
                        [](QWidget *w) { return static_cast<TFormJjgzlxg *>(w)->pane->grid; }, QStringLiteral("车间代码"))};
    rows << Row{"piece-work query (a month's filter)", measure(
                                                         [] {
                                                             auto *w = new TFormJjgzlcx;
                                                             w->askFilterOnShow = false;
                                                             w->ds.setFilter({{{QStringLiteral("加工日期"), FilterCondition::Op::StartsWith,
                                                                                QStringLiteral("2024-03")}},
                                                                              false});
                                                             w->ds.refresh();
                                                             return w;
                                                         },
                                                         [](QWidget *w) -> DataSet & { return static_cast<TFormJjgzlcx *>(w)->ds; },
                                                         [](QWidget *w) { return static_cast<TFormJjgzlcx *>(w)->pane->grid; },
                                                         QStringLiteral("姓名"))};
    rows << Row{"employee list", measure([] { return new TFormZgqkwh; },
                                         [](QWidget *w) -> DataSet & { return static_cast<TFormZgqkwh *>(w)->ds; },
                                         [](QWidget *w) { return static_cast<TFormZgqkwh *>(w)->pane->grid; }, QStringLiteral("姓名"))};

    std::printf("one sequential scan of jjgzl: %.3f s\n", scanSeconds);
    double slowest = 0;
    QString slowestStep;
    for (const Row &r : rows) {
        const Steps &s = r.steps;
        std::printf("%s:\n  first rows %.3f s, count and footers %.3f s, last page %.3f s, sorted first rows %.3f s, sorted last page %.3f s\n",
                    r.name, s.firstRows, s.countAndFooters, s.lastPage, s.sortedFirstRows, s.sortedLastPage);
        for (const auto &[step, t] : {std::pair{"first rows", s.firstRows}, {"count and footers", s.countAndFooters}, {"last page", s.lastPage},
                                      {"sorted first rows", s.sortedFirstRows}, {"sorted last page", s.sortedLastPage}}) {
            if (t > slowest) {
                slowest = t;
                slowestStep = QString::fromUtf8(r.name) + QStringLiteral(": ") + QLatin1String(step);
            }
        }
    }
    std::printf("slowest step: %s, %.3f s\n", qPrintable(slowestStep), slowest);
    std::printf("ratio=%.2f\n", slowest / scanSeconds);
    return 0;
}
