/*
 * Drives the grid kit end to end through Qt Test: a DemoScreen is put over a freshly seeded table,
 * its model, navigator or dialogs are operated, and the outcome is read back from the screen, the
 * data set, the database or an exported file. The fixture gives each test function, and each row
 * of a data-driven one, its own home, data module and scripted prompt. Answers to questions are
 * queued in that prompt before the action that asks them, and the messages shown are read from it
 * afterwards. Most figures rest on the three seeded processes, so changing a seed row moves
 * expected values in many tests.
 */
#include "DemoScreen.h"
#include "TestSupport.h"
#include "PdfSupport.h"

#include "datastore/Money.h"
#include "datastore/AppContext.h"
#include "datastore/ScriptedPrompt.h"
#include "widgets/GridDialogs.h"
#include "widgets/GridExport.h"
#include "widgets/GridPrinter.h"
#include "widgets/EntryKeys.h"
#include "widgets/LookupEdit.h"
#include "widgets/PictureHelpers.h"

#include <QAction>
#include <QBuffer>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QSqlQuery>
#include <QComboBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <QApplication>
#include <QtTest>

namespace {

// Runs one arranging statement. QVERIFY2 returns from this helper alone: a refused statement is
// recorded as a failure of the test, but the calling test function still goes on to its next line.
void exec(const QString &sql)
{
    QSqlQuery q(arrangement(TDataModule1::ADOConnection1));
    QVERIFY2(q.exec(sql), qPrintable(sql));
}

// Reads one integer back over the named connection; the false keeps Qt from opening that
// connection here. A failed query or an empty result gives -1, so a broken statement cannot pass
// for a count of 0.
int count(const QString &sql)
{
    QSqlQuery q(QSqlDatabase::database(TDataModule1::ADOConnection1, false));
    return q.exec(sql) && q.next() ? q.value(0).toInt() : -1;
}

// The text as the operator sees it: data() without a role asks for the display form, so money
// comes rounded and a product code comes as its name.
QString cell(DemoScreen &s, int row, int col) { return s.grid->gridModel()->index(row, col).data().toString(); }

} // namespace

class tst_widgets : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function and before each data row, so what one case
    // changes in the table does not reach the next.
    void init()
    {
        // The data module has to be open before the seed statements, which run on its connection.
        m_home = std::make_unique<TestHome>();
        m_home->openDataModule();
        m_prompt = std::make_unique<ScriptedPrompt>();
        // Prices are stored as whole ten-thousandths of a yuan: 3500 is 0.35, 15000 is 1.50 and
        // 2345 is 0.2345. The rows get the ids 1 to 3 in this order, and tests that ask for id = 2
        // mean 缝制. Code G1 occurs under both products, which the duplicate-code and filter tests
        // rely on.
        for (const char *s : {"insert into pinming(dm, mc, jldw) values ('P1', '衬衫', '件')",
                              "insert into pinming(dm, mc, jldw) values ('P2', '裤子', '条')",
                              "insert into pmgx(pmdm, gxdm, gxmc, dj) values ('P1', 'G1', '裁剪', 3500)",
                              "insert into pmgx(pmdm, gxdm, gxmc, dj) values ('P1', 'G2', '缝制', 15000)",
                              "insert into pmgx(pmdm, gxdm, gxmc, dj) values ('P2', 'G1', '裁剪', 2345)"})
            exec(QString::fromUtf8(s));
    }
    // Runs after a failed test as well, and takes the fixture down in the reverse order of init().
    void cleanup()
    {
        m_prompt.reset();
        m_home.reset();
    }

    void columnsShowKindsAndLookups();
    void editingConvertsToStoredForms();
    void footers();
    void unreadableRowsAreTold();
    void titleSorting();
    void multiSelectDelete();
    void refusedPostKeepsEditing();
    void cancelledNewRowIsNotSaved();
    void filterDialog();
    void filterComparesShownValues_data();
    void filterComparesShownValues();
    void locateAndSearch();
    void recordView();
    void navigatorStates();
    void saveWithoutFocusKeepsTheTypedCell();
    void enterMovesToNextColumn();
    void detailPanel();
    void exportsReadBack();
    void exportIntoUnwritableFolder();
    void printedGridAsPdf();
    void lookupFromCatalogue();
    void lookupEdit();
    void entryKeys_data();
    void entryKeys();
    void pictureFromField();

private:
    // Supplies the folder in which the tests look for exported files, through file().
    std::unique_ptr<TestHome> m_home;
    // Stands in for the operator: answers yes/no questions from a queue and records messages,
    // calls and opened files.
    std::unique_ptr<ScriptedPrompt> m_prompt;
};

void tst_widgets::columnsShowKindsAndLookups()
{
    DemoScreen s;
    GridModel *m = s.grid->gridModel();
    QCOMPARE(m->columnCount(), 4);
    QCOMPARE(m->headerData(3, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("标准工价(元)"));
    QCOMPARE(cell(s, 0, 0), QStringLiteral("衬衫"));
    QCOMPARE(cell(s, 0, 3), QStringLiteral("0.35"));
    QCOMPARE(cell(s, 2, 3), QStringLiteral("0.23"));  // 0.2345 shown with two decimals
    // The edit form keeps all four stored decimals where the display form rounds to two, so
    // opening an editor does not lose the end of a price.
    QCOMPARE(m->index(0, 3).data(Qt::EditRole).toString(), QStringLiteral("0.3500"));
    // Red rows by the screen's rule.
    QCOMPARE(m->index(1, 1).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));
    // A row outside the rule gives no colour at all, not black, which leaves the choice to the
    // view.
    QVERIFY(!m->index(0, 1).data(Qt::ForegroundRole).isValid());
    // The pick list of the product column holds both products, although the processes use them
    // three times.
    QCOMPARE(m->lookupRows(0).size(), 2);
}

