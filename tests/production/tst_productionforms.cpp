/*
 * Drives the code table, product, company, repricing, work sheet and import screens the way a user
 * does and then reads the database to see what was stored. Tests fill grid cells through the grid
 * model or with real key strokes, trigger the navigator's actions and compare the dataset's state,
 * the messages and the tables. ScriptedPrompt stands in for the dialogs: a test queues yes/no and
 * file answers before the step that asks, and reads the recorded messages after it. Amounts are
 * typed as decimals and stored as whole ten-thousandths, so 0.5 becomes 5000.
 */
#include "TestSupport.h"
#include "Typing.h"

#include "datastore/AppContext.h"
#include "datastore/ScriptedPrompt.h"
#include "employees/TCompany.h"
#include "employees/forms/TFormBank.h"
#include "employees/forms/TFormGwgz.h"
#include "employees/forms/TFormJg.h"
#include "employees/forms/TFormMzdm.h"
#include "employees/forms/TFormCompany.h"
#include "production/forms/TFormCjdmwh.h"
#include "production/forms/TFormCpdmwh.h"
#include "production/forms/TFormCpgxsz.h"
#include "production/forms/TFormCygxsz.h"
#include <QApplication>
#include "production/ProductImport.h"
#include "production/WorkAmountSheet.h"
#include "production/forms/TFormImpProduct.h"
#include "production/forms/TFormImpGX.h"
#include "production/forms/TFormGjcs.h"
#include "production/forms/TFormOrderFormWorkAmount.h"
#include "office/SpreadsheetApp.h"
#include "production/forms/TFormGxgjllb.h"
#include "widgets/LookupEdit.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QComboBox>
#include "widgets/DataGrid.h"
#include <QtTest>

namespace {

// QVERIFY2 returns from this helper only, so after a failed statement the test goes on with its
// rows missing.
void exec(const QString &sql)
{
    QSqlQuery q(QSqlDatabase::database(TDataModule1::ADOConnection1, false));
    QVERIFY2(q.exec(sql), qPrintable(sql));
}

// The false keeps Qt from opening a closed connection here: a test that lost its database gets
// "<failed>" and not a newly opened connection.
QVariant one(const QString &sql)
{
    QSqlQuery q(QSqlDatabase::database(TDataModule1::ADOConnection1, false));
    return q.exec(sql) && q.next() ? q.value(0) : QVariant(QStringLiteral("<failed>"));
}

// Goes through the model's edit role, so a value is converted as it would be after typing in the
// cell. The column is found by field name, which keeps the tests independent of the column order.
// The result is false when the model refuses the value.
bool setCell(GridPane *p, int row, const QString &field, const QVariant &v)
{
    GridModel *m = p->grid->gridModel();
    return m->setData(m->index(row, m->columnOf(field)), v, Qt::EditRole);
}

} // namespace

class tst_productionforms : public QObject
{
    Q_OBJECT
private slots:
    // Opens the database and the scripted dialogs but adds no rows; each test inserts what it
    // needs.
    void init()
    {
        m_home = std::make_unique<TestHome>();
        m_home->openDataModule();
        m_prompt = std::make_unique<ScriptedPrompt>();
    }
    // The office started by the workbook export ends with the tests.
    void cleanupTestCase() { SpreadsheetApp::instance().shutdown(); }
    // The screens are local to the tests, so they are gone before the prompt and the database they
    // use are released here.
    void cleanup()
    {
        m_prompt.reset();
        m_home.reset();
    }

    void workshops();
    void closingPostsHalfEnteredRow();
    void newRowTypedWhereItStarts_data();
    void newRowTypedWhereItStarts();
    void gridByKeyboard();
    void productsAndProcesses();
    void pickerStaysCurrent();
    void pickerCopiesNameAndPrice();
    void productDeleteRefused();
    void titleSortingSharedFlag();
    void priceList();
    void codeTableRefusals();
    void postsShowProcessName();
    void companyEmptyAndSeveralRows();
    void companyPicture();
    void repriceLine();
    void workAmountSheet();
    void productImport();
    void productImportScreen();

private:
    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<ScriptedPrompt> m_prompt;
};

void tst_productionforms::workshops()
{
    TFormCjdmwh w;
    QCOMPARE(w.windowTitle(), QStringLiteral("加工车间设置"));
    QCOMPARE(w.findChild<QLabel *>(QStringLiteral("StatusBar1"))->text(),
             QStringLiteral("操作提示:按tab键到表格下一个栏目;加号增加;减号删除;对号保存;叉号取消."));
    // Triggers the navigator's own action, so the test takes the path of a click on the button.
    w.pane->nav->button(DBNavigator::Insert)->trigger();
    QVERIFY(setCell(w.pane, 0, "dm", "01"));
    QVERIFY(setCell(w.pane, 0, "mc", "裁剪车间"));
    QVERIFY(w.pane->nav->doPost());
    QCOMPARE(one("select mc from chejian where dm = '01'").toString(), QStringLiteral("裁剪车间"));
    // A duplicate code: the database's message, the row stays in edit state.
    w.pane->nav->button(DBNavigator::Insert)->trigger();
    // One workshop is stored in row 0, so the new one is edited in row 1.
    QVERIFY(setCell(w.pane, 1, "dm", "01"));
    QVERIFY(!w.pane->nav->doPost());
    QCOMPARE(m_prompt->messages().last(), QStringLiteral("车间代码已经存在，不能重复!"));
    // A refused post keeps the row and its insert state, so the user can correct the code in
    // place. The next step does just that, with a code of four characters where three are allowed.
    QCOMPARE(w.ds.state(), DataSet::State::Insert);
    QVERIFY(setCell(w.pane, 1, "dm", "0123"));
    QVERIFY(!w.pane->nav->doPost());
    // A server names the table of the column too.
    QCOMPARE(m_prompt->messages().last(), testsOnServer() ? QStringLiteral("车间代码最多3个字符，没有保存!") : QStringLiteral("代码最多3个字符，没有保存!"));
    // Drops the refused row, so that the delete below works on the stored workshop.
    w.ds.cancel();
    // A workshop with employees cannot go.
    exec(QStringLiteral("insert into zgqk(bh, xm, cjdm) values ('001', '张三', '01')"));
    // Answers the question before the delete with yes; the refusal that follows then comes from
    // the employee's reference to the workshop.
    m_prompt->yesNoAnswers << true;
    w.ds.first();
    w.pane->nav->button(DBNavigator::Delete)->trigger();
    QCOMPARE(m_prompt->messages().last(),
             QStringLiteral("如果该车间内存在职工，是不能删除的，否则会造成职工存在于不存在的车间中!"));
    QCOMPARE(one("select count(*) from chejian").toInt(), 1);
    // The row must survive in the screen's dataset as well as in the table.
    QCOMPARE(w.ds.recordCount(), 1);
}

