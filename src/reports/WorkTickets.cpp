/*
 * Builds the queries for piece work and time work over a range of days and turns their results
 * into work tickets. Piece tickets start as one total per employee, and the export then fills the
 * template once per employee through RunTemplateReport, all into one workbook. Time tickets are
 * read complete with their lines and then placed as texts and rules on numbered pages, without
 * touching the database again. The summaries and details filter on the same days, workshop and
 * validity flag, which keeps a total and its lines on the same records.
 */
#include "WorkTickets.h"

#include "office/TemplateReport.h"

#include "datastore/AppContext.h"
#include "datastore/DataModule1.h"
#include "datastore/DbError.h"
#include "datastore/OwnFiles.h"
#include "datastore/SqlDate.h"
#include "datastore/Uglobal.h"

#include <QFile>

namespace WorkTickets {

namespace {

// A text written into the ticket statement as an SQL string literal, quotes doubled.
QString literal(const QString &v)
{
    // A value such as O'Neil becomes 'O''Neil'. Needed where a statement travels as plain text and
    // cannot carry bound parameters.
    QString q = v;
    q.replace(u'\'', QLatin1String("''"));
    return u'\'' + q + u'\'';
}

// The view and the amount expression are spliced into the SQL text, so callers pass fixed strings
// only; dates, workshop and employee are bound. An empty workshop or employee means no
// restriction.
ListQuery summary(const QString &view, const QString &amount, const Range &range, const QString &workshop, const QString &employee)
{
    ListQuery q;
    q.sql = QStringLiteral("select 职工编号, 姓名, sum(%1) as 工资合计 from %2 where 加工日期 >= ? and 加工日期 <= ? and 有效标志 = true")
                .arg(amount, view);
    // Parameters are matched to the question marks by position, so each condition added below
    // appends its value in the same step.
    q.params << range.fromText() << range.toText();
    if (!workshop.isEmpty()) {
        q.sql += QStringLiteral(" and 车间代码 = ?");
        q.params << workshop;
    }
    if (!employee.isEmpty()) {
        q.sql += QStringLiteral(" and 职工编号 = ?");
        q.params << employee;
    }
    // Grouping by number and name together gives two rows for a number recorded under two names.
    q.sql += QStringLiteral(" group by 职工编号, 姓名 order by 职工编号, 姓名");
    return q;
}

DbValue<QList<QVariantList>> rowsOf(const ListQuery &q)
{
    SqlStatement s(TDataModule1::ADOConnection1);
    s.setSql(q.sql, q.params);
    DB_TRY(s.open());
    return s.rows();
}

QString dateCode(const QVariant &stored) { return DateCode(SqlDate::toDate(stored.toString())); }

} // namespace

// Both bounds are inclusive: a range from the 1st to the 3rd runs from the 1st at 00:00:00 to the
// 3rd at 23:59:59, three whole days.
QString Range::fromText() const { return SqlDate::fromDateTime(QDateTime(first, QTime(0, 0))); }
QString Range::toText() const { return SqlDate::fromDateTime(QDateTime(last, QTime(23, 59, 59))); }
QString Range::code() const { return DateCode(first) + u'-' + DateCode(last); }

ListQuery pieceSummary(const Range &range, const QString &workshop, const QString &employee)
{
    return summary(QStringLiteral("v_jjgzl"), QStringLiteral("金额"), range, workshop, employee);
}

ListQuery pieceDetail(const QString &employee, const Range &range, const QString &workshop)
{
    ListQuery q;
    // The left join keeps a record whose process code has no row in workproc; its 工序名称 is then
    // null.
    q.sql = QStringLiteral("select v_jjgzl1.*, workproc.name as 工序名称 from v_jjgzl1 left join workproc on v_jjgzl1.工序代码 = workproc.id "
                           "where 职工编号 = ? and 加工日期 between ? and ?");
    q.params << employee << range.fromText() << range.toText();
    if (!workshop.isEmpty()) {
        q.sql += QStringLiteral(" and 车间代码 = ?");
        q.params << workshop;
    }
    q.sql += QStringLiteral(" and 有效标志 = true order by 职工编号, 加工日期");
    return q;
}

ListQuery timeSummary(const Range &range, const QString &workshop, const QString &employee)
{
    // The product is formed per record before summing: 8 hours at 10 and 2 hours at 15 give 110.
    return summary(QStringLiteral("v_jsgzl"), QStringLiteral("工作小时数 * 小时工资"), range, workshop, employee);
}

ListQuery timeDetail(const QString &employee, const Range &range, const QString &workshop)
{
    // The computed column 金额 is the same product the summary adds up, and timeTickets reads it by
    // that name.
    ListQuery q{QStringLiteral("select *, 工作小时数 * 小时工资 as 金额 from v_jsgzl where 职工编号 = ? and 加工日期 >= ? and 加工日期 <= ? "
                               "and 有效标志 = true"),
                {employee, range.fromText(), range.toText()}};
    if (!workshop.isEmpty()) {
        q.sql += QStringLiteral(" and 车间代码 = ?");
        q.params << workshop;
    }
    q.sql += QStringLiteral(" order by 加工日期");
    return q;
}

DbValue<QList<Ticket>> pieceTickets(const Range &range, const QString &workshop, const QString &employee)
{
    const DbValue<QList<QVariantList>> rows = rowsOf(pieceSummary(range, workshop, employee));
    DB_TRY(rows);
    QList<Ticket> out;
    // Read by position: number, name and total, in the order of the select list in summary.
    for (const QVariantList &r : rows.value())
        out << Ticket{r.value(0).toString(), r.value(1).toString(), Money::fromDb(r.value(2))};
    return out;
}

QString templatePath() { return Globals().programFolder + TemplateName; }

QString proposedFileName(const Range &range, const QString &suffix) { return range.code() + suffix + QStringLiteral("记工票.xls"); }

// Writes one ticket per entry of the summary, one below the other on the same sheet. A failed
// ticket does not stop the run; it is listed in the outcome while the next one is tried.
ExportOutcome exportPieceTickets(const QList<Ticket> &summary, const Range &range, const QString &workshop, const QString &file)
{
    ExportOutcome out;
    // A refused file name fails the whole summary before any statement is run or workbook opened.
    if (const QString refused = OwnFiles::refusal(file); !refused.isEmpty()) {
        out.failed = summary;
        out.message = refused;
        return out;
    }
    // This list also decides when a new file is started: it stays empty until a ticket succeeds,
    // so if the first two fail, the third still creates the file and later ones append.
    QList<Ticket> &written = out.written;
    QStringList reasons;
    // One run: the output stays open and is saved at the end (and after a failure).
    ReportBatch batch;
    for (const Ticket &t : summary) {
        QString sql = QStringLiteral("select * from v_jjgzl2 where 职工编号 = %1 and 加工日期 >= %2 and 加工日期 <= %3")
                          .arg(literal(t.number), DateCode(range.first), DateCode(range.last));
        if (!workshop.isEmpty())
            sql += QStringLiteral(" and 车间代码 = ") + literal(workshop);
        sql += QStringLiteral(" and 有效标志 = true order by 职工编号, 加工日期");
        // The statement is opened here before the report opens it again, so that a database error
        // is collected once per distinct text and an employee without rows is skipped instead of
        // getting an empty ticket.
        SqlStatement check(TDataModule1::ADOConnection1);
        check.setSql(sql);
        if (const DbResult opened = check.open(); !opened) {
            out.failed << t;
            if (!reasons.contains(opened.message()))
                reasons << opened.message();
            continue;
        }
        // An employee without records of the range has no ticket.
        if (check.isEmpty())
            continue;
        ReportRequest r;
        r.statement = sql;
        r.templateFile = templatePath();
        // The first ticket written starts a new file: an earlier run's tickets never stay below this run's.
        r.newFile = written.isEmpty() ? 1 : 0;
        // The rows show each amount with the precision it carries; the total is their sum, shown alike.
        r.footerList = t.total.toPriceText();
        // The report splits this list at commas; a text without commas is item 1, shown in the
        // header cell marked [参数-1].
        r.headerList = QStringLiteral("编号：") + t.number + QStringLiteral("  姓名:") + t.name;
        r.outputSheet = QStringLiteral("Sheet1");
        r.outputFile = file;
        r.templateSheet = QStringLiteral("Sheet1");
        if (RunTemplateReport(r))
            written << t;
        else
            out.failed << t;
    }
    // Called explicitly because the destructor drops the result. If the last save fails, the
    // filled tickets may not be on disk, so none is reported as written.
    if (!batch.finish()) {
        out.failed = summary;
        written.clear();
    }
    if (!out.failed.isEmpty()) {
        QStringList who;
        for (const Ticket &t : std::as_const(out.failed))
            who << t.number + u' ' + t.name;
        out.message = QStringLiteral("以下%1张工票没有输出：%2").arg(out.failed.size()).arg(who.join(QStringLiteral("、")));
        const QStringList why = reasons + batch.messages();
        if (!why.isEmpty())
            out.message += QStringLiteral("\n原因：") + why.join(u'\n');
    }
    return out;
}

// One summary query finds the employees, then one detail query per employee supplies the lines. An
// error in any of them ends the call without a partial list.
DbValue<QList<TimeTicket>> timeTickets(const Range &range, const QString &workshop, const QString &employee)
{
    const DbValue<QList<QVariantList>> rows = rowsOf(timeSummary(range, workshop, employee));
    DB_TRY(rows);
    QList<TimeTicket> out;
    for (const QVariantList &s : rows.value()) {
        TimeTicket t;
        // The total from the summary is only provisional; the sum of the lines replaces it below.
        t.employee = Ticket{s.value(0).toString(), s.value(1).toString(), Money::fromDb(s.value(2))};
        SqlStatement d(TDataModule1::ADOConnection1);
        // The ticket of a workshop lists that workshop's records: its total is their sum.
        const ListQuery q = timeDetail(t.employee.number, range, workshop);
        d.setSql(q.sql, q.params);
        DB_TRY(d.open());
        // Each line's amount with the decimals it carries; the ticket's total is their sum.
        Money total;
        for (d.first(); !d.eof(); d.next()) {
            const Money amount = Money::fromDb(d.value(QStringLiteral("金额")));
            total += amount;
            t.lines << TimeLine{d.value(QStringLiteral("流水号")).toString(), d.value(QStringLiteral("车间代码")).toString(),
                                dateCode(d.value(QStringLiteral("加工日期"))), d.value(QStringLiteral("工作小时数")).toString(),
                                Money::fromDb(d.value(QStringLiteral("小时工资"))).toPriceText(), amount.toPriceText()};
        }
        t.employee.total = total;
        out << t;
    }
    return out;
}

// Works in millimetres with y as the top of the next block. Tickets follow each other without a
// page break between them, and a ticket running over continues without repeating its header. A
// page starting with a header holds 40 lines: 3 + 25.4 + 40 × 6.1 = 272.4, and one more would pass
// 276.4.
TimeTicketLayout layoutTimeTickets(const QList<TimeTicket> &tickets, const Range &range)
{
    // Letter paper (215.9 x 279.4 mm), margins 3 mm top and bottom, 10 mm left and right.
    constexpr double left = 10, top = 3, bottom = 279.4 - 3;
    constexpr double headerHeight = 25.4, lineHeight = 6.1;
    constexpr double copies[2] = {0.8, 101.3};
    constexpr double columns[6] = {0.8, 14.7, 27.9, 46.3, 60.5, 80.4};
    // Must equal the distance between the two copies: 0.8 + 100.5 = 101.3, so the columns of the
    // right copy start at its own left edge.
    constexpr double rightShift = 100.5;
    constexpr double rows[4] = {5.3, 10.6, 15.9, 20.6};
    TimeTicketLayout l;
    int page = 1;
    double y = top;
    // Has to run before anything of a block is placed, since text and the rule take the current
    // page and y; called later, it would split the block over two pages.
    auto room = [&](double height) {
        if (y + height > bottom) {
            ++page;
            y = top;
        }
    };
    auto text = [&](double x, double dy, const QString &t, int points = 10) { l.texts << PrintedText{page, QPointF(left + x, y + dy), t, points}; };
    for (const TimeTicket &t : tickets) {
        room(headerHeight);
        // Drawn once per ticket, not per copy: it runs from 47.6 to 153.4 and so reaches across
        // both.
        l.lines << PrintedLine{page, QLineF(left + 47.6, y + 2.9, left + 47.6 + 105.8, y + 2.9)};
        for (int c = 0; c < 2; ++c) {
            const double x = copies[c];
            text(x, rows[0], c == 0 ? QStringLiteral("记工票") : QStringLiteral("记工票(留存)"), 12);
            text(x, rows[1], QStringLiteral("No.") + t.employee.number);
            text(x + 40, rows[1], QStringLiteral("姓名") + t.employee.name);
            text(x, rows[2], QStringLiteral("日期:") + DateCode(range.first) + u'-' + DateCode(range.last));
            text(x + 55, rows[2], QStringLiteral("合计(元):") + t.employee.total.toPriceText());
            const QStringList heads = {QStringLiteral("流水号"), QStringLiteral("车间"), QStringLiteral("日期"), QStringLiteral("工时"),
                                       QStringLiteral("小时工资"), QStringLiteral("金额")};
            for (int i = 0; i < 6; ++i)
                text(columns[i] + c * rightShift, rows[3], heads[i]);
        }
        y += headerHeight;
        for (const TimeLine &line : t.lines) {
            room(lineHeight);
            // Same order as the headings above, because both are placed by the index into columns.
            const QStringList values = {line.serial, line.workshop, line.date, line.hours, line.rate, line.amount};
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 6; ++i)
                    text(columns[i] + c * rightShift, 1.0, values[i]);
            y += lineHeight;
        }
    }
    // Counting starts at 1, so an empty list still gives one page.
    l.pages = page;
    return l;
}

} // namespace WorkTickets