void tst_widgets::editingConvertsToStoredForms()
{
    DemoScreen s;
    GridModel *m = s.grid->gridModel();
    // Typed yuan become the stored integer: 0.5 is posted as 5000. The two refused entries that
    // follow, a word and a number with five decimals, must leave this 0.5 standing, which the 5000
    // read back at the end shows.
    QVERIFY(m->setData(m->index(1, 3), QStringLiteral("0.5"), Qt::EditRole));
    QVERIFY(!m->setData(m->index(1, 3), QStringLiteral("abc"), Qt::EditRole));
    QVERIFY(!m->setData(m->index(1, 3), QStringLiteral("1.23456"), Qt::EditRole));
    // A lookup column is set by its code and shown by its name, so P2 goes in and 裤子 comes out
    // before anything is posted.
    QVERIFY(m->setData(m->index(1, 0), QStringLiteral("P2"), Qt::EditRole));
    QCOMPARE(cell(s, 1, 0), QStringLiteral("裤子"));
    QVERIFY(s.nav->doPost());
    QCOMPARE(count("select dj from pmgx where id = 2"), 5000);
    QCOMPARE(count("select count(*) from pmgx where id = 2 and pmdm = 'P2'"), 1);
}

void tst_widgets::footers()
{
    DemoScreen s;
    QCOMPARE(s.grid->footerText(0), QStringLiteral("合计"));
    QCOMPARE(s.grid->footerText(1), QStringLiteral("3"));
    // The stored values add up to 20845, that is 2.0845, and are rounded once at the end.
    QCOMPARE(s.grid->footerText(3), QStringLiteral("2.08"));  // 0.35 + 1.50 + 0.2345, summed exactly
    // The filter leaves the two P1 rows: 3500 + 15000 = 18500, shown as 1.85.
    s.ds.setFilter({{{"pmdm", FilterCondition::Op::Equals, "P1"}}, false});
    s.ds.refresh();
    QCOMPARE(s.grid->footerText(1), QStringLiteral("2"));
    QCOMPARE(s.grid->footerText(3), QStringLiteral("1.85"));

    // A list whose count runs on after its first rows: the footer shows no figure until
    // the count of this opening is in, never one of an earlier opening or of a stopped count.
    exec(QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < 20000) "
                        "insert into pmgx(pmdm, gxdm, gxmc, dj) select 'P2', 'X' || i, 'x', 10000 from n"));
    QSignalSpy ready(&s.ds, &DataSet::countReady);
    // The length test holds for each row and serves to make counting slow enough to be still
    // running when refresh() returns. Using dj ties the work to the row, so the engine cannot
    // compute it once for the whole query. The rows are chosen by the id part alone.
    const QString slow = testsOnServer() ? QStringLiteral("length(md5(repeat('x', cast(8000 + dj % 2 as integer)))) > 0 and id > ?")
                                         : QStringLiteral("length(hex(zeroblob(8000 + dj % 2))) > 0 and id > ?");
    // The P1 filter has to go first, because the 20000 new rows belong to P2.
    s.ds.setFilter({});
    // Ids above 3 are the new rows without the three seeded ones: 20000 rows at 1.00 each.
    s.ds.setCondition(slow, {3});
    QVERIFY(s.ds.refresh());
    QVERIFY(s.ds.counting());
    QCOMPARE(s.grid->footerText(1), QString());
    QCOMPARE(s.grid->footerText(3), QString());
    QVERIFY(ready.wait(WaitCeilingMs));
    QCOMPARE(s.grid->footerText(1), QStringLiteral("20000"));
    QCOMPARE(s.grid->footerText(3), QStringLiteral("20000.00"));
    // From here the spy must hold signals of the next two openings alone.
    ready.clear();
    s.ds.setCondition(slow, {5});
    QVERIFY(s.ds.refresh());
    QCOMPARE(s.grid->footerText(3), QString());
    // Opened again while the count for id > 5 is still running. The new rows have the ids 4 to
    // 20003, so above 10003 there are 10000 of them, a figure that cannot be mistaken for that of
    // the stopped count.
    s.ds.setCondition(slow, {10003});
    QVERIFY(s.ds.refresh());
    QCOMPARE(s.grid->footerText(3), QString());
    QVERIFY(ready.wait(WaitCeilingMs));
    // Lets pending events run, so that a late signal from the stopped count would show up in the
    // spy before it is checked.
    settle();
    QCOMPARE(ready.count(), 1);
    QCOMPARE(s.grid->footerText(1), QStringLiteral("10000"));
    QCOMPARE(s.grid->footerText(3), QStringLiteral("10000.00"));
}