// "+" starts a new row with the keyboard in its first editable column,
// whatever happened before: the values typed land in their columns.
void tst_productionforms::newRowTypedWhereItStarts_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("before");
    // Two screens with five histories each give ten rows. An empty "before" matches none of the
    // branches in the test and leaves the screen fresh.
    for (const char *screen : {"常用工序设置", "加工车间设置"}) {
        const QString name = QString::fromUtf8(screen);
        QTest::addRow("%s, fresh", screen) << name << "";
        QTest::addRow("%s, after a refused post and cancel", screen) << name << "refused";
        QTest::addRow("%s, after a cancelled new row", screen) << name << "cancelled";
        QTest::addRow("%s, after a sort by the last column", screen) << name << "sorted";
        QTest::addRow("%s, after moving to the last column", screen) << name << "moved";
    }
}

void tst_productionforms::newRowTypedWhereItStarts()
{
    QFETCH(QString, screen);
    QFETCH(QString, before);
    const bool processes = screen == QStringLiteral("常用工序设置");
    // One stored row makes the new row number 1 and provides the code that the "refused" case
    // repeats.
    exec(processes ? QStringLiteral("insert into workproc(id, name, ckdj) values ('G01', 'cut', 5000)")
                   : QStringLiteral("insert into chejian(dm, mc) values ('01', 'cut')"));
    std::unique_ptr<TableScreen> w;
    if (processes)
        w = std::make_unique<TFormCygxsz>();
    else
        w = std::make_unique<TFormCjdmwh>();
    w->show();
    // Keyboard focus and typed keys need a window that is really shown.
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    DataGrid *grid = w->pane->grid;
    const int last = grid->model()->columnCount() - 1;
    QAction *insert = w->pane->nav->button(DBNavigator::Insert);
    if (before == QLatin1String("refused")) {
        insert->trigger();
        // Repeats the stored code, so the post must fail. The current cell is then moved to the
        // last column, the place from which the next new row must not start.
        QVERIFY(setCell(w->pane, 1, processes ? "id" : "dm", processes ? "G01" : "01"));
        grid->setCurrentIndex(grid->model()->index(1, last));
        QVERIFY(!w->pane->nav->doPost());
        w->pane->nav->button(DBNavigator::Cancel)->trigger();
    } else if (before == QLatin1String("cancelled")) {
        insert->trigger();
        grid->setCurrentIndex(grid->model()->index(1, last));
        w->pane->nav->button(DBNavigator::Cancel)->trigger();
    } else if (before == QLatin1String("sorted")) {
        // Emits the header's signal directly, which sorts as a click on the title does, without
        // needing a mouse position.
        emit grid->horizontalHeader()->sectionClicked(last);
        grid->setCurrentIndex(grid->model()->index(0, last));
    } else if (before == QLatin1String("moved")) {
        grid->setCurrentIndex(grid->model()->index(0, last));
    }
    insert->trigger();
    QCOMPARE(w->ds.state(), DataSet::State::Insert);
    QCOMPARE(grid->currentIndex().column(), 0);
    // The grid itself has the focus, not a cell editor: the first key typed has to open the
    // editor.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(grid));
    typeText(processes ? QStringLiteral("G05") : QStringLiteral("05"));
    // While text is being typed the focus is in the cell's editor, so keys go to whatever widget
    // has the focus and not to the grid.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    typeText(QStringLiteral("polish"));
    if (processes) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        typeText(QStringLiteral("0.7"));
    }
    // The last cell is still open in its editor, and its text is not part of the row until the
    // editor is committed.
    grid->commitOpenEditor();
    QVERIFY2(w->pane->nav->doPost(), qPrintable(m_prompt->messages().join(u'|')));
    if (processes)
        QCOMPARE(one("select name || '|' || ckdj from workproc where id = 'G05'").toString(), QStringLiteral("polish|7000"));
    else
        QCOMPARE(one("select mc from chejian where dm = '05'").toString(), QStringLiteral("polish"));
    // The stored row and the new one: neither the refused nor the cancelled row may be left in the
    // table.
    QCOMPARE(one(processes ? QStringLiteral("select count(*) from workproc") : QStringLiteral("select count(*) from chejian")).toInt(), 2);
}

