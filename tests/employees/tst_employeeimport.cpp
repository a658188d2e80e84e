/*
 * Tests the employee import on two levels: rows handed straight to EmployeeImport::importRows, and
 * the TFormImpExlPrn screen fed with a workbook on disk. init() gives each case a fresh home, an
 * opened data module and a scripted prompt; the case then compares the outcome counts with the
 * rows read back from zgqk. The database connection is looked up by name, so the SQL helpers work
 * only after init() has opened the data module. The office process is shared by the cases and shut
 * down once at the end.
 */
#include "TestSupport.h"

#include "datastore/AppContext.h"
#include "datastore/DataModule1.h"
#include "datastore/ScriptedPrompt.h"
#include "employees/EmployeeImport.h"
#include "employees/forms/TFormImpExlPrn.h"
#include "office/SpreadsheetApp.h"

#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QtTest>

namespace {
// Uses the connection the data module has opened; passing false keeps database() from trying to
// open it itself. A refused statement is reported with its own SQL.
void exec(const QString &sql)
{
    QSqlQuery q(QSqlDatabase::database(TDataModule1::ADOConnection1, false));
    QVERIFY2(q.exec(sql), qPrintable(sql));
}
QVariant one(const QString &sql)
{
    QSqlQuery q(QSqlDatabase::database(TDataModule1::ADOConnection1, false));
    return q.exec(sql) && q.next() ? q.value(0) : QVariant(QStringLiteral("<failed>"));
}
// Same order as the cells of person(). Counted from zero, the birth date is cell 4 and the hire
// date cell 9, the two positions datesAreReadAsDates() overwrites.
const QStringList Heading = {QStringLiteral("编号"), QStringLiteral("姓名"), QStringLiteral("性别"), QStringLiteral("车间代码"),
                             QStringLiteral("出生日期"), QStringLiteral("身份证号"), QStringLiteral("住址"), QStringLiteral("移动电话"),
                             QStringLiteral("邮编"), QStringLiteral("入厂时间"), QStringLiteral("民族代码"), QStringLiteral("备注")};
// Only number, name and birth date vary, so the people of a test share one identity number, and
// the import is expected to accept that.
QStringList person(const QString &bh, const QString &xm, const QString &born = QStringLiteral("1990-05-01"))
{
    return {bh, xm, QStringLiteral("男"), QStringLiteral("01"), born, QStringLiteral("110101199005010011"), QStringLiteral("城关"),
            QStringLiteral("13800000000"), QStringLiteral("100000"), QStringLiteral("2015-03-01"), QStringLiteral("01"),
            QStringLiteral("导入")};
}
} // namespace

class tst_employeeimport : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        m_home = std::make_unique<TestHome>();
        m_home->openDataModule();
        m_prompt = std::make_unique<ScriptedPrompt>();
        // The rows from person() carry workshop code 01, so that code is entered before an import
        // runs.
        exec(QStringLiteral("insert into chejian(dm, mc) values ('01', '一车间')"));
    }
    void cleanup()
    {
        m_prompt.reset();
        m_home.reset();
    }
    void cleanupTestCase() { SpreadsheetApp::instance().shutdown(); }

    void defaultLayout();
    void skipsRefusedRowsAndStopsAtEmptyNumber();
    void errorsEndTheImport();
    void datesAreReadAsDates();
    void screen();

private:
    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<ScriptedPrompt> m_prompt;
};

void tst_employeeimport::defaultLayout()
{
    // Three rows go in and two are stored: the heading is not taken for a person. The birth date
    // written 1988/2/3 must end in the same form as the dashed ones, 1988-02-03 00:00:00.
    const EmployeeImport::Outcome out =
        EmployeeImport::importRows({Heading, person(QStringLiteral("1001"), QStringLiteral("张三")),
                                    person(QStringLiteral("1002"), QStringLiteral("李四"), QStringLiteral("1988/2/3"))},
                                   EmployeeImport::Layout());
    QVERIFY(out.error.isEmpty());
    QCOMPARE(out.stored, 2);
    // Joining a null in SQL gives null, so gddh, which has no column in the sheet, goes through
    // coalesce; otherwise the whole line would be lost. The state 在职 is not in the sheet either,
    // yet must be filled in.
    QCOMPARE(joinedRows(QStringLiteral("select bh || ':' || xm || ':' || xb || ':' || cjdm || ':' || sr || ':' || sfzh || ':' || "
                                "jtzz || ':' || coalesce(gddh, '-') || ':' || yddh || ':' || yb || ':' || gzsj || ':' || mz || ':' || bz || ':' || zt from zgqk order by bh")),
             QStringLiteral("1001:张三:男:01:1990-05-01 00:00:00:110101199005010011:城关:-:13800000000:100000:2015-03-01 00:00:00:01:导入:在职,"
                            "1002:李四:男:01:1988-02-03 00:00:00:110101199005010011:城关:-:13800000000:100000:2015-03-01 00:00:00:01:导入:在职"));
}

