/*
 * Checks the schema, shipped rows, constraints and views of the two databases that the data module
 * opens, by sending plain SQL and comparing the answers. Before each test function or data row a
 * new TestHome opens the data module, and afterwards it is destroyed, so the tests count on
 * starting from the shipped rows alone. Tests that need business data call seed() first, which
 * writes one small linked set into the database behind acc(). The helpers run() and one() turn a
 * statement into a success flag with error text, or into a single value. The literals in seed()
 * and the expected numbers in the tests belong together, so a change to one needs a change to the
 * other.
 */
#include "TestSupport.h"

#include "datastore/SqlDate.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

namespace {

// Passing false makes Qt return the registered connection without trying to open it, so init()
// must already have opened the data module.
QSqlDatabase acc() { return QSqlDatabase::database(TDataModule1::ADOConnection1, false); }
QSqlDatabase sys() { return QSqlDatabase::database(TDataModule1::ADOConnection2, false); }

// Executes one statement and returns whether it succeeded. If error is given it is overwritten in
// either case with the database's own message, which refusals() searches for the constraint kind.
// The scope object stays alive until the function returns, so it spans the exec call.
bool run(QSqlDatabase db, const QString &sql, QString *error = nullptr)
{
    const auto scope = payoutRowsScope(sql, db.connectionName());
    QSqlQuery q(db);
    const bool ok = q.exec(sql);
    if (error)
        *error = q.lastError().databaseText();
    return ok;
}

// Returns the first column of the first row. A failed statement or an empty result comes back as a
// "<failed: ...>" text instead of a null value, so a string comparison prints the reason and a
// real SQL null stays distinguishable from a missing row.
QVariant one(QSqlDatabase db, const QString &sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql) || !q.next())
        return QVariant(QStringLiteral("<failed: %1>").arg(q.lastError().text()));
    return q.value(0);
}

// Reads the column names in select order from the result's metadata; limit 0 means that no rows
// are needed. The relation name is pasted into the text because SQL cannot bind an identifier.
QStringList columns(QSqlDatabase db, const QString &relation)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("select * from %1 limit 0").arg(relation)))
        return {QStringLiteral("<failed: %1>").arg(q.lastError().text())};
    QStringList out;
    const QSqlRecord r = q.record();
    for (int i = 0; i < r.count(); ++i)
        out << r.fieldName(i);
    return out;
}

// Writes one row into each table it touches. The employee insert does not set xh, and the wage
// rows below refer to it as zgxh 1, so this must be the first employee ever inserted into the
// database.
void seed()
{
    // Parents come before children, since foreign keys are enforced: the product before its
    // process, and the workshop, bank, post and native place before the employee who refers to
    // them.
    const char *statements[] = {
        "insert into chejian(dm, mc) values ('01', '一车间')",
        "insert into pinming(dm, mc, dj) values ('P1', '衬衫', 100000)",
        "insert into pmgx(pmdm, gxdm, gxmc, dj, mrbzgzl) values ('P1', 'G1', '裁剪', 3500, 80)",
        "insert into workproc(id, name, ckdj) values ('G1', '裁剪', 5000)",
        "insert into plan(id, rq, dep_id) values ('JH1', '20240301', '01')",
        "insert into workplan(id, pmdm, amount) values ('JH1', 'P1', 200)",
        "insert into bank(id, name) values ('B1', '工商银行')",
        "insert into gwgz(id, name, gx) values ('01', '裁剪工', 'G1')",
        "insert into jg(id, name) values ('J1', '江苏')",
        "insert into zgqk(bh, xm, cjdm, gzsj, bank, gwgz, jg) values ('001', '张三', '01', '2020-01-01 00:00:00', 'B1', '01', 'J1')",
        "insert into jjgzl(zgxh, jhdm, pmdm, gxdm, cjdm, gzrq, sl, dj, czr) "
        "values (1, 'JH1', 'P1', 'G1', '01', '2024-03-05 00:00:00', 50, 3500, '系统管理员')",
        "insert into jsgzl(zgxh, cjdm, gzrq, gzsj, xsgz, czr) values (1, '01', '2024-03-05 00:00:00', 8, 120000, 'a')",
        "insert into kkjb(zgxh, cjdm, gzrq, je, czr) values (1, '01', '2024-03-05 00:00:00', -50000, 'a')",
    };
    for (const char *s : statements)
        { QString e; QVERIFY2(run(acc(), QString::fromUtf8(s), &e), qPrintable(QString::fromUtf8(s) + e)); }
}

} // namespace

