/*
 * Prints wage slips or saves a bank payment file for one pay sheet, picked by a source and a key.
 * Both actions first load the sheet through the same helper and stop if that fails. The bank file
 * is written from a list that splits the sheet into employees paid and employees set apart, and
 * the closing message reports both.
 */
#include "PaySheetActions.h"

#include "datastore/AppContext.h"
#include "datastore/Prompt.h"
#include "reports/PaySheets.h"
#include "reports/print/SlipPrinter.h"

#include <QDir>
#include <QPagedPaintDevice>
#include <QStandardPaths>

namespace PaySheetActions {

namespace {

// A failure is shown to the user here, so callers only have to return.
bool load(Source source, const QString &key, PaySheets::Sheet *sheet)
{
    QString message;
    const bool ok = source == Source::Batch ? PaySheets::ofBatch(key, sheet, &message) : PaySheets::ofMonth(key, sheet, &message);
    if (!ok)
        Ui::prompt().message(message);
    return ok;
}

} // namespace

void printSlips(Source source, const QString &key, bool onePerPage)
{
    PaySheets::Sheet sheet;
    if (!load(source, key, &sheet))
        return;
    // The sheet is captured by value, so the drawing function does not depend on this function's
    // local variable.
    Ui::prompt().printPreview(sheet.company + QStringLiteral(" 工资条 ") + sheet.period,
                              [sheet, onePerPage](QPagedPaintDevice *d) { SlipPrinter::render(d, sheet, onePerPage); });
}

void saveBankFile(Source source, const QString &key)
{
    PaySheets::Sheet sheet;
    if (!load(source, key, &sheet))
        return;
    const PaySheets::BankList list = PaySheets::bankList(sheet);
    if (list.paid.isEmpty()) {
        Ui::prompt().message(QStringLiteral("没有可以通过银行代发的职工(需要银行帐号和大于零的实发金额)!"));
        return;
    }
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    const QString proposed = QDir(folder.isEmpty() ? QDir::homePath() : folder).filePath(QStringLiteral("银行代发") + key + QStringLiteral(".csv"));
    QString path = Ui::prompt().saveFileName(QStringLiteral("保存银行代发文件"), proposed,
                                             QStringLiteral("CSV文件 (*.csv);;Excel文件 (*.xls);;Excel 2007文件 (*.xlsx)"));
    if (path.isEmpty())
        return;
    // The ending picks the format. A name with none of the three gets .csv, so "pay.txt" becomes
    // "pay.txt.csv", while "PAY.XLS" stays as typed because case is ignored.
    const QString lower = path.toLower();
    if (!lower.endsWith(QLatin1String(".csv")) && !lower.endsWith(QLatin1String(".xls")) && !lower.endsWith(QLatin1String(".xlsx")))
        path += QStringLiteral(".csv");
    QString message;
    const bool ok = path.toLower().endsWith(QLatin1String(".csv")) ? PaySheets::writeBankCsv(list, path, &message)
                                                                  : PaySheets::writeBankSpreadsheet(list, path, &message);
    if (!ok) {
        Ui::prompt().message(message);
        return;
    }
    QString text = QStringLiteral("银行代发文件已生成：%1人，合计%2元。").arg(list.paid.size()).arg(list.total.toString(2));
    // Employees left out are named with their net pay and the reason, so the user can pay them
    // another way.
    if (!list.apart.isEmpty()) {
        text += QStringLiteral("\n以下%1人没有列入文件：").arg(list.apart.size());
        for (const auto &[row, why] : list.apart)
            text += QStringLiteral("\n%1 %2 %3元 %4").arg(row.number, row.name, row.net.toString(2), why);
    }
    Ui::prompt().message(text);
}

} // namespace PaySheetActions