void tst_employeeimport::skipsRefusedRowsAndStopsAtEmptyNumber()
{
    exec(QStringLiteral("insert into zgqk(bh, xm) values ('1002', '已有')"));
    QStringList noName = person(QStringLiteral("1004"), QString());
    // Row by row: 1001 is stored, 1002 is refused because the number exists, 1004 is refused for
    // its empty name, 1003 is stored. The empty number then ends the reading, so 1005 is neither
    // stored nor counted.
    const EmployeeImport::Outcome out = EmployeeImport::importRows(
        {Heading, person(QStringLiteral("1001"), QStringLiteral("张三")), person(QStringLiteral("1002"), QStringLiteral("重号")),
         noName, person(QStringLiteral("1003"), QStringLiteral("王五")), person(QString(), QStringLiteral("空号")),
         person(QStringLiteral("1005"), QStringLiteral("之后"))},
        EmployeeImport::Layout());
    QVERIFY(out.error.isEmpty());
    QCOMPARE(out.stored, 2);
    QCOMPARE(out.refused, 2);
    QCOMPARE(joinedRows(QStringLiteral("select bh || xm from zgqk order by bh")),
             QStringLiteral("1001张三,1002已有,1003王五"));
}

// A date cell is read by its day number, whatever its format shows: a sheet
// formatted DD/MM/YYYY shows 1990-05-01 as "01/05/1990" and 1990-05-13 as
// "13/05/1990"; neither becomes January nor ends the import.
void tst_employeeimport::datesAreReadAsDates()
{
    // Day numbers count from 1899-12-30, which makes 1990-05-01 day 32994, 1990-05-13 day 33006
    // and 2015-03-01 day 42064.
    const qint64 may1 = QDate(1899, 12, 30).daysTo(QDate(1990, 5, 1));
    const qint64 may13 = QDate(1899, 12, 30).daysTo(QDate(1990, 5, 13));
    const qint64 hired = QDate(1899, 12, 30).daysTo(QDate(2015, 3, 1));
    QList<QStringList> cells{Heading, person(QStringLiteral("1001"), QStringLiteral("张三"), QStringLiteral("01/05/1990")),
                             person(QStringLiteral("1002"), QStringLiteral("李四"), QStringLiteral("13/05/1990"))};
    cells[1][9] = cells[2][9] = QStringLiteral("01/03/2015");
    // Runs parallel to the cell texts by row index; entry 0 belongs to the heading and stays
    // empty.
    QList<QVariantList> values(3);
    for (int r = 1; r < 3; ++r) {
        for (const QString &s : cells[r])
            values[r] << s;
        // Only the typed values get the number, while the cell text stays 01/05/1990, which read
        // month first would be January 5.
        values[r][4] = double(r == 1 ? may1 : may13);
        values[r][9] = double(hired);
    }
    const EmployeeImport::Outcome out = EmployeeImport::importRows(cells, EmployeeImport::Layout(), values);
    QVERIFY2(out.error.isEmpty(), qPrintable(out.error));
    QCOMPARE(out.stored, 2);
    QCOMPARE(joinedRows(QStringLiteral("select bh || ':' || sr || ':' || gzsj from zgqk order by bh")),
             QStringLiteral("1001:1990-05-01 00:00:00:2015-03-01 00:00:00,1002:1990-05-13 00:00:00:2015-03-01 00:00:00"));
}

void tst_employeeimport::errorsEndTheImport()
{
    // No number column: the end-of-data test cannot read it.
    EmployeeImport::Layout noNumber;
    // Layout columns count from 1, so 0 means the sheet has no such column.
    noNumber.bh = 0;
    EmployeeImport::Outcome out = EmployeeImport::importRows({Heading, person(QStringLiteral("1001"), QStringLiteral("张三"))}, noNumber);
    QVERIFY(!out.error.isEmpty());
    // The error may come before or after the row is stored. Both are accepted, and the table is
    // emptied before the next part counts rows.
    QVERIFY(out.stored <= 1);
    // A date the column cannot take ends the import; the rows before it stay.
    exec(QStringLiteral("delete from zgqk"));
    out = EmployeeImport::importRows({Heading, person(QStringLiteral("1001"), QStringLiteral("张三")),
                                      person(QStringLiteral("1002"), QStringLiteral("李四"), QStringLiteral("不详"))},
                                     EmployeeImport::Layout());
    QCOMPARE(out.stored, 1);
    QVERIFY2(out.error.contains(QStringLiteral("不详")), qPrintable(out.error));
    QCOMPARE(one(QStringLiteral("select count(*) from zgqk")).toInt(), 1);
}