class tst_schema : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this before every test function and every data row, so automatic numbers start
    // again and no test sees another's rows.
    void init() { m_home = std::make_unique<TestHome>(); m_home->openDataModule(); }
    // Destroys the old home before the next init(). Assigning alone would build the new TestHome
    // while the previous one still existed.
    void cleanup() { m_home.reset(); }

    void shippedRows();
    void systemDatabase();
    void recordDefaults();
    void deletingEmployeeCascades();
    void refusals_data();
    void refusals();
    void viewColumns_data();
    void viewColumns();
    void viewsAnswerWithValues();
    void employeeViewIsUpdatable();
    void recordViewsAreUpdatable();
    void workingTables();

private:
    std::unique_ptr<TestHome> m_home;
};

// Looks at a newly opened database without calling seed(), so each count here describes shipped
// content only.
void tst_schema::shippedRows()
{
    QCOMPARE(one(acc(), "select count(*) from account").toInt(), 1);
    QVERIFY(run(acc(), "select * from version"));
    QCOMPARE(one(acc(), "select count(*) from czy where bm = 1 and kl is null").toInt(), 1);
    QCOMPARE(one(acc(), "select b.mc from czy c join bumen b on b.bm = c.bumen where c.bm = 1").toString(),
             QStringLiteral("系统管理"));
    // The number of commands is kept because the administrator's permission count must equal it;
    // the lower limit of 50 leaves room for added commands.
    const int modules = one(acc(), "select count(*) from modules").toInt();
    QVERIFY(modules >= 50);
    QCOMPARE(one(acc(), "select count(*) from modules where actor not in (0, 1, 2)").toInt(), 0);
    // The administrator holds every controlled command exactly once.
    QCOMPARE(one(acc(), "select count(*) from permission where empid = 1").toInt(), modules);
    // Equal totals alone could hide one command held twice and another not at all, so repeated
    // pairs of employee and command are ruled out as well.
    QCOMPARE(one(acc(), "select count(*) from (select ActionName from permission group by empid, ActionName "
                        "having count(*) > 1)").toInt(), 0);
    QCOMPARE(one(acc(), "select count(*) from permission where empid = 1 and ActionName = 'ActionPermission'").toInt(), 1);
    QCOMPARE(one(acc(), "select name || '/' || actor from modules where ActionName = 'ActionPlkkjblr'").toString(),
             QStringLiteral("批量扣款加班录入/1"));
    // The inner select sorts the codes, so the joined text does not depend on the order in which
    // they were inserted.
    QCOMPARE(one(acc(), "select group_concat(dm, ',') from (select dm from gzdmb order by dm)").toString(),
             QStringLiteral("GL,J00,J01,J02,KQ"));
    // The autocal condition is part of the check: if the row had another value, no row would match
    // and the failure text from one() would not equal the method name.
    QCOMPARE(one(acc(), "select jsffdm from gzdmb where dm = 'GL' and autocal = 1").toString(),
             QStringLiteral("工龄工资计算办法"));
    QCOMPARE(one(acc(), "select jsffdm from gzdmb where dm = 'KQ' and autocal = 1").toString(),
             QStringLiteral("考勤工资计算办法"));
    QCOMPARE(one(acc(), "select count(*) from glgzjsbf where id in (1, 2)").toInt(), 2);
    // These descriptions are the lookup keys in kqgzjsbf, so they must match csmc character for
    // character, including the full-width punctuation.
    const QStringList kq = {"每月满勤天数", "全勤每天工资(元)", "请假每月累计超过规定天数（含），扣发全勤工资，这个天数是：",
                            "请假每月累计在规定天数内，每天扣发工资金额(元)", "每月旷工达到一定次数，则扣发全勤工资，这个次数是：",
                            "每月迟到达到一定次数，则扣发全勤工资，这个次数是：", "每月早退达到一定次数，则扣发全勤工资，这个次数是："};
    // An aggregate query returns one row even when nothing matches, so a missing parameter shows
    // up as count 0 rather than as a failed next(). With a count of exactly 1, min(csz) is simply
    // that row's value.
    for (const QString &d : kq) {
        QSqlQuery q(acc());
        q.prepare(QStringLiteral("select count(*), min(csz) from kqgzjsbf where csmc = ?"));
        q.addBindValue(d);
        QVERIFY(q.exec() && q.next());
        QCOMPARE(q.value(0).toInt(), 1);
        QVERIFY2(q.value(1).toDouble() > 0, qPrintable(d));
    }
    QCOMPARE(one(acc(), "select count(*) from mz").toInt(), 56);
    QCOMPARE(one(acc(), "select name from mz where id = '01'").toString(), QStringLiteral("汉族"));
    QVERIFY(one(acc(), "select count(*) from jsff").toInt() >= 2);
    QVERIFY(one(acc(), "select count(*) from gzjsff").toInt() >= 1);
    // These tables must ship empty; seed() depends on it, for example when it expects the first
    // employee to get number 1.
    for (const char *t : {"zgqk", "jjgzl", "jsgzl", "kkjb", "cqb", "sfgzb", "ygzffb", "old_jjgzl", "plan", "chejian"})
        QCOMPARE(one(acc(), QStringLiteral("select count(*) from %1").arg(QLatin1String(t))).toInt(), 0);
}

