/*
 * Drives the employee list and the edit screen opened from it against a small database that is
 * built afresh for each test and each data row. Answers to questions, choices and file dialogs are
 * queued in a ScriptedPrompt before the action that asks for them, and the prompt records what was
 * asked and which files were opened. Work on the modal edit screen is queued with onEditScreen
 * before the action that opens it, since that action returns only when the screen is closed.
 * Results are checked in the list's data set and, by plain SQL, in the tables.
 */
#include "TestSupport.h"

#include "datastore/AppContext.h"
#include "datastore/DbError.h"
#include "datastore/ScriptedPrompt.h"
#include "employees/EmployeeRules.h"
#include "employees/forms/TFormZgqkwh.h"
#include "employees/forms/TFormZgxxxg.h"
#include "widgets/DateField.h"
#include "widgets/GridPane.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QSqlQuery>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include <stdexcept>

namespace {

// Binds the parameters to the ? marks by position. A failed check leaves only this helper: the
// test is marked as failed but its next lines still run. The connection must already have been
// opened through the data module.
void exec(const QString &sql, const QVariantList &params = {})
{
    QSqlQuery q(QSqlDatabase::database(TDataModule1::ADOConnection1, false));
    q.prepare(sql);
    for (int i = 0; i < params.size(); ++i)
        q.bindValue(i, params[i]);
    QVERIFY2(q.exec(), qPrintable(sql));
}

// Gives the first column of the first row. The marker text stands for a failed query or no row at
// all, which keeps both apart from a NULL in the table.
QVariant one(const QString &sql)
{
    QSqlQuery q(QSqlDatabase::database(TDataModule1::ADOConnection1, false));
    return q.exec(sql) && q.next() ? q.value(0) : QVariant(QStringLiteral("<failed>"));
}

// The numbers come in the data set's present order and under its present filter, so the tests can
// check both with it.
QStringList numbers(DataSet &ds)
{
    QStringList out;
    for (int r = 0; r < ds.recordCount(); ++r)
        out << ds.value(r, QStringLiteral("职工编号")).toString();
    return out;
}

// Encodes a real picture in memory, so that the bytes stored in the table can also be shown as a
// pixmap.
QByteArray jpeg()
{
    QImage img(16, 16, QImage::Format_RGB32);
    img.fill(Qt::green);
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "JPEG");
    return bytes;
}

// Runs work on the edit screen once it is open, then closes it.
void onEditScreen(std::function<void(TFormZgxxxg *)> work)
{
    // A timer of 0 fires once events are processed again, which happens inside the modal loop of
    // the edit screen. It must therefore be set before the action that opens the screen. The work
    // is copied into the timer, but what it captures by reference must live until the action
    // returns.
    QTimer::singleShot(0, [work] {
        auto *d = qobject_cast<TFormZgxxxg *>(QApplication::activeModalWidget());
        if (!d) {
            // If no modal window is active, the visible edit screen among the top-level windows is
            // taken instead.
            for (QWidget *w : QApplication::topLevelWidgets())
                if ((d = qobject_cast<TFormZgxxxg *>(w)) && d->isVisible())
                    break;
        }
        QVERIFY(d);
        work(d);
        // Closes the screen with the result 0. Changes are not lost by that: the question whether
        // to save them follows, and the queued yes or no decides.
        d->done(0);
    });
}

// setText alone does not emit textEdited, which Qt keeps for changes made by the user, so the
// signal is sent by hand. No key or focus events arise; tests of those use QTest::keyClick.
void type(QWidget *field, const QString &text)
{
    auto *e = qobject_cast<QLineEdit *>(field);
    e->setText(text);
    emit e->textEdited(text);
}

} // namespace

