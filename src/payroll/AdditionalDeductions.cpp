/*
 * Turns a CSV or spreadsheet file into cells and stores them as one month's tax deductions per
 * employee in zxfjkc. readFile yields the cells, using csvCells for a CSV, and importCells checks
 * them against the title row and the employee file before it writes. The whole sheet is checked
 * before the transaction opens, so a refused row means that nothing is written. An index into
 * categories() ties together a sheet column, a slot in a row's amounts and a column of the insert.
 */
#include "AdditionalDeductions.h"

#include "datastore/DataModule1.h"
#include "datastore/DbError.h"
#include "datastore/SqlStatement.h"
#include "datastore/Transaction.h"
#include "office/TemplateReport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>

namespace AdditionalDeductions {

const QList<Category> &categories()
{
    // A new entry here needs a column of that name in zxfjkc, because the insert is built from
    // this list. The title-row message in importCells spells the titles out by hand and has to
    // follow.
    static const QList<Category> list{
        {QStringLiteral("子女教育"), QStringLiteral("znjy")},
        {QStringLiteral("3岁以下婴幼儿照护"), QStringLiteral("yyezh")},
        {QStringLiteral("赡养老人"), QStringLiteral("sylr")},
        {QStringLiteral("继续教育"), QStringLiteral("jxjy")},
        {QStringLiteral("住房贷款利息"), QStringLiteral("zfdklx")},
        {QStringLiteral("住房租金"), QStringLiteral("zfzj")},
        {QStringLiteral("大病医疗"), QStringLiteral("dbyl")},
    };
    return list;
}

namespace {
// Takes exactly six digits, year then month: 202402 passes, 202413 fails on the month and 20242 on
// the length.
bool validYearMonth(const QString &ym)
{
    static const QRegularExpression form(QStringLiteral("^(19|20)\\d{2}(0[1-9]|1[0-2])$"));
    return form.match(ym).hasMatch();
}
} // namespace

Outcome importCells(const QString &ym, const QList<QStringList> &cells)
{
    Outcome out;
    if (!validYearMonth(ym)) {
        out.error = QStringLiteral("年月错误!!");
        return out;
    }
    if (cells.isEmpty()) {
        out.error = QStringLiteral("文件中没有标题行(职工编号和各项专项附加扣除)。");
        return out;
    }
    // The title row: 职工编号 and the categories it has, in any order.
    const QStringList titles = cells.first();
    int numberColumn = -1;
    QList<std::pair<int, int>> columns;   // (sheet column, category)
    // Titles must match exactly once trimmed. A column with another title, such as a name, is
    // passed over and never refuses the sheet.
    for (int c = 0; c < titles.size(); ++c) {
        const QString t = titles[c].trimmed();
        if (t == u"职工编号")
            numberColumn = c;
        for (int k = 0; k < categories().size(); ++k)
            if (t == categories()[k].title)
                columns << std::pair{c, k};
    }
    if (numberColumn < 0 || columns.isEmpty()) {
        out.error = QStringLiteral("文件的第一行必须是标题：职工编号和至少一项专项附加扣除(子女教育、3岁以下婴幼儿照护、赡养老人、"
                                   "继续教育、住房贷款利息、住房租金、大病医疗)。");
        return out;
    }
    // Every number in zgqk counts as known, whatever the employee's status.
    QSet<QString> known;
    {
        SqlStatement q(TDataModule1::ADOConnection1);
        q.setSql(QStringLiteral("select bh from zgqk"));
        if (const DbResult opened = q.open(); !opened) {
            out.error = opened.message();
            return out;
        }
        for (const QVariantList &r : q.rows())
            known.insert(r.value(0).toString());
    }
    struct Row
    {
        QString number;
        QList<Money> amounts;
    };
    QList<Row> rows;
    // Maps an accepted employee number to its sheet line, so that a repeat can name the earlier
    // line.
    QHash<QString, int> seen;
    for (int i = 1; i < cells.size(); ++i) {
        const QStringList &cellRow = cells[i];
        // A row without cells counts as blank too. Skipped rows still advance i, so the reported
        // lines keep matching the sheet.
        const bool blank = std::all_of(cellRow.begin(), cellRow.end(), [](const QString &c) { return c.trimmed().isEmpty(); });
        if (blank)
            continue;
        Row row;
        // value() gives an empty string beyond the end of a short row, so missing trailing cells
        // read as empty.
        row.number = cellRow.value(numberColumn).trimmed();
        row.amounts = QList<Money>(categories().size(), Money());
        QString reason;
        if (row.number.isEmpty())
            reason = QStringLiteral("没有职工编号");
        else if (!known.contains(row.number))
            reason = QStringLiteral("职工编号不存在");
        else if (seen.contains(row.number))
            reason = QStringLiteral("与第%1行的职工编号重复").arg(seen.value(row.number));
        // The first reason found is the one reported; a row already refused for its number has no
        // amounts checked.
        for (const auto &[column, category] : columns) {
            if (!reason.isEmpty())
                break;
            const QString text = cellRow.value(column).trimmed();
            if (text.isEmpty())
                continue;
            // Rounding to two decimals must leave the amount unchanged: 1000.5 is taken, while
            // 12.345 is refused instead of being silently rounded.
            Money m;
            if (!Money::parseCell(text, &m) || m.rounded(2).units() != m.units())
                reason = QStringLiteral("%1“%2”不是正确的金额").arg(categories()[category].title, text);
            else if (m.units() < 0)
                reason = QStringLiteral("%1不能为负数").arg(categories()[category].title);
            else
                row.amounts[category] = m;
        }
        if (!reason.isEmpty()) {
            out.refused << Refusal{i + 1, row.number, reason};
            continue;
        }
        seen.insert(row.number, i + 1);
        rows << row;
    }
    // This comes before the test for no rows, so a sheet whose rows were all refused reports the
    // reasons and not that it is empty.
    if (!out.refused.isEmpty())
        return out;
    // A sheet of titles only imports nothing, and says so.
    if (rows.isEmpty()) {
        out.error = NoRowsText;
        return out;
    }
    Transaction tx(TDataModule1::ADOConnection1);
    if (!tx.begun()) {
        out.error = tx.failure().message();
        return out;
    }
    QStringList names;
    for (const Category &c : categories())
        names << c.column;
    // With seven categories this gives nine placeholders: employee, month and one per category, in
    // the order of names and of Row::amounts.
    const QString insert = QStringLiteral("insert into zxfjkc(zgbh, ny, %1) values (?, ?%2)")
                               .arg(names.join(QStringLiteral(", ")), QStringLiteral(", ?").repeated(int(names.size())));
    SqlStatement q(TDataModule1::ADOConnection1);
    // A lambda lets DB_TRY hand back a DbResult, which importCells itself cannot return; the
    // failure is then turned into the Outcome's error.
    const auto write = [&]() -> DbResult {
        for (const Row &r : rows) {
            // Deleting first makes a repeated import of the month replace the row; for a first
            // import it removes nothing.
            q.setSql(QStringLiteral("delete from zxfjkc where zgbh = ? and ny = ?"), {r.number, ym});
            DB_TRY(q.exec());
            QVariantList values{r.number, ym};
            for (const Money &m : r.amounts)
                values << m.toDb();
            q.setSql(insert, values);
            DB_TRY(q.exec());
        }
        return {};
    };
    if (const DbResult written = write(); !written) {
        out.error = written.message();
        return out;
    }
    if (!tx.commit()) {
        out.error = tx.failure().message();
        return out;
    }
    // Set only after the commit, so every failure leaves the count at 0.
    out.imported = int(rows.size());
    return out;
}

QList<QStringList> csvCells(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    // trimmed() does not remove this mark. Left in, it would stick to the first title and a 职工编号
    // in the first column would not be recognised.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    QList<QStringList> rows;
    QStringList row;
    QString cell;
    // True between an opening and a closing quote, where commas and line breaks are ordinary text.
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            // The doubled quote must be tested before the single one, or its first half would end
            // the field: "a""b" gives a"b.
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                cell += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                cell += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            row << cell;
            cell.clear();
        } else if (c == u'\n' || c == u'\r') {
            // CR LF is taken as one line end; otherwise the LF would add a row with one empty cell
            // and shift the line numbers of later rows.
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            row << cell;
            cell.clear();
            rows << row;
            row.clear();
        } else {
            cell += c;
        }
    }
    // Keeps a last line that has no line break. After a final line break both are empty, so no
    // extra row appears.
    if (!cell.isEmpty() || !row.isEmpty()) {
        row << cell;
        rows << row;
    }
    return rows;
}

DbResult readFile(const QString &path, QList<QStringList> *cells)
{
    const QString shown = QDir::toNativeSeparators(path);
    if (path.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive)) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            return DbFailure::other(QStringLiteral("无法读取文件: ") + shown);
        }
        const QByteArray bytes = f.readAll();
        // This decode serves only to find errors. csvCells returns no error state, so wrongly
        // encoded text would otherwise pass on as replacement characters.
        QStringDecoder check(QStringDecoder::Utf8);
        (void)check.decode(bytes);
        if (check.hasError()) {
            return DbFailure::other(QStringLiteral("文件不是UTF-8编码的CSV(请用UTF-8保存): ") + shown);
        }
        *cells = csvCells(bytes);
        return {};
    }
    // Any other extension is treated as a workbook; a missing path or a directory is turned away
    // before the workbook is opened.
    if (!QFileInfo(path).isFile() || !OpenWorkbookSheet(path, 1, cells)) {
        return DbFailure::other(QStringLiteral("无法读取文件: ") + shown);
    }
    return {};
}

} // namespace AdditionalDeductions