// Rows of a later page that cannot be read (the table gone from under an
// open list, a lost connection) are said so once, not shown as empty rows
// without a word; the list opened again reads them.
void tst_widgets::unreadableRowsAreTold()
{
    DemoScreen s;
    // 600 rows on top of the seeded three make 603, enough that the later ones are not read with
    // the first page.
    exec(QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < 600) "
                        "insert into pmgx(pmdm, gxdm, gxmc, dj) select 'P2', 'X' || i, 'x', 10000 from n"));
    QSignalSpy ready(&s.ds, &DataSet::countReady);
    QVERIFY(s.ds.refresh());
    // The count may already be finished when refresh() returns; waiting for a signal that has been
    // sent would then run into the ceiling.
    if (s.ds.counting())
        QVERIFY(ready.wait(WaitCeilingMs));
    QCOMPARE(s.ds.recordCount(), 603);
    QVERIFY(!cell(s, 0, 1).isEmpty());
    // Renaming the table makes the next page read fail while the list stays open with its known
    // count of 603.
    exec(QStringLiteral("alter table pmgx rename to pmgx_away"));
    QSignalSpy failed(&s.ds, &DataSet::pageFailed);
    // Asks for 303 cells whose rows cannot be read. Each comes back empty, yet together they may
    // cause one report, not one for each cell or page.
    for (int r = 300; r < 603; ++r)
        QCOMPARE(cell(s, r, 1), QString());
    QVERIFY(m_prompt->messages().isEmpty()); // told after the painting, not inside it
    QVERIFY(failed.wait(WaitCeilingMs));
    settle();
    QCOMPARE(failed.count(), 1);
    QCOMPARE(m_prompt->messages(), QStringList{QStringLiteral("数据库操作失败!")});
    QCOMPARE(s.ds.lastError(), QStringLiteral("数据库操作失败!"));
    exec(QStringLiteral("alter table pmgx_away rename to pmgx"));
    QVERIFY(s.ds.refresh());
    if (s.ds.counting())
        QVERIFY(ready.wait(WaitCeilingMs));
    // The last row reads again after reopening, and the message count stays at 1: the recovery
    // itself says nothing.
    QVERIFY(!cell(s, 602, 1).isEmpty());
    settle();
    QCOMPARE(m_prompt->messages().size(), 1);
}

void tst_widgets::titleSorting()
{
    DemoScreen s;
    QHeaderView *h = s.grid->horizontalHeader();
    // One flag for all titles: the first click sorts descending, each click flips.
    emit h->sectionClicked(3);
    QCOMPARE(cell(s, 0, 3), QStringLiteral("1.50"));
    QVERIFY(s.grid->gridModel()->headerData(3, Qt::Horizontal, Qt::DisplayRole).toString().endsWith(QStringLiteral("▼")));
    // The flag is shared, so this first click on another title goes to ascending, the opposite of
    // the descending sort just used, and the arrow moves to the new title.
    emit h->sectionClicked(2);
    QCOMPARE(s.ds.sortOrder(), Qt::AscendingOrder);
    QCOMPARE(s.ds.sortField(), QStringLiteral("gxmc"));
    QVERIFY(s.grid->gridModel()->headerData(2, Qt::Horizontal, Qt::DisplayRole).toString().endsWith(QStringLiteral("▲")));
    QVERIFY(!s.grid->gridModel()->headerData(3, Qt::Horizontal, Qt::DisplayRole).toString().contains(QStringLiteral("▼")));
    emit h->sectionClicked(2);
    QCOMPARE(s.ds.sortOrder(), Qt::DescendingOrder);
    // The other rule: a new column sorts ascending, the same column toggles.
    s.grid->setSortRule(SortToggler::Rule::PerColumn);
    // Column 2 was sorted last, so column 3 counts as new here and starts ascending; under the
    // shared flag the second click on it would have given the same result, but the click on column
    // 1 below would not start from a rule of its own.
    emit h->sectionClicked(3);
    QCOMPARE(s.ds.sortOrder(), Qt::AscendingOrder);
    emit h->sectionClicked(3);
    QCOMPARE(s.ds.sortOrder(), Qt::DescendingOrder);
    emit h->sectionClicked(1);
    QCOMPARE(s.ds.sortOrder(), Qt::AscendingOrder);
}

