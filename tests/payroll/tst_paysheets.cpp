/*
 * Checks pay sheets built from hand-inserted wage rows, and what is then written from them: bank
 * CSV, bank spreadsheet and PDF slips. Each test starts from the same small data set, which init()
 * puts into a new account set. A test first fills a Sheet for a batch or a month, then either
 * compares its rows as text or passes it on to the bank list or the slip printer. Written files
 * are read back from disk, so the checks cover what a reader of the file would get.
 */
#include "TestSupport.h"
#include "PdfSupport.h"

#include "datastore/ScriptedPrompt.h"
#include "payroll/PaySheets.h"
#include "office/SpreadsheetApp.h"
#include "reports/print/SlipPrinter.h"

#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QtTest>

namespace {

// Runs one statement on the account connection the data module has open, so openDataModule() must
// come first. QVERIFY2 by default returns only from this helper: a failed statement marks the test
// failed, but the caller goes on to its next line.
void exec(const QString &sql)
{
    // Kept in a named variable so that it lives until the statement has run; an unnamed result
    // would be destroyed at the end of this line.
    const auto scope = payoutRowsScope(sql);
    QSqlQuery q(QSqlDatabase::database(TDataModule1::ADOConnection1, false));
    QVERIFY2(q.exec(sql), qPrintable(sql));
}

// Reads the page count from the "Pages:" line that pdfinfo prints. If the tool cannot start or
// prints no such line, the result is -1, which matches no expected count.
int pdfPages(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdf});
    p.waitForFinished(WaitCeilingMs);
    for (const QString &line : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n'))
        if (line.startsWith(QLatin1String("Pages:")))
            return line.mid(6).trimmed().toInt();
    return -1;
}

// Flattens each row to number|name|workshop|values...|net|bank|account, so one comparison covers
// all columns and their order. An employee without a bank ends in "||": 002 gives "50.00||".
QStringList lines(const PaySheets::Sheet &s)
{
    QStringList out;
    for (const PaySheets::Row &r : s.rows) {
        QStringList f{r.number, r.name, r.workshop};
        for (const Money &m : r.values)
            f << m.toString();
        f << r.net.toString() << r.bank << r.account;
        out << f.join(u'|');
    }
    return out;
}

} // namespace

class tst_paysheets : public QObject
{
    Q_OBJECT
private slots:
    // Amounts are stored as integers with 10000 to one yuan: 12345000 reads 1234.50 and -5000
    // reads -0.50. The three employees differ on purpose: 001 has an account and a positive net,
    // 002 has no account, 003 has an account but a negative net and no row in the monthly table.
    // The 202404 row must stay out of batch 202403.
    void init()
    {
        m_home = std::make_unique<TestHome>();
        m_home->openDataModule();
        m_prompt = std::make_unique<ScriptedPrompt>();
        for (const char *s : {"delete from company", "insert into company(name) values ('红星服装厂')",
                              "insert into chejian(dm, mc) values ('01', '一车间')",
                              "insert into bank(id, name) values ('B1', '工商银行')",
                              "insert into zgqk(bh, xm, cjdm, bank, xykh) values ('001', '张三', '01', 'B1', '6222020200112233445')",
                              "insert into zgqk(bh, xm, cjdm) values ('002', '李四', '01')",
                              "insert into zgqk(bh, xm, cjdm, bank, xykh) values ('003', '王五', '01', 'B1', '6222020200199998888')",
                              "insert into sfgzb(bh, xm, cjdm, jjgz, jsgz, kkjb, pc, ny) values "
                              "('001', '张三', '01', 12345000, 800000, -5000, '202403', '202403'), "
                              "('002', '李四', '01', 500000, 0, 0, '202403', '202403'), "
                              "('003', '王五', '01', 0, 0, -20000, '202403', '202403'), "
                              "('001', '张三', '01', 10000, 0, 0, '202404', '202404')",
                              "insert into nygzdmb(dm, mc, ny) values ('A01', '基本工资', '202403'), ('A02', '房租', '202403'), "
                              "('J00', '计件工资', '202403'), ('J01', '计时工资', '202403'), ('J02', '扣款加班', '202403')",
                              "insert into ygzffb(zgbh, xm, gzxmdm, je, ny) values "
                              "('001', '张三', 'A01', 10000000, '202403'), ('001', '张三', 'A02', -1000000, '202403'), "
                              "('001', '张三', 'J00', 12345000, '202403'), ('001', '张三', 'J01', 800000, '202403'), "
                              "('001', '张三', 'J02', -5000, '202403'), "
                              "('002', '李四', 'A01', 8000000, '202403'), ('002', '李四', 'J00', 500000, '202403')"})
            exec(QString::fromUtf8(s));
    }
    void cleanup()
    {
        // The reverse of the order in init(): the prompt goes before the home.
        m_prompt.reset();
        m_home.reset();
    }
    // The office ends with the test, not after the program's last destructors.
    void cleanupTestCase() { SpreadsheetApp::instance().shutdown(); }