class tst_employeeforms : public QObject
{
    Q_OBJECT
private slots:
    // Runs before each test and before each row of a test with data, so no test sees the changes
    // of another.
    void init()
    {
        m_home = std::make_unique<TestHome>();
        m_home->openDataModule();
        m_prompt = std::make_unique<ScriptedPrompt>();
        Globals().operatorName = QStringLiteral("系统管理员");
        Globals().companyName = QStringLiteral("红星服装厂");
        // Two workshops, 02 and 03, share one name; 0003 has no workshop, and 0004 belongs to 01
        // but has left. The tree tests depend on these cases. Keep the order of the employees:
        // deleteChoices ties its wage rows to zgxh 1 and 2, meaning the first two.
        for (const char *s : {"insert into chejian(dm, mc) values ('01', '一车间')",
                              "insert into chejian(dm, mc) values ('02', '二车间')",
                              "insert into chejian(dm, mc) values ('03', '二车间')",
                              "insert into zgqk(bh, xm, cjdm, gzsj) values ('0001', '张三', '01', '2020-01-01 00:00:00')",
                              "insert into zgqk(bh, xm, cjdm) values ('0002', '李四', '02')",
                              "insert into zgqk(bh, xm) values ('0003', '王五')",
                              "insert into zgqk(bh, xm, cjdm, zt) values ('0004', '赵六', '01', '离职')"})
            exec(QString::fromUtf8(s));
    }
    void cleanup()
    {
        // The prompt goes before the home it was created after. The screens are local to the tests
        // and are already gone by now.
        m_prompt.reset();
        m_home.reset();
    }

    void treeFilters_data();
    void treeFilters();
    void deleteChoices();
    void sortToggling();
    void editExistingAndChangedNumber();
    void addNewEmployee();
    void refusedSaveKeepsEditing();
    void identityNumberWarned();
    void datesTypedAndLeft_data();
    void datesTypedAndLeft();
    void editWithEmptyList();
    void photos();
    void photoExportNames();
    void printAsPdf();
    void exportsAndSafetyNet();

private:
    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<ScriptedPrompt> m_prompt;
};

void tst_employeeforms::treeFilters_data()
{
    QTest::addColumn<QString>("node");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("root changes nothing") << "车间班组" << QStringList{"0001", "0002", "0003", "0004"};
    QTest::newRow("working") << "所有在职职工" << QStringList{"0001", "0002", "0003"};
    QTest::newRow("without workshop") << "其他在职职工" << QStringList{"0003"};
    QTest::newRow("left") << "所有离职职工" << QStringList{"0004"};
    // 0004 also has workshop 01 but is missing here: a workshop node shows only those still
    // working.
    QTest::newRow("a workshop") << "一车间" << QStringList{"0001"};
    // The name fits both 02 and 03, and the list stays empty although 0002 works in 02. Other
    // tests use this node to get an empty list.
    QTest::newRow("a shared name") << "二车间" << QStringList{};
}

void tst_employeeforms::treeFilters()
{
    QFETCH(QString, node);
    QFETCH(QStringList, expected);
    TFormZgqkwh w;
    QTreeWidgetItem *root = w.tree->topLevelItem(0);
    QCOMPARE(root->text(0), QStringLiteral("车间班组"));
    QStringList children;
    for (int i = 0; i < root->childCount(); ++i)
        children << root->child(i)->text(0);
    // The workshops stand between the fixed nodes, and a shared name gets a node for each
    // workshop.
    QCOMPARE(children, QStringList({"所有在职职工", "一车间", "二车间", "二车间", "其他在职职工", "所有离职职工"}));
    w.selectNode(node);
    QCOMPARE(numbers(w.ds), expected);
}

