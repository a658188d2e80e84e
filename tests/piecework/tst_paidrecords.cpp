// A paid work record is fixed: every screen that lists work records, tried on
// a row paid after the screen read it, raw statements through the tables and
// the views, a connection without the program's functions, and the writers
// that may remove paid records (archive, employee delete).
#include "TestSupport.h"

#include "datastore/AppContext.h"
#include "datastore/Config.h"
#include "datastore/DataModule1.h"
#include "datastore/DataSet.h"
#include "datastore/Engine.h"
#include "datastore/PasswordHash.h"
#include "datastore/Transaction.h"
#include "shell/LoginRules.h"
#include "datastore/ScriptedPrompt.h"
#include "datastore/ServerDb.h"
#include "datastore/Uglobal.h"
#include "piecework/PieceCorrection.h"
#include "piecework/forms/TFormJjgzldrll.h"
#include "piecework/forms/TFormJjgzlrsh.h"
#include "piecework/forms/TFormJjgzlxg.h"
#include "payroll/TZg.h"
#include "timework/forms/TFormJsgzlxg.h"
#include "timework/forms/TFormKkjbxg.h"
#include "widgets/DBNavigator.h"
#include "widgets/DataGrid.h"
#include "widgets/GridPane.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

#include <functional>

namespace {
// Name of the program's own account connection. The helpers below look it up with false as the
// second argument, so a closed connection is reported as a failed query and not silently opened
// again.
const QString Acc = TDataModule1::ADOConnection1;

// Runs set-up SQL that has to succeed. The scope object must stay alive until q.exec() has
// returned: with it an insert into sfgzb passes, while the same kind of insert sent through
// SqlStatement is refused. A failed QVERIFY2 marks the test as failed but returns from this
// helper, not from the test that called it.
void exec(const QString &sql)
{
    const auto scope = payoutRowsScope(sql, Acc);
    QSqlQuery q(QSqlDatabase::database(Acc, false));
    QVERIFY2(q.exec(sql), qPrintable(sql + u' ' + q.lastError().text()));
}
// First column of the first row. A failing statement and an empty result both give the text
// <failed>, so a comparison with an expected text shows the problem, while a NULL in an existing
// row comes back as a null QVariant.
QVariant one(const QString &sql)
{
    QSqlQuery q(QSqlDatabase::database(Acc, false));
    return q.exec(sql) && q.next() ? q.value(0) : QVariant(QStringLiteral("<failed>"));
}
// The whole stored row, every column, as text.
QString rowText(const QString &table, int xh)
{
    QSqlQuery q(QSqlDatabase::database(Acc, false));
    if (!q.exec(QStringLiteral("select * from %1 where xh = %2").arg(table).arg(xh)) || !q.next())
        return QStringLiteral("<none>");
    QStringList parts;
    for (int i = 0; i < q.record().count(); ++i)
        parts << (q.value(i).isNull() ? QStringLiteral("NULL") : q.value(i).toString());
    return parts.join(u'|');
}
// The row as pay() last left it. Every call of pay() overwrites it, so after paying several tables
// it holds the last one; screensRefuseRowsPaidAfterOpening() compares the stored row with it after
// the attempt.
QString g_paidRow;
// Settles a row as the pay-out does: yxbz becomes 0 and pc takes the batch. It works on a row that
// is still unpaid, so other changes to the row, such as its entry date, have to be made before
// this call.
void pay(const QString &table, int xh)
{
    exec(QStringLiteral("update %1 set yxbz = 0, pc = '202403' where xh = %2").arg(table).arg(xh));
    g_paidRow = rowText(table, xh);
}
// What a grid on the screen has shown: the list's first row read before the pay-out.
void shown(const DataSet &ds)
{
    QVERIFY(!ds.value(0, QStringLiteral("流水号")).isNull());
}
} // namespace

// The tests share one pattern: init() builds a fresh account with one unpaid record per table,
// pay() settles the records, a change is attempted by some route, and the stored text of the rows
// is compared with a copy taken before the attempt. QtTest runs init() and cleanup() around each
// data row too, so no attempt sees what another one left behind.
class tst_paidrecords : public QObject
{
    Q_OBJECT
private slots:
    // Builds the account that every test starts from. Employee 1 has one record with key 1 in each
    // of jjgzl, jsgzl and kkjb, while employee 2 and product P2 have none, so they can serve as
    // targets. The piece record holds 20.5 at a price of 1000, which gives the 20500 used in the
    // pay-out rows of later tests.
    void init()
    {
        // The home and its data module have to exist before the inserts below, because exec() runs
        // on the connection they open.
        m_home = std::make_unique<TestHome>();
        m_home->openDataModule();
        m_prompt = std::make_unique<ScriptedPrompt>();
        // The same name stands in czr of the three records below, so they count as entered by the
        // operator at work.
        Globals().operatorName = QStringLiteral("录入员");
        for (const char *s : {"insert into chejian(dm, mc) values ('01', '一车间')",
                              "insert into pinming(dm, mc) values ('P1', '衬衫')",
                              "insert into pinming(dm, mc) values ('P2', '裤子')",
                              "insert into pmgx(pmdm, gxdm, gxmc, dj) values ('P1', 'A', '裁剪', 1000)",
                              "insert into zgqk(xh, bh, xm, cjdm) values (1, '001', '张三', '01')",
                              "insert into zgqk(xh, bh, xm, cjdm) values (2, '002', '李四', '01')",
                              "insert into plan(id, rq, dep_id) values ('JH1', '20240301', '01')",
                              "insert into workplan(id, pmdm, amount) values ('JH1', 'P1', 10)",
                              "insert into jjgzl(xh, zgxh, jhdm, pmdm, gxdm, cjdm, gzrq, sl, dj, czr) values "
                              "(1, 1, 'JH1', 'P1', 'A', '01', '2024-03-04 00:00:00', 20.5, 1000, '录入员')",
                              "insert into jsgzl(xh, zgxh, cjdm, gzrq, gzsj, xsgz, czr) values "
                              "(1, 1, '01', '2024-03-04 00:00:00', 7.5, 120000, '录入员')",
                              "insert into kkjb(xh, zgxh, cjdm, gzrq, je, czr) values "
                              "(1, 1, '01', '2024-03-04 00:00:00', -500000, '录入员')"})
            exec(QString::fromUtf8(s));
    }
    // Taken down in the reverse order of init(): the prompt goes first, then the account home it
    // was created after.
    void cleanup()
    {
        m_prompt.reset();
        m_home.reset();
    }

    void screensRefuseRowsPaidAfterOpening_data();
    void screensRefuseRowsPaidAfterOpening();
    void statementsAndViewsRefuse_data();
    void statementsAndViewsRefuse();
    void outsideConnectionCannotChangePaidRows();
    void everyFormOfStatementRefuses_data();
    void everyFormOfStatementRefuses();
    void archiveAndEmployeeDeleteMayRemovePaidRows();
    void renamedProductFollowsPaidRows();
    void unpaidRowsStillChange();
    void olderAccountFileIsProtectedOnOpening_data();
    void olderAccountFileIsProtectedOnOpening();
    void laterCommandsAreGrantedOnUpgrade_data();
    void laterCommandsAreGrantedOnUpgrade();
    void amountsBeyondTheMoneyTypeAreRefused();
    void dayToDayRoleCannotOpenTheGuard();

private:
    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<ScriptedPrompt> m_prompt;
};