    void sheetOfBatchAndOfMonth();
    void sheetOfAWithholdingMonth();
    void unknownPeriods();
    void bankFile();
    void bankSpreadsheet();
    void slipsAsPdf();

private:
    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<ScriptedPrompt> m_prompt;
};

// A slip's values are the batch's row and the monthly table's row.
void tst_paysheets::sheetOfBatchAndOfMonth()
{
    PaySheets::Sheet s;
    QString message;
    QVERIFY(succeeded(PaySheets::ofBatch(QStringLiteral("202403"), &s), &message));
    QCOMPARE(s.company, QStringLiteral("红星服装厂"));
    QCOMPARE(s.period, QStringLiteral("批次202403"));
    QCOMPARE(s.items, QStringList({"计件工资", "计时工资", "扣款加班"}));
    // The net is the sum of the values: 1234.50 + 80.00 - 0.50 = 1314.00.
    QCOMPARE(lines(s), QStringList({"001|张三|一车间|1234.50|80.00|-0.50|1314.00|工商银行|6222020200112233445",
                                    "002|李四|一车间|50.00|0.00|0.00|50.00||", "003|王五|一车间|0.00|0.00|-2.00|-2.00|工商银行|6222020200199998888"}));
    // The sheet's total includes the negative net: 1314.00 + 50.00 - 2.00 = 1362.00.
    QCOMPARE(s.total().toString(), QStringLiteral("1362.00"));

    // The same Sheet is filled again, so ofMonth() has to replace the batch's items and rows, not
    // add to them.
    QVERIFY(succeeded(PaySheets::ofMonth(QStringLiteral("202403"), &s), &message));
    QCOMPARE(s.period, QStringLiteral("2024年03月"));
    QCOMPARE(s.items, QStringList({"基本工资", "房租", "计件工资", "计时工资", "扣款加班"}));
    // An item with no row for an employee still takes its column as 0.00, as A02, J01 and J02 do
    // for 002. 003 is missing because ygzffb holds nothing for that employee.
    QCOMPARE(lines(s), QStringList({"001|张三|一车间|1000.00|-100.00|1234.50|80.00|-0.50|2214.00|工商银行|6222020200112233445",
                                    "002|李四|一车间|800.00|0.00|50.00|0.00|0.00|850.00||"}));
}

// A table that withholds: the slip shows 应发合计 before what is withheld,
// and the slip's 实发合计 and the bank file pay the net.
void tst_paysheets::sheetOfAWithholdingMonth()
{
    exec(QStringLiteral("insert into nygzdmb(dm, mc, ny) values ('A01', '基本工资', '202405'), ('S01', '养老保险', '202405'), "
                        "('S05', '个人所得税', '202405')"));
    exec(QStringLiteral("insert into ygzffb(zgbh, xm, gzxmdm, je, ny) values ('001', '张三', 'A01', 100000000, '202405'), "
                        "('001', '张三', 'S01', -8000000, '202405'), ('001', '张三', 'S05', -1260000, '202405')"));
    PaySheets::Sheet s;
    QString message;
    QVERIFY(succeeded(PaySheets::ofMonth(QStringLiteral("202405"), &s), &message));
    QCOMPARE(s.items, QStringList({"基本工资", "应发合计", "养老保险", "个人所得税"}));
    // The first 10000.00 is the wage item, the second the subtotal. The net counts the amount
    // once: 10000.00 - 800.00 - 126.00 = 9074.00.
    QCOMPARE(lines(s), QStringList({"001|张三|一车间|10000.00|10000.00|-800.00|-126.00|9074.00|工商银行|6222020200112233445"}));
    const PaySheets::BankList list = PaySheets::bankList(s);
    QCOMPARE(list.total.toString(2), QStringLiteral("9074.00"));
}

// A batch and a month that do not exist fail with different texts.
void tst_paysheets::unknownPeriods()
{
    PaySheets::Sheet s;
    QString message;
    QVERIFY(!succeeded(PaySheets::ofBatch(QStringLiteral("209901"), &s), &message));
    QCOMPARE(message, PaySheets::NoBatchText);
    QVERIFY(!succeeded(PaySheets::ofMonth(QStringLiteral("209901"), &s), &message));
    QCOMPARE(message, PaySheets::NoMonthlyTableText);
}