void tst_employeeforms::deleteChoices()
{
    // Piecework and a deduction for the first employee, hourly work for the second: deleting the
    // one must clear his rows, while marking the other as left must keep hers.
    exec(QStringLiteral("insert into jjgzl(zgxh, sl, dj) values (1, 5, 100)"));
    exec(QStringLiteral("insert into kkjb(zgxh, je) values (1, -100)"));
    exec(QStringLiteral("insert into jsgzl(zgxh, gzsj, xsgz) values (2, 1, 100)"));
    TFormZgqkwh w;
    w.selectNode(QStringLiteral("所有在职职工"));
    // Cancelled or the first option: nothing.
    m_prompt->choiceAnswers << -1 << 0;
    // Each call takes the next queued answer, first -1 for a cancelled dialog, then 0 for the
    // option that declines. All four employees must still be there after both.
    w.ActionDelExecute();
    w.ActionDelExecute();
    QCOMPARE(one("select count(*) from zgqk").toInt(), 4);
    QCOMPARE(m_prompt->calls[0].text,
             QStringLiteral("删除职工后，该职工的所有计件、计时、加班扣款明细也全部删除,如果要保留其工资数据，请勿删除，而是将其标为离职！"));
    QCOMPARE(m_prompt->calls[1].title, QStringLiteral("警告:工资明细也将被删除!"));
    // The prompt records the question and its options as one text joined with |, so this checks
    // the wording of the first option too.
    QVERIFY(m_prompt->calls[1].text.startsWith(QStringLiteral("请慎重考虑后选择您要进行的操作!|不，不删除，我还没有确定这样做。|")));
    // Leaving keeps the records and moves the employee between the nodes.
    w.ds.locate(QStringLiteral("职工编号"), QStringLiteral("0002"));
    m_prompt->choiceAnswers << 2;
    // Option 2 marks the employee as left instead of deleting. The row in jsgzl stays, and 0002
    // now appears beside 0004 under those who left.
    w.ActionDelExecute();
    QCOMPARE(one("select zt from zgqk where bh = '0002'").toString(), QStringLiteral("离职"));
    QCOMPARE(one("select count(*) from jsgzl").toInt(), 1);
    w.selectNode(QStringLiteral("所有离职职工"));
    QCOMPARE(numbers(w.ds), QStringList({"0002", "0004"}));
    // Deleting removes the employee with his records; the tree's filter stays.
    w.selectNode(QStringLiteral("一车间"));
    m_prompt->choiceAnswers << 1;
    // Option 1 deletes. 0001 is the only row of this node and so the current one.
    w.ActionDelExecute();
    QCOMPARE(one("select count(*) from zgqk where bh = '0001'").toInt(), 0);
    QCOMPARE(one("select count(*) from jjgzl").toInt(), 0);
    QCOMPARE(one("select count(*) from kkjb").toInt(), 0);
    // Three employees remain in the table, so an empty list shows that the workshop filter is
    // still in force.
    QCOMPARE(w.ds.recordCount(), 0);
}

void tst_employeeforms::sortToggling()
{
    TFormZgqkwh w;
    QHeaderView *h = w.pane->grid->horizontalHeader();
    // The first click on the number column already sorts downwards, from 0004, and the second
    // turns it back to 0001. Sending the header's signal needs no mouse position.
    emit h->sectionClicked(0);
    QCOMPARE(numbers(w.ds).first(), QStringLiteral("0004"));
    emit h->sectionClicked(0);
    QCOMPARE(numbers(w.ds).first(), QStringLiteral("0001"));
    emit h->sectionClicked(0);   // A again: descending
    emit h->sectionClicked(1);   // then B: ascending
    // The new column starts upwards, although the column before it was left sorted downwards.
    QCOMPARE(w.ds.sortField(), QStringLiteral("姓名"));
    QCOMPARE(w.ds.sortOrder(), Qt::AscendingOrder);
    w.ActionSortExecute();
    QCOMPARE(m_prompt->messages().last(), QStringLiteral("用鼠标单击表格标题即可按对应字段排序."));
}

void tst_employeeforms::editExistingAndChangedNumber()
{
    TFormZgqkwh w;
    w.ds.locate(QStringLiteral("职工编号"), QStringLiteral("0002"));
    // Queued now because the question comes when the screen closes, while the action below is
    // still running.
    m_prompt->yesNoAnswers << true;
    onEditScreen([](TFormZgxxxg *d) {
        QCOMPARE(qobject_cast<QLineEdit *>(d->field(QStringLiteral("姓名")))->text(), QStringLiteral("李四"));
        auto *shop = qobject_cast<QComboBox *>(d->field(QStringLiteral("车间代码")));
        QCOMPARE(shop->currentText(), QStringLiteral("二车间"));
        // The box shows workshop names but carries their codes as data, so the entry is found by
        // code; by name, 二车间 would fit two entries. setCurrentIndex does not emit activated, which
        // is sent by hand as a user's choice would.
        shop->setCurrentIndex(shop->findData(QStringLiteral("01")));
        emit shop->activated(shop->currentIndex());
        type(d->field(QStringLiteral("职工编号")), QStringLiteral("0009"));
    });
    w.ActionUpdateExecute();
    QCOMPARE(m_prompt->calls.last().text, QStringLiteral("数据已经发生改变，保存吗？"));
    QCOMPARE(m_prompt->calls.last().title, QStringLiteral("警告"));
    QCOMPARE(one("select cjdm from zgqk where bh = '0009'").toString(), QStringLiteral("01"));
    // The old number is not found again; the list stays where it was.
    QCOMPARE(w.ds.fieldValue(QStringLiteral("职工编号")).toString(), QStringLiteral("0009"));
    // Only the code was changed on the screen; the matching name here shows that the list was
    // brought up to date with it.
    QCOMPARE(w.ds.fieldValue(QStringLiteral("车间名称")).toString(), QStringLiteral("一车间"));
}