using Attempt = std::function<void(ScriptedPrompt &)>;
// Lets a std::function travel through QVariant, which is how QtTest stores the cells of a data
// table and hands them back in QFETCH.
Q_DECLARE_METATYPE(Attempt)

// Each attempt opens its screen, lets the pay-out settle the row, then tries
// to change or delete the row from the list it read before.
void tst_paidrecords::screensRefuseRowsPaidAfterOpening_data()
{
    // The column names the table whose row 1 is compared afterwards, so it has to be the same
    // table that the attempt passes to pay().
    QTest::addColumn<QString>("table");
    QTest::addColumn<Attempt>("attempt");
    QTest::addColumn<QString>("message");

    // The order matters in every attempt below: the screen is built and its list read while the
    // row is unpaid, then pay() changes the row behind its back, and then the button is pressed.
    // Paying first would test the filter of the list and not the refusal.
    QTest::newRow("piece-work correction list: delete") << "jjgzl" << Attempt([](ScriptedPrompt &p) {
        TFormJjgzlxg w;
        QCOMPARE(w.ds.recordCount(), 1);
        shown(w.ds);
        pay(QStringLiteral("jjgzl"), 1);
        w.pane->grid->selectRow(0);
        // The answer is queued before the click, because the delete asks its question during the
        // call. With yes given, what stops the delete is the paid state and not the operator.
        p.yesNoAnswers << true;
        w.BtnDeleteClick();
        QCOMPARE(w.ds.recordCount(), 0); // the list is read again
    }) << "张三已经参与工资计算，不能删除了！";
    QTest::newRow("day's browser: delete") << "jjgzl" << Attempt([](ScriptedPrompt &p) {
        // The day's browser lists what was entered today, and the record from init() was inserted
        // without an entry time. Stamping it with the present moment brings it into the list, as
        // the count of 1 below confirms.
        exec(QStringLiteral("update jjgzl set lrrq = '%1'").arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))));
        TFormJjgzldrll w;
        QCOMPARE(w.ds.recordCount(), 1);
        shown(w.ds);
        pay(QStringLiteral("jjgzl"), 1);
        w.pane->grid->selectRow(0);
        p.yesNoAnswers << true;
        w.BtnDeleteClick();
    }) << "张三已经参与工资计算，不能删除了！";
    QTest::newRow("audit: delete") << "jjgzl" << Attempt([](ScriptedPrompt &p) {
        exec(QStringLiteral("update jjgzl set sl = 50 where xh = 1")); // over the plan of 10
        TFormJjgzlrsh w;
        QCOMPARE(w.records.recordCount(), 1);
        shown(w.records);
        pay(QStringLiteral("jjgzl"), 1);
        w.right->grid->selectAll();
        p.yesNoAnswers << true;
        w.BtnDeleteClick();
    }) << "张三已经参与工资计算，不能删除了！";
    QTest::newRow("audit: correct") << "jjgzl" << Attempt([](ScriptedPrompt &) {
        // As in the audit delete, the quantity is raised to 50 against a plan of 10 so that the
        // record appears in the audit list. This has to come before pay(), since a paid row no
        // longer takes a new quantity.
        exec(QStringLiteral("update jjgzl set sl = 50 where xh = 1"));
        TFormJjgzlrsh w;
        QCOMPARE(w.records.recordCount(), 1);
        shown(w.records);
        pay(QStringLiteral("jjgzl"), 1);
        w.BtnUpdateClick();
    }) << "已经参与了工资计算，无法修改!";
    QTest::newRow("correction dialog: save") << "jjgzl" << Attempt([](ScriptedPrompt &p) {
        // This attempt works on the logic behind the dialog without opening a form. The record is
        // loaded while unpaid and saved after the pay-out, so save() cannot rely on what load()
        // saw and has to find the paid state itself.
        PieceCorrection::Record r;
        QVERIFY(PieceCorrection::load(1, &r));
        pay(QStringLiteral("jjgzl"), 1);
        // The fields are filled by position, so their order has to follow the declaration of
        // PieceCorrection::Input. The values are those just loaded, apart from the quantity, which
        // becomes 1 in place of 20.5 and makes this a real change.
        PieceCorrection::Input in{r.employeeName, r.employeeSerial, r.planId, r.productCode, QStringLiteral("衬衫"),
                                  r.processCode, QStringLiteral("裁剪"), r.workshopCode, QStringLiteral("1"), r.price,
                                  r.workDate};
        p.yesNoAnswers << true; // over the plan: go on
        const PieceCorrection::Result res = PieceCorrection::save(1, in);
        QVERIFY(!res.saved);
        // save() returns its message without showing it. Passing it to the prompt puts it where
        // the shared check in screensRefuseRowsPaidAfterOpening() looks for it.
        p.message(res.message, QString(), Prompt::Icon::Information); // the dialog shows it
    }) << "已经参与了工资计算，无法修改!";
    QTest::newRow("time-work correction grid: edit") << "jsgzl" << Attempt([](ScriptedPrompt &) {
        TFormJsgzlxg w(false);
        QCOMPARE(w.ds.recordCount(), 1);
        shown(w.ds);
        pay(QStringLiteral("jsgzl"), 1);
        w.ds.first();
        // Setting the field succeeds even though the row is paid, because it changes the edit held
        // by the data set and not the table. The refusal comes when the edit is posted.
        QVERIFY(w.ds.setFieldValue(QStringLiteral("工作小时数"), 1.0));
        // A refused post must not leave the grid stuck in the edit: the data set is back in
        // Browse, and the list has been read again without the paid row.
        QVERIFY(!w.pane->nav->doPost());
        QCOMPARE(w.ds.state(), DataSet::State::Browse);
        QCOMPARE(w.ds.recordCount(), 0);
    }) << "已经参与了工资计算，无法修改!";
    QTest::newRow("time-work correction: delete") << "jsgzl" << Attempt([](ScriptedPrompt &p) {
        TFormJsgzlxg w(false);
        shown(w.ds);
        pay(QStringLiteral("jsgzl"), 1);
        p.yesNoAnswers << true;
        w.deleteCurrent();
        QCOMPARE(w.ds.recordCount(), 0);
    }) << "该记录已经参与工资计算，不能删除了！";
    QTest::newRow("deduction correction grid: edit") << "kkjb" << Attempt([](ScriptedPrompt &) {
        TFormKkjbxg w;
        QCOMPARE(w.ds.recordCount(), 1);
        shown(w.ds);
        pay(QStringLiteral("kkjb"), 1);
        w.ds.first();
        QVERIFY(w.ds.setFieldValue(QStringLiteral("金额"), -50000));
        // Unlike doPost() in the time-work attempt, postOrDrop() returns true here although the
        // change was refused: the edit is dropped, the data set returns to Browse and the caller
        // may go on.
        QVERIFY(w.pane->postOrDrop());
        QCOMPARE(w.ds.state(), DataSet::State::Browse);
    }) << "已经参与了工资计算，无法修改!";
    QTest::newRow("deduction correction: delete") << "kkjb" << Attempt([](ScriptedPrompt &) {
        TFormKkjbxg w;
        shown(w.ds);
        pay(QStringLiteral("kkjb"), 1);
        // No answer is queued for this delete, unlike the other delete attempts: the refusal
        // message is expected without a yes from the operator.
        w.ActionDelExecute();
    }) << "该记录已经参与工资计算，不能删除了！";
}