void tst_schema::systemDatabase()
{
    // The expected path is a dot and one backslash; the second backslash is only the C++ escape.
    QCOMPARE(one(sys(), "select name || '|' || filename || '|' || filepath from zt").toString(),
             QStringLiteral("默认|jjgz.mdb|.\\"));
    QCOMPARE(one(sys(), "select count(*) from zt").toInt(), 1);
    // The account name inside the first database must be the same as the name under which the
    // system database lists it.
    QCOMPARE(one(acc(), "select name from account").toString(), QStringLiteral("默认"));
}

void tst_schema::recordDefaults()
{
    seed();
    // The limit is taken after seed(), so the two seconds must cover the time seeding took as well
    // as any fraction cut from the stored stamps. It is local time, so the lrrq default has to be
    // local too.
    const QString before = SqlDate::fromDateTime(QDateTime::currentDateTime().addSecs(-2));
    for (const char *t : {"jjgzl", "jsgzl", "kkjb"}) {
        const QString table = QLatin1String(t);
        QCOMPARE(one(acc(), QStringLiteral("select yxbz from %1").arg(table)).toInt(), 1);
        QVERIFY(one(acc(), QStringLiteral("select pc from %1").arg(table)).isNull());
        const QString lrrq = one(acc(), QStringLiteral("select lrrq from %1").arg(table)).toString();
        // The >= compares text. That agrees with time order as long as both values use the same
        // fixed-width format with the year first.
        QVERIFY2(SqlDate::toDateTime(lrrq).isValid() && lrrq >= before, qPrintable(lrrq));
    }
    QVERIFY(SqlDate::toDateTime(one(acc(), "select makedate from workplan").toString()).isValid());
    QCOMPARE(one(acc(), "select finished from workplan").toInt(), 0);
    QCOMPARE(one(acc(), "select finished from plan").toInt(), 0);
    QCOMPARE(one(acc(), "select zt from zgqk").toString(), QStringLiteral("在职"));
    QCOMPARE(one(acc(), "select bls from jjgzl").toDouble(), 0.0);
    // Autonumbers are never reused.
    QVERIFY(run(acc(), "delete from jjgzl"));
    QVERIFY(run(acc(), "insert into jjgzl(zgxh, pmdm, sl, dj) values (1, 'P1', 1, 1)"));
    // The seeded row had number 1 and is gone. A key formed as highest existing plus one would be
    // 1 again, so 2 shows that the counter survives the delete.
    QCOMPARE(one(acc(), "select xh from jjgzl").toInt(), 2);
}

