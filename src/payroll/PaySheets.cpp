/*
 * Builds a wage sheet from a pay batch, a reversed batch or a monthly table, and derives from it
 * the list of bank transfers, which goes out as CSV or as a spreadsheet. ofBatch, ofReversal and
 * ofMonth fill a Sheet; bankList splits its rows into payable ones and ones set apart; bankLines
 * lays the payable ones out as text for either writer. recordBankFile stores which file paid which
 * batches, and sentBefore reads those records back, so sentBefore has to be asked before the new
 * file is recorded or it will report that file too.
 */
#include "PaySheets.h"

#include "office/SpreadsheetApp.h"

#include "datastore/DataModule1.h"
#include "datastore/DbError.h"
#include "datastore/OwnFiles.h"
#include "datastore/SqlDate.h"
#include "datastore/Transaction.h"
#include "datastore/SqlStatement.h"
#include "MonthlyTable.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace PaySheets {

namespace {

const QString Conn = TDataModule1::ADOConnection1;

DbValue<QString> companyName()
{
    SqlStatement q(Conn);
    q.setSql(QStringLiteral("select name from company"));
    if (DbResult r = q.open(); !r)
        return r;
    // A company table without a row gives an empty name, not a failure; only a failed read stops
    // the sheet.
    return q.eof() ? QString() : q.value(0).toString();
}

// The workshop, bank and account of each employee number.
struct Person
{
    QString workshop;
    QString bank;
    QString account;
};
DbValue<QHash<QString, Person>> people()
{
    SqlStatement q(Conn);
    // The left joins keep employees who have no bank or whose workshop code is unknown; in the
    // latter case the code itself stands in for the name.
    q.setSql(QStringLiteral("select z.bh, coalesce(c.mc, z.cjdm), b.name, z.xykh from zgqk z "
                            "left join chejian c on c.dm = z.cjdm left join bank b on b.id = z.bank"));
    if (DbResult r = q.open(); !r)
        return r;
    QHash<QString, Person> out;
    // Should a number occur twice, the row read last replaces the earlier one. Trimming makes an
    // account of blanks count as empty, which is what bankList tests.
    for (const QVariantList &r : q.rows())
        out.insert(r.value(0).toString(), {r.value(1).toString(), r.value(2).toString(), r.value(3).toString().trimmed()});
    return out;
}

void complete(Row &row, const QHash<QString, Person> &who)
{
    // A number that is not in the employee file yields an empty Person, so the row ends up without
    // an account and bankList sets it apart. The workshop is filled in only where the row has
    // none: pay-out rows keep the one stored with them, while ofMonth leaves it empty for this
    // step.
    const Person p = who.value(row.number);
    if (row.workshop.isEmpty())
        row.workshop = p.workshop;
    row.bank = p.bank;
    row.account = p.account;
}

// A cell of the CSV: quoted when it holds a separator, a quote or a line end.
QString csvCell(const QString &v)
{
    if (!v.contains(u',') && !v.contains(u'"') && !v.contains(u'\n') && !v.contains(u'\r'))
        return v;
    // Inner quotes are doubled and the whole is enclosed: a"b,c becomes "a""b,c". The copy is
    // needed because replace works in place and v is const.
    return u'"' + QString(v).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// Pay-out rows (职工编号, 姓名, workshop, 计件工资, 计时工资, 扣款加班) as the sheet's rows.
DbResult addPayoutRows(const QList<QVariantList> &rows, Sheet *sheet)
{
    sheet->items = {QStringLiteral("计件工资"), QStringLiteral("计时工资"), QStringLiteral("扣款加班")};
    // The qualified name is needed: the local variable people already hides the function at this
    // point.
    const DbValue<QHash<QString, Person>> people = PaySheets::people();
    if (!people)
        return people.result();
    const QHash<QString, Person> &who = people.value();
    for (const QVariantList &r : rows) {
        Row row{r.value(0).toString(), r.value(1).toString(), r.value(2).toString(), {}, {}, {}, {}};
        // The net is the plain sum of columns 3 to 5 with their stored signs: 3000, 200 and -50
        // give 3150. Further columns, such as the reversal time selected by ofReversal, are
        // ignored.
        for (int c = 3; c < 6; ++c) {
            row.values << Money::fromDb(r.value(c));
            row.net += row.values.last();
        }
        complete(row, who);
        sheet->rows << row;
    }
    return {};
}

// A new sheet of the account set's company.
DbResult startSheet(Sheet *sheet)
{
    // The name is read before the sheet is cleared, so a failure here leaves the caller's sheet as
    // it was. Everything else in the sheet is wiped, so callers set period, batch and rows only
    // afterwards.
    const DbValue<QString> company = companyName();
    if (!company)
        return company.result();
    *sheet = Sheet();
    sheet->company = company.value();
    return {};
}

} // namespace

Money Sheet::total() const
{
    Money t;
    for (const Row &r : rows)
        t += r.net;
    return t;
}

DbResult ofBatch(const QString &label, Sheet *sheet)
{
    SqlStatement q(Conn);
    q.setSql(QStringLiteral("select s.bh, s.xm, coalesce(c.mc, s.cjdm), s.jjgz, s.jsgz, s.kkjb from sfgzb s "
                            "left join chejian c on c.dm = s.cjdm where s.pc = ? order by s.bh"),
             {label});
    if (DbResult r = q.open(); !r)
        return r;
    // Checked before startSheet, so an unknown label does not disturb the sheet passed in.
    if (q.eof())
        return DbFailure::other(NoBatchText);
    if (DbResult r = startSheet(sheet); !r)
        return r;
    sheet->period = QStringLiteral("批次") + label;
    sheet->batch = label;
    sheet->batches = {label};
    return addPayoutRows(q.rows(), sheet);
}

DbResult ofReversal(const QString &label, Sheet *sheet)
{
    SqlStatement q(Conn);
    q.setSql(QStringLiteral("select r.bh, r.xm, coalesce(c.mc, r.cjdm), r.jjgz, r.jsgz, r.kkjb, f.cxsj from cxsfgzb r "
                            "join ffcxjl f on f.xh = r.cxxh left join chejian c on c.dm = r.cjdm where r.pc = ? order by r.bh"),
             {label});
    if (DbResult r = q.open(); !r)
        return r;
    if (q.eof())
        return DbFailure::other(QStringLiteral("没有这个批次的撤销记录!"));
    if (DbResult r = startSheet(sheet); !r)
        return r;
    // The first ten characters of the reversal time are its date part, taken from the first row.
    // batch and batches stay empty here, so sentBefore finds nothing to look for on such a sheet.
    sheet->period = QStringLiteral("批次") + label + QStringLiteral("(已于") + q.value(6).toString().left(10) + QStringLiteral("撤销)");
    return addPayoutRows(q.rows(), sheet);
}

DbResult ofMonth(const QString &ym, Sheet *sheet)
{
    const DbValue<MonthlyTable::CrossTab> table = MonthlyTable::crossTab(ym);
    if (!table)
        return table.result();
    const MonthlyTable::CrossTab &t = table.value();
    if (t.isEmpty())
        return DbFailure::other(NoMonthlyTableText);
    SqlStatement q(Conn);
    q.setSql(t.query.sql, t.query.params);
    if (DbResult r = q.open(); !r)
        return r;
    if (DbResult r = startSheet(sheet); !r)
        return r;
    sheet->period = ym.left(4) + QStringLiteral("年") + ym.mid(4, 2) + QStringLiteral("月");
    sheet->yearMonth = ym;
    // The batches behind the month are kept so that sentBefore can also find files made earlier
    // for a single one of them.
    const DbValue<QStringList> batches = MonthlyTable::batches(ym);
    if (!batches)
        return batches.result();
    sheet->batches = batches.value();
    // 职工编号, 姓名, the items, 合计, 领取人
    const int items = int(t.fields.size()) - 4;
    sheet->items = t.titles.mid(2, items);
    const DbValue<QHash<QString, Person>> people = PaySheets::people();
    if (!people)
        return people.result();
    for (const QVariantList &r : q.rows()) {
        Row row{r.value(0).toString(), r.value(1).toString(), {}, {}, {}, {}, {}};
        for (int c = 0; c < items; ++c)
            row.values << Money::fromDb(r.value(2 + c));
        // The net is the table's own total column; it is not added up again from the items.
        row.net = Money::fromDb(r.value(2 + items));
        complete(row, people.value());
        sheet->rows << row;
    }
    return {};
}

BankList bankList(const Sheet &sheet)
{
    BankList out;
    for (const Row &r : sheet.rows) {
        // The account is tested first, so a row with neither an account nor a positive net gets
        // the account as its reason. The total covers only the rows to be paid and can therefore
        // differ from Sheet::total().
        if (r.account.isEmpty())
            out.apart.append({r, QStringLiteral("没有银行帐号")});
        else if (r.net <= Money())
            out.apart.append({r, QStringLiteral("实发金额不大于零")});
        else {
            out.paid << r;
            out.total += r.net;
        }
    }
    return out;
}

QList<QStringList> bankLines(const BankList &list)
{
    QList<QStringList> lines{{QStringLiteral("序号"), QStringLiteral("职工编号"), QStringLiteral("姓名"), QStringLiteral("开户银行"),
                              QStringLiteral("银行帐号"), QStringLiteral("金额")}};
    int n = 0;
    for (const Row &r : list.paid)
        lines << QStringList{QString::number(++n), r.number, r.name, r.bank, r.account, r.net.toString(2)};
    lines << QStringList{QStringLiteral("合计"), QString(), QStringLiteral("%1人").arg(list.paid.size()), QString(), QString(),
                         list.total.toString(2)};
    return lines;
}

BankFormat bankFormat(const QString &path)
{
    // Only the ending of the path decides, in either case of letters: "A.XLS" is Xls. A path
    // ending in ".xlsx" does not end in ".xls", so the order of these tests does not matter.
    const QString lower = path.toLower();
    if (lower.endsWith(QLatin1String(".csv")))
        return BankFormat::Csv;
    if (lower.endsWith(QLatin1String(".xls")))
        return BankFormat::Xls;
    if (lower.endsWith(QLatin1String(".xlsx")))
        return BankFormat::Xlsx;
    return BankFormat::None;
}

DbResult writeBankFile(const BankList &list, const QString &path)
{
    switch (bankFormat(path)) {
    case BankFormat::Csv: return writeBankCsv(list, path);
    case BankFormat::Xls:
    case BankFormat::Xlsx: return writeBankSpreadsheet(list, path);
    case BankFormat::None: break;
    }
    return DbFailure::other(BankFormatText);
}

DbResult writeBankCsv(const BankList &list, const QString &path)
{
    if (const QString refused = OwnFiles::refusal(path); !refused.isEmpty()) {
        return DbFailure::other(refused);
    }
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves an existing file intact.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        return DbFailure::other(QStringLiteral("无法写入文件:") + QDir::toNativeSeparators(path));
    }
    // The UTF-8 byte order mark lets spreadsheet programs recognise the encoding of the Chinese
    // text.
    QByteArray out("\xEF\xBB\xBF");
    for (const QStringList &line : bankLines(list)) {
        QStringList cells;
        for (const QString &c : line)
            cells << csvCell(c);
        out += cells.join(u',').toUtf8() + "\r\n";
    }
    // After a short write the commit is skipped, and the destructor discards the temporary file.
    if (f.write(out) != out.size() || !f.commit()) {
        return DbFailure::other(QStringLiteral("无法写入文件:") + QDir::toNativeSeparators(path));
    }
    return {};
}