void tst_employeeforms::addNewEmployee()
{
    TFormZgqkwh w;
    m_prompt->yesNoAnswers << true;
    onEditScreen([](TFormZgxxxg *d) {
        type(d->field(QStringLiteral("职工编号")), QStringLiteral("0010"));
        type(d->field(QStringLiteral("姓名")), QStringLiteral("新人"));
        auto *sex = qobject_cast<QComboBox *>(d->field(QStringLiteral("性别")));
        // Entry 2 is 女, as the stored row below confirms.
        sex->setCurrentIndex(2);
        emit sex->activated(2);
    });
    w.ActionAddExecute();
    // The status 在职 was never entered, so it is filled in for a new row. Joining with || gives
    // NULL if one part is NULL, so the comparison also proves that all three are set.
    QCOMPARE(one("select xm || xb || zt from zgqk where bh = '0010'").toString(), QStringLiteral("新人女在职"));
    // Answering No drops the new row.
    m_prompt->yesNoAnswers << false;
    onEditScreen([](TFormZgxxxg *d) { type(d->field(QStringLiteral("职工编号")), QStringLiteral("0011")); });
    w.ActionAddExecute();
    QCOMPARE(one("select count(*) from zgqk where bh = '0011'").toInt(), 0);
    // Declining must also end the insert, or the list would be left with a half-entered row.
    QCOMPARE(w.ds.state(), DataSet::State::Browse);
}

void tst_employeeforms::refusedSaveKeepsEditing()
{
    TFormZgqkwh w;
    // The row is put into insert state first and the screen is built over it. save is called
    // directly here, without the modal loop or the closing question.
    w.ds.insert();
    TFormZgxxxg d(&w.ds);
    type(d.field(QStringLiteral("职工编号")), QStringLiteral("0001"));   // a duplicate
    type(d.field(QStringLiteral("姓名")), QStringLiteral("重号"));
    QVERIFY(!d.save());
    QCOMPARE(m_prompt->messages().last(), QStringLiteral("请检查职工编号是否重复以及职工姓名是否填写！"));
    // A refused save must leave the row in insert state with its entries, so that the clerk can
    // mend the number and try again.
    QCOMPARE(w.ds.state(), DataSet::State::Insert);
    type(d.field(QStringLiteral("职工编号")), QStringLiteral("0012"));
    type(d.field(QStringLiteral("姓名")), QString());                       // no name
    // The number is free now and only the name is missing; both causes give the same message.
    QVERIFY(!d.save());
    QCOMPARE(m_prompt->messages().last(), QStringLiteral("请检查职工编号是否重复以及职工姓名是否填写！"));
    type(d.field(QStringLiteral("姓名")), QStringLiteral("有名"));
    QVERIFY(d.save());
    QCOMPARE(one("select count(*) from zgqk where bh = '0012'").toInt(), 1);
}