void tst_schema::deletingEmployeeCascades()
{
    seed();
    QVERIFY(run(acc(), "insert into zgqk(bh, xm) values ('002', '李四')"));
    // The second employee gets number 2. This row must outlive the delete below, which proves that
    // the cascade follows the employee number and does not empty the table: jjgzl goes from two
    // rows to one.
    QVERIFY(run(acc(), "insert into jjgzl(zgxh, pmdm, sl, dj) values (2, 'P1', 3, 3500)"));
    QVERIFY(run(acc(), "delete from zgqk where bh = '001'"));
    QCOMPARE(one(acc(), "select count(*) from jjgzl").toInt(), 1);
    QCOMPARE(one(acc(), "select count(*) from jsgzl").toInt(), 0);
    QCOMPARE(one(acc(), "select count(*) from kkjb").toInt(), 0);
    QCOMPARE(one(acc(), "select count(*) from v_jjgzl where 职工编号 = '001'").toInt(), 0);
    QCOMPARE(one(acc(), "select count(*) from v_jjgzl").toInt(), 1);
}

// Each row holds a statement that must fail against the seeded data and a fragment of the expected
// database message. The fragment matters because it shows that the intended constraint refused the
// statement and not, say, a misspelled column.
void tst_schema::refusals_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("message");
    QTest::newRow("workshop in use") << "delete from chejian where dm = '01'" << "FOREIGN KEY";
    QTest::newRow("product in use") << "delete from pinming where dm = 'P1'" << "FOREIGN KEY";
    QTest::newRow("process of unknown product")
        << "insert into pmgx(pmdm, gxdm, gxmc, dj) values ('NOPE', 'G9', 'x', 1)" << "FOREIGN KEY";
    // P1 with G1 is already seeded, so the pair repeats although name and price differ.
    QTest::newRow("duplicate process of a product")
        << "insert into pmgx(pmdm, gxdm, gxmc, dj) values ('P1', 'G1', 'x', 1)" << "UNIQUE";
    QTest::newRow("duplicate employee number") << "insert into zgqk(bh, xm) values ('001', '王五')" << "UNIQUE";
    QTest::newRow("employee without name") << "insert into zgqk(bh) values ('009')" << "NOT NULL";
    QTest::newRow("bank in use") << "delete from bank where id = 'B1'" << "FOREIGN KEY";
    QTest::newRow("post in use") << "delete from gwgz where id = '01'" << "FOREIGN KEY";
    QTest::newRow("native place in use") << "delete from jg where id = 'J1'" << "FOREIGN KEY";
    // The code has four characters, while the seeded workshop uses two.
    QTest::newRow("workshop code too long") << "insert into chejian(dm, mc) values ('0123', 'x')" << "CHECK";
    QTest::newRow("duplicate plan number") << "insert into plan(id, rq) values ('JH1', '20240302')" << "UNIQUE";
    // The same plan and product are refused even though the amount is 5 instead of 200, so a plan
    // has one line per product.
    QTest::newRow("duplicate plan line") << "insert into workplan(id, pmdm, amount) values ('JH1', 'P1', 5)" << "UNIQUE";
    QTest::newRow("record of unknown employee") << "insert into jjgzl(zgxh, pmdm, sl, dj) values (99, 'P1', 1, 1)"
                                                << "FOREIGN KEY";
    // Needs the matching row that refusals() inserts after seed(); on seeded data alone this
    // statement would be the first of its kind.
    QTest::newRow("duplicate fixed wage") << "insert into gdgz(zgbh, gzxmdm, je) values ('001', 'GL', 1)" << "UNIQUE";
}