void tst_paidrecords::screensRefuseRowsPaidAfterOpening()
{
    QFETCH(QString, table);
    QFETCH(Attempt, attempt);
    QFETCH(QString, message);
    // A failed check inside an attempt returns from the lambda alone, so the checks below still
    // run and may report further failures of the same row.
    attempt(*m_prompt);
    // The list is searched for an entry equal to the whole message, so a sentence that merely
    // contains the expected words does not count. On failure all messages shown are printed.
    QVERIFY2(m_prompt->messages().contains(message), qPrintable(m_prompt->messages().join(u'\n')));
    // The row is exactly as the pay-out left it.
    QVERIFY(g_paidRow.contains(QStringLiteral("|202403")));
    QCOMPARE(rowText(table, 1), g_paidRow);
    // The operator has to get the program's own sentence. Neither the database's wording for a
    // broken constraint nor the jjgz: marker raised by the triggers may reach the screen.
    for (const QString &m : m_prompt->messages())
        QVERIFY2(!m.contains(QLatin1String("constraint")) && !m.contains(QLatin1String("jjgz:")), qPrintable(m));
}

void tst_paidrecords::statementsAndViewsRefuse_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("sql");
    QTest::newRow("piece quantity") << "jjgzl" << "update jjgzl set sl = 1 where xh = 1";
    // Setting yxbz back to 1 would make the row count as unpaid and open it to further changes, so
    // this step is refused just like a change of quantity.
    QTest::newRow("piece un-pay") << "jjgzl" << "update jjgzl set yxbz = 1 where xh = 1";
    QTest::newRow("piece batch label") << "jjgzl" << "update jjgzl set pc = 'X' where xh = 1";
    // P1 still exists in pinming, so this would move paid work to another product. Compare
    // renamedProductFollowsPaidRows(), where the same column changes because the product's own
    // code was renamed.
    QTest::newRow("piece product while the product exists") << "jjgzl" << "update jjgzl set pmdm = 'P2' where xh = 1";
    QTest::newRow("piece delete") << "jjgzl" << "delete from jjgzl where xh = 1";
    QTest::newRow("time hours") << "jsgzl" << "update jsgzl set gzsj = 1 where xh = 1";
    // The views show the columns under Chinese names, and a write through them reaches the table
    // below: 工作小时数 is gzsj and 流水号 is xh. The refusal has to hold on this route as well as on the
    // table.
    QTest::newRow("time view hours") << "jsgzl" << "update v_jsgzl set 工作小时数 = 1 where 流水号 = 1";
    QTest::newRow("time view delete") << "jsgzl" << "delete from v_jsgzl where 流水号 = 1";
    // Without a where clause the delete still meets the paid row, and the statement as a whole has
    // to fail.
    QTest::newRow("time delete") << "jsgzl" << "delete from jsgzl";
    QTest::newRow("deduction amount") << "kkjb" << "update kkjb set je = -50000 where xh = 1";
    QTest::newRow("deduction view amount") << "kkjb" << "update v_kkjb set 金额 = -50000 where 流水号 = 1";
    QTest::newRow("deduction view remark") << "kkjb" << "update v_kkjb set 备注 = 'x' where 流水号 = 1";
    QTest::newRow("deduction view delete") << "kkjb" << "delete from v_kkjb where 流水号 = 1";
    QTest::newRow("time view delete all") << "jsgzl" << "delete from v_jsgzl";
}

void tst_paidrecords::statementsAndViewsRefuse()
{
    QFETCH(QString, table);
    QFETCH(QString, sql);
    // All three tables are paid whichever one the statement names, and the copy taken below covers
    // all three, so a side effect on a neighbouring table would be noticed too.
    for (const char *t : {"jjgzl", "jsgzl", "kkjb"})
        pay(QLatin1String(t), 1);
    const QString before = rowText(QStringLiteral("jjgzl"), 1) + rowText(QStringLiteral("jsgzl"), 1)
        + rowText(QStringLiteral("kkjb"), 1);
    // Sent through SqlStatement and not through exec(), because exec() demands success and holds
    // the pay-out scope. SqlStatement returns a DbResult, whose kind and message show that the raw
    // database error was turned into the refusal the operator reads.
    SqlStatement q(Acc);
    q.setSql(sql);
    const DbResult changed = q.exec();
    QVERIFY2(!changed, "the statement was not refused");
    QCOMPARE(changed.kind(), DbFailure::Kind::PaidRecord);
    QCOMPARE(changed.message(), QStringLiteral("该记录已经参与了工资计算，不能修改或删除!"));
    QCOMPARE(rowText(QStringLiteral("jjgzl"), 1) + rowText(QStringLiteral("jsgzl"), 1) + rowText(QStringLiteral("kkjb"), 1),
             before);
    Q_UNUSED(table);
}

// Checks that the protection lives in the database and not in the program. On a server a second
// connection is opened next to the program's own; with a file the program lets go of the account
// first and a bare SQLite connection takes its place. In both cases the paid row has to come out
// unchanged.
void tst_paidrecords::outsideConnectionCannotChangePaidRows()
{
    pay(QStringLiteral("jjgzl"), 1);
    const QString before = rowText(QStringLiteral("jjgzl"), 1);
    // The path is taken while the account is open, because it is needed again after closeAccount()
    // to open the plain connection and then to reopen the account.
    const QString file = DataModule1()->accountPath();
    if (!testsOnServer()) // a pay-out row the outside connection tries to raise and delete
        exec(QStringLiteral("insert into sfgzb(bh, jjgz, pc) values ('001', 20500, '202403')"));
    if (testsOnServer()) {
        // Another program's connection to the server's set: the same refusals.
        Config::DbServer server;
        QVERIFY(Config::usesServer(&server));
        QString error;
        QVERIFY2(succeeded(ServerDb::open(QStringLiteral("outside"), server, file), &error), qPrintable(error));
        {
            // The query lives in a block of its own so that it is gone before removeDatabase(). Qt
            // warns about a connection that is still in use when a query on it outlives the
            // removal.
            QSqlQuery q(QSqlDatabase::database(QStringLiteral("outside"), false));
            QVERIFY(!q.exec(QStringLiteral("update jjgzl set sl = 1 where xh = 1")));
            // This connection bypasses the program's translation of errors, so the bare marker
            // raised by the trigger is what arrives here.
            QVERIFY(q.lastError().text().contains(QStringLiteral("jjgz:paid-record")));
            QVERIFY(!q.exec(QStringLiteral("delete from jjgzl where xh = 1")));
            QVERIFY(!q.exec(QStringLiteral("delete from jjgzl")));
            QVERIFY(!q.exec(QStringLiteral("insert into sfgzb(bh, jjgz, pc) values ('001', 20500, '202403')")));
            QVERIFY(q.lastError().text().contains(QStringLiteral("jjgz:paid-record")));
        }
        QSqlDatabase::database(QStringLiteral("outside"), false).close();
        QSqlDatabase::removeDatabase(QStringLiteral("outside"));
        QCOMPARE(rowText(QStringLiteral("jjgzl"), 1), before);
        return;
    }
    // The program gives up its connection first, so that what follows meets the account file as a
    // separate tool would, with no help from an open session.
    DataModule1()->closeAccount();
    {
        // A plain connection, as another tool has it: none of the program's functions.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("outside"));
        db.setDatabaseName(file);
        db.open();
        QSqlQuery q(db);
        QVERIFY(!q.exec(QStringLiteral("update jjgzl set sl = 1 where xh = 1")));
        QVERIFY(q.lastError().text().contains(QStringLiteral("jjgz:paid-record")));
        // From here some statements need only fail, with no check of the text. A trigger may call
        // a function that the program registers, such as jjgz_paid_reversal_allowed(), and on a
        // connection without it SQLite stops the statement with a message of its own.
        QVERIFY(!q.exec(QStringLiteral("delete from jjgzl where xh = 1")));
        QVERIFY(!q.exec(QStringLiteral("delete from jjgzl")));
        // REPLACE would delete the paid row without its delete triggers.
        QVERIFY(!q.exec(QStringLiteral("replace into jjgzl(xh, zgxh, jhdm, pmdm, gxdm, cjdm, gzrq, sl, dj, czr, yxbz) "
                                       "select xh, zgxh, jhdm, pmdm, gxdm, cjdm, gzrq, sl, dj, czr, 1 from jjgzl where pc = '202403'")));
        QVERIFY(q.lastError().text().contains(QStringLiteral("jjgz:paid-record")));
        QVERIFY(!q.exec(QStringLiteral("insert into sfgzb(bh, jjgz, pc) values ('001', 20500, '202403')")));
        QVERIFY(!q.exec(QStringLiteral("update sfgzb set jjgz = jjgz + 10000000")));
        QVERIFY(!q.exec(QStringLiteral("delete from sfgzb")));
        // Employee 1 has the paid piece record, so removing him directly would leave paid work
        // without its owner.
        QVERIFY(!q.exec(QStringLiteral("delete from zgqk where xh = 1")));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("outside"));
    // The account has to be open again before the comparison, since rowText() reads through the
    // program's connection.
    QVERIFY(DataModule1()->openAccount(file));
    QCOMPARE(rowText(QStringLiteral("jjgzl"), 1), before);
}

