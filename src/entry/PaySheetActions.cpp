/*
 * Takes a batch, a month or a reversal from its key to printed slips or to a bank file. Both entry
 * points first go through load, which reads the sheet and reports a failure itself, so they simply
 * stop when it returns false. The bank file then passes a chain of checks before anything is
 * written: someone to pay, a path, a known format and no unconfirmed repeat. Writing comes before
 * recording, and a file that can't be recorded is removed again.
 */
#include "PaySheetActions.h"

#include "datastore/AppContext.h"
#include "datastore/DbError.h"
#include "datastore/Prompt.h"
#include "payroll/PaySheets.h"
#include "reports/print/SlipPrinter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPagedPaintDevice>
#include <QStandardPaths>

namespace PaySheetActions {

namespace {

bool load(Source source, const QString &key, PaySheets::Sheet *sheet)
{
    // Whatever is neither Batch nor Month is read as a reversal, so a new Source value needs its
    // own branch here.
    const DbResult read = source == Source::Batch   ? PaySheets::ofBatch(key, sheet)
                          : source == Source::Month ? PaySheets::ofMonth(key, sheet)
                                                    : PaySheets::ofReversal(key, sheet);
    if (!read)
        Ui::prompt().message(read.message());
    return read.ok();
}

} // namespace

void printSlips(Source source, const QString &key, bool onePerPage)
{
    PaySheets::Sheet sheet;
    if (!load(source, key, &sheet))
        return;
    // The sheet is captured by value, so rendering doesn't depend on this function's local
    // variable.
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
    // writableLocation may return an empty string; the home folder is proposed then.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    const QString proposed = QDir(folder.isEmpty() ? QDir::homePath() : folder).filePath(QStringLiteral("银行代发") + key + QStringLiteral(".csv"));
    QString path = Ui::prompt().saveFileName(QStringLiteral("保存银行代发文件"), proposed,
                                             QStringLiteral("CSV文件 (*.csv);;Excel文件 (*.xls);;Excel 2007文件 (*.xlsx)"));
    if (path.isEmpty())
        return;
    // A name without an extension is a CSV file; another extension is refused.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".csv");
    if (PaySheets::bankFormat(path) == PaySheets::BankFormat::None) {
        Ui::prompt().message(PaySheets::BankFormatText);
        return;
    }
    // A batch (or month) already sent to the bank is not sent again unasked.
    const DbValue<QStringList> earlier = PaySheets::sentBefore(sheet);
    if (!earlier) {
        Ui::prompt().message(earlier.message());
        return;
    }
    // Asked before writing, so a "no" leaves no new file and no new record.
    if (!earlier.value().isEmpty() && !Ui::prompt().askYesNo(PaySheets::sentBeforeQuestion(earlier.value())))
        return;
    if (const DbResult written = PaySheets::writeBankFile(list, path); !written) {
        Ui::prompt().message(written.message());
        return;
    }
    if (const DbResult recorded = PaySheets::recordBankFile(sheet, list, path, Globals().operatorName); !recorded) {
        // A file the program has no record of could be sent twice: it is not left behind.
        QFile::remove(path);
        Ui::prompt().message(QStringLiteral("银行代发文件没有生成：无法记录这次生成的文件。") + recorded.message());
        return;
    }
    QString text = QStringLiteral("银行代发文件已生成：%1人，合计%2元。").arg(list.paid.size()).arg(list.total.toString(2));
    if (!list.apart.isEmpty()) {
        text += QStringLiteral("\n以下%1人没有列入文件：").arg(list.apart.size());
        // The arg call with four strings fills all places in one pass, so a name that contains
        // "%1" is not itself replaced.
        for (const auto &[row, why] : list.apart)
            text += QStringLiteral("\n%1 %2 %3元 %4").arg(row.number, row.name, row.net.toString(2), why);
    }
    Ui::prompt().message(text);
}

} // namespace PaySheetActions