void tst_schema::refusals()
{
    QFETCH(QString, sql);
    QFETCH(QString, message);
    seed();
    QVERIFY(run(acc(), "insert into gdgz(zgbh, gzxmdm, je) values ('001', 'GL', 1)"));
    // Adds up the rows of the eleven tables that the refused statements touch or could cascade
    // into. The same sum is taken again afterwards, so a statement that reported an error but
    // still added or removed a row would change it.
    const int before = one(acc(), "select (select count(*) from chejian) + (select count(*) from pinming) + "
                                  "(select count(*) from pmgx) + (select count(*) from zgqk) + "
                                  "(select count(*) from plan) + (select count(*) from workplan) + "
                                  "(select count(*) from jjgzl) + (select count(*) from gdgz) + "
                                  "(select count(*) from bank) + (select count(*) from gwgz) + (select count(*) from jg)").toInt();
    QString error;
    QVERIFY(!run(acc(), sql, &error));
    QVERIFY2(error.contains(message), qPrintable(error));
    const int after = one(acc(), "select (select count(*) from chejian) + (select count(*) from pinming) + "
                                 "(select count(*) from pmgx) + (select count(*) from zgqk) + "
                                 "(select count(*) from plan) + (select count(*) from workplan) + "
                                 "(select count(*) from jjgzl) + (select count(*) from gdgz) + "
                                  "(select count(*) from bank) + (select count(*) from gwgz) + (select count(*) from jg)").toInt();
    QCOMPARE(after, before);
}

// With exactOrder true the list must equal the view's columns completely and in sequence, so
// adding a column to such a view means editing its row here. With false the listed names only have
// to be present, and further columns are allowed.
void tst_schema::viewColumns_data()
{
    QTest::addColumn<QString>("view");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<bool>("exactOrder");
    QTest::newRow("v_jjgzl") << "v_jjgzl"
        << QStringList{"流水号", "zgxh", "职工编号", "姓名", "生产计划代码", "品名代码", "工序代码", "车间代码", "数量",
                       "单价", "金额", "有效标志", "操作人", "加工日期", "录入日期", "其中不良数", "目标工作量"} << false;
    QTest::newRow("v_jjgzl1") << "v_jjgzl1" << QStringList{"流水号", "职工编号", "金额", "目标工作量", "品名"} << false;
    QTest::newRow("v_jjgzl2") << "v_jjgzl2" << QStringList{"职工编号", "加工日期", "车间代码", "有效标志"} << false;
    QTest::newRow("v_jjgzhj") << "v_jjgzhj" << QStringList{"职工编号"} << false;
    QTest::newRow("v_jsgzl") << "v_jsgzl"
        << QStringList{"流水号", "职工编号", "姓名", "车间代码", "gzrq", "lrrq", "工作小时数", "小时工资", "有效标志",
                       "备注", "操作人", "加工日期", "录入日期"} << false;
    QTest::newRow("v_kkjb") << "v_kkjb"
        << QStringList{"流水号", "职工编号", "姓名", "车间代码", "gzrq", "lrrq", "金额", "有效标志", "备注", "操作人",
                       "工作日期", "录入日期"} << false;
    QTest::newRow("v_sfgzb") << "v_sfgzb"
        << QStringList{"编号", "姓名", "车间代码", "计件工资", "计时工资", "扣款加班", "合计", "领取人", "批次"} << true;
    QTest::newRow("v_zgqk") << "v_zgqk"
        << QStringList{"职工编号", "姓名", "性别", "出生日期", "身份证号", "车间名称", "状态", "电话", "手机", "家庭住址",
                       "邮编", "聘用时间", "社会保险号码", "岗位工种代码", "信用卡号", "岗位工种", "开户银行", "民族",
                       "籍贯", "备注", "车间代码", "照片", "银行代码", "民族代码", "籍贯代码", "xh"} << true;
    QTest::newRow("view_czy") << "view_czy" << QStringList{"xm", "mc"} << false;
    QTest::newRow("v_pmgx") << "v_pmgx" << QStringList{"品名代码", "工序代码"} << false;
    QTest::newRow("v_pmgzl") << "v_pmgzl" << QStringList{"品名代码", "mc", "工序代码", "数量", "金额", "加工日期", "有效标志"} << false;
    QTest::newRow("v_plan") << "v_plan" << QStringList{"id", "日期", "部门", "备注", "完成"} << true;
    QTest::newRow("v_jjgz1_tj2") << "v_jjgz1_tj2"
        << QStringList{"jhdm", "pmdm", "gxdm", "完成数量", "计划数量", "完成百分比"} << true;
}

