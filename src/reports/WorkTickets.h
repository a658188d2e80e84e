#pragma once

#include "datastore/DbError.h"

#include "datastore/ListQuery.h"
#include "datastore/Money.h"

#include <QDate>
#include <QDateTime>
#include <QLineF>
#include <QList>
#include <QPointF>
#include <QString>

// Work tickets: per employee, the unpaid work recorded in a range of whole
// days, handed to the employee to check and kept as a voucher. Piece-work
// tickets are filled into the ticket template, one below the other; time-work
// tickets are printed as a two-part ticket.
namespace WorkTickets {

inline const QString TemplateName = QStringLiteral("记工票模板.xls");
inline const QString MissingTemplateText = QStringLiteral("没有发现记工票模板，请确认系统的完整性");
inline const QString NoPlaceText = QStringLiteral("无法选择保存位置!");

// Whole days: from 00:00:00 of the first to 23:59:59 of the last.
struct Range
{
    QDate first;
    QDate last;
    QString fromText() const;   // the bounds as stored dates
    QString toText() const;
    QString code() const;       // "yyyymmdd-yyyymmdd"
};

// One row of a summary: an employee and his total (the sum of his records'
// amounts; a ticket shows the amounts and the total with the decimals they carry).
struct Ticket
{
    QString number;
    QString name;
    Money total;
};

// The summaries (职工编号, 姓名, 工资合计) and detail lists of the ticket
// screens; an empty workshop or employee is no condition.
ListQuery pieceSummary(const Range &range, const QString &workshop, const QString &employee);
ListQuery pieceDetail(const QString &employee, const Range &range, const QString &workshop);
ListQuery timeSummary(const Range &range, const QString &workshop, const QString &employee);
// The employee's time records of the range: all of them, or one workshop's.
ListQuery timeDetail(const QString &employee, const Range &range, const QString &workshop = QString());

// The summary rows as tickets.
DbValue<QList<Ticket>> pieceTickets(const Range &range, const QString &workshop, const QString &employee);

// The ticket template of the program folder, and the file name proposed for an export.
QString templatePath();
QString proposedFileName(const Range &range, const QString &suffix);

// What a ticket run wrote.
struct ExportOutcome
{
    QList<Ticket> written;   // the tickets whole in the file
    QList<Ticket> failed;    // the tickets of the summary that are not
    QString message;         // one message for the run ("" when every ticket was written)
};
// Writes one ticket per employee of summary that has records into file (a
// new file with the first, the others appended below it), with the employee
// in the header and his total in the footer (the sum of the amounts its rows
// show). A failure does not stop the run; the outcome names every ticket not
// written and why, once. Nothing is written over one of the program's own
// files, and a run longer than one sheet of the file's format saves nothing.
ExportOutcome exportPieceTickets(const QList<Ticket> &summary, const Range &range, const QString &workshop, const QString &file);

// A time-work ticket: the employee, his total and his records.
struct TimeLine
{
    QString serial;
    QString workshop;
    QString date;      // yyyymmdd
    QString hours;
    QString rate;      // yuan an hour
    QString amount;    // yuan
};
struct TimeTicket
{
    Ticket employee;
    QList<TimeLine> lines;
};
// The time-work tickets of the summary, each with the employee's records of
// the range (of the workshop, when one is given) and their sum.
DbValue<QList<TimeTicket>> timeTickets(const Range &range, const QString &workshop, const QString &employee);

// The two-part time-work ticket laid out on Letter paper in millimetres: two
// copies side by side in every band, a header band per employee and a line
// per record, flowing onto new pages.
struct PrintedText
{
    int page;
    QPointF at;        // mm from the page's top left corner: the left end of the text's baseline box top
    QString text;
    int points;        // 12 for the titles, 10 otherwise
};
struct PrintedLine
{
    int page;
    QLineF line;       // mm, dotted
};
struct TimeTicketLayout
{
    QList<PrintedText> texts;
    QList<PrintedLine> lines;
    int pages = 1;
};
TimeTicketLayout layoutTimeTickets(const QList<TimeTicket> &tickets, const Range &range);

} // namespace WorkTickets