void tst_employeeimport::screen()
{
    // The prompt collects its messages, so each step looks at the last one only.
    TFormImpExlPrn w;
    QCOMPARE(w.windowTitle(), QStringLiteral("从电子表中导入职工数据"));
    w.BtnImportClick();
    QCOMPARE(m_prompt->messages().last(), QStringLiteral("请选择文件!"));
    w.file->setText(m_home->file(QStringLiteral("none.xls")));
    w.BtnImportClick();
    QCOMPARE(m_prompt->messages().last(), QStringLiteral("您选择的文件不存在！"));

    // A real workbook, numbers in the number column.
    const QString book = m_home->file(QStringLiteral("职工.xls"));
    SpreadsheetApp &app = SpreadsheetApp::instance();
    const SpreadsheetApp::Doc doc = app.create();
    QVariantList first, second;
    for (const QString &s : person(QStringLiteral("x"), QStringLiteral("张三")))
        first << s;
    // A numeric cell: 2001.0 has to arrive as the number text 2001, without a decimal part. The
    // second person carries the number as text.
    first[0] = 2001.0;
    for (const QString &s : person(QStringLiteral("2002"), QStringLiteral("李四")))
        second << s;
    QVariantList head;
    for (const QString &s : Heading)
        head << s;
    app.setData(doc, 0, 0, 0, {head, first, second});
    app.saveAs(doc, book);
    app.close(doc);

    w.file->setText(book);
    w.fields.value(QStringLiteral("xb"))->setText(QStringLiteral("三"));
    w.BtnImportClick();
    QCOMPARE(m_prompt->messages().last(), QStringLiteral("电子表格描述错误，请检查各列的位置是否录入了非数字内容！"));
    // Put back to a valid position first, otherwise the column error would come again and hide the
    // sheet error tested next.
    w.fields.value(QStringLiteral("xb"))->setText(QStringLiteral("3"));
    // A sheet the workbook does not have ends the import with the reason.
    w.fields.value(QStringLiteral("sheet"))->setText(QStringLiteral("5"));
    w.BtnImportClick();
    QCOMPARE(m_prompt->messages().last(), QStringLiteral("发生错误:工作簿中没有第5个工作表(共1个)"));
    QCOMPARE(one(QStringLiteral("select count(*) from zgqk")).toInt(), 0);
    w.fields.value(QStringLiteral("sheet"))->setText(QStringLiteral("1"));
    w.BtnImportClick();
    QCOMPARE(m_prompt->messages().last(), QStringLiteral("导入完成!"));
    QCOMPARE(w.status->text(), book + QStringLiteral("导入完成!"));
    QCOMPARE(joinedRows(QStringLiteral("select bh || xm from zgqk order by bh")),
             QStringLiteral("2001张三,2002李四"));
    // The employee list held by the form must follow the import too, not just the table.
    QCOMPARE(w.employees.recordCount(), 2);

    // Deleting every employee asks first.
    m_prompt->yesNoAnswers << false;
    // The answer is queued before the click because the question comes up while DeleteAllClick()
    // runs.
    w.DeleteAllClick();
    QCOMPARE(one(QStringLiteral("select count(*) from zgqk")).toInt(), 2);
    m_prompt->yesNoAnswers << true;
    w.DeleteAllClick();
    QCOMPARE(one(QStringLiteral("select count(*) from zgqk")).toInt(), 0);
    QCOMPARE(w.employees.recordCount(), 0);

    // The template is copied from the program folder and opened.
    const QString copy = m_home->file(QStringLiteral("副本.xls"));
    // Plays the file name a user would choose as the target of the copy.
    m_prompt->fileAnswers << copy;
    w.MakeTemplateClick();
    QVERIFY(QFile::exists(copy));
    QCOMPARE(m_prompt->openedFiles, QStringList{copy});
    QFile::remove(m_home->file(QStringLiteral("职工基本信息导入模板.xls")));
    m_prompt->fileAnswers << copy;
    w.MakeTemplateClick();
    QCOMPARE(m_prompt->messages().last(), QStringLiteral("没有发现模板文件，请确认程序的完整性!"));
}

// The Q_OBJECT class is defined in this .cpp, so the code moc generates for it has to be included
// after the class.
QTEST_MAIN(tst_employeeimport)
#include "tst_employeeimport.moc"