// A date is typed as the clerk types it and the field is left with Tab or
// Enter like any other (no sections to walk through): 19900105 is stored as
// 1990-01-05, a text that is no date is said at once and stays to be mended.
// An identity number whose check character disagrees is warned of once when
// the field is left (a warning: the number stays as typed); a right one says nothing.
void tst_employeeforms::identityNumberWarned()
{
    TFormZgqkwh w;
    w.ds.locate(QStringLiteral("职工编号"), QStringLiteral("0002"));
    w.ds.edit();
    TFormZgxxxg d(&w.ds);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    auto *id = qobject_cast<QLineEdit *>(d.field(QStringLiteral("身份证号")));
    QVERIFY(id);
    const qsizetype before = m_prompt->calls.size();
    // By the national rule the first 17 digits are weighted and summed: here 167, and 167 mod 11 =
    // 2 stands for X, so the number is right. With 003 in place of 002 the sum is 169, 169 mod 11
    // = 4 calls for 8, and the X disagrees.
    id->setText(QStringLiteral("11010519491231002X"));
    // setText does not emit editingFinished, so leaving the field is imitated by sending it.
    emit id->editingFinished();
    QCOMPARE(m_prompt->calls.size(), before);
    id->setText(QStringLiteral("11010519491231003X"));
    emit id->editingFinished();
    QCOMPARE(m_prompt->calls.size(), before + 1);
    QCOMPARE(m_prompt->calls.last().text, QStringLiteral("身份证号“11010519491231003X”的校验位不符，请核对（仍可以保存）。"));
    QCOMPARE(m_prompt->calls.last().icon, Prompt::Icon::Warning);
    // Leaving the field again with the same number must not repeat the warning.
    emit id->editingFinished();
    QCOMPARE(m_prompt->calls.size(), before + 1);
}

void tst_employeeforms::datesTypedAndLeft_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("leave");      // Qt::Key_Tab or Qt::Key_Return
    QTest::addColumn<QString>("shown");  // the field's text afterwards
    QTest::addColumn<QString>("stored"); // the row's value (empty: none)
    QTest::addColumn<bool>("left");      // the keyboard went on to 身份证号
    QTest::newRow("digits, Tab") << "19900105" << int(Qt::Key_Tab) << "1990-01-05" << "1990-01-05 00:00:00" << true;
    QTest::newRow("with dashes, Enter") << "1990-1-5" << int(Qt::Key_Return) << "1990-01-05" << "1990-01-05 00:00:00" << true;
    QTest::newRow("with slashes") << "2001/12/31" << int(Qt::Key_Tab) << "2001-12-31" << "2001-12-31 00:00:00" << true;
    QTest::newRow("emptied") << "" << int(Qt::Key_Tab) << "" << "" << true;
    // Read as year, month and day this gives month 13. The typed text stays in the field, the row
    // keeps its former date, and the keyboard does not move on.
    QTest::newRow("no such day") << "19901305" << int(Qt::Key_Tab) << "19901305" << "1985-06-01 00:00:00" << false;
}

void tst_employeeforms::datesTypedAndLeft()
{
    QFETCH(QString, typed);
    QFETCH(int, leave);
    QFETCH(QString, shown);
    QFETCH(QString, stored);
    QFETCH(bool, left);
    // A known date to begin with, so a refused entry can be seen to leave the stored value alone
    // and an emptied field to clear it.
    exec(QStringLiteral("update zgqk set sr = '1985-06-01 00:00:00' where bh = '0002'"));
    TFormZgqkwh w;
    w.ds.locate(QStringLiteral("职工编号"), QStringLiteral("0002"));
    w.ds.edit();
    TFormZgxxxg d(&w.ds);
    // The window has to be shown and exposed, since a field in a hidden window cannot take the
    // keyboard.
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    auto *birth = qobject_cast<DateField *>(d.field(QStringLiteral("出生日期")));
    QVERIFY(birth);
    QCOMPARE(birth->text(), QStringLiteral("1985-06-01"));
    QCOMPARE(birth->date(), QDate(1985, 6, 1));
    birth->setFocus();
    QTRY_VERIFY(birth->hasFocus());
    birth->selectAll();
    // Clears the old date with real key events; the row that types nothing thereby becomes the
    // case of an emptied field.
    QTest::keyClick(birth, Qt::Key_Backspace);
    for (const QChar c : typed)
        QTest::keyClick(birth, c.toLatin1());
    // Counted after typing and before leaving, so the message expected below must come from
    // leaving the field, not from a key typed before.
    const qsizetype told = m_prompt->messages().size();
    QTest::keyClick(birth, Qt::Key(leave));
    QCOMPARE(birth->text(), shown);
    QCOMPARE(w.ds.fieldValue(QStringLiteral("出生日期")).toString(), stored);
    // 身份证号 is the next field, and Enter must lead there just as Tab does. For the refused date the
    // comparison has to be false.
    QCOMPARE(QApplication::focusWidget() == d.field(QStringLiteral("身份证号")), left);
    QCOMPARE(m_prompt->messages().size(), told + (left ? 0 : 1));
    if (!left)
        QVERIFY2(m_prompt->messages().last().startsWith(QStringLiteral("“19901305”不是正确的日期")), qPrintable(m_prompt->messages().last()));
}