DbResult writeBankSpreadsheet(const BankList &list, const QString &path)
{
    if (const QString refused = OwnFiles::refusal(path); !refused.isEmpty()) {
        return DbFailure::other(refused);
    }
    SpreadsheetApp &app = SpreadsheetApp::instance();
    if (!app.start()) {
        return DbFailure::other(QStringLiteral("无法启动电子表格程序，银行代发文件没有生成!"));
    }
    SpreadsheetApp::Doc doc{};
    // True while a document exists that still needs closing. It is cleared before the regular
    // close, so a close that fails is not tried a second time below; if create fails, there is
    // nothing to close.
    bool opened = false;
    const DbResult written = app.attempt([&] {
        doc = app.create();
        opened = true;
        QList<QVariantList> cells;
        const QList<QStringList> lines = bankLines(list);
        for (int i = 0; i < lines.size(); ++i) {
            QVariantList row;
            for (int c = 0; c < lines[i].size(); ++c) {
                // Amounts are numbers; numbers and accounts stay texts (no digits lost).
                if (c == 5 && i > 0)
                    row << lines[i][c].toDouble();
                else
                    row << lines[i][c];
            }
            cells << row;
        }
        app.setData(doc, 0, 0, 0, cells);
        app.setSheetName(doc, 0, QStringLiteral("银行代发"));
        for (int c = 0; c < 6; ++c)
            app.setColumnWidth(doc, 0, c, c == 4 ? 6000 : (c == 3 ? 4500 : 2500));
        app.saveAs(doc, QFileInfo(path).absoluteFilePath());
        opened = false;
        app.close(doc);
    });
    if (!written) {
        // The result of this clean-up is dropped on purpose: the failed write is what gets
        // reported.
        if (opened)
            (void)app.attempt([&] { app.close(doc); });
        return DbFailure::other(QStringLiteral("无法写入文件:") + QDir::toNativeSeparators(path));
    }
    return {};
}