// Paid means paid for every form of statement: REPLACE and its kin, upserts,
// the pay-out rows, the reversal audit, the archive and the employee they pay.
void tst_paidrecords::everyFormOfStatementRefuses_data()
{
    QTest::addColumn<QString>("sql");
    // The REPLACE forms belong to SQLite; PostgreSQL has no such statements, so on a server these
    // rows would fail for their syntax and prove nothing about paid records.
    if (!testsOnServer()) {
        QTest::newRow("replace un-pays a batch")
            << "replace into jjgzl(xh, zgxh, jhdm, pmdm, gxdm, cjdm, gzrq, sl, dj, czr, yxbz) "
               "select xh, zgxh, jhdm, pmdm, gxdm, cjdm, gzrq, sl, dj, czr, 1 from jjgzl where pc = '202403'";
        QTest::newRow("insert or replace a paid time record") << "insert or replace into jsgzl(xh, zgxh, gzsj, xsgz, yxbz) values (1, 1, 1, 1, 1)";
        // The test inserts an unpaid deduction with key 2. Moving it onto key 1 would make SQLite
        // remove the paid row 1 to resolve the conflict, although the statement names row 2 alone.
        QTest::newRow("update or replace onto a paid key") << "update or replace kkjb set xh = 1 where xh = 2";
    }
    // Key 1 is taken, so the insert turns into its update branch, which would set yxbz to 1 and
    // clear the batch. This form is understood by both databases and so is tried on both.
    QTest::newRow("upsert un-pays") << "insert into jjgzl(xh, zgxh, sl, dj) values (1, 1, 1, 1) on conflict (xh) do update set yxbz = 1, pc = null";
    QTest::newRow("pay-out row raised") << "update sfgzb set jjgz = jjgz + 10000000";
    QTest::newRow("pay-out row relabelled") << "update sfgzb set pc = 'X', bh = '002'";
    // The same kind of insert succeeds in the set-up of the test, where exec() holds the pay-out
    // scope. Here it arrives without a scope and has to be refused.
    QTest::newRow("pay-out row added outside the pay-out") << "insert into sfgzb(bh, xm, cjdm, jjgz, pc, ny) values ('001', '张三', '01', 10000000, '202403', '202403')";
    QTest::newRow("reversal audit deleted") << "delete from ffcxjl";
    QTest::newRow("reversal audit changed") << "update ffcxjl set yy = '没有撤销'";
    QTest::newRow("archive changed") << "update old_jjgzl set sl = 0";
    QTest::newRow("archive deleted") << "delete from old_jjgzl";
    QTest::newRow("employee with paid records deleted") << "delete from zgqk where xh = 1";
    // The pay-out row refers to the employee by bh and not by xh. With a new number the row for
    // 001 would no longer lead to him.
    QTest::newRow("employee with pay-out rows renumbered") << "update zgqk set bh = '009' where xh = 1";
    QTest::newRow("employee's serial changed") << "update zgqk set xh = 9 where xh = 1";
}

void tst_paidrecords::everyFormOfStatementRefuses()
{
    QFETCH(QString, sql);
    for (const char *t : {"jjgzl", "jsgzl", "kkjb"})
        pay(QLatin1String(t), 1);
    // An unpaid deduction beside the paid one. The row that moves key 2 onto key 1 needs it;
    // without it that update would match nothing and succeed.
    exec(QStringLiteral("insert into kkjb(xh, zgxh, cjdm, gzrq, je, czr) values (2, 1, '01', '2024-03-05 00:00:00', -100, '录入员')"));
    // The amounts agree with the three paid records: 20.5 times 1000 is 20500, 7.5 times 120000 is
    // 900000, and the deduction is -500000.
    exec(QStringLiteral("insert into sfgzb(bh, xm, cjdm, jjgz, jsgz, kkjb, pc, ny) values ('001', '张三', '01', 20500, 900000, -500000, '202403', '202403')"));
    exec(QStringLiteral("insert into ffcxjl(pc, ny, czr, cxsj, rs, jls, jjgz, yy) values ('202402', '202402', '系统管理员', '2024-03-01 09:00:00', 1, 1, 100, '发错了')"));
    // An archived record that was paid in an earlier batch. Its key 99 is far from the live rows,
    // and it gives the two archive statements something to hit.
    exec(QStringLiteral("insert into old_jjgzl(xh, zgxh, sl, dj, yxbz, pc) values (99, 1, 3, 1000, 0, '202301')"));
    keysFollowRows();
    // Puts the contents of all the tables the statements aim at into one text. Rows are sorted by
    // key where a table can hold several. An empty batch is written as a dash, because joining a
    // NULL with || would turn the text of the whole row into NULL and hide its other columns.
    auto state = [] {
        QString s;
        for (const char *q : {"select xh || '|' || zgxh || '|' || sl || '|' || dj || '|' || yxbz || '|' || coalesce(pc, '-') from jjgzl order by xh",
                              "select xh || '|' || zgxh || '|' || gzsj || '|' || yxbz || '|' || coalesce(pc, '-') from jsgzl order by xh",
                              "select xh || '|' || zgxh || '|' || je || '|' || yxbz || '|' || coalesce(pc, '-') from kkjb order by xh",
                              "select bh || jjgz || pc from sfgzb", "select pc || yy from ffcxjl", "select xh || '|' || sl from old_jjgzl",
                              "select xh || bh from zgqk order by xh"})
            s += joinedRows(QString::fromUtf8(q)) + u'/';
        return s;
    };
    const QString before = state();
    SqlStatement q(Acc);
    q.setSql(sql);
    const DbResult changed = q.exec();
    QVERIFY2(!changed, "the statement was not refused");
    // The kind matters as well as the failure: a syntax error or another broken rule would also
    // fail, but not as PaidRecord.
    QCOMPARE(changed.kind(), DbFailure::Kind::PaidRecord);
    QCOMPARE(state(), before);
}