void tst_employeeforms::editWithEmptyList()
{
    TFormZgqkwh w;
    w.selectNode(QStringLiteral("二车间"));
    QCOMPARE(w.ds.recordCount(), 0);
    bool opened = false;
    // The flag is captured by reference, which works because the action below does not return
    // before the screen has closed.
    onEditScreen([&opened](TFormZgxxxg *) { opened = true; });
    w.ActionUpdateExecute();
    QVERIFY(opened);
    QCOMPARE(w.ds.recordCount(), 0);
    // Opening and closing the screen over an empty list changes nothing, so no question about
    // saving may appear.
    QVERIFY(m_prompt->calls.isEmpty());
}

void tst_employeeforms::photos()
{
    const QByteArray pic = jpeg();
    exec(QStringLiteral("update zgqk set photo = ? where bh = '0001'"), {pic});
    TFormZgqkwh w;
    w.resize(1000, 700);
    // The list opens on 0001, which has the photo; the next row has none, and the picture must go
    // with it.
    QVERIFY(!w.photo->pixmap().isNull());
    w.ds.next();
    QVERIFY(w.photo->pixmap().isNull());
    // Opening the edit screen for an employee with a photo writes tmp.jpg.
    w.ds.first();
    onEditScreen([](TFormZgxxxg *d) { QVERIFY(!d->photo->pixmap().isNull()); });
    w.ActionUpdateExecute();
    QFile tmp(m_home->file(QStringLiteral("tmp.jpg")));
    QVERIFY(tmp.open(QIODevice::ReadOnly));
    // The file must hold the stored bytes exactly, not a picture encoded anew.
    QCOMPARE(tmp.readAll(), pic);
    tmp.close();
    // A file named .jpg that is no JPEG is stored; showing it fails with a message.
    const QString fake = m_home->file(QStringLiteral("fake.jpg"));
    QFile f(fake);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("GIF89a not a jpeg");
    f.close();
    w.ds.locate(QStringLiteral("职工编号"), QStringLiteral("0002"));
    m_prompt->fileAnswers << fake;
    m_prompt->yesNoAnswers << true;
    onEditScreen([](TFormZgxxxg *d) {
        // Takes the queued file name as the chosen photo. The yes queued above is for the question
        // about saving when the screen closes.
        d->getPhoto();
        QVERIFY(d->photo->pixmap().isNull());
    });
    w.ActionUpdateExecute();
    QVERIFY(m_prompt->messages().last().startsWith(QStringLiteral("照片无法显示: ")));
    // The content is stored byte for byte, even though it could not be shown.
    QCOMPARE(one("select photo from zgqk where bh = '0002'").toByteArray(), QByteArray("GIF89a not a jpeg"));
    // Viewing writes tmp.jpg and opens it.
    TFormZgxxxg d(&w.ds);
    d.viewPhoto();
    QCOMPARE(m_prompt->openedFiles.last(), m_home->file(QStringLiteral("tmp.jpg")));
}