DbValue<QStringList> sentBefore(const Sheet &sheet)
{
    // Files of the same month, and files (of a batch or a month) that paid one of the sheet's batches.
    QString sql = QStringLiteral("select j.wj, j.sj, j.czr, j.rs, j.je, j.pc, j.ny from yhdfjl j where ");
    QVariantList params;
    QStringList conditions;
    if (!sheet.yearMonth.isEmpty()) {
        // Parameters are appended in the order of their marks, month first and then batches. Month
        // 202403 with two batches gives "j.ny = ? or exists (... in (?,?))" and three parameters.
        conditions << QStringLiteral("j.ny = ?");
        params << sheet.yearMonth;
    }
    if (!sheet.batches.isEmpty()) {
        QStringList marks;
        for (const QString &b : sheet.batches) {
            marks << QStringLiteral("?");
            params << b;
        }
        // With exists, a file that paid several of the batches is still listed once, where a join
        // would repeat it.
        conditions << QStringLiteral("exists (select 1 from yhdfpc p where p.xh = j.xh and p.pc in (%1))").arg(marks.join(u','));
    }
    // Without a condition the statement would end in a bare "where", so the answer is an empty
    // list without a query.
    if (conditions.isEmpty())
        return QStringList();
    sql += conditions.join(QStringLiteral(" or ")) + QStringLiteral(" order by j.xh");
    SqlStatement q(Conn);
    q.setSql(sql, params);
    if (DbResult r = q.open(); !r)
        return r;
    QStringList out;
    for (const QVariantList &r : q.rows()) {
        const QString what = r.value(5).toString().isEmpty() ? r.value(6).toString() + QStringLiteral("月工资表") : QStringLiteral("批次") + r.value(5).toString();
        out << QStringLiteral("%1：%2(%3，操作员%4，%5人，合计%6元)")
                   .arg(what, QDir::toNativeSeparators(r.value(0).toString()), r.value(1).toString(), r.value(2).toString())
                   .arg(r.value(3).toInt())
                   .arg(Money::fromDb(r.value(4)).toString(2));
    }
    return out;
}