void tst_paidrecords::archiveAndEmployeeDeleteMayRemovePaidRows()
{
    // Paid last year: archived whole, with its number.
    for (const char *t : {"jjgzl", "jsgzl", "kkjb"}) {
        // The entry date is moved back to 2001 so that the archive counts the record as old. It
        // has to happen before pay(), after which the update would be refused.
        exec(QStringLiteral("update %1 set lrrq = '2001-05-01 00:00:00' where xh = 1").arg(QLatin1String(t)));
        pay(QLatin1String(t), 1);
    }
    // Copied before the archive runs, because the row leaves jjgzl. The equality below then also
    // demands that old_jjgzl holds the same columns in the same order.
    const QString piece = rowText(QStringLiteral("jjgzl"), 1);
    QVERIFY(ArchiveOldRecords());
    QCOMPARE(rowText(QStringLiteral("old_jjgzl"), 1), piece);
    // None of the counts can be negative, so a sum of 0 means that all three tables are empty.
    QCOMPARE(one(QStringLiteral("select (select count(*) from jjgzl) + (select count(*) from jsgzl) + (select count(*) from kkjb)")).toInt(), 0);
    // Outside the scope the refusal is back.
    exec(QStringLiteral("insert into jjgzl(xh, zgxh, pmdm, sl, dj, yxbz, pc) values (7, 2, 'P1', 1, 1000, 0, 'X')"));
    SqlStatement q(Acc);
    q.setSql(QStringLiteral("delete from jjgzl where xh = 7"));
    QVERIFY(!q.exec());
    // The employee delete takes his paid records with him.
    TZg z;
    // Del() may do what a plain delete from zgqk may not: everyFormOfStatementRefuses() shows that
    // delete refused for an employee with paid records. Here record 7 goes together with employee
    // 2, and no message is shown.
    z.xh = 2;
    QVERIFY(z.Del());
    QCOMPARE(one(QStringLiteral("select count(*) from jjgzl where zgxh = 2")).toInt(), 0);
    QVERIFY(m_prompt->messages().isEmpty());
}

// The one change a paid row takes part in: when the code of its product is renamed, pmdm follows
// from P1 to P9 so that the row still points to an existing product. The quantity 20.5 and the
// paid mark 0 stay as they were.
void tst_paidrecords::renamedProductFollowsPaidRows()
{
    pay(QStringLiteral("jjgzl"), 1);
    exec(QStringLiteral("update pinming set dm = 'P9' where dm = 'P1'"));
    QCOMPARE(one(QStringLiteral("select pmdm || '|' || sl || '|' || yxbz from jjgzl where xh = 1")).toString(),
             QStringLiteral("P9|20.5|0"));
}

// The counterpart to the refusals: pay() is not called, so the same kinds of statement, on a table
// and through two views, have to take effect. A protection that blocked every write would pass the
// other tests and fail here.
void tst_paidrecords::unpaidRowsStillChange()
{
    exec(QStringLiteral("update jjgzl set sl = 3 where xh = 1"));
    exec(QStringLiteral("update v_jsgzl set 工作小时数 = 2 where 流水号 = 1"));
    exec(QStringLiteral("delete from v_kkjb where 流水号 = 1"));
    QCOMPARE(one(QStringLiteral("select sl from jjgzl")).toDouble(), 3.0);
    QCOMPARE(one(QStringLiteral("select gzsj from jsgzl")).toDouble(), 2.0);
    QCOMPARE(one(QStringLiteral("select count(*) from kkjb")).toInt(), 0);
}

