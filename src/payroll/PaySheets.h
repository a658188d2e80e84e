#pragma once

#include "datastore/DbError.h"
#include "datastore/Money.h"

#include <QList>
#include <QString>
#include <QStringList>

// What is paid to whom, for a pay batch or for a year-month's monthly wage
// table: the source of the pay slips and of the bank pay file.
namespace PaySheets {

struct Row
{
    QString number;     // 职工编号
    QString name;
    QString workshop;   // the workshop's name (its code when it has none)
    QList<Money> values; // one per item of the sheet
    Money net;          // 合计: what the employee receives
    QString bank;       // the bank's name
    QString account;    // 银行帐号 (zgqk.xykh)
};

struct Sheet
{
    QString company;    // the company's name
    QString period;     // "批次202403" / "2024年03月" / "批次202403(已撤销)"
    QString batch;      // the batch of a batch's sheet
    QString yearMonth;  // the year-month of a monthly table's sheet
    QStringList batches; // the pay batches whose piece-class wages the sheet pays
    QStringList items;  // item titles, 合计 not included
    QList<Row> rows;
    Money total() const;
};

inline const QString NoBatchText = QStringLiteral("没有这个发放批次!");
inline const QString NoMonthlyTableText = QStringLiteral("该月的月工资表还没有制作!");

// The rows of pay batch label (计件工资, 计时工资, 扣款加班), by employee number.
DbResult ofBatch(const QString &label, Sheet *sheet);
// The pay-out rows a reversal of batch label took away, as slips of the
// reversal (计件工资, 计时工资, 扣款加班).
DbResult ofReversal(const QString &label, Sheet *sheet);
// The rows of year-month ym's monthly table, every item with the names of the
// table's snapshot (计件工资, 计时工资, 扣款加班 when the table holds them).
DbResult ofMonth(const QString &ym, Sheet *sheet);

// The bank pay file: who is paid through which account, and who is left out.
struct BankList
{
    QList<Row> paid;                  // an account and an amount above zero
    QList<std::pair<Row, QString>> apart; // left out of the file, with why
    Money total;                      // the sum of paid
};
BankList bankList(const Sheet &sheet);
// Header, one line per paid employee and the total line.
QList<QStringList> bankLines(const BankList &list);
// The formats of a bank pay file, told by the file's extension.
enum class BankFormat { None, Csv, Xls, Xlsx };
BankFormat bankFormat(const QString &path);
inline const QString BankFormatText = QStringLiteral("银行代发文件只能是CSV(.csv)或Excel(.xls、.xlsx)文件!");
// Writes the file in the format its extension names: refused (with the
// message, nothing written) for another extension or one of the program's
// own files.
DbResult writeBankFile(const BankList &list, const QString &path);
// CSV in UTF-8 with a byte-order mark, CRLF line ends.
DbResult writeBankCsv(const BankList &list, const QString &path);
// The same lines as a spreadsheet (through the office).
DbResult writeBankSpreadsheet(const BankList &list, const QString &path);

// The bank files written before that paid what sheet pays: the same batch
// (by batch, or inside a month's table) or the same month. One line each
// ("文件 … (时间，操作员，n人，合计x元)"); empty when none.
DbValue<QStringList> sentBefore(const Sheet &sheet);
// The question before writing such a sheet again.
QString sentBeforeQuestion(const QStringList &earlier);
// Records a bank file written for sheet (its batch or month, employees,
// total, time, operator, file and the batches it pays).
DbResult recordBankFile(const Sheet &sheet, const BankList &list, const QString &path, const QString &operatorName);

} // namespace PaySheets