void tst_employeeforms::photoExportNames()
{
    QTemporaryDir out;
    // A second employee with the name 张三, because the exported files are named after the employee
    // and not the number.
    exec(QStringLiteral("insert into zgqk(bh, xm, photo) values ('0020', '张三', ?)"), {QByteArray("second")});
    exec(QStringLiteral("update zgqk set photo = ? where bh = '0001'"), {QByteArray("first")});
    exec(QStringLiteral("insert into zgqk(bh, xm) values ('0021', 'a/b:c')"));
    TFormZgqkwh w;
    TFormZgxxxg d(&w.ds);
    // Each of the four exports asks for the folder once.
    m_prompt->fileAnswers << out.path() << out.path() << out.path() << out.path();
    w.ds.locate(QStringLiteral("职工编号"), QStringLiteral("0003"));   // no photo: an empty file
    d.exportPhoto();
    QCOMPARE(QFileInfo(out.filePath(QStringLiteral("王五.jpg"))).size(), 0);
    w.ds.locate(QStringLiteral("职工编号"), QStringLiteral("0001"));
    d.exportPhoto();
    w.ds.locate(QStringLiteral("职工编号"), QStringLiteral("0020"));
    d.exportPhoto();   // the same name: the second replaces the first
    QFile same(out.filePath(QStringLiteral("张三.jpg")));
    QVERIFY(same.open(QIODevice::ReadOnly));
    QCOMPARE(same.readAll(), QByteArray("second"));
    w.ds.locate(QStringLiteral("职工编号"), QStringLiteral("0021"));
    d.exportPhoto();
    // The characters / and : cannot be used in the file name as they are; each becomes an
    // underscore.
    QVERIFY(QFile::exists(out.filePath(QStringLiteral("a_b_c.jpg"))));
    // Four exports leave three files, as the two named 张三 share one. The count also proves that
    // 王五.jpg was written, since QFileInfo reports size 0 for a missing file too.
    QCOMPARE(QDir(out.path()).entryList(QDir::Files).size(), 3);
    QCOMPARE(m_prompt->calls[0].title, QStringLiteral("请选择照片保存文件位置"));
}

void tst_employeeforms::printAsPdf()
{
    TFormZgqkwh w;
    w.selectNode(QStringLiteral("一车间"));
    QCOMPARE(w.printHeader(), QStringLiteral("红星服装厂 一车间"));
    const QString pdf = m_home->file(QStringLiteral("list.pdf"));
    // Takes the place of the preview window: the report is given as a function that draws on a
    // paint device, and here it draws into a PDF file whose text can be read back.
    m_prompt->onPreview = [pdf](const QString &, const std::function<void(QPagedPaintDevice *)> &render) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        render(&printer);
    };
    w.ActionPrtExecute();
    QProcess p;
    // The dash sends the text to standard output, and -layout keeps the arrangement of the page.
    // The test needs the pdftotext program; without it the wait below fails.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QVERIFY(p.waitForFinished(WaitCeilingMs));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    for (const QString &want : {QStringLiteral("员工列表"), QStringLiteral("红星服装厂 一车间"), QStringLiteral("制表人:系统管理员"),
                                QStringLiteral("制表日期:") + QDate::currentDate().toString(QStringLiteral("yyyyMMdd")),
                                QStringLiteral("张三"), QStringLiteral("社会保险号码")})
        QVERIFY2(text.contains(want), qPrintable(want));
    w.selectNode(QStringLiteral("车间班组"));
    // At the root no workshop is chosen, so the heading is the company's name alone.
    QCOMPARE(w.printHeader(), QStringLiteral("红星服装厂"));
}

void tst_employeeforms::exportsAndSafetyNet()
{
    TFormZgqkwh w;
    // The export actions are found by object name and triggered as from the menu or toolbar. The
    // prompt records the files they open, in this order.
    w.findChild<QAction *>(QStringLiteral("Action2"))->trigger();
    w.findChild<QAction *>(QStringLiteral("Action3"))->trigger();
    QCOMPARE(m_prompt->openedFiles, QStringList({m_home->file(QStringLiteral("wwexporttest.html")),
                                                 m_home->file(QStringLiteral("wwexporttest.txt"))}));
    // Empty beforehand, so the text checked below can only come from the exception.
    QVERIFY(w.status2->text().isEmpty());
    // An exception thrown inside guarded must not reach the caller; it ends as a short text in the
    // status bar, and the window stays usable.
    w.guarded([] { throw std::runtime_error("boom"); });
    QCOMPARE(w.status2->text(), QStringLiteral("events occur!"));
    QVERIFY(w.isEnabled());
}

// Widgets need a QApplication, which this macro creates before it runs the tests.
QTEST_MAIN(tst_employeeforms)
#include "tst_employeeforms.moc"