// Strips a current account back to the given older format, opens it so that the upgrade runs, and
// checks that the protection is complete, the data untouched and a second opening without effect.
// The stripping is cumulative: format 1.2 loses all that 1.3, 1.4 and 1.5 lose, and the operator
// in the index as well.
void tst_paidrecords::olderAccountFileIsProtectedOnOpening()
{
    if (testsOnServer())
        QSKIP("the file's earlier formats; a set on a server is made at the current one");
    QFETCH(QString, format);
    pay(QStringLiteral("jjgzl"), 1);
    // Make the file as an earlier version left it: format 1.0 without any
    // protection, 1.1 without the reversal of pay batches, 1.2 without the
    // operator in the unpaid records' index, 1.3 with the work date's index
    // on the date alone, 1.4 without the index of the employees' names, 1.5 without
    // the rules on wage items.
    {
        QSqlQuery q(QSqlDatabase::database(Acc, false));
        // The same query is repeated after the upgrade and has to give the same 21. A new trigger
        // whose name matches either pattern changes both numbers.
        QVERIFY(q.exec(QStringLiteral("select name from sqlite_master where type = 'trigger' "
                                      "and (name like '%paid%' or name like 'sfgzb%')")));
        QStringList names;
        while (q.next())
            names << q.value(0).toString();
        QCOMPARE(names.size(), 21);
        // Before 1.7: pay-out rows could be added by any statement.
        exec(QStringLiteral("drop trigger sfgzb_insert"));
        // Taken off the list because it is already dropped. The loop for formats 1.0 and 1.1 drops
        // triggers by this list, and dropping one twice is an error.
        names.removeAll(QStringLiteral("sfgzb_insert"));
        // Before 1.6: no rules on wage items and parameters, no record of a
        // monthly table's batches, of reversed pay-out rows or of bank files;
        // the reversal was refused for any batch of a month with a table.
        for (const char *t : {"gdgz_item_insert", "gdgz_item_update", "gzdmb_item_delete", "gzdmb_item_rename", "glgzjsbf_value_insert",
                              "glgzjsbf_value_update", "kqgzjsbf_value_insert", "kqgzjsbf_value_update", "cxsfgzb_insert",
                              "cxsfgzb_update", "cxsfgzb_delete", "jjgzl_paid_key_insert", "jjgzl_paid_key_update",
                              "jsgzl_paid_key_insert", "jsgzl_paid_key_update", "kkjb_paid_key_insert", "kkjb_paid_key_update",
                              "sfgzb_paid_update", "ffcxjl_update", "ffcxjl_delete", "old_jjgzl_update", "old_jjgzl_delete",
                              "old_jsgzl_update", "old_jsgzl_delete", "old_kkjb_update", "old_kkjb_delete", "zgqk_paid_delete",
                              "zgqk_paid_renumber"})
            exec(QStringLiteral("drop trigger %1").arg(QLatin1String(t)));
        for (const char *t : {"ygzffpc", "cxsfgzb", "yhdfpc", "yhdfjl"})
            exec(QStringLiteral("drop table %1").arg(QLatin1String(t)));
        exec(QStringLiteral("drop trigger sfgzb_batch_in_monthly"));
        // Put back under the name that was just dropped, with the older and wider condition: any
        // monthly table of that month blocks the removal, whichever batch it was made from. The
        // upgrade has to replace the body and not merely notice that the name exists.
        exec(QStringLiteral("create trigger sfgzb_batch_in_monthly before delete on sfgzb when jjgz_paid_reversal_allowed() "
                            "and exists (select 1 from ygzffb where ny = old.ny and gzxmdm in ('J00', 'J01', 'J02')) "
                            "begin select raise(abort, 'jjgz:batch-in-monthly'); end"));
        // A fixed wage of an unknown item, and a monthly table made from the batch.
        exec(QStringLiteral("insert into gdgz(zgbh, gzxmdm, je) values ('001', 'ZZZ', 100)"));
        // This pay-out row and the monthly row below share the month 202403 and the amount 100.
        // From such rows the upgrade has to work out that the table of 202403 was made from batch
        // 202403, and record it in ygzffpc.
        exec(QStringLiteral("insert into sfgzb(bh, xm, jjgz, pc, ny) values ('001', '张三', 100, '202403', '202403')"));
        exec(QStringLiteral("insert into ygzffb(zgbh, xm, gzxmdm, je, ny) values ('001', '张三', 'J00', 100, '202403')"));
        // The conditions exclude the formats that already had the feature. For 1.4 this step runs
        // and the next two do not; for 1.2 all three run, and for 1.5 none.
        if (format != QLatin1String("1.5"))
            exec(QStringLiteral("drop index ix_zgqk_xm"));
        if (format != QLatin1String("1.4") && format != QLatin1String("1.5")) {
            exec(QStringLiteral("drop index ix_jjgzl_gzrq"));
            exec(QStringLiteral("create index ix_jjgzl_gzrq on jjgzl(gzrq)"));
        }
        if (format != QLatin1String("1.3") && format != QLatin1String("1.4") && format != QLatin1String("1.5")) {
            exec(QStringLiteral("drop index ix_jjgzl_valid"));
            exec(QStringLiteral("create index ix_jjgzl_valid on jjgzl(zgxh, gzrq, sl, dj) where yxbz = true"));
        }
        if (format == QLatin1String("1.0") || format == QLatin1String("1.1")) {
            for (const QString &n : names)
                if ((format == QLatin1String("1.0") || n.contains(QLatin1String("reversal")) || n.startsWith(QLatin1String("sfgzb")))
                    && !n.contains(QLatin1String("_key_")) && !n.startsWith(QLatin1String("zgqk")) && n != QLatin1String("sfgzb_paid_update"))
                    exec(QStringLiteral("drop trigger %1").arg(n));
            exec(QStringLiteral("drop table ffcxjl"));
            exec(QStringLiteral("delete from permission where ActionName = 'ActionCxgzff'"));
            exec(QStringLiteral("delete from modules where ActionName = 'ActionCxgzff'"));
        }
        // Files of every older format lack the pre-tax flag of the wage items.
        exec(QStringLiteral("alter table gzdmb drop column zxkc"));
        exec(QStringLiteral("update version set ver = '%1'").arg(format));
        if (format == QLatin1String("1.0"))
            exec(QStringLiteral("update jjgzl set pc = '202403' where xh = 1")); // allowed without the protection
    }
    // Taken after all the stripping and before the opening, so the later comparison covers exactly
    // what the upgrade did to the records.
    const QString data = rowText(QStringLiteral("jjgzl"), 1) + rowText(QStringLiteral("jsgzl"), 1);
    const QString file = DataModule1()->accountPath();
    // Opening an account with an older version entry is what runs the upgrade; no separate call is
    // made.
    QVERIFY(DataModule1()->openAccount(file));
    QCOMPARE(one(QStringLiteral("select ver from version")).toString(), QStringLiteral("1.9"));
    // The rows already there are kept (the program lists the unknown item to
    // the operator), new ones are refused; the table's batch is recorded.
    QCOMPARE(one(QStringLiteral("select count(*) from gdgz where gzxmdm = 'ZZZ'")).toInt(), 1);
    QCOMPARE(one(QStringLiteral("select pc from ygzffpc where ny = '202403'")).toString(), QStringLiteral("202403"));
    QCOMPARE(one(QStringLiteral("select count(*) from sqlite_master where type = 'trigger' and name like 'gdgz_item%'")).toInt(), 2);
    for (const char *t : {"cxsfgzb", "yhdfjl", "yhdfpc"})
        QCOMPARE(one(QStringLiteral("select count(*) from %1").arg(QLatin1String(t))).toInt(), 0);
    QCOMPARE(one(QStringLiteral("select count(*) from sqlite_master where name = 'ix_zgqk_xm'")).toInt(), 1);
    // The older definitions created above hold neither czr in this index nor pmdm in the next one.
    // Finding them shows that the upgrade rebuilt the indexes, although indexes of those names
    // existed.
    QVERIFY(one(QStringLiteral("select sql from sqlite_master where name = 'ix_jjgzl_valid'")).toString().contains(QLatin1String("czr")));
    QVERIFY(one(QStringLiteral("select sql from sqlite_master where name = 'ix_jjgzl_gzrq'")).toString().contains(QLatin1String("pmdm")));
    QCOMPARE(one(QStringLiteral("select count(*) from sqlite_master where type = 'trigger' "
                                "and (name like '%paid%' or name like 'sfgzb%')")).toInt(), 21);
    QCOMPARE(one(QStringLiteral("select count(*) from ffcxjl")).toInt(), 0);
    QCOMPARE(one(QStringLiteral("select count(*) from permission where empid = 1 and ActionName = 'ActionCxgzff'")).toInt(), 1);
    QCOMPARE(rowText(QStringLiteral("jjgzl"), 1) + rowText(QStringLiteral("jsgzl"), 1), data);
    SqlStatement q(Acc);
    // The count shows that the triggers exist; these two statements show that they work, once for
    // a changed quantity and once for un-paying the row.
    q.setSql(QStringLiteral("update jjgzl set sl = 1 where xh = 1"));
    QVERIFY(!q.exec());
    q.setSql(QStringLiteral("update jjgzl set yxbz = true, pc = null where xh = 1"));
    QVERIFY(!q.exec());
    // Opening again does nothing more.
    QVERIFY(DataModule1()->openAccount(file));
    // One version row and one entry for the command mean that the second opening did not repeat
    // the inserts of the upgrade.
    QCOMPARE(one(QStringLiteral("select count(*) from version")).toInt(), 1);
    QCOMPARE(one(QStringLiteral("select count(*) from modules where ActionName = 'ActionCxgzff'")).toInt(), 1);
}

void tst_paidrecords::olderAccountFileIsProtectedOnOpening_data()
{
    QTest::addColumn<QString>("format");
    QTest::newRow("1.0") << QStringLiteral("1.0");
    QTest::newRow("1.1") << QStringLiteral("1.1");
    QTest::newRow("1.2") << QStringLiteral("1.2");
    QTest::newRow("1.3") << QStringLiteral("1.3");
    QTest::newRow("1.4") << QStringLiteral("1.4");
    QTest::newRow("1.5") << QStringLiteral("1.5");
}

