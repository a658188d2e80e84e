// Work tickets through the template report engine: N employees with M
// records each into one workbook, as "输出工票" writes them. The limit is the
// office's own time, in the same run, to write the same cells into one sheet
// with one bulk call per ticket and save once.
#include "BenchSupport.h"

#include "datastore/AppContext.h"
#include "datastore/DataModule1.h"
#include "datastore/Delivery.h"
#include "office/SpreadsheetApp.h"
#include "reports/WorkTickets.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <QFile>

#include <cstdio>

int ticketsBench(QStringList args)
{
    const int employees = intOption(args, "--employees", 500);
    const int records = intOption(args, "--records", 20);
    QTemporaryDir dir;
    if (!makeBenchFolder(dir))
        return 1;
    QString error;
    TDataModule1 dm;
    if (!succeeded(dm.openAccount(dir.filePath(QStringLiteral("jjgz.mdb"))), &error))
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
    SpreadsheetApp &office = SpreadsheetApp::instance();
    if (!succeeded(office.start(), &error)) {
        std::fprintf(stderr, "office: %s\n", qPrintable(error));
        return 1;
    }
    const WorkTickets::Range range{QDate(2024, 3, 1), QDate(2024, 3, 31)};
    const QList<WorkTickets::Ticket> summary = WorkTickets::pieceTickets(range, QString(), QString()).value();

    // The run, as the screen's "输出工票" makes it.
    const qint64 officeBefore = office.officeNanoseconds(), callsBefore = office.officeCalls();
    QElapsedTimer t;
    t.start();
    const QList<WorkTickets::Ticket> written = WorkTickets::exportPieceTickets(summary, range, QString(), dir.filePath(QStringLiteral("tickets.xls"))).written;
    const qint64 runNs = t.nsecsElapsed();
    const double officeShare = double(office.officeNanoseconds() - officeBefore) / runNs;
    const double callsPerTicket = double(office.officeCalls() - callsBefore) / qMax<qsizetype>(1, summary.size());
    if (written.size() != summary.size()) {
        std::fprintf(stderr, "only %lld of %lld tickets written\n", qlonglong(written.size()), qlonglong(summary.size()));
        return 1;
    }

    // The limit: the same cells (a header line, the records, the total) as one block per ticket, written
    // into one sheet and saved once. The blocks are made before the timer starts.
    QList<QList<QVariantList>> blocks;
    for (const WorkTickets::Ticket &ticket : summary) {
        QSqlQuery rows(db);
        rows.prepare(QStringLiteral("select 工作日期, 品名, 工序, 数量, \"单价(元)\", \"金额(元)\" from v_jjgzl2 where 职工编号 = ? order by 加工日期"));
        rows.addBindValue(ticket.number);
        rows.exec();
        QList<QVariantList> block;
        block << QVariantList{QStringLiteral("记  工  票"), QString(), QString(), QString(), QString(), QString()};
        block << QVariantList{QStringLiteral("编号：") + ticket.number + QStringLiteral("  姓名:") + ticket.name, QString(), QString(),
                              QString(), QString(), QString()};
        block << QVariantList{QStringLiteral("日期"), QStringLiteral("品名"), QStringLiteral("工序"), QStringLiteral("数量"),
                              QStringLiteral("单价"), QStringLiteral("金额")};
        while (rows.next())
            block << QVariantList{rows.value(0), rows.value(1), rows.value(2), rows.value(3).toDouble(), rows.value(4).toDouble(),
                                  rows.value(5).toDouble()};
        block << QVariantList{QStringLiteral("合计"), QString(), QString(), QString(), QString(), ticket.total.toString(2)};
        blocks << block;
    }
    const QString limitFile = dir.filePath(QStringLiteral("limit.xls"));
    t.restart();
    const SpreadsheetApp::Doc d = office.create();
    int row = 0;
    for (const QList<QVariantList> &block : blocks) {
        office.setData(d, 0, row, 0, block);
        row += int(block.size());
    }
    office.saveAs(d, limitFile);
    const qint64 limitNs = t.nsecsElapsed();
    office.close(d);

    // With --formula: the same tickets from the template with =TODAY() in its
    // header (a formula outside the detail rows), against the plain run above.
    double formulaRun = -1;
    if (args.contains(QLatin1String("--formula"))) {
        const QString tmpl = dir.filePath(QStringLiteral("记工票模板.xls"));
        const SpreadsheetApp::Doc td = office.open(tmpl);
        const QSize used = office.usedArea(td, 0);
        office.setData(td, 0, 0, qMax(1, used.width() - 1), {{QStringLiteral("=TODAY()")}});
        // The program writes none of its own files: the bench saves beside it and puts it in place.
        const QString changed = dir.filePath(QStringLiteral("formula-template.xls"));
        office.saveAs(td, changed);
        office.close(td);
        QFile::remove(tmpl);
        QFile::rename(changed, tmpl);
        t.restart();
        const QList<WorkTickets::Ticket> again =
            WorkTickets::exportPieceTickets(summary, range, QString(), dir.filePath(QStringLiteral("tickets-formula.xls"))).written;
        formulaRun = t.nsecsElapsed() / 1e9;
        if (again.size() != summary.size())
            return 1;
    }
    const double run = runNs / 1e9, limit = limitNs / 1e9;
    std::printf("tickets: %lld employees with %d records each into one workbook\n", qlonglong(written.size()), records);
    std::printf("run   %.2f s, %.1f tickets per second (%.0f%% in the office, %.1f office calls per ticket)\n", run,
                written.size() / run, 100 * officeShare, callsPerTicket);
    std::printf("limit %.2f s, %.1f tickets per second (the same cells, one bulk write per ticket, one save)\n", limit,
                written.size() / limit);
    std::printf("ratio=%.2f\n", run / limit);
    if (formulaRun >= 0)
        std::printf("template with a formula (=TODAY() in its header): %.2f s against the plain template's %.2f s, formula ratio=%.2f\n",
                    formulaRun, run, formulaRun / run);
    office.shutdown();
    return 0;
}