void tst_widgets::multiSelectDelete()
{
    DemoScreen s;
    QItemSelectionModel *sel = s.grid->selectionModel();
    sel->select(s.grid->gridModel()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    sel->select(s.grid->gridModel()->index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QCOMPARE(s.grid->selectedRows(), QList<int>({0, 2}));
    // One answer for each press of the delete button: the first press is refused and must leave
    // all three rows, the second is confirmed.
    m_prompt->yesNoAnswers << false << true;
    s.nav->button(DBNavigator::Delete)->trigger();
    QCOMPARE(count("select count(*) from pmgx"), 3);
    QCOMPARE(m_prompt->calls.last().text, QStringLiteral("您选择了2条记录要被删除,确认吗?"));
    // Selected once more so that the second press has both rows whether or not the refusal kept
    // the selection; Select adds to what is there and does no harm to rows already chosen.
    sel->select(s.grid->gridModel()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    sel->select(s.grid->gridModel()->index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    s.nav->button(DBNavigator::Delete)->trigger();
    QCOMPARE(count("select count(*) from pmgx"), 1);
    // Rows 0 and 2 went and the row between them stayed. This would fail if deleting the first one
    // shifted the position of the second.
    QCOMPARE(count("select count(*) from pmgx where gxmc = '缝制'"), 1);
    QCOMPARE(s.ds.recordCount(), 1);
}

void tst_widgets::refusedPostKeepsEditing()
{
    DemoScreen s;
    // The screen supplies its own wording for a duplicate while saving. The empty string for other
    // failures hands the choice of text back to the kit, which the too-long name further down
    // depends on.
    s.nav->setErrorText([](const DbFailure &e, bool deleting) {
        return e.kind == DbFailure::Kind::Unique && !deleting ? QStringLiteral("工序代码重复!") : QString();
    });
    GridModel *m = s.grid->gridModel();
    QVERIFY(m->setData(m->index(1, 1), QStringLiteral("G1"), Qt::EditRole));   // P1 has G1 already
    QVERIFY(!s.nav->doPost());
    QCOMPARE(m_prompt->messages(), QStringList({QStringLiteral("工序代码重复!")}));
    QCOMPARE(s.ds.state(), DataSet::State::Edit);
    // A name of 60 characters goes over the limit of 50. The code is changed to the free G3 at the
    // same time, so the length is the one reason left for refusing the post.
    QVERIFY(m->setData(m->index(1, 2), QString(60, u'长'), Qt::EditRole));
    QVERIFY(m->setData(m->index(1, 1), QStringLiteral("G3"), Qt::EditRole));
    QVERIFY(!s.nav->doPost());
    // The kit's own Chinese message for the too-long name, never the engine's text.
    QCOMPARE(m_prompt->messages().last(), QStringLiteral("工序名称最多50个字符，没有保存!"));
    s.nav->button(DBNavigator::Cancel)->trigger();
    QCOMPARE(s.ds.state(), DataSet::State::Browse);
    // Cancelling brings back the stored code after two refused posts, so neither attempt left
    // anything behind in the row.
    QCOMPARE(cell(s, 1, 1), QStringLiteral("G2"));
}

// 放弃 on a new, complete row drops it: the grid moving off the dropped row
// must not save it on the way.
// "+" gives the new row the keyboard; ✔ pressed without taking the focus (an
// assistive tool's Press, a shortcut) saves what the open cell holds.
void tst_widgets::saveWithoutFocusKeepsTheTypedCell()
{
    DemoScreen s;
    s.show();
    QVERIFY(QTest::qWaitForWindowExposed(&s));
    s.activateWindow();
    s.nav->button(DBNavigator::Insert)->trigger();
    QTRY_VERIFY(s.grid->hasFocus());
    const int row = s.ds.currentRow();
    // Product and code go straight into the data set, leaving the name as the one value that
    // exists solely in the open editor.
    QVERIFY(s.ds.setFieldValue(QStringLiteral("pmdm"), QStringLiteral("P1")));
    QVERIFY(s.ds.setFieldValue(QStringLiteral("gxdm"), QStringLiteral("G7")));
    // The name typed into its cell, the editor still open.
    const QModelIndex name = s.grid->model()->index(row, 2);
    s.grid->setCurrentIndex(name);
    s.grid->edit(name);
    // For a cell being edited, indexWidget() returns the open editor.
    auto *editor = qobject_cast<QLineEdit *>(s.grid->indexWidget(name));
    QVERIFY(editor);
    editor->setText(QStringLiteral("锁边"));
    // Triggering the action does not move the keyboard focus, so the editor is not committed by
    // losing it. Saving has to fetch the typed text itself, or the row would be posted without 锁边.
    s.nav->button(DBNavigator::Post)->trigger();
    QCOMPARE(s.ds.state(), DataSet::State::Browse);
    QSqlQuery q(QSqlDatabase::database(TDataModule1::ADOConnection1, false));
    QVERIFY(q.exec(QStringLiteral("select gxmc from pmgx where gxdm = 'G7'")) && q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("锁边"));
}

void tst_widgets::cancelledNewRowIsNotSaved()
{
    DemoScreen s;
    s.show();
    QVERIFY(QTest::qWaitForWindowExposed(&s));
    // Taken before Insert, since the new row may itself count while it is being edited.
    const int before = s.ds.recordCount();
    s.nav->button(DBNavigator::Insert)->trigger();
    QCOMPARE(s.ds.state(), DataSet::State::Insert);
    // All three fields are filled so that the row could be saved; a half-filled one might be
    // refused and hide an unwanted post.
    QVERIFY(s.ds.setFieldValue(QStringLiteral("pmdm"), QStringLiteral("P1")));
    QVERIFY(s.ds.setFieldValue(QStringLiteral("gxdm"), QStringLiteral("G9")));
    QVERIFY(s.ds.setFieldValue(QStringLiteral("gxmc"), QStringLiteral("新工序")));
    s.nav->button(DBNavigator::Cancel)->trigger();
    QCOMPARE(s.ds.state(), DataSet::State::Browse);
    QCOMPARE(s.ds.recordCount(), before);
    QSqlQuery q(QSqlDatabase::database(TDataModule1::ADOConnection1, false));
    QVERIFY(q.exec(QStringLiteral("select count(*) from pmgx where gxdm = 'G9'")) && q.next());
    QCOMPARE(q.value(0).toInt(), 0);
}

void tst_widgets::filterDialog()
{
    DemoScreen s;
    FilterDialog f(s.grid, QStringLiteral("万能查询:请录入查找条件"));
    QCOMPARE(f.windowTitle(), QStringLiteral("万能查询:请录入查找条件"));
    // Text matches from the start of the value, so 裁 finds both 裁剪 rows.
    f.setValue(QStringLiteral("gxmc"), QStringLiteral("裁"));
    f.accept();
    QCOMPARE(s.ds.recordCount(), 2);
    QCOMPARE(s.grid->footerText(1), QStringLiteral("2"));
    // A second dialog on the same grid starts from the filter in force. With "or", the earlier 裁
    // gives two rows and G2 adds the third; had the first condition been lost, the result would be
    // one row.
    FilterDialog again(s.grid, QStringLiteral("万能筛选"));
    again.setValue(QStringLiteral("gxdm"), QStringLiteral("G2"));
    again.setUseOr(true);
    again.accept();
    QCOMPARE(s.ds.recordCount(), 3);
    FilterDialog hostile(s.grid, QStringLiteral("万能筛选"));
    hostile.clearAll();
    // Quotes and SQL words are ordinary text to compare with. No name starts like this, so nothing
    // is found, where a pasted-in condition would have returned all rows.
    hostile.setValue(QStringLiteral("gxmc"), QStringLiteral("' or 1=1 --"));
    hostile.accept();
    QCOMPARE(s.ds.recordCount(), 0);
    FilterDialog nulls(s.grid, QStringLiteral("万能筛选"));
    nulls.clearAll();
    nulls.setValue(QStringLiteral("gxmc"), QStringLiteral("null"));
    nulls.accept();
    QCOMPARE(s.ds.recordCount(), 0);
    FilterDialog wildcard(s.grid, QStringLiteral("万能筛选"));
    wildcard.clearAll();
    // A typed percent sign works as a wildcard: %制 finds 缝制, which does not start with 制.
    wildcard.setValue(QStringLiteral("gxmc"), QStringLiteral("%制"));
    wildcard.accept();
    QCOMPARE(s.ds.recordCount(), 1);
    QCOMPARE(count("select count(*) from pmgx"), 3);
}

// Filters, locate and search compare what the operator sees: money in yuan as
// shown, a looked-up column by its name, a computed column by its value.
void tst_widgets::filterComparesShownValues_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("processes");
    QTest::newRow("money as shown") << "标准工价(元)" << "1200.50" << QStringList{"G2"};
    QTest::newRow("money with one decimal") << "标准工价(元)" << "1200.5" << QStringList{"G2"};
    QTest::newRow("money with a thousands comma") << "标准工价(元)" << "1,200.50" << QStringList{"G2"};
    // The cell shows 0.23, but the full stored price can be typed too. This G1 is the one under
    // P2; the 0.35 in the next case finds the G1 under P1.
    QTest::newRow("money with four decimals") << "标准工价(元)" << "0.2345" << QStringList{"G1"};
    QTest::newRow("money without the last zero") << "标准工价(元)" << "0.35" << QStringList{"G1"};
    // 3500 is read as 3500 yuan, not as the stored form of 0.35, and no process costs that much.
    QTest::newRow("money stored form finds nothing") << "标准工价(元)" << "3500" << QStringList{};
    QTest::newRow("money not a number") << "标准工价(元)" << "abc" << QStringList{};
    QTest::newRow("lookup by name") << "产品" << "衬衫" << QStringList{"G1", "G2"};
    QTest::newRow("lookup by the start of the name") << "产品" << "裤" << QStringList{"G1"};
    QTest::newRow("lookup code is not the name") << "产品" << "P1" << QStringList{};
    QTest::newRow("computed column") << "金额说明" << "大额" << QStringList{"G2"};
}

void tst_widgets::filterComparesShownValues()
{
    QFETCH(QString, title);
    QFETCH(QString, typed);
    QFETCH(QStringList, processes);
    // 12005000 is 1200.50 yuan, a price large enough to be typed with a thousands comma. It is set
    // before the screen opens its list.
    exec(QStringLiteral("update pmgx set dj = 12005000 where gxdm = 'G2'"));
    DemoScreen s;
    // Shares the field dj with the price column, so the two can be told apart by title but not by
    // field name. That is why this test sets its filter through setValueAt().
    GridColumn note = GridColumn::text(QStringLiteral("dj"), QStringLiteral("金额说明"), 8);
    note.compute = [&s](int row) {
        // The limit is 100 yuan: 1200.50 gives 大额, while 0.35 and 0.2345 give 小额.
        return Money::fromDb(s.ds.value(row, QStringLiteral("dj"))) > Money::fromYuan(100) ? QStringLiteral("大额")
                                                                                          : QStringLiteral("小额");
    };
    QList<GridColumn> cols = s.grid->gridModel()->columns();
    cols << note;
    // The same data set is attached again to make the grid take the longer column list; the
    // dialogs read their fields from the grid.
    s.grid->setDataSet(&s.ds, cols);
    FilterDialog f(s.grid, QStringLiteral("万能筛选"));
    f.setValueAt(title, typed);
    f.accept();
    QStringList found;
    for (int r = 0; r < s.ds.recordCount(); ++r)
        found << s.ds.value(r, QStringLiteral("gxdm")).toString();
    QCOMPARE(found, processes);
    // Locate and search take the same reading.
    s.ds.setFilter(Filter());
    // Without the empty filter and this refresh, locate would search just the rows the filter had
    // left.
    s.ds.refresh();
    LocateDialog locate(s.grid);
    const int col = [&] {
        for (int i = 0; i < s.grid->gridModel()->columnCount(); ++i)
            if (s.grid->gridModel()->column(i).title == title)
                return i;
        return -1;
    }();
    QVERIFY(col >= 0);
    auto *combo = locate.findChild<QComboBox *>(QStringLiteral("ComboField"));
    combo->setCurrentIndex(combo->findText(title));
    locate.setText(typed);
    // Starts on the last row to show that findFirst() searches from the top: for 1200.50 it has to
    // go from row 2 back to row 1.
    s.ds.last();
    const bool located = locate.findFirst();
    QCOMPARE(located, !processes.isEmpty());
    if (located)
        QCOMPARE(s.ds.fieldValue(QStringLiteral("gxdm")).toString(), processes.first());
}

void tst_widgets::locateAndSearch()
{
    DemoScreen s;
    LocateDialog l(s.grid);
    l.setField(QStringLiteral("gxmc"));
    // 裁 stands in rows 0 and 2, so the search must pass over row 1 and then run out.
    l.setText(QStringLiteral("裁"));
    QVERIFY(l.findFirst());
    QCOMPARE(s.ds.currentRow(), 0);
    QVERIFY(l.findNext());
    QCOMPARE(s.ds.currentRow(), 2);
    QVERIFY(!l.findNext());
    QCOMPARE(m_prompt->messages(), QStringList({QStringLiteral("没有找到符合条件的记录。")}));
    // A search that finds nothing more leaves the current row where it was, in the data set and in
    // the grid alike.
    QCOMPARE(s.ds.currentRow(), 2);
    QCOMPARE(s.grid->currentIndex().row(), 2);
    SearchDialog sd(s.grid);
    sd.setField(QStringLiteral("gxdm"));
    // Typed in lower case and from row 2, the search still finds G2 in row 1, so it neither minds
    // the case nor runs forward only.
    sd.type(QStringLiteral("g2"));
    QCOMPARE(s.ds.currentRow(), 1);
}

void tst_widgets::recordView()
{
    DemoScreen s;
    s.ds.setCurrentRow(1);
    RecordViewDialog v(s.grid, false);
    QCOMPARE(v.fieldText(QStringLiteral("gxmc")), QStringLiteral("缝制"));
    QCOMPARE(v.fieldText(QStringLiteral("dj")), QStringLiteral("1.50"));
    QCOMPARE(v.fieldText(QStringLiteral("pmdm")), QStringLiteral("衬衫"));
    QVERIFY(v.findChild<QLineEdit *>(QStringLiteral("Field_gxmc"))->isReadOnly());
    // Opened for viewing, the dialog refuses to save as well as to edit.
    QVERIFY(!v.save());
    // The same row opened for editing: the changed name goes through save() into the table.
    RecordViewDialog e(s.grid, true);
    e.findChild<QLineEdit *>(QStringLiteral("Field_gxmc"))->setText(QStringLiteral("锁边"));
    QVERIFY(e.save());
    QCOMPARE(count("select count(*) from pmgx where gxmc = '锁边'"), 1);
}

void tst_widgets::navigatorStates()
{
    DemoScreen s;
    QVERIFY(!s.nav->button(DBNavigator::First)->isEnabled());
    QVERIFY(s.nav->button(DBNavigator::Last)->isEnabled());
    QVERIFY(!s.nav->button(DBNavigator::Post)->isEnabled());
    s.nav->button(DBNavigator::Last)->trigger();
    QCOMPARE(s.ds.currentRow(), 2);
    QVERIFY(!s.nav->button(DBNavigator::Next)->isEnabled());
    // Three rows are less than a page, so the step back stops at row 0.
    s.nav->button(DBNavigator::PriorPage)->trigger();
    QCOMPARE(s.ds.currentRow(), 0);
    // The bookmark is set on row 0, and the move to the last row gives the jump back something to
    // prove.
    s.nav->button(DBNavigator::SetBookmark)->trigger();
    s.nav->button(DBNavigator::Last)->trigger();
    s.nav->button(DBNavigator::GotoBookmark)->trigger();
    QCOMPARE(s.ds.currentRow(), 0);
    // While a new row is open, Post becomes available and Insert is locked, so a second new row
    // cannot be started over the first.
    s.nav->button(DBNavigator::Insert)->trigger();
    QVERIFY(s.nav->button(DBNavigator::Post)->isEnabled());
    QVERIFY(!s.nav->button(DBNavigator::Insert)->isEnabled());
    s.nav->button(DBNavigator::Cancel)->trigger();
    QCOMPARE(s.ds.recordCount(), 3);
    QVERIFY(s.nav->findChild<QAction *>(QStringLiteral("NavExport")));
}

void tst_widgets::enterMovesToNextColumn()
{
    DemoScreen s;
    s.show();
    QVERIFY(QTest::qWaitForWindowExposed(&s));
    s.grid->setFocus();
    // Starts in the last column but one. The first Enter reaches column 3, the second wraps to the
    // start of the next row, and the data set's current row moves along.
    s.grid->setCurrentIndex(s.grid->gridModel()->index(0, 2));
    QTest::keyClick(s.grid, Qt::Key_Return);
    QCOMPARE(s.grid->currentIndex().column(), 3);
    QTest::keyClick(s.grid, Qt::Key_Return);
    QCOMPARE(s.grid->currentIndex(), s.grid->gridModel()->index(1, 0));
    QCOMPARE(s.ds.currentRow(), 1);
}

void tst_widgets::detailPanel()
{
    DemoScreen s;
    s.show();
    QVERIFY(QTest::qWaitForWindowExposed(&s));
    QVERIFY(!s.detail->isVisible());
    s.grid->toggleDetail(1);
    QVERIFY(s.detail->isVisible());
    QCOMPARE(s.detailText, QStringLiteral("缝制"));
    // With the panel open, moving to another record refills it without a new toggle.
    s.ds.setCurrentRow(2);
    QCOMPARE(s.detailText, QStringLiteral("裁剪"));
    // Toggling the row that is expanded closes the panel; the grid is asked for that row, because
    // it may have changed with the current record.
    s.grid->toggleDetail(s.grid->expandedRow());
    QVERIFY(!s.detail->isVisible());
}

void tst_widgets::exportsReadBack()
{
    DemoScreen s;
    s.nav->findChild<QAction *>(QStringLiteral("NavExport"))->trigger();
    const QString sylkPath = m_home->file(QStringLiteral("工序工价演示.xls"));
    QCOMPARE(m_prompt->openedFiles, QStringList({sylkPath}));
    QFile f(sylkPath);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QStringList sylk = QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(sylk.first(), QStringLiteral("ID;PWXL;N;E"));
    QCOMPARE(sylk.last(), QStringLiteral("E"));
    QVERIFY(sylk.contains(QStringLiteral("C;Y1;X1;K\"工序工价演示\"")));
    QVERIFY(sylk.contains(QStringLiteral("C;Y2;X5;K\"标准工价(元)\"")));
    QVERIFY(sylk.contains(QStringLiteral("C;Y3;X1;K1")));
    QVERIFY(sylk.contains(QStringLiteral("C;Y3;X2;K\"衬衫\"")));
    QVERIFY(sylk.contains(QStringLiteral("C;Y4;X5;K1.50")));
    QVERIFY(sylk.contains(QStringLiteral("C;Y6;X5;K2.08")));   // the footer row
    QVERIFY(sylk.contains(QStringLiteral("C;Y6;X2;K\"合计\"")));

    QVERIFY(GridExport::ExportGridHtml(s.grid->gridModel(), QStringLiteral("<演示>")));
    QFile h(m_home->file(QStringLiteral("wwexporttest.html")));
    QVERIFY(h.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(h.readAll());
    // The caption is escaped, so its angle brackets do not become a tag.
    QVERIFY(html.contains(QStringLiteral("<h3>&lt;演示&gt;</h3>")));
    QVERIFY(html.contains(QStringLiteral("<th>工序名称</th>")));
    QCOMPARE(html.count(QStringLiteral("<tr")), 5);   // heading, three rows, footer
    QVERIFY(html.contains(QStringLiteral("<b>2.08</b>")));

    QVERIFY(GridExport::ExportGridText(s.grid->gridModel()));
    QFile t(m_home->file(QStringLiteral("wwexporttest.txt")));
    QVERIFY(t.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(t.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 5);
    QCOMPARE(lines[0], QStringLiteral("\"序号\"\t\"产品\"\t\"工序代码\"\t\"工序名称\"\t\"标准工价(元)\""));
    // The second record, after the heading line. The running number stands bare while the price is
    // quoted like a text, unlike in the SYLK file.
    QCOMPARE(lines[2], QStringLiteral("2\t\"衬衫\"\t\"G2\"\t\"缝制\"\t\"1.50\""));
    QCOMPARE(m_prompt->openedFiles.size(), 3);

    // A caption with a path separator stays a file name in the program folder.
    QVERIFY(GridExport::ExportGridSylk(s.grid->gridModel(), QStringLiteral("增加/修改"), QStringLiteral("../增加/修改")));
    // Each slash becomes an underscore, and the name gets one more in front of its leading dots:
    // ../增加/修改 ends as _.._增加_修改.
    QVERIFY(QFile::exists(m_home->file(QStringLiteral("_.._增加_修改.xls"))));
}

void tst_widgets::exportIntoUnwritableFolder()
{
    DemoScreen s;
    // Nothing can be created under /proc, not even by an administrator, so the write fails for
    // whoever runs the test.
    Globals().programFolder = QStringLiteral("/proc/jjgz-no-such-folder/");
    QVERIFY(!GridExport::ExportGridText(s.grid->gridModel()));
    QCOMPARE(m_prompt->messages(), QStringList({QStringLiteral("无法写入文件:/proc/jjgz-no-such-folder/wwexporttest.txt")}));
    QVERIFY(m_prompt->openedFiles.isEmpty());
}

void tst_widgets::printedGridAsPdf()
{
    DemoScreen s;
    const QString pdf = m_home->file(QStringLiteral("grid.pdf"));
    // Must come before the preview call, which then writes its pages to this file; the text is
    // read back from there.
    previewsInto(*m_prompt, pdf);
    GridPrinter::preview(s.grid->gridModel(), {QStringLiteral("员工列表"), QStringLiteral("红星服装厂 一车间"),
                                               QStringLiteral("制表人:系统管理员"), QStringLiteral("制表日期:20261214")});
    QCOMPARE(m_prompt->calls.last().kind, QStringLiteral("preview"));
    QVERIFY(QFileInfo(pdf).size() > 1000);
    const QString text = pdfText(pdf);
    // The headings and notes passed in, a record's name and price, and the sum 2.08 from the
    // footer must all reach the paper.
    for (const QString &want : {QStringLiteral("员工列表"), QStringLiteral("红星服装厂 一车间"), QStringLiteral("制表人:系统管理员"),
                                QStringLiteral("缝制"), QStringLiteral("1.50"), QStringLiteral("2.08")})
        QVERIFY2(text.contains(want), qPrintable(want + QStringLiteral(" in ") + text));
}

// A list of the catalogue fills the picker with money shown as prices; a
// list that cannot be read says so through the UI seam and leaves it empty.
void tst_widgets::lookupFromCatalogue()
{
    LookupEdit e;
    QVERIFY(e.setSource(Lookups::processesOf(QStringLiteral("P1"))));
    // The P2 process stays out, and the stored 3500 and 15000 arrive as 0.35 and 1.50.
    QCOMPARE(e.rows(), (QList<QStringList>{{"G1", "裁剪", "0.35"}, {"G2", "缝制", "1.50"}}));
    QVERIFY(m_prompt->calls.isEmpty());
    exec(QStringLiteral("alter table pmgx rename to pmgx_gone"));
    QVERIFY(!e.setSource(Lookups::processesOf(QStringLiteral("P1"))));
    // The rows of the first, successful call are dropped too, so the picker does not offer an old
    // list after a failed reading.
    QVERIFY(e.rows().isEmpty());
    QCOMPARE(m_prompt->messages(), QStringList{QStringLiteral("无法读取下拉列表的内容：数据库操作失败!")});
    exec(QStringLiteral("alter table pmgx_gone rename to pmgx"));
}

void tst_widgets::lookupEdit()
{
    LookupEdit e;
    e.setRows({{"01", "裁剪车间", "王"}, {"02", "缝纫车间", "李"}, {"03", "包装车间", ""}},
              {QStringLiteral("代码"), QStringLiteral("名称"), QStringLiteral("负责人")});
    QSignalSpy changed(&e, &LookupEdit::keyChanged);
    QVERIFY(e.setKey(QStringLiteral("02")));
    QCOMPARE(e.displayText(), QStringLiteral("缝纫车间"));
    QCOMPARE(changed.count(), 1);
    // An unknown key is refused and also clears the key 02 that was set before.
    QVERIFY(!e.setKey(QStringLiteral("99")));
    QCOMPARE(e.key(), QString());
    e.show();
    QVERIFY(QTest::qWaitForWindowExposed(&e));
    // 0 occurs in the three codes, so typing it opens the list with all rows.
    QTest::keyClicks(e.lineEdit(), QStringLiteral("0"));
    QVERIFY(e.isPopupVisible());
    QCOMPARE(e.visibleRowCount(), 3);
    e.lineEdit()->setText(QStringLiteral("包"));
    // setText() does not emit textEdited, the signal a real key press would bring, so it is sent
    // by hand to make the list narrow.
    emit e.lineEdit()->textEdited(QStringLiteral("包"));
    QCOMPARE(e.visibleRowCount(), 1);
    // The index counts the rows still visible: row 0 is here 包装车间, the third of the full list.
    QVERIFY(e.pick(0));
    QCOMPARE(e.key(), QStringLiteral("03"));
    QCOMPARE(e.currentRow().value(1), QStringLiteral("包装车间"));
    QVERIFY(!e.isPopupVisible());

    // Opened by its button while another field has the keyboard, the list
    // still takes Down and Enter.
    QWidget form;
    auto *other = new QLineEdit(&form);
    auto *second = new LookupEdit(&form);
    second->setRows({{"A", "裁剪"}, {"B", "缝制"}}, {QStringLiteral("代码"), QStringLiteral("名称")});
    auto *l = new QVBoxLayout(&form);
    l->addWidget(other);
    l->addWidget(second);
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    other->setFocus();
    QTest::mouseClick(second->findChild<QToolButton *>(QStringLiteral("LookupDrop")), Qt::LeftButton);
    QVERIFY(second->isPopupVisible());
    // Keys go to whichever widget holds the focus, as from a real keyboard. Sending them to the
    // picker directly would hide a focus left behind in the other field.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(second->key(), QStringLiteral("B"));

    e.setButtonsVisible(true, true);
    QSignalSpy add(&e, &LookupEdit::addRequested);
    // The list was closed by the pick above, and the add button is pressed with it open again.
    e.showPopup();
    e.findChild<QPushButton *>(QStringLiteral("LookupAdd"))->click();
    QCOMPARE(add.count(), 1);
}

// The key policy of entry fields: what each kind of number field keeps of
// typed keys, and where Enter goes.
void tst_widgets::entryKeys_data()
{
    QTest::addColumn<int>("kind");   // 0 number, 1 signed number, 2 digits, 3 text
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<bool>("enterMovesOn");
    QTest::newRow("number") << 0 << QStringLiteral("1a2-.5") << QStringLiteral("12.5") << true;
    QTest::newRow("signed") << 1 << QStringLiteral("-5a0.5") << QStringLiteral("-50.5") << true;
    // The minus and the point fall out along with the letter, and Enter stays in the field, unlike
    // with the other three kinds.
    QTest::newRow("digits") << 2 << QStringLiteral("20-2.4x") << QStringLiteral("2024") << false;
    QTest::newRow("text") << 3 << QStringLiteral("a-1.") << QStringLiteral("a-1.") << true;
}

void tst_widgets::entryKeys()
{
    QFETCH(int, kind);
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    QFETCH(bool, enterMovesOn);
    QWidget form;
    auto *field = new QLineEdit(&form);
    auto *next = new QLineEdit(&form);
    auto *l = new QVBoxLayout(&form);
    l->addWidget(field);
    l->addWidget(next);
    EntryKeys keys;
    // The default branch takes kind 3: the field is watched for Enter while its text goes through
    // unfiltered.
    switch (kind) {
    case 0: keys.numbersOnly(field); break;
    case 1: keys.numbersOnly(field, true); break;
    case 2: keys.digitsOnly(field); break;
    default: keys.watch(field); break;
    }
    form.show();
    // Focus is given only in an active window, and both the typing and the hasFocus() check at the
    // end depend on it.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    field->setFocus();
    QTest::keyClicks(field, typed);
    QCOMPARE(field->text(), kept);
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(next->hasFocus(), enterMovesOn);
}

void tst_widgets::pictureFromField()
{
    QLabel box;
    box.resize(40, 40);
    QImage img(20, 10, QImage::Format_RGB32);
    img.fill(Qt::blue);
    QByteArray jpeg;
    QBuffer b(&jpeg);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "JPEG");
    QVERIFY(LoadPictureFromField(&box, jpeg, 2));
    QVERIFY(!box.pixmap().isNull());
    QVERIFY(!LoadPictureFromField(&box, QByteArray("not a picture"), 2));
    // A failed load empties the box, so the picture of the record before does not stay on view.
    QVERIFY(box.pixmap().isNull());
    // The same readable bytes are refused with 3 as the last argument, so the result depends on
    // that value and not on the data alone.
    QVERIFY(!LoadPictureFromField(&box, jpeg, 3));
    QVERIFY(!LoadPictureFromField(&box, QVariant(), 2));
}

QTEST_MAIN(tst_widgets)
#include "tst_widgets.moc"