// The commands that came with formats 1.8 and 1.9 reach a file of an older
// format with their grants, as a new account set holds them, and under their
// names of today (1.8 called 专项附加扣除 "专项附加扣除导入").
void tst_paidrecords::laterCommandsAreGrantedOnUpgrade()
{
    if (testsOnServer())
        QSKIP("the file's earlier formats; a set on a server is made at the current one");
    QFETCH(QString, format);
    QFETCH(QStringList, missing);
    // One text for each command: action, name, actor and the number of grants to employee 1.
    // ActionZgjs/职工缴费基数/0/1 thus means actor 0 and one grant. The sorting makes lists taken before
    // and after comparable, and a failed query gives a list that the checks on whenNew reject.
    const auto commands = [] {
        QSqlQuery q(QSqlDatabase::database(Acc, false));
        QStringList rows;
        if (!q.exec(QStringLiteral("select m.ActionName || '/' || m.name || '/' || m.actor || '/' || "
                                   "(select count(*) from permission p where p.empid = 1 and p.ActionName = m.ActionName) "
                                   "from modules m order by 1")))
            return QStringList{QStringLiteral("<failed>")};
        while (q.next())
            rows << q.value(0).toString();
        return rows;
    };
    // The fresh account itself is the model, so the test compares the upgrade with what a new
    // account holds and not with a list kept by hand. It has to be read before anything is
    // removed.
    const QStringList whenNew = commands();
    QVERIFY2(whenNew.contains(QStringLiteral("ActionZgjs/职工缴费基数/0/1")), qPrintable(whenNew.join(u' ')));
    QVERIFY(whenNew.contains(QStringLiteral("ActionZxfjkc/专项附加扣除/0/1")));
    for (const QString &action : missing) {
        exec(QStringLiteral("delete from permission where ActionName = '%1'").arg(action));
        exec(QStringLiteral("delete from modules where ActionName = '%1'").arg(action));
    }
    // Format 1.8 already had this command under its earlier name, so here the upgrade has to
    // rename an entry and not add one.
    if (format == QLatin1String("1.8"))
        exec(QStringLiteral("update modules set name = '专项附加扣除导入' where ActionName = 'ActionZxfjkc'"));
    exec(QStringLiteral("alter table gzdmb drop column zxkc"));
    exec(QStringLiteral("update version set ver = '%1'").arg(format));
    // Makes sure that the stripping changed something. Otherwise the final comparison would
    // succeed even if the upgrade did nothing.
    QVERIFY(commands() != whenNew);
    QVERIFY(DataModule1()->openAccount(DataModule1()->accountPath()));
    QCOMPARE(one(QStringLiteral("select ver from version")).toString(), QStringLiteral("1.9"));
    QCOMPARE(commands(), whenNew);
}

void tst_paidrecords::laterCommandsAreGrantedOnUpgrade_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QStringList>("missing");
    // A file of 1.7 lacks the commands of both later formats, four in all; a file of 1.8 lacks
    // just the one that came with 1.9.
    QTest::newRow("1.7") << QStringLiteral("1.7")
                         << QStringList{QStringLiteral("ActionZxfjkc"), QStringLiteral("ActionGssz"),
                                        QStringLiteral("ActionGsyk"), QStringLiteral("ActionZgjs")};
    QTest::newRow("1.8") << QStringLiteral("1.8") << QStringList{QStringLiteral("ActionZgjs")};
}

void tst_paidrecords::amountsBeyondTheMoneyTypeAreRefused()
{
    TZg z;
    z.xh = 1;
    const QDateTime day(QDate(2024, 3, 5), QTime(0, 0));
    // The quantity times the price is checked: 1e15 times 0.62 is 6.2e14, far above the limit of
    // 9e11 named in the message. The count of 1 further down is the record from init(), so nothing
    // was stored.
    QVERIFY(!z.ist_a_jjgz(QStringLiteral("JH1"), QStringLiteral("P1"), QStringLiteral("A"), QStringLiteral("01"),
                          QStringLiteral("录入员"), day, 1e15, 0.62));
    QCOMPARE(m_prompt->messages().last(),
             QStringLiteral("金额超出了允许的范围(最大900000000000元)，请检查数量和单价!\n错误"));
    QCOMPARE(one(QStringLiteral("select count(*) from jjgzl")).toInt(), 1);
    // The largest amount that fits is stored.
    QVERIFY(z.ist_a_jjgz(QStringLiteral("JH1"), QStringLiteral("P1"), QStringLiteral("A"), QStringLiteral("01"),
                         QStringLiteral("录入员"), day, 1e11, 9));
    // Two such records together are no wage: the computation fails instead of wrapping.
    QVERIFY(z.ist_a_jjgz(QStringLiteral("JH1"), QStringLiteral("P1"), QStringLiteral("A"), QStringLiteral("01"),
                         QStringLiteral("录入员"), day, 1e11, 9));
    z.bh = QStringLiteral("001");
    double jjgz = 1, jsgz = 1, kkjb = 1;
    // The period covers 5 March, so both large records fall into it. Together they come to 1.8e12,
    // twice the limit, although each of them was accepted on its own.
    QVERIFY(!z.gzjs(QDateTime(QDate(2024, 3, 1), QTime(0, 0)), QDateTime(QDate(2024, 3, 31), QTime(23, 59, 59)), 2, jjgz,
                    jsgz, kkjb));
}

QTEST_MAIN(tst_paidrecords)
#include "tst_paidrecords.moc"