QString sentBeforeQuestion(const QStringList &earlier)
{
    return QStringLiteral("这些工资已经生成过银行代发文件，再次生成可能重复发放：\n") + earlier.join(u'\n')
        + QStringLiteral("\n确定要再次生成银行代发文件吗?");
}

DbResult recordBankFile(const Sheet &sheet, const BankList &list, const QString &path, const QString &operatorName)
{
    Transaction tx(Conn);
    if (!tx.begun())
        return tx.failure();
    SqlStatement q(Conn);
    const QString stamp = SqlDate::fromDateTime(QDateTime::currentDateTime());
    // A path longer than 255 characters loses its beginning, so the file name at its end is kept.
    const QString file = QFileInfo(path).absoluteFilePath().right(255);
    q.setSql(QStringLiteral("insert into yhdfjl(pc, ny, rs, je, sj, czr, wj) values (?, ?, ?, ?, ?, ?, ?)"),
             {sheet.batch.isEmpty() ? QVariant() : QVariant(sheet.batch), sheet.yearMonth.isEmpty() ? QVariant() : QVariant(sheet.yearMonth),
              int(list.paid.size()), list.total.toDb(), stamp, operatorName, file});
    if (DbResult r = q.exec(); !r)
        return r;
    // Reads back the number of the row just inserted; max picks the newest if the same file was
    // recorded twice with the same time stamp.
    q.setSql(QStringLiteral("select max(xh) from yhdfjl where wj = ? and sj = ?"), {file, stamp});
    if (DbResult r = q.open(); !r)
        return r;
    const QVariant xh = q.value(0);
    // One row per batch lets a later sheet be matched by any batch it shares: a file for a month
    // made of two batches is found again from either one.
    for (const QString &b : sheet.batches) {
        q.setSql(QStringLiteral("insert into yhdfpc(xh, pc) values (?, ?)"), {xh, b});
        if (DbResult r = q.exec(); !r)
            return r;
    }
    if (!tx.commit())
        return tx.failure();
    return {};
}

} // namespace PaySheets