// Who has no account or nothing to receive is listed apart; the file's total
// is the total of the employees in it.
void tst_paysheets::bankFile()
{
    PaySheets::Sheet s;
    QString message;
    QVERIFY(succeeded(PaySheets::ofBatch(QStringLiteral("202403"), &s), &message));
    const PaySheets::BankList list = PaySheets::bankList(s);
    QCOMPARE(list.paid.size(), 1);
    // Less than the sheet's 1362.00, since the 50.00 of 002 and the -2.00 of 003 are not in the
    // file.
    QCOMPARE(list.total.toString(), QStringLiteral("1314.00"));
    QCOMPARE(list.apart.size(), 2);
    QCOMPARE(list.apart[0].first.number + list.apart[0].second, QStringLiteral("002没有银行帐号"));
    QCOMPARE(list.apart[1].first.number + list.apart[1].second, QStringLiteral("003实发金额不大于零"));
    const QString csv = m_home->file(QStringLiteral("bank.csv"));
    QVERIFY(succeeded(PaySheets::writeBankCsv(list, csv), &message));
    QFile f(csv);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    // The text is compared after the three bytes of the UTF-8 mark, with CRLF line ends.
    QCOMPARE(QString::fromUtf8(bytes.mid(3)),
             QStringLiteral("序号,职工编号,姓名,开户银行,银行帐号,金额\r\n1,001,张三,工商银行,6222020200112233445,1314.00\r\n合计,,1人,,,1314.00\r\n"));
    // No directory can be created under /proc, so this write fails whatever rights the test runs
    // with.
    QVERIFY(!succeeded(PaySheets::writeBankCsv(list, QStringLiteral("/proc/jjgz-none/bank.csv")), &message));
    QCOMPARE(message, QStringLiteral("无法写入文件:/proc/jjgz-none/bank.csv"));
}

void tst_paysheets::bankSpreadsheet()
{
    PaySheets::Sheet s;
    QString message;
    QVERIFY(succeeded(PaySheets::ofBatch(QStringLiteral("202403"), &s), &message));
    const QString xls = m_home->file(QStringLiteral("bank.xls"));
    QVERIFY2(succeeded(PaySheets::writeBankSpreadsheet(PaySheets::bankList(s), xls), &message), qPrintable(message));
    SpreadsheetApp &app = SpreadsheetApp::instance();
    const SpreadsheetApp::Doc doc = app.open(xls, true);
    const QList<QStringList> texts = app.texts(doc, 0);
    // Closed before the comparisons, because a failing one returns at once and would leave the
    // document open.
    app.close(doc);
    QCOMPARE(texts.size(), 3);
    // The account has 19 digits. A spreadsheet number keeps about 15, so the cell must hold text.
    QCOMPARE(texts[1].mid(0, 5), QStringList({"1", "001", "张三", "工商银行", "6222020200112233445"}));   // the account whole
    QCOMPARE(texts[2].value(0), QStringLiteral("合计"));
    QCOMPARE(texts[2].value(5).toDouble(), 1314.0);
}

// Each employee once, with his values; one per page when asked.
void tst_paysheets::slipsAsPdf()
{
    PaySheets::Sheet s;
    QString message;
    QVERIFY(succeeded(PaySheets::ofMonth(QStringLiteral("202403"), &s), &message));
    const QString pdf = m_home->file(QStringLiteral("slips.pdf"));
    QVERIFY(succeeded(SlipPrinter::writePdf(pdf, s, false), &message));
    const QString text = pdfText(pdf, {QStringLiteral("-layout")});
    QCOMPARE(text.count(QStringLiteral("职工编号:001")), 1);
    QCOMPARE(text.count(QStringLiteral("职工编号:002")), 1);
    // The heading is repeated for each slip, hence two for two employees.
    QCOMPARE(text.count(QStringLiteral("红星服装厂 工资条 2024年03月")), 2);
    for (const QString &v : {QStringLiteral("基本工资"), QStringLiteral("实发合计"), QStringLiteral("2214.00"), QStringLiteral("-100.00"),
                             QStringLiteral("850.00")})
        QVERIFY2(text.contains(v), qPrintable(v));
    QCOMPARE(pdfPages(pdf), 1);
    QVERIFY(succeeded(SlipPrinter::writePdf(pdf, s, true), &message));
    // Same path as before: the new file replaces the one-page one.
    QCOMPARE(pdfPages(pdf), 2);
    // Many slips flow over pages, none lost.
    for (int i = 0; i < 40; ++i)
        s.rows << s.rows.first();
    QVERIFY(succeeded(SlipPrinter::writePdf(pdf, s, false), &message));
    // The sheet had one row of 001 and gained 40 copies of it, so 41 slips must be found.
    QCOMPARE(pdfText(pdf, {QStringLiteral("-layout")}).count(QStringLiteral("职工编号:001")), 41);
    QVERIFY(pdfPages(pdf) > 1);
    // A place that cannot be written is said.
    QVERIFY(!succeeded(SlipPrinter::writePdf(QStringLiteral("/proc/jjgz-none/slips.pdf"), s, false), &message));
    QCOMPARE(message, QStringLiteral("无法写入文件:/proc/jjgz-none/slips.pdf"));
}

// The class is defined in a .cpp file, so its moc output has to be included after it.
QTEST_MAIN(tst_paysheets)
#include "tst_paysheets.moc"