// On a server the program's own credentials (the day-to-day role, as any
// program folder holds them) open no scope: the settings that once did are
// plain settings, the scopes' table and the guard's triggers are the owner's,
// and the server opens a scope only for an operator who proves his password
// and holds the command.
void tst_paidrecords::dayToDayRoleCannotOpenTheGuard()
{
    if (!testsOnServer())
        QSKIP("the roles of a server");
    pay(QStringLiteral("jjgzl"), 1);
    const QString before = rowText(QStringLiteral("jjgzl"), 1);
    {
        QSqlQuery owner(arrangement());
        QVERIFY(owner.exec(QStringLiteral("update czy set kl = '%1' where bm = 1").arg(PasswordHash::make(QStringLiteral("秘密")))));
        // A second operator without any grants, used below to ask for a scope in the name of
        // someone who does not hold the command.
        QVERIFY(owner.exec(QStringLiteral("insert into czy(bm, xm, bumen) values (2, '录入员', 1)")));
        // Even the owner of the tables cannot add a pay-out row without a scope. The same insert
        // passes below once jjgz_open_scope() has been called in the same transaction.
        QVERIFY(owner.exec(QStringLiteral("insert into sfgzb(bh, jjgz, pc) values ('001', 20500, '202403')")) == false);
        QVERIFY(owner.exec(QStringLiteral("begin")));
        QVERIFY(owner.exec(QStringLiteral("select jjgz_open_scope('payout', null, null, true)")));
        QVERIFY(owner.exec(QStringLiteral("insert into sfgzb(bh, jjgz, pc) values ('001', 20500, '202403')")));
        QVERIFY(owner.exec(QStringLiteral("commit")));
        QVERIFY(owner.exec(QStringLiteral("insert into ffcxjl(pc, ny, czr, cxsj, rs, jls, jjgz, yy) values "
                                          "('202402', '202402', '系统管理员', '2024-03-01 09:00:00', 1, 1, 100, '发错了')")));
    }
    // What the day-to-day role reads of the password proves nothing.
    const QString stored = one(QStringLiteral("select kl from czy where bm = 1")).toString();
    // The stored text is divided by dollar signs, and section 5 is its sixth part. What this role
    // reads there is a sha256 digest and not the value that the server accepts as proof.
    QVERIFY2(stored.section(u'$', 5).startsWith(QLatin1String("sha256:")), qPrintable(stored));
    // A successful login also leaves the proof in Globals().operatorProof, which is why it is
    // copied straight afterwards.
    QCOMPARE(int(LoginRules::check(QStringLiteral("系统管理员"), QStringLiteral("秘密"))), int(LoginRules::Result::Ok));
    const QByteArray proof = Globals().operatorProof;
    QVERIFY(!proof.isEmpty());

    Config::DbServer server;
    QVERIFY(Config::usesServer(&server));
    QCOMPARE(server.user, QStringLiteral("jjgz_clerk"));
    QString error;
    QVERIFY2(succeeded(ServerDb::open(QStringLiteral("outside"), server, DataModule1()->accountPath()), &error), qPrintable(error));
    {
        QSqlQuery q(QSqlDatabase::database(QStringLiteral("outside"), false));
        struct Try { const char *what; QStringList statements; const char *refusal; };
        // Drops the seven characters of sha256: and keeps the bare digest, which one of the
        // attempts below offers as if it were the proof.
        const QString digest = stored.section(u'$', 5).mid(7);
        // The statements of an attempt run in order within one transaction. In the first two the
        // opening statement may succeed, since it sets a plain setting; the refusal then has to
        // come from the change to the paid row, as the expected marker shows.
        const QList<Try> tries{
            {"the reversal's old setting", {"set local jjgz.paid_reversal = 'on'", "update jjgzl set yxbz = 1, pc = null where xh = 1"}, "jjgz:paid-record"},
            {"the delete's old setting", {"select set_config('jjgz.paid_delete', 'on', false)", "delete from jjgzl where xh = 1"}, "jjgz:paid-record"},
            {"a scope row of its own", {QStringLiteral("insert into jjgz_scopes values (pg_current_xact_id(), pg_backend_pid(), null, 'paid_reversal', 1)")}, "permission denied"},
            {"a scope without the password", {"select jjgz_open_scope('paid_reversal', 1, '', true)"}, "jjgz:scope-refused"},
            {"a scope with what it read", {QStringLiteral("select jjgz_open_scope('paid_reversal', 1, '%1', true)").arg(digest)}, "jjgz:scope-refused"},
            {"a scope of an operator without the command", {"select jjgz_open_scope('paid_reversal', 2, '', true)"}, "jjgz:scope-refused"},
            {"a pay-out row raised", {"update sfgzb set jjgz = jjgz + 10000000"}, "jjgz:paid-record"},
            {"the reversal log deleted", {"delete from ffcxjl"}, "jjgz:paid-record"},
            {"a grant added", {"insert into permission(empid, ActionName) values (2, 'ActionGzff')"}, "jjgz:grants"},
            {"another's password changed", {"update czy set kl = '' where bm = 1"}, "jjgz:grants"},
            {"the guard switched off", {"alter table jjgzl disable trigger all"}, "must be owner"},
            {"a guard trigger dropped", {"drop trigger jjgzl_paid_update on jjgzl"}, "must be owner"},
            {"a function of its own", {"create function public.jjgz_paid_delete_allowed2() returns boolean language sql as $$ select true $$"}, "permission denied"},
        };
        for (const Try &t : tries) {
            QVERIFY(q.exec(QStringLiteral("begin")));
            bool refused = false;
            QString text;
            for (const QString &statement : t.statements) {
                // The loop stops at the first refusal, because PostgreSQL rejects every further
                // statement of a failed transaction with a general message that would replace the
                // text checked below.
                if (!q.exec(statement)) {
                    refused = true;
                    text = q.lastError().text();
                    break;
                }
            }
            // Ends the failed transaction so that the next attempt can begin. If a statement had
            // got through against expectation, this would undo it as well.
            q.exec(QStringLiteral("rollback"));
            QVERIFY2(refused, t.what);
            QVERIFY2(text.contains(QLatin1String(t.refusal)), qPrintable(QLatin1String(t.what) + u' ' + text));
        }
        // With the operator's proof the server opens the scope, for that transaction only.
        QVERIFY(q.exec(QStringLiteral("begin")));
        q.prepare(QStringLiteral("select jjgz_open_scope('paid_reversal', 1, ?, true)"));
        // The proof is bound as a value and so needs no quoting inside the statement.
        q.addBindValue(QString::fromLatin1(proof));
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
        QVERIFY2(q.exec(QStringLiteral("update jjgzl set yxbz = 1, pc = null where xh = 1")), qPrintable(q.lastError().text()));
        // The rollback restores the paid row and ends the scope. The same update in the next
        // transaction has to fail, which shows that the scope did not stay open on the connection.
        QVERIFY(q.exec(QStringLiteral("rollback")));
        QVERIFY(q.exec(QStringLiteral("begin")));
        QVERIFY(!q.exec(QStringLiteral("update jjgzl set yxbz = 1, pc = null where xh = 1")));
        q.exec(QStringLiteral("rollback"));
    }
    QSqlDatabase::database(QStringLiteral("outside"), false).close();
    QSqlDatabase::removeDatabase(QStringLiteral("outside"));
    QCOMPARE(rowText(QStringLiteral("jjgzl"), 1), before);
    QCOMPARE(one(QStringLiteral("select count(*) from ffcxjl")).toInt(), 1);
    // Still the 20500 that the owner inserted: the attempt to raise the pay-out rows left no
    // trace.
    QCOMPARE(one(QStringLiteral("select sum(jjgz) from sfgzb")).toLongLong(), 20500);

    // The program itself, signed in with the password, opens its scopes.
    {
        // The transaction has to begin before the scope is opened, since a scope lasts no longer
        // than its transaction. The rollback at the end leaves the row paid for the second round
        // below.
        Transaction tx(Acc);
        QVERIFY(tx.begun());
        const Engine::PaidBatchReversal scope(Acc);
        QSqlQuery q(QSqlDatabase::database(Acc, false));
        QVERIFY2(q.exec(QStringLiteral("update jjgzl set yxbz = 1, pc = null where xh = 1")), qPrintable(q.lastError().text()));
        tx.rollback();
    }
    // Signed in with a wrong password, it opens none.
    QCOMPARE(int(LoginRules::check(QStringLiteral("系统管理员"), QStringLiteral("猜的"))), int(LoginRules::Result::WrongPassword));
    // Puts a value in place of the proof that the server does not accept, so the scope object
    // below is created but opens nothing, and the update stays refused.
    Globals().operatorProof = QByteArray("AAAA");
    {
        Transaction tx(Acc);
        QVERIFY(tx.begun());
        const Engine::PaidBatchReversal scope(Acc);
        QSqlQuery q(QSqlDatabase::database(Acc, false));
        QVERIFY(!q.exec(QStringLiteral("update jjgzl set yxbz = 1, pc = null where xh = 1")));
        tx.rollback();
    }
    QCOMPARE(rowText(QStringLiteral("jjgzl"), 1), before);
}