// The grid's keys: Ins adds a row, Esc cancels it, Down on the last row adds
// one, Ctrl+S saves, F5 reads again, Ctrl+Del deletes after the question;
// each navigator button shows its key.
void tst_productionforms::gridByKeyboard()
{
    exec(QStringLiteral("insert into workproc(id, name, ckdj) values ('G01', 'cut', 5000)"));
    TFormCygxsz w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    DataGrid *grid = w.pane->grid;
    grid->setFocus();
    // Focus may arrive only after some events have been handled, so this waits for it and does not
    // compare once.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(grid));
    QTest::keyClick(grid, Qt::Key_Insert);
    QCOMPARE(w.ds.state(), DataSet::State::Insert);
    typeText(QStringLiteral("G09"));
    // The first Esc leaves the cell without its text, the second cancels the row.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QCOMPARE(w.ds.state(), DataSet::State::Insert);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(grid));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QCOMPARE(w.ds.state(), DataSet::State::Browse);
    // The cancelled row is gone and only G01 is left. That also makes G01 the last row, which the
    // Down key below needs.
    QCOMPARE(w.ds.recordCount(), 1);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(grid));
    // Down on the last row: a new row, typed and saved with Ctrl+S.
    QTest::keyClick(grid, Qt::Key_Down);
    QCOMPARE(w.ds.state(), DataSet::State::Insert);
    typeText(QStringLiteral("G05"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    typeText(QStringLiteral("polish"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    typeText(QStringLiteral("0.7"));
    // The price cell is still being edited when Ctrl+S comes. The stored 7000 shows that the key
    // commits the open editor before it posts the row.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(w.ds.state(), DataSet::State::Browse);
    QCOMPARE(one("select name || '|' || ckdj from workproc where id = 'G05'").toString(), QStringLiteral("polish|7000"));
    // Another program's row, read again with F5.
    exec(QStringLiteral("insert into workproc(id, name, ckdj) values ('G07', 'sew', 1000)"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
    // G01, the typed G05 and G07, which was written past the screen and appears only after reading
    // again.
    QCOMPARE(w.ds.recordCount(), 3);
    // Ctrl+Del asks first; No keeps the row, Yes deletes it.
    w.ds.first();
    // The answers are used up in order, one for each question: the first Ctrl+Del gets no, the
    // second yes.
    m_prompt->yesNoAnswers << false << true;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(one("select count(*) from workproc").toInt(), 3);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(one("select count(*) from workproc").toInt(), 2);
    // A lower bound only: it shows that both key presses asked.
    QCOMPARE(m_prompt->calls.size() >= 2, true);
    // Tab past the row's last cell posts the row and leaves the grid for the
    // navigator; Shift+Tab comes back into the grid's last cell.
    QTest::keyClick(grid, Qt::Key_Insert);
    typeText(QStringLiteral("G08"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    typeText(QStringLiteral("iron"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    typeText(QStringLiteral("0.9"));
    // This Tab leaves the last column, so it has to commit the editor, post the row and hand the
    // focus to the navigator.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(w.ds.state(), DataSet::State::Browse);
    QCOMPARE(one("select name || '|' || ckdj from workproc where id = 'G08'").toString(), QStringLiteral("iron|9000"));
    QVERIFY2(QApplication::focusWidget() && w.pane->nav->isAncestorOf(QApplication::focusWidget()),
             qPrintable(QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(grid));
    // A row refused at its end keeps the keyboard on it.
    QTest::keyClick(grid, Qt::Key_Insert);
    // G08 was stored just above. The three Tabs pass the code, an empty name and an empty price,
    // and the last one tries to post the row, which fails on the repeated code.
    typeText(QStringLiteral("G08"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(w.ds.state(), DataSet::State::Insert);
    // Both are correct places for the keyboard: the grid, or an editor open inside it.
    QVERIFY(QApplication::focusWidget() == grid || grid->isAncestorOf(QApplication::focusWidget()));
    QCOMPARE(m_prompt->messages().last(), QStringLiteral("工序代码已经存在，不能重复!"));
    // The refused row is still in insert state and is given up here, before the tool tips are
    // read.
    w.ds.cancel();
    for (const auto &[button, key] : {std::pair{DBNavigator::Insert, "(Ins)"}, std::pair{DBNavigator::Delete, "(Ctrl+Del)"},
                                      std::pair{DBNavigator::Post, "(Ctrl+S)"}, std::pair{DBNavigator::Cancel, "(Esc)"},
                                      std::pair{DBNavigator::Refresh, "(F5)"}})
        QVERIFY2(w.pane->nav->button(button)->toolTip().endsWith(QLatin1String(key)), qPrintable(w.pane->nav->button(button)->toolTip()));
}

// Closing a screen saves the row being entered without a question. Only when the database refuses
// that row does the screen ask whether to give it up, and the answer decides if the window closes.
void tst_productionforms::closingPostsHalfEnteredRow()
{
    {
        TFormCygxsz w;
        w.pane->nav->button(DBNavigator::Insert)->trigger();
        QVERIFY(setCell(w.pane, 0, "id", "G1"));
        QVERIFY(setCell(w.pane, 0, "name", "裁剪"));
        QVERIFY(setCell(w.pane, 0, "ckdj", "0.5"));
        QVERIFY(w.close());
    }
    QCOMPARE(one("select name || '|' || ckdj from workproc").toString(), QStringLiteral("裁剪|5000"));
    // A row the database refuses: the screen asks, and "No" keeps it open.
    TFormCygxsz w;
    w.pane->nav->button(DBNavigator::Insert)->trigger();
    // Row 0 holds the G1 saved by the first screen, so this second G1 cannot be stored.
    QVERIFY(setCell(w.pane, 1, "id", "G1"));
    // No for the first close(), which must then return false with the row still in insert state;
    // yes for the second, which drops the row and closes.
    m_prompt->yesNoAnswers << false << true;
    QVERIFY(!w.close());
    QCOMPARE(w.ds.state(), DataSet::State::Insert);
    QVERIFY(m_prompt->calls.last().text.contains(QStringLiteral("数据无法保存，放弃这次修改吗？")));
    QVERIFY(w.close());
    QCOMPARE(one("select count(*) from workproc").toInt(), 1);
}

// The left grid holds products, the right one the processes of the current product. Moving between
// products changes the right heading and its rows, and a new process row takes its product from
// the left side without anyone typing it.
void tst_productionforms::productsAndProcesses()
{
    exec(QStringLiteral("insert into pinming(dm, mc) values ('P1', '衬衫')"));
    exec(QStringLiteral("insert into pinming(dm, mc) values ('P2', '裤子')"));
    exec(QStringLiteral("insert into pmgx(pmdm, gxdm, gxmc, dj) values ('P1', 'G1', '裁剪', 3500)"));
    TFormCpgxsz w;
    QCOMPARE(w.left->heading->text(), QStringLiteral("1.选择或者增加产品(单击表格标题可以排序)"));
    QCOMPARE(w.right->heading->text(), QStringLiteral("2.编辑衬衫的对应工序"));
    QCOMPARE(w.processes.recordCount(), 1);
    w.products.next();
    QCOMPARE(w.right->heading->text(), QStringLiteral("2.编辑裤子的对应工序"));
    QCOMPARE(w.processes.recordCount(), 0);
    // One process code under two products keeps two prices.
    w.right->nav->button(DBNavigator::Insert)->trigger();
    // Only the code, name and price are set. That the row is later found under P2 shows that the
    // product code was filled in from the current product.
    QVERIFY(setCell(w.right, 0, "gxdm", "G1"));
    QVERIFY(setCell(w.right, 0, "gxmc", "裁剪"));
    QVERIFY(setCell(w.right, 0, "dj", "0.8"));
    QVERIFY(w.right->nav->doPost());
    // The price of P1 must not move: a price belongs to product and process together, not to the
    // process code.
    QCOMPARE(one("select dj from pmgx where pmdm = 'P1' and gxdm = 'G1'").toInt(), 3500);
    QCOMPARE(one("select dj from pmgx where pmdm = 'P2' and gxdm = 'G1'").toInt(), 8000);
    // Editing a product closes its processes; posting it brings them back.
    QVERIFY(setCell(w.left, 1, "bz", "新款"));
    QCOMPARE(w.products.state(), DataSet::State::Edit);
    QVERIFY(!w.processes.isActive());
    QVERIFY(w.left->nav->doPost());
    QVERIFY(w.processes.isActive());
    // The process entered for P2 above is read again when the list reopens.
    QCOMPARE(w.processes.recordCount(), 1);
    // Closing with a half-entered process row posts it.
    w.right->nav->button(DBNavigator::Insert)->trigger();
    // Only the code is filled in; close() posts the row although name and price are still missing.
    QVERIFY(setCell(w.right, 1, "gxdm", "G7"));
    QVERIFY(w.close());
    QCOMPARE(one("select count(*) from pmgx where pmdm = 'P2' and gxdm = 'G7'").toInt(), 1);
}

// The process picker: empty, it says where processes are entered; a process
// entered on the common-process screen after this screen opened is offered;
// a code typed into the cell is taken as typed.
void tst_productionforms::pickerStaysCurrent()
{
    exec(QStringLiteral("insert into pinming(dm, mc) values ('P1', '衬衫')"));
    TFormCpgxsz w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.right->nav->button(DBNavigator::Insert)->trigger();
    DataGrid *grid = w.right->grid;
    // Column 0 of the new row is the process code, the cell that has the picker.
    const QModelIndex code = grid->model()->index(w.processes.currentRow(), 0);
    // Opens the cell's editor and returns it through indexWidget(), which also finds open editors.
    // The result is null if the editor is not a combo box, which is why it is checked before use.
    auto openPicker = [&]() -> QComboBox * {
        grid->setCurrentIndex(code);
        grid->edit(code);
        return qobject_cast<QComboBox *>(grid->indexWidget(code));
    };
    QComboBox *combo = openPicker();
    QVERIFY(combo);
    // The only entry is the hint; there are no common processes yet.
    QCOMPARE(combo->count(), 1);
    QCOMPARE(combo->itemText(0), QStringLiteral("请先在“常用工序设置”中录入工序"));
    // Closes the editor so that the next opening builds a new one. The old combo pointer must not
    // be used after this.
    grid->commitOpenEditor();
    // Entered elsewhere meanwhile: offered at the next opening.
    exec(QStringLiteral("insert into workproc(id, name, ckdj) values ('G5', '锁边', 5000)"));
    combo = openPicker();
    QVERIFY(combo);
    // Searches by the code kept with the entry, not by its visible text.
    QVERIFY(combo->findData(QStringLiteral("G5"), Qt::UserRole) >= 0);
    // A code typed that no common process has.
    combo->setEditText(QStringLiteral("G77"));
    grid->commitOpenEditor();
    // G77 is in no table of common processes and still reaches the dataset, so the list offers
    // codes but does not limit them.
    QCOMPARE(w.processes.fieldValue("gxdm").toString(), QStringLiteral("G77"));
}

void tst_productionforms::pickerCopiesNameAndPrice()
{
    exec(QStringLiteral("insert into pinming(dm, mc) values ('P1', '衬衫')"));
    exec(QStringLiteral("insert into workproc(id, name, ckdj) values ('G5', '锁边', 5000)"));
    TFormCpgxsz w;
    w.right->nav->button(DBNavigator::Insert)->trigger();
    QVERIFY(setCell(w.right, 0, "gxdm", "G5"));
    // Takes the place of a choice from the list: row, column, then the code, name and price of the
    // chosen entry.
    w.right->grid->gridModel()->notifyLookupChosen(0, 0, {QStringLiteral("G5"), QStringLiteral("锁边"), QStringLiteral("0.5")});
    QCOMPARE(w.processes.fieldValue("gxmc").toString(), QStringLiteral("锁边"));
    // The grid shows two decimals, while the table gets the full 5000.
    QCOMPARE(w.right->grid->gridModel()->displayText(0, 2), QStringLiteral("0.50"));
    QVERIFY(w.right->nav->doPost());
    // The price was copied when the process was chosen, so a later change of the common price must
    // leave the product's own price alone.
    exec(QStringLiteral("update workproc set ckdj = 9000 where id = 'G5'"));
    QCOMPARE(one("select dj from pmgx where gxdm = 'G5'").toInt(), 5000);
    // Outside insert or edit the picker changes nothing.
    w.processPicked({QStringLiteral("G5"), QStringLiteral("别的"), QString()});
    QCOMPARE(one("select gxmc from pmgx where gxdm = 'G5'").toString(), QStringLiteral("锁边"));
    QCOMPARE(w.processes.state(), DataSet::State::Browse);
}

void tst_productionforms::productDeleteRefused()
{
    exec(QStringLiteral("insert into pinming(dm, mc) values ('P1', '衬衫')"));
    exec(QStringLiteral("insert into zgqk(bh, xm) values ('001', '张三')"));
    // This record ties product P1 to recorded piecework, which makes the database refuse the
    // delete on both screens.
    exec(QStringLiteral("insert into jjgzl(zgxh, pmdm, sl, dj) values (1, 'P1', 1, 1)"));
    TFormCpgxsz w;
    m_prompt->yesNoAnswers << true;
    w.left->nav->button(DBNavigator::Delete)->trigger();
    QCOMPARE(m_prompt->messages().last(), QStringLiteral("如果已经录入了这个品名的计件工资，那么就不允许删除了！"));
    QCOMPARE(one("select count(*) from pinming").toInt(), 1);
    // The plain product screen must give the same explanation as the one with the processes.
    TFormCpdmwh plain;
    // Every delete asks again, so the second screen needs its own answer.
    m_prompt->yesNoAnswers << true;
    plain.pane->nav->button(DBNavigator::Delete)->trigger();
    QCOMPARE(m_prompt->messages().last(), QStringLiteral("如果已经录入了这个品名的计件工资，那么就不允许删除了！"));
}

// Each title click turns one direction flag, whichever column it is on. Three clicks on one screen
// therefore sort descending, ascending, descending, even though the third is the first on its
// column.
void tst_productionforms::titleSortingSharedFlag()
{
    for (const char *s : {"insert into workproc(id, name, ckdj) values ('A', '乙', 1)",
                          "insert into workproc(id, name, ckdj) values ('B', '甲', 3)",
                          "insert into workproc(id, name, ckdj) values ('C', '丙', 2)"})
        exec(QString::fromUtf8(s));
    TFormCygxsz w;
    QHeaderView *h = w.pane->grid->horizontalHeader();
    emit h->sectionClicked(0);
    QCOMPARE(w.ds.value(0, "id").toString(), QStringLiteral("C"));     // descending first
    emit h->sectionClicked(0);
    QCOMPARE(w.ds.value(0, "id").toString(), QStringLiteral("A"));     // then ascending
    emit h->sectionClicked(2);
    QCOMPARE(w.ds.value(0, "ckdj").toInt(), 3);                          // the shared flag: descending
    // A new screen starts again with descending, so its second click sorts ascending and the
    // lowest price, 1, comes first.
    TFormCygxsz fresh;
    emit fresh.pane->grid->horizontalHeader()->sectionClicked(0);
    emit fresh.pane->grid->horizontalHeader()->sectionClicked(2);
    QCOMPARE(fresh.ds.value(0, "ckdj").toInt(), 1);                       // second title after one click: ascending
}

void tst_productionforms::priceList()
{
    exec(QStringLiteral("insert into pinming(dm, mc) values ('P1', '衬衫')"));
    exec(QStringLiteral("insert into pmgx(pmdm, gxdm, gxmc, dj) values ('P1', 'G1', '裁剪', 3500)"));
    TFormGxgjllb w;
    QCOMPARE(w.ds.recordCount(), 1);
    // Column 5 is the price, stored as 3500.
    QCOMPARE(w.pane->grid->gridModel()->displayText(0, 5), QStringLiteral("0.35"));
    w.pane->nav->findChild<QAction *>(QStringLiteral("NavExport"))->trigger();
    // No file answer is queued, and the export still lands in the home folder under the name of
    // the list and is opened from there.
    QCOMPARE(m_prompt->openedFiles, QStringList({m_home->file(QStringLiteral("工序工价一览表.xls"))}));
}

// One employee refers to a bank, a jg row and a post, so each of the three deletes is confirmed
// and then refused by the database. Two screens replace the refusal with a text of their own; the
// post screen shows the general one.
void tst_productionforms::codeTableRefusals()
{
    exec(QStringLiteral("insert into bank(id, name) values ('B1', '工商银行')"));
    exec(QStringLiteral("insert into jg(id, name) values ('J1', '江苏')"));
    exec(QStringLiteral("insert into gwgz(id, name) values ('01', '裁剪工')"));
    exec(QStringLiteral("insert into zgqk(bh, xm, bank, jg, gwgz) values ('001', '张三', 'B1', 'J1', '01')"));
    m_prompt->yesNoAnswers << true << true << true;
    TFormBank bank;
    bank.pane->nav->button(DBNavigator::Delete)->trigger();
    QCOMPARE(m_prompt->messages().last(), QStringLiteral("如果已经存在职工的开户银行为您所要删除的银行，则不允许删除！"));
    TFormJg jg;
    jg.pane->nav->button(DBNavigator::Delete)->trigger();
    QCOMPARE(m_prompt->messages().last(), QStringLiteral("如果存在这个籍贯的职工，那么这个籍贯就不能被删除！"));
    TFormGwgz post;
    post.pane->nav->button(DBNavigator::Delete)->trigger();
    QCOMPARE(m_prompt->messages().last(), QStringLiteral("相关的代码不存在，或者该数据仍被其他记录使用，操作没有完成!"));
    // Adds up the three tables: 3 means that none of them lost its row.
    QCOMPARE(one("select (select count(*) from bank) + (select count(*) from jg) + (select count(*) from gwgz)").toInt(), 3);
    TFormMzdm mz;
    // The test inserts none of these rows; they come with the database, and the screen only shows
    // them.
    QCOMPARE(mz.ds.recordCount(), 56);
    QVERIFY(mz.ds.isReadOnly());
    mz.pane->nav->findChild<QAction *>(QStringLiteral("NavExport"))->trigger();
    QCOMPARE(m_prompt->openedFiles.last(), m_home->file(QStringLiteral("民族代码表.xls.xls")));
}

void tst_productionforms::postsShowProcessName()
{
    exec(QStringLiteral("insert into workproc(id, name) values ('G1', '裁剪')"));
    exec(QStringLiteral("insert into gwgz(id, name, gx) values ('01', '裁剪工', 'G1')"));
    TFormGwgz w;
    GridModel *m = w.pane->grid->gridModel();
    // Column 2 is the code stored with the post. Column 3 is the name looked up for it in
    // workproc, and because it is derived it must not be editable.
    QCOMPARE(m->displayText(0, 2), QStringLiteral("G1"));
    QCOMPARE(m->displayText(0, 3), QStringLiteral("裁剪"));
    QVERIFY(!(m->flags(m->index(0, 3)) & Qt::ItemIsEditable));
}

// The company table is meant to hold one row. An empty table opens the screen on a new row; with
// several rows it starts blank, and OK leaves a single row in their place.
void tst_productionforms::companyEmptyAndSeveralRows()
{
    exec(QStringLiteral("delete from company"));
    {
        TFormCompany w;
        QCOMPARE(w.ds.state(), DataSet::State::Insert);
        w.edit("name")->setText(QStringLiteral("红星服装厂"));
        // reject() is what Esc calls on a dialog; here it has to store the typed name, not drop
        // it.
        w.reject();   // closing by Esc or the close box saves too
    }
    // Joins count and name into one text, so a second row or a wrong name both show.
    QCOMPARE(one("select count(*) || max(name) from company").toString(), QStringLiteral("1红星服装厂"));
    exec(QStringLiteral("insert into company(name) values ('二')"));
    exec(QStringLiteral("insert into company(name) values ('三')"));
    {
        TFormCompany w;
        // Three rows are stored now, and the screen shows none of their names.
        QVERIFY(w.edit("name")->text().isEmpty());
        w.findChild<QPushButton *>(QStringLiteral("BtnOk"))->click();
    }
    QCOMPARE(one("select count(*) from company").toInt(), 1);
    // The blank name is stored as NULL. A missing row would give "<failed>", which is not null, so
    // this also shows that the row exists.
    QVERIFY(one("select name from company").isNull());
    {
        TFormCompany w;
        w.edit("name")->setText(QStringLiteral("蓝天厂"));
        w.edit("tel")->setText(QStringLiteral("0510-1234567"));
        // Cancel clears what was typed and leaves the screen open, so the name has to be typed
        // again before OK.
        w.findChild<QPushButton *>(QStringLiteral("BtnCancel"))->click();
        QVERIFY(w.edit("name")->text().isEmpty());
        w.edit("name")->setText(QStringLiteral("蓝天厂"));
        w.findChild<QPushButton *>(QStringLiteral("BtnOk"))->click();
    }
    TCompany c;
    c.GetInf();
    QCOMPARE(c.name, QStringLiteral("蓝天厂"));
    // The telephone number was typed only before Cancel, so it must not have reached the table.
    QVERIFY(c.tel.isEmpty());
}

// Choosing a picture stores the file's bytes as they are, together with what was typed so far, and
// only then tries to show it. A file that is no picture is therefore kept, with a message and an
// empty preview.
void tst_productionforms::companyPicture()
{
    const QString notJpeg = m_home->file(QStringLiteral("logo.txt"));
    QFile f(notJpeg);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("this is no picture");
    f.close();
    TFormCompany w;
    w.edit("name")->setText(QStringLiteral("本公司"));
    // The path that the file dialog behind the picture button will return.
    m_prompt->fileAnswers << notJpeg;
    w.findChild<QPushButton *>(QStringLiteral("BtnPicture"))->click();
    QCOMPARE(one("select picture from company").toByteArray(), QByteArray("this is no picture"));
    QCOMPARE(one("select name from company").toString(), QStringLiteral("本公司"));
    // Only the start is compared, because the rest of the message gives the reason and can vary.
    QVERIFY(m_prompt->messages().last().startsWith(QStringLiteral("公司图片无法显示(只能显示JPEG图片): ")));
    // The screen stays ready for editing after the picture has been saved.
    QCOMPARE(w.ds.state(), DataSet::State::Edit);
    QVERIFY(w.findChild<QLabel *>(QStringLiteral("ImagePicture"))->pixmap().isNull());
}

// Recalculation copies the current prices of a product's processes into the records of one plan
// line. It touches only records with yxbz 1 whose process still exists, and it needs a product, a
// plan and a yes, asked for in that order.
void tst_productionforms::repriceLine()
{
    for (const char *sql : {"insert into pinming(dm, mc) values ('P1', '衬衫')",
                            "insert into pinming(dm, mc) values ('P2', '裤子')",
                            "insert into pmgx(pmdm, gxdm, gxmc, dj) values ('P1', 'A', '裁剪', 5000)",
                            "insert into pmgx(pmdm, gxdm, gxmc, dj) values ('P1', 'B', '缝制', 5000)",
                            "insert into zgqk(xh, bh, xm) values (1, '001', '张三')",
                            "insert into plan(id, rq) values ('JH1', '20240301')",
                            "insert into plan(id, rq) values ('JH2', '20240302')",
                            "insert into workplan(id, pmdm, amount) values ('JH1', 'P1', 100)",
                            "insert into workplan(id, pmdm, amount) values ('JH2', 'P1', 100)",
                            "insert into workplan(id, pmdm, amount) values ('JH1', 'P2', 100)",
                            // unpaid, paid, another line, a process since removed
                            "insert into jjgzl(xh, zgxh, jhdm, pmdm, gxdm, sl, dj) values (1, 1, 'JH1', 'P1', 'A', 10, 5000)",
                            "insert into jjgzl(xh, zgxh, jhdm, pmdm, gxdm, sl, dj, yxbz) values (2, 1, 'JH1', 'P1', 'A', 10, 5000, 0)",
                            "insert into jjgzl(xh, zgxh, jhdm, pmdm, gxdm, sl, dj) values (3, 1, 'JH2', 'P1', 'A', 10, 5000)",
                            "insert into jjgzl(xh, zgxh, jhdm, pmdm, gxdm, sl, dj) values (4, 1, 'JH1', 'P1', 'C', 10, 5000)"})
        exec(QString::fromUtf8(sql));
    TFormGjcs w;
    QCOMPARE(w.windowTitle(), QStringLiteral("工价重算"));
    w.BtnRedoClick();
    // Nothing has been chosen yet, so the product is asked for first and no confirmation appears.
    QCOMPARE(m_prompt->messages().last(), QStringLiteral("请选择产品代码"));
    QVERIFY(w.product->setKey(QStringLiteral("P1")));
    QCOMPARE(w.processes.recordCount(), 2);
    w.BtnRedoClick();
    QCOMPARE(m_prompt->messages().last(), QStringLiteral("请选择生产计划代码"));
    QVERIFY(w.plan->setKey(QStringLiteral("JH1")));
    // Records 1, 2 and 4 belong to JH1 and P1. The list shows the paid one and the one of the
    // removed process too, though neither will be repriced.
    QCOMPARE(w.records.recordCount(), 3);

    exec(QStringLiteral("update pmgx set dj = 6000 where pmdm = 'P1' and gxdm = 'A'"));
    m_prompt->yesNoAnswers << false;
    w.BtnRedoClick();
    QCOMPARE(m_prompt->calls.last().text, QStringLiteral("确认要重算吗?"));
    // After a no the record keeps its old price, although the process already costs 6000.
    QCOMPARE(one(QStringLiteral("select dj from jjgzl where xh = 1")).toInt(), 5000);
    m_prompt->yesNoAnswers << true;
    w.BtnRedoClick();
    QCOMPARE(w.status->text(), QStringLiteral("重算成功!"));
    // Only record 1 changes: 2 is paid, 3 belongs to JH2 and 4 has process C, for which there is
    // no price to copy.
    QCOMPARE(joinedRows(QStringLiteral("select xh || ':' || dj from jjgzl order by xh")),
             QStringLiteral("1:6000,2:5000,3:5000,4:5000"));

    // A line without unpaid records: nothing changes and no success text.
    exec(QStringLiteral("update jjgzl set yxbz = 0 where jhdm = 'JH2'"));
    QVERIFY(w.plan->setKey(QStringLiteral("JH2")));
    exec(QStringLiteral("update pmgx set dj = 7000 where pmdm = 'P1' and gxdm = 'A'"));
    m_prompt->yesNoAnswers << true;
    w.BtnRedoClick();
    // The success text of the run before must be gone, or the user would take it for the result of
    // this one.
    QVERIFY(w.status->text().isEmpty());
    QCOMPARE(one(QStringLiteral("select dj from jjgzl where xh = 3")).toInt(), 5000);
}

void tst_productionforms::workAmountSheet()
{
    // Each employee stands for one case: 001 has work on the line, 002 only under another plan,
    // 003 work at price 0 and 004 none at all.
    for (const char *sql : {"insert into pinming(dm, mc) values ('P1', '衬衫')",
                            "insert into pinming(dm, mc) values ('P2', '裤子')",
                            "insert into pmgx(pmdm, gxdm, gxmc, dj) values ('P1', 'A', '裁剪', 5000)",
                            "insert into pmgx(pmdm, gxdm, gxmc, dj) values ('P1', 'B', '缝制', 2500)",
                            "insert into zgqk(xh, bh, xm) values (1, '001', '张三')",
                            "insert into zgqk(xh, bh, xm) values (2, '002', '李四')",
                            "insert into zgqk(xh, bh, xm) values (3, '003', '王五')",
                            "insert into zgqk(xh, bh, xm) values (4, '004', '赵六')",
                            "insert into plan(id, rq) values ('JH1', '20240301')",
                            "insert into plan(id, rq) values ('JH2', '20240302')",
                            "insert into workplan(id, pmdm, amount) values ('JH1', 'P1', 100)",
                            "insert into workplan(id, pmdm, amount) values ('JH2', 'P1', 100)",
                            "insert into workplan(id, pmdm, amount) values ('JH1', 'P2', 100)",
                            "insert into jjgzl(zgxh, jhdm, pmdm, gxdm, sl, dj) values (1, 'JH1', 'P1', 'A', 6, 5000)",
                            "insert into jjgzl(zgxh, jhdm, pmdm, gxdm, sl, dj) values (1, 'JH1', 'P1', 'A', 4, 5000)",
                            "insert into jjgzl(zgxh, jhdm, pmdm, gxdm, sl, dj) values (1, 'JH1', 'P1', 'B', 4, 2500)",
                            "insert into jjgzl(zgxh, jhdm, pmdm, gxdm, sl, dj, yxbz) values (1, 'JH1', 'P1', 'A', 99, 5000, 0)",
                            // unpaid work on the product under another plan only
                            "insert into jjgzl(zgxh, jhdm, pmdm, gxdm, sl, dj) values (2, 'JH2', 'P1', 'A', 3, 5000)",
                            // unpaid work worth nothing
                            "insert into jjgzl(zgxh, jhdm, pmdm, gxdm, sl, dj) values (3, 'JH1', 'P1', 'A', 3, 0)"})
        exec(QString::fromUtf8(sql));
    // Turns each row into one text with | between its cells. An empty cell gives nothing between
    // two bars, so the number of bars also checks the width of the row.
    auto texts = [](const QList<QVariantList> &cells) {
        QStringList rows;
        for (const QVariantList &r : cells) {
            QStringList line;
            for (const QVariant &v : r)
                line << (v.isValid() ? v.toString() : QString());
            rows << line.join(u'|');
        }
        return rows;
    };
    // Three heading rows, then one row for each employee. 001 has 6 + 4 = 10 for A, without the 99
    // already paid. 002 is listed with blank cells for unpaid work on the product under JH2; 003,
    // whose work is worth 0, and 004 are left out.
    QCOMPARE(texts(WorkAmountSheet::build(QStringLiteral("JH1"), QStringLiteral("P1"), QStringLiteral("衬衫"))),
             (QStringList{QStringLiteral("生产计划:|JH1|品名:|衬衫|P1"), QStringLiteral("|工序|裁剪|缝制|"),
                          QStringLiteral("|单价(元)|0.5|0.25|"), QStringLiteral("001|张三|10|4|"), QStringLiteral("002|李四|||")}));
    // A product without processes: names and numbers only.
    QCOMPARE(texts(WorkAmountSheet::build(QStringLiteral("JH1"), QStringLiteral("P2"), QStringLiteral("裤子"))),
             (QStringList{QStringLiteral("生产计划:|JH1|品名:|裤子|P2"), QStringLiteral("|工序|||"), QStringLiteral("|单价(元)|||")}));

    // Opened for a line by the plan query: chosen and queried when shown.
    TFormOrderFormWorkAmount w;
    // These three are set before show(), because showing the screen is what selects the line and
    // runs the query.
    w.beUsed = true;
    w.jhbm = QStringLiteral("JH1");
    w.pmdm = QStringLiteral("P1");
    w.show();
    QCOMPARE(w.productName->text(), QStringLiteral("衬衫"));
    QCOMPARE(w.amount->text(), QStringLiteral("100"));
    QCOMPARE(w.status->text(), QStringLiteral("处理完毕"));
    // Three heading rows and two employees, the same rows as build() returned above.
    QCOMPARE(w.sheet->rowCount(), 5);
    QCOMPARE(w.sheet->item(3, 2)->text(), QStringLiteral("10"));
    // A blank amount has no table item at all, so code that reads the sheet must test for null
    // before asking for the text.
    QVERIFY(!w.sheet->item(4, 2));

    // Saved as a workbook and opened with the desktop's program.
    QTemporaryDir out;
    const QString file = out.filePath(QStringLiteral("JH1计件一览表.xls"));
    // The file name for the save dialog; the folder is a temporary one that goes away with the
    // test.
    m_prompt->fileAnswers << file;
    w.BtnExportClick();
    QCOMPARE(m_prompt->calls.last().kind, QStringLiteral("openWith"));
    QCOMPARE(m_prompt->openedFiles, QStringList{file});
    SpreadsheetApp &app = SpreadsheetApp::instance();
    // Opens the saved file again, so the checks below read what was written and not what the
    // screen shows.
    const SpreadsheetApp::Doc doc = app.open(file);
    const QList<QStringList> cells = app.texts(doc, 0);
    app.close(doc);
    // value() returns an empty default for a missing row or cell, so a short sheet fails the
    // comparison and does not stop the program.
    QCOMPARE(cells.value(0).value(1), QStringLiteral("JH1"));
    QCOMPARE(cells.value(2).value(3), QStringLiteral("0.25"));
    QCOMPARE(cells.value(3).value(0), QStringLiteral("001"));
    QCOMPARE(cells.value(3).value(2), QStringLiteral("10"));
}

// Row 1 is taken as the heading whatever it says, so the product heading can serve for the
// processes too. Reading ends at the first row without a code in column A. A row that cannot be
// stored is returned with its reason, and the rows after it are still imported.
void tst_productionforms::productImport()
{
    using namespace ProductImport;
    const QStringList heading{QStringLiteral("编码"), QStringLiteral("名称"), QStringLiteral("单位"), QStringLiteral("备注")};
    // Row 2 blank in column A: nothing at all.
    QVERIFY(importRows(Kind::Products, {heading, {QStringLiteral(" "), QStringLiteral("无码")}}).isEmpty());
    QCOMPARE(one(QStringLiteral("select count(*) from pinming")).toInt(), 0);

    // The first P1 is stored and the second refused. The row without a code ends the import, so P3
    // is neither stored nor reported.
    const QList<Failure> products = importRows(
        Kind::Products, {heading,
                         {QStringLiteral("P1"), QStringLiteral("衬衫"), QStringLiteral("件"), QString()},
                         {QStringLiteral("P1"), QStringLiteral("重复"), QStringLiteral("件"), QString()},
                         {QStringLiteral("P2"), QStringLiteral("裤子"), QStringLiteral("条"), QStringLiteral("夏装")},
                         {QString(), QStringLiteral("空行")},
                         {QStringLiteral("P3"), QStringLiteral("空行之后")}});
    QCOMPARE(products.size(), 1);
    // A failure carries the cells of its row unchanged, so it can be listed for correction.
    QCOMPARE(products[0].values, (QStringList{QStringLiteral("P1"), QStringLiteral("重复"), QStringLiteral("件"), QString()}));
    QCOMPARE(products[0].reason, QStringLiteral("产品编码在电子表中重复或在系统中已经存在，无法导入"));
    // coalesce() is needed because joining a NULL would make the whole text of the P1 row NULL.
    QCOMPARE(joinedRows(QStringLiteral("select dm || mc || coalesce(bz, '') from pinming order by dm")),
             QStringLiteral("P1衬衫,P2裤子夏装"));

    // The rows go through the ways to fail, in the order of the reasons below: unknown product,
    // repeated code, a price that is no number, and no price, either as an empty cell or as a
    // missing one.
    const QList<Failure> processes = importRows(
        Kind::Processes, {heading,
                          {QStringLiteral("P1"), QStringLiteral("A"), QStringLiteral("裁剪"), QStringLiteral("0.5")},
                          {QStringLiteral("P9"), QStringLiteral("A"), QStringLiteral("无产品"), QStringLiteral("1")},
                          {QStringLiteral("P1"), QStringLiteral("A"), QStringLiteral("重复"), QStringLiteral("1")},
                          {QStringLiteral("P2"), QStringLiteral("B"), QStringLiteral("缝制"), QStringLiteral("一元")},
                          {QStringLiteral("P2"), QStringLiteral("C"), QStringLiteral("熨烫"), QStringLiteral("1.2345")},
                          {QStringLiteral("P2"), QStringLiteral("D"), QStringLiteral("无价"), QString()},
                          {QStringLiteral("P2"), QStringLiteral("E"), QStringLiteral("无价2")},
                          {QStringLiteral("P2"), QStringLiteral("F"), QStringLiteral("千位"), QStringLiteral("1,200.50")},
                          {QStringLiteral("P2"), QStringLiteral("G"), QStringLiteral("五位"), QStringLiteral("0.12345")},
                          {QStringLiteral("P2"), QStringLiteral("H"), QStringLiteral("负五位"), QStringLiteral("-0.12345")},
                          {QStringLiteral("P2"), QStringLiteral("I"), QStringLiteral("舍去"), QStringLiteral("2.00004")},
                          {QStringLiteral("P2"), QStringLiteral("J"), QStringLiteral("错分组"), QStringLiteral("1,20.5")}});
    QStringList reasons;
    for (const Failure &f : processes)
        reasons << f.values.value(0) + f.values.value(1) + u':' + f.reason;
    // "1,20.5" is refused for its wrong grouping, while "1,200.50" in row F is read as 1200.5.
    QCOMPARE(reasons, (QStringList{QStringLiteral("P9A:产品编码在系统中不存在，无法导入"),
                                   QStringLiteral("P1A:产品代码+工序代码在电子表中不唯一或者与系统中已存在的重复，无法导入"),
                                   QStringLiteral("P2B:单价\"一元\"不是数字，无法导入"),
                                   QStringLiteral("P2D:单价为空，无法导入"), QStringLiteral("P2E:单价为空，无法导入"),
                                   QStringLiteral("P2J:单价\"1,20.5\"不是数字，无法导入")}));
    // Prices are rounded to ten-thousandths with halves away from zero: 0.12345 is 1234.5 units
    // and becomes 1235, -0.12345 becomes -1235, and 2.00004 falls to 20000. Half-to-even rounding
    // would have given 1234.
    QCOMPARE(joinedRows(QStringLiteral("select pmdm || gxdm || gxmc || dj from pmgx order by pmdm, gxdm")),
             QStringLiteral("P1A裁剪5000,P2C熨烫12345,P2F千位12005000,P2G五位1235,P2H负五位-1235,P2I舍去20000"));
}

void tst_productionforms::productImportScreen()
{
    TFormImpProduct w;
    QCOMPARE(w.windowTitle(), QStringLiteral("导入产品信息"));
    // A path in the home folder at which no file has been created.
    w.file->setText(m_home->file(QStringLiteral("none.xls")));
    w.BtnImportClick();
    QCOMPARE(m_prompt->messages().last(), QStringLiteral("您选择的文件不存在！"));

    const QString book = m_home->file(QStringLiteral("产品.xls"));
    SpreadsheetApp &app = SpreadsheetApp::instance();
    const SpreadsheetApp::Doc doc = app.create();
    // Writes to sheet 0 from the top left cell: a heading and two rows with the same code, of
    // which one must fail.
    app.setData(doc, 0, 0, 0,
                {{QStringLiteral("编码"), QStringLiteral("名称"), QStringLiteral("单位"), QStringLiteral("备注")},
                 {QStringLiteral("P1"), QStringLiteral("衬衫"), QStringLiteral("件"), QString()},
                 {QStringLiteral("P1"), QStringLiteral("重复"), QStringLiteral("件"), QString()}});
    // The workbook is saved and closed before the import, which is given only its path.
    app.saveAs(doc, book);
    app.close(doc);
    w.file->setText(book);
    w.BtnImportClick();
    QCOMPARE(m_prompt->messages().last(), QStringLiteral("有1条记录导入失败"));
    QCOMPARE(w.failureRows->recordCount(), 1);
    // The failure list is read by its column titles, so renaming a column there breaks this check.
    QCOMPARE(w.failureRows->value(0, QStringLiteral("产品名称")).toString(), QStringLiteral("重复"));
    // The same workbook again: every row is a duplicate now, and the list holds this run only.
    w.BtnImportClick();
    QCOMPARE(m_prompt->messages().last(), QStringLiteral("有2条记录导入失败"));
    // Two and not three: the failure of the first run has been removed from the list.
    QCOMPARE(w.failureRows->recordCount(), 2);

    // The template, copied from the program folder and opened.
    TFormImpGX processes;
    QCOMPARE(processes.windowTitle(), QStringLiteral("导入产品工序信息"));
    const QString copy = m_home->file(QStringLiteral("工序.xls"));
    // The place the user picks for the copy of the template.
    m_prompt->fileAnswers << copy;
    processes.MakeTemplateClick();
    // The last recorded call is the opening of the copy, so the save dialog is the one before it.
    // The part of its text before the first bar is the file name it suggested.
    QCOMPARE(m_prompt->calls.value(m_prompt->calls.size() - 2).text.section(u'|', 0, 0), QStringLiteral("工序信息导入.xls"));
    QVERIFY(QFile::exists(copy));
    QCOMPARE(m_prompt->openedFiles.last(), copy);
}

// Creates a full QApplication, which the widgets, focus and key events in these tests need.
QTEST_MAIN(tst_productionforms)
#include "tst_productionforms.moc"