void tst_schema::viewColumns()
{
    QFETCH(QString, view);
    QFETCH(QStringList, expected);
    QFETCH(bool, exactOrder);
    const QStringList cols = columns(acc(), view);
    if (exactOrder) {
        QCOMPARE(cols, expected);
    } else {
        // The message carries the view, the absent column and the full actual list, so a failure
        // can be read without opening the database.
        for (const QString &c : expected)
            QVERIFY2(cols.contains(c), qPrintable(view + u':' + c + u' ' + cols.join(u',')));
    }
}

void tst_schema::viewsAnswerWithValues()
{
    seed();
    // Quantity times price of the seeded row: 50 * 3500 = 175000. The sum over v_pmgzl further
    // down expects the same figure.
    QCOMPARE(one(acc(), "select 金额 from v_jjgzl").toDouble(), 50.0 * 3500);
    QCOMPARE(one(acc(), "select 目标工作量 from v_jjgzl").toDouble(), 80.0);
    QCOMPARE(one(acc(), "select 品名 from v_jjgzl1").toString(), QStringLiteral("衬衫"));
    // This view's date has to compare as a number: 2024-03-05 counts as 20240305, which equals the
    // inclusive upper limit.
    QCOMPARE(one(acc(), "select count(*) from v_jjgzl2 where 加工日期 >= 20240301 and 加工日期 <= 20240305").toInt(), 1);
    QCOMPARE(one(acc(), "select 工作小时数 * 小时工资 from v_jsgzl").toDouble(), 8.0 * 120000);
    QCOMPARE(one(acc(), "select 金额 from v_kkjb").toLongLong(), -50000LL);
    QCOMPARE(one(acc(), "select 车间名称 from v_zgqk").toString(), QStringLiteral("一车间"));
    QCOMPARE(one(acc(), "select mc from view_czy where xm = '系统管理员'").toString(), QStringLiteral("系统管理"));
    QCOMPARE(one(acc(), "select 部门 from v_plan").toString(), QStringLiteral("一车间"));
    // 50 done of 200 planned gives 25 percent. The ".0" endings show that the three values are
    // floating point, so the share is not lost to integer division.
    QCOMPARE(one(acc(), "select 完成数量 || '/' || 计划数量 || '/' || 完成百分比 from v_jjgz1_tj2").toString(),
             QStringLiteral("50.0/200.0/25.0"));
    QCOMPARE(one(acc(), "select sum(金额) from v_pmgzl where 有效标志 = true").toDouble(), 175000.0);
    QVERIFY(run(acc(), "insert into sfgzb(bh, xm, cjdm, jjgz, jsgz, kkjb, pc, ny) "
                       "values ('001', '张三', '01', 1750000, 9600000, -500000, '202403', '202403')"));
    // Deductions are stored as negative amounts, so the total is a plain sum: 1750000 + 9600000 -
    // 500000 = 10850000.
    QCOMPARE(one(acc(), "select 合计 from v_sfgzb where 批次 = '202403'").toLongLong(), 10850000LL);
    QCOMPARE(one(acc(), "select 领取人 from v_sfgzb").toString(), QString());
    // An employee without workshop appears with an empty workshop name.
    QVERIFY(run(acc(), "insert into zgqk(bh, xm) values ('002', '李四')"));
    // A row dropped by the join would make one() return its failure text, which is not null. The
    // check therefore proves both that the employee is listed and that the workshop name is null.
    QVERIFY(one(acc(), "select 车间名称 from v_zgqk where 职工编号 = '002'").isNull());
    QCOMPARE(one(acc(), "select 状态 from v_zgqk where 职工编号 = '002'").toString(), QStringLiteral("在职"));
}

