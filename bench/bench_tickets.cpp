// Work tickets through the template report engine: 200 employees with 20
// records each into one workbook (the first with a new file, the others
// appended). Prints tickets per second and the share of time in the office.
// Usage: bench_tickets [employees] [records-per-employee]
#include "datastore/AppContext.h"
#include "datastore/DataModule1.h"
#include "datastore/Delivery.h"
#include "reports/SpreadsheetApp.h"
#include "reports/TemplateReport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int employees = argc > 1 ? QByteArray(argv[1]).toInt() : 200;
    const int records = argc > 2 ? QByteArray(argv[2]).toInt() : 20;
    QTemporaryDir dir;
    QString error;
    if (!Delivery::makeProgramFolder(dir.path(), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    Globals().programFolder = dir.path() + u'/';
    TDataModule1 dm;
    if (!dm.openAccount(dir.filePath(QStringLiteral("jjgz.mdb")), &error))
        return 1;
    QSqlDatabase db = QSqlDatabase::database(TDataModule1::ADOConnection1, false);
    db.transaction();
    QSqlQuery q(db);
    q.exec(QStringLiteral("insert into pinming(dm, mc) values ('P1', '衬衫')"));
    q.exec(QStringLiteral("insert into pmgx(pmdm, gxdm, gxmc, dj) values ('P1', 'G1', '裁剪', 3500)"));
    q.prepare(QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < ?) "
                             "insert into zgqk(bh, xm) select printf('%04d', i), '职工' || i from n"));
    q.addBindValue(employees);
    q.exec();
    q.prepare(QStringLiteral("with recursive n(i) as (select 0 union all select i + 1 from n where i < ?) "
                             "insert into jjgzl(zgxh, pmdm, gxdm, sl, dj, gzrq) select 1 + i / ?, 'P1', 'G1', 1 + i % 30, 3500, "
                             "strftime('%Y-%m-%d 00:00:00', '2024-03-01', '+' || (i % ?) || ' days') from n"));
    q.addBindValue(employees * records - 1);
    q.addBindValue(records);
    q.addBindValue(records);
    q.exec();
    db.commit();
    SpreadsheetApp::instance().start();
    const qint64 officeBefore = SpreadsheetApp::instance().officeNanoseconds();
    const qint64 callsBefore = SpreadsheetApp::instance().officeCalls();
    QElapsedTimer t;
    t.start();
    int made = 0;
    for (int e = 1; e <= employees; ++e) {
        ReportRequest r;
        r.statement = QStringLiteral("select * from v_jjgzl2 where 职工编号 = '%1' and 有效标志 = true order by 加工日期")
                          .arg(e, 4, 10, QLatin1Char('0'));
        r.templateFile = QStringLiteral(".\\记工票模板.xls");
        r.newFile = e == 1 ? 1 : 0;
        r.headerList = QStringLiteral("编号：%1  姓名:职工%2").arg(e, 4, 10, QLatin1Char('0')).arg(e);
        r.footerList = QStringLiteral("0");
        r.outputSheet = QStringLiteral("Sheet1");
        r.outputFile = dir.filePath(QStringLiteral("tickets.xls"));
        if (!RunTemplateReport(r)) {
            std::fprintf(stderr, "ticket %d failed\n", e);
            return 1;
        }
        ++made;
    }
    const double seconds = t.nsecsElapsed() / 1e9;
    const double office = (SpreadsheetApp::instance().officeNanoseconds() - officeBefore) / 1e9;
    std::printf("tickets: %d with %d records each into one workbook\n", made, records);
    std::printf("total %.2f s, %.1f tickets per second, %.1f ms per ticket\n", seconds, made / seconds, seconds * 1000 / made);
    std::printf("time in the office: %.2f s (%.0f%%), %.1f office calls per ticket\n", office, 100.0 * office / seconds,
                double(SpreadsheetApp::instance().officeCalls() - callsBefore) / made);
    SpreadsheetApp::instance().shutdown();
    return 0;
}