void tst_schema::employeeViewIsUpdatable()
{
    seed();
    QVERIFY(run(acc(), "insert into v_zgqk(职工编号, 姓名, 车间代码) values ('003', '王五', '01')"));
    // The status was left out of the insert, so the table default must still take effect when
    // writing through the view, next to the workshop code that was given.
    QCOMPARE(one(acc(), "select zt || cjdm from zgqk where bh = '003'").toString(), QStringLiteral("在职01"));
    QVERIFY(run(acc(), "update v_zgqk set 姓名 = '王六', 状态 = '离职' where 职工编号 = '003'"));
    QCOMPARE(one(acc(), "select xm || zt from zgqk where bh = '003'").toString(), QStringLiteral("王六离职"));
    QString error;
    // Number 003 exists already, so the table's unique rule must reach the caller through the view
    // as an error.
    QVERIFY(!run(acc(), "insert into v_zgqk(职工编号, 姓名) values ('003', '重号')", &error));
    QVERIFY(error.contains(QStringLiteral("UNIQUE")));
    // Deleting through the view has to trigger the same cascade as deleting from zgqk, so the
    // seeded piecework row of 001 goes too.
    QVERIFY(run(acc(), "delete from v_zgqk where 职工编号 = '001'"));
    QCOMPARE(one(acc(), "select count(*) from jjgzl").toInt(), 0);
}

void tst_schema::recordViewsAreUpdatable()
{
    seed();
    QVERIFY(run(acc(), "update v_jsgzl set 工作小时数 = 6, 加工日期 = '2024-03-06 00:00:00' where 流水号 = 1"));
    // The 6 written through the view reads back as 6.0, so the hours are kept as a floating point
    // number, whereas the amount in kkjb below comes back as a whole 20000.
    QCOMPARE(one(acc(), "select gzsj || '|' || gzrq from jsgzl").toString(), QStringLiteral("6.0|2024-03-06 00:00:00"));
    QVERIFY(run(acc(), "update v_kkjb set 金额 = 20000, 备注 = '加班' where 流水号 = 1"));
    QCOMPARE(one(acc(), "select je || bz from kkjb").toString(), QStringLiteral("20000加班"));
    QVERIFY(run(acc(), "delete from v_kkjb where 流水号 = 1"));
    QCOMPARE(one(acc(), "select count(*) from kkjb").toInt(), 0);
    QVERIFY(run(acc(), "delete from v_jsgzl where 流水号 = 1"));
    QCOMPARE(one(acc(), "select count(*) from jsgzl").toInt(), 0);
}

// Works on the system database only, so seed() is not needed.
void tst_schema::workingTables()
{
    for (const char *s : {"insert into zgb(bh, xm, cjdm) values ('002', '李四', '01')",
                          "insert into zgb(bh, xm, cjdm) values ('001', '张三', '01')",
                          "insert into xzzgb(bh, xm, cjdm) select bh, xm, cjdm from zgb where bh = '002'",
                          "insert into gzb(bh, xm, cjdm, jjgz, jsgz, kkjb) values ('001', '张三', '01', 10000, 20000, -5000)",
                          "insert into cjgz(车间代码, 车间名称, 计件工资, 计时工资, 扣款加班) values ('01', '一车间', 1, 2, 3)",
                          "insert into errorworkplan(workplanid, pmdm, gxdm, gxmc, jhsl, lrsl) values ('JH1', 'P1', 'G1', 'x', 1, 2)"})
        QVERIFY2(run(sys(), QString::fromUtf8(s)), s);
    // Both employees are in zgb but only 002 was copied to xzzgb, so the view must list the one
    // left over, 001.
    QCOMPARE(one(sys(), "select group_concat(bh) from v_wxzzgb").toString(), QStringLiteral("001"));
    // The copy names its columns and omits xh, so xzzgb assigns its own number, starting at 1.
    QCOMPARE(one(sys(), "select xh from xzzgb").toInt(), 1);
    // 10000 + 20000 - 5000 = 25000; as in v_sfgzb, the deduction is already negative.
    QCOMPARE(one(sys(), "select 合计 from v_gzb").toLongLong(), 25000LL);
    QCOMPARE(one(sys(), "select 合计 from v_cjgz").toLongLong(), 6LL);
    // The extra parentheses keep the preprocessor from splitting the braced list at its commas
    // into separate macro arguments.
    QCOMPARE(columns(sys(), "v_gzb"), (QStringList{"bh", "xm", "cjdm", "计件工资", "计时工资", "扣款加班", "合计"}));
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_schema)
#include "tst_schema.moc"
