#include "TestSupport.h"

#include "datastore/DataSet.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QSqlDriver>
#include <QtTest>

#include <sqlite3.h>

namespace {

const QString Acc = TDataModule1::ADOConnection1;

void exec(const QString &sql)
{
    QSqlQuery q(arrangement(Acc));
    QVERIFY2(q.exec(sql), qPrintable(sql));
}

int count(const QString &sql)
{
    QSqlQuery q(QSqlDatabase::database(Acc, false));
    return q.exec(sql) && q.next() ? q.value(0).toInt() : -1;
}

// A count that takes longer than a moment (a busy machine, a server) runs
// on after the opening: waited for, so that the whole list is there.
bool countDone(DataSet &ds)
{
    if (!ds.counting())
        return true;
    QSignalSpy ready(&ds, &DataSet::countReady);
    return ready.wait(WaitCeilingMs) && !ds.counting();
}

QStringList column(DataSet &ds, const QString &field)
{
    QStringList out;
    for (int r = 0; r < ds.recordCount(); ++r)
        out << ds.value(r, field).toString();
    return out;
}

} // namespace

class tst_dataset : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        m_home = std::make_unique<TestHome>();
        m_home->openDataModule();
        for (const char *s : {"insert into chejian(dm, mc, fzr) values ('01', '裁剪车间', '王')",
                              "insert into chejian(dm, mc, fzr) values ('02', '缝纫车间', '李')",
                              "insert into chejian(dm, mc, fzr) values ('03', '包装车间', null)",
                              "insert into chejian(dm, mc, fzr) values ('04', 'Abc%_车间', '赵')"})
            exec(QString::fromUtf8(s));
    }
    void cleanup() { m_home.reset(); }

    void browseAndMove();
    void editPostCancel();
    void refusedPostKeepsEditState();
    void insertTakesDefaultsAndPositions();
    void deleteRows();
    void filters_data();
    void filters();
    void hostileFilterValuesAreValues();
    void sortAndRefreshKeepPosition();
    void locateAndBookmarks();
    void masterDetail();
    void writesThroughViews();
    void readOnlyQueryWithParameters();
    void lazyPagesOverManyRows();
    void aggregates();
    void keyPagingGivesTheOrderedRows_data();
    void keyPagingGivesTheOrderedRows();
    void keyPagingAcrossChanges();
    void longCountRunsAside();
    void datePrefixFilters_data();
    void datePrefixFilters();
    void sortThroughLookup_data();
    void sortThroughLookup();
    void sortReadsTheTableInOrder_data();
    void sortReadsTheTableInOrder();

private:
    std::unique_ptr<TestHome> m_home;
};

void tst_dataset::browseAndMove()
{
    DataSet ds(Acc);
    QAbstractItemModelTester tester(&ds);
    ds.setTable(QStringLiteral("chejian"));
    QVERIFY(ds.open());
    QCOMPARE(ds.state(), DataSet::State::Browse);
    QCOMPARE(ds.recordCount(), 4);
    QCOMPARE(ds.currentRow(), 0);
    QVERIFY(ds.bof());
    QCOMPARE(ds.fieldValue("mc").toString(), QStringLiteral("裁剪车间"));
    ds.next();
    QCOMPARE(ds.fieldValue("DM").toString(), QStringLiteral("02"));
    ds.last();
    QVERIFY(ds.eof());
    ds.moveBy(-10);
    QCOMPARE(ds.currentRow(), 0);
    ds.moveBy(10);
    QCOMPARE(ds.currentRow(), 3);
    QCOMPARE(ds.fieldNames(), QStringList({"dm", "mc", "fzr", "bz"}));
    ds.close();
    QCOMPARE(ds.state(), DataSet::State::Inactive);
    QCOMPARE(ds.currentRow(), -1);
}

void tst_dataset::editPostCancel()
{
    DataSet ds(Acc);
    QAbstractItemModelTester tester(&ds);
    ds.setTable(QStringLiteral("chejian"));
    QVERIFY(ds.open());
    QSignalSpy states(&ds, &DataSet::stateChanged);
    QVERIFY(ds.setFieldValue("fzr", QStringLiteral("张")));
    QCOMPARE(ds.state(), DataSet::State::Edit);
    QCOMPARE(ds.fieldValue("fzr").toString(), QStringLiteral("张"));
    ds.cancel();
    QCOMPARE(ds.state(), DataSet::State::Browse);
    QCOMPARE(ds.fieldValue("fzr").toString(), QStringLiteral("王"));
    QCOMPARE(count("select count(*) from chejian where fzr = '张'"), 0);
    QVERIFY(ds.edit());
    ds.setFieldValue("fzr", QStringLiteral("张"));
    QVERIFY(ds.post());
    QCOMPARE(count("select count(*) from chejian where dm = '01' and fzr = '张'"), 1);
    QCOMPARE(ds.currentRow(), 0);
    // The key itself can change; the row is found again by its new key.
    ds.setCurrentRow(1);
    ds.setFieldValue("dm", QStringLiteral("09"));
    QVERIFY(ds.post());
    QCOMPARE(ds.fieldValue("dm").toString(), QStringLiteral("09"));
    QCOMPARE(count("select count(*) from chejian where dm = '09' and mc = '缝纫车间'"), 1);
    // Moving posts a pending change.
    ds.setFieldValue("bz", QStringLiteral("备注"));
    ds.first();
    QCOMPARE(ds.state(), DataSet::State::Browse);
    QCOMPARE(count("select count(*) from chejian where bz = '备注'"), 1);
    QVERIFY(states.count() >= 4);
}

void tst_dataset::refusedPostKeepsEditState()
{
    exec(QStringLiteral("insert into zgqk(bh, xm, cjdm) values ('001', '张三', '01')"));
    DataSet ds(Acc);
    ds.setTable(QStringLiteral("chejian"));
    QVERIFY(ds.open());
    QSignalSpy errors(&ds, &DataSet::errorOccurred);
    ds.setFieldValue("dm", QStringLiteral("02"));   // a duplicate key
    QVERIFY(!ds.post());
    QCOMPARE(ds.state(), DataSet::State::Edit);
    QCOMPARE(ds.lastFailure().kind, DbFailure::Kind::Unique);
    QCOMPARE(ds.lastFailure().column, QStringLiteral("dm"));
    QCOMPARE(ds.lastFailure().kind, DbFailure::Kind::Unique);
    QCOMPARE(ds.lastError(), QStringLiteral("车间代码已经存在，不能重复!"));
    QCOMPARE(errors.count(), 1);
    // A refused post keeps the row where it is.
    ds.next();
    QCOMPARE(ds.currentRow(), 0);
    QCOMPARE(ds.state(), DataSet::State::Edit);
    ds.setFieldValue("dm", QStringLiteral("0123"));  // too long
    QVERIFY(!ds.post());
    QCOMPARE(ds.lastFailure().kind, DbFailure::Kind::Check);
    // A server names the table of the column too.
    QCOMPARE(ds.lastError(), testsOnServer() ? QStringLiteral("车间代码最多3个字符，没有保存!") : QStringLiteral("代码最多3个字符，没有保存!"));
    ds.cancel();
    // A delete the database refuses (employees in the workshop) keeps the row.
    QVERIFY(!ds.remove());
    QCOMPARE(ds.lastFailure().kind, DbFailure::Kind::ForeignKey);
    QCOMPARE(ds.lastError(), QStringLiteral("相关的代码不存在，或者该数据仍被其他记录使用，操作没有完成!"));
    QCOMPARE(count("select count(*) from chejian"), 4);
    QCOMPARE(ds.recordCount(), 4);
}

void tst_dataset::insertTakesDefaultsAndPositions()
{
    DataSet ds(Acc);
    QAbstractItemModelTester tester(&ds);
    ds.setTable(QStringLiteral("zgqk"));
    QVERIFY(ds.open());
    QCOMPARE(ds.recordCount(), 0);
    QVERIFY(ds.insert());
    QCOMPARE(ds.state(), DataSet::State::Insert);
    QCOMPARE(ds.recordCount(), 1);
    ds.setFieldValue("bh", QStringLiteral("007"));
    ds.setFieldValue("xm", QStringLiteral("李四"));
    QVERIFY(ds.post());
    QCOMPARE(ds.recordCount(), 1);
    QCOMPARE(ds.fieldValue("zt").toString(), QStringLiteral("在职"));   // the column's default
    QVERIFY(ds.fieldValue("xh").toInt() > 0);
    QVERIFY(ds.insert());
    ds.setFieldValue("bh", QStringLiteral("001"));
    ds.setFieldValue("xm", QStringLiteral("张三"));
    ds.setSort(QStringLiteral("bh"), Qt::AscendingOrder);  // posts first, then sorts
    QCOMPARE(column(ds, "bh"), QStringList({"001", "007"}));
    QCOMPARE(ds.fieldValue("bh").toString(), QStringLiteral("001"));
    // A cancelled insert leaves nothing.
    QVERIFY(ds.insert());
    ds.cancel();
    QCOMPARE(ds.recordCount(), 2);
    QCOMPARE(count("select count(*) from zgqk"), 2);
}

void tst_dataset::deleteRows()
{
    DataSet ds(Acc);
    ds.setTable(QStringLiteral("chejian"));
    QVERIFY(ds.open());
    ds.setCurrentRow(1);
    QVERIFY(ds.remove());
    QCOMPARE(ds.recordCount(), 3);
    QCOMPARE(ds.currentRow(), 1);
    QVERIFY(ds.removeRows({0, 2}));
    QCOMPARE(column(ds, "dm"), QStringList({"03"}));
    QCOMPARE(count("select count(*) from chejian"), 1);
}

void tst_dataset::filters_data()
{
    QTest::addColumn<QList<FilterCondition>>("conditions");
    QTest::addColumn<bool>("useOr");
    QTest::addColumn<QStringList>("codes");
    using Op = FilterCondition::Op;
    QTest::newRow("starts with") << QList<FilterCondition>{{"mc", Op::StartsWith, "缝"}} << false << QStringList{"02"};
    QTest::newRow("equals") << QList<FilterCondition>{{"dm", Op::Equals, "03"}} << false << QStringList{"03"};
    QTest::newRow("wildcard") << QList<FilterCondition>{{"mc", Op::StartsWith, "%纫"}} << false << QStringList{"02"};
    QTest::newRow("null") << QList<FilterCondition>{{"fzr", Op::IsNull, ""}} << false << QStringList{"03"};
    QTest::newRow("and") << QList<FilterCondition>{{"mc", Op::StartsWith, "%车间"}, {"fzr", Op::StartsWith, "王"}} << false
                         << QStringList{"01"};
    QTest::newRow("or") << QList<FilterCondition>{{"dm", Op::Equals, "01"}, {"dm", Op::Equals, "03"}} << true
                        << QStringList{"01", "03"};
    QTest::newRow("literal underscore") << QList<FilterCondition>{{"mc", Op::StartsWith, "Abc%_"}} << false
                                        << QStringList{"04"};
    QTest::newRow("case-insensitive start") << QList<FilterCondition>{{"mc", Op::StartsWith, "abc"}} << false
                                            << QStringList{"04"};
    QTest::newRow("unknown field ignored") << QList<FilterCondition>{{"nosuch", Op::Equals, "x"}} << false
                                           << QStringList{"01", "02", "03", "04"};
}

void tst_dataset::filters()
{
    QFETCH(QList<FilterCondition>, conditions);
    QFETCH(bool, useOr);
    QFETCH(QStringList, codes);
    DataSet ds(Acc);
    ds.setTable(QStringLiteral("chejian"));
    QVERIFY(ds.open());
    ds.setFilter({conditions, useOr});
    QVERIFY(ds.refresh());
    QCOMPARE(column(ds, "dm"), codes);
}

void tst_dataset::hostileFilterValuesAreValues()
{
    DataSet ds(Acc);
    ds.setTable(QStringLiteral("chejian"));
    QVERIFY(ds.open());
    const QStringList values = {"' or 1=1 --", "null", QString(10000, u'x'), "\"; drop table chejian; --", "%'"};
    for (const QString &v : values) {
        ds.setFilter({{{"mc", FilterCondition::Op::Equals, v}}, false});
        QVERIFY(ds.refresh());
        QCOMPARE(ds.recordCount(), 0);
        ds.setFilter({{{"mc", FilterCondition::Op::StartsWith, v}}, false});
        QVERIFY(ds.refresh());
        QCOMPARE(ds.recordCount(), 0);
    }
    // "%" alone matches everything, as the filter dialog promises.
    ds.setFilter({{{"mc", FilterCondition::Op::StartsWith, "%"}}, false});
    QVERIFY(ds.refresh());
    QCOMPARE(ds.recordCount(), 4);
    QCOMPARE(count("select count(*) from chejian"), 4);
}

void tst_dataset::sortAndRefreshKeepPosition()
{
    DataSet ds(Acc);
    ds.setTable(QStringLiteral("chejian"));
    QVERIFY(ds.open());
    ds.setCurrentRow(1);   // 02
    ds.setSort(QStringLiteral("dm"), Qt::DescendingOrder);
    QCOMPARE(column(ds, "dm"), QStringList({"04", "03", "02", "01"}));
    QCOMPARE(ds.fieldValue("dm").toString(), QStringLiteral("02"));
    exec(QStringLiteral("insert into chejian(dm, mc) values ('05', '新车间')"));
    QVERIFY(ds.refresh());
    QCOMPARE(ds.recordCount(), 5);
    QCOMPARE(ds.fieldValue("dm").toString(), QStringLiteral("02"));
    ds.setSort(QStringLiteral("no such column; drop table x"), Qt::AscendingOrder);
    QVERIFY(ds.sortField().isEmpty());
    QCOMPARE(ds.recordCount(), 5);
}

void tst_dataset::locateAndBookmarks()
{
    DataSet ds(Acc);
    ds.setTable(QStringLiteral("chejian"));
    QVERIFY(ds.open());
    QVERIFY(ds.locate("mc", "包装", true));
    QCOMPARE(ds.fieldValue("dm").toString(), QStringLiteral("03"));
    QVERIFY(ds.locate("mc", "abc", true, true));
    QCOMPARE(ds.currentRow(), 3);
    QVERIFY(!ds.locate("mc", "abc", true, false));
    QVERIFY(!ds.locate("mc", "%", true));  // a literal percent is no wildcard here
    QVERIFY(ds.locate("mc", "Abc%", true));
    QCOMPARE(ds.currentRow(), 3);
    QVERIFY(ds.locate("mc", "车", false) == false);
    // Next from the row after the current one.
    QVERIFY(ds.locate("fzr", "李", true, true, 0));
    QCOMPARE(ds.currentRow(), 1);
    QVERIFY(!ds.locate("fzr", "李", true, true, 2));
    const DataSet::Bookmark b = ds.bookmark();
    ds.last();
    QVERIFY(ds.gotoBookmark(b));
    QCOMPARE(ds.currentRow(), 1);
}

void tst_dataset::masterDetail()
{
    exec(QStringLiteral("insert into pinming(dm, mc) values ('P1', '衬衫')"));
    exec(QStringLiteral("insert into pinming(dm, mc) values ('P2', '裤子')"));
    exec(QStringLiteral("insert into pmgx(pmdm, gxdm, gxmc, dj) values ('P1', 'G1', '裁剪', 3500)"));
    exec(QStringLiteral("insert into pmgx(pmdm, gxdm, gxmc, dj) values ('P1', 'G2', '缝制', 5000)"));
    exec(QStringLiteral("insert into pmgx(pmdm, gxdm, gxmc, dj) values ('P2', 'G1', '裁剪', 3000)"));
    DataSet products(Acc), processes(Acc);
    products.setTable(QStringLiteral("pinming"));
    processes.setTable(QStringLiteral("pmgx"));
    processes.setMaster(&products, QStringLiteral("dm"), QStringLiteral("pmdm"));
    QVERIFY(products.open());
    QVERIFY(processes.open());
    QCOMPARE(column(processes, "gxdm"), QStringList({"G1", "G2"}));
    products.next();
    QCOMPARE(column(processes, "dj"), QStringList({"3000"}));
    QVERIFY(processes.insert());
    QCOMPARE(processes.fieldValue("pmdm").toString(), QStringLiteral("P2"));
    processes.setFieldValue("gxdm", QStringLiteral("G9"));
    processes.setFieldValue("dj", 1234);
    QVERIFY(processes.post());
    QCOMPARE(count("select count(*) from pmgx where pmdm = 'P2' and gxdm = 'G9' and dj = 1234"), 1);
    QCOMPARE(processes.recordCount(), 2);
    products.first();
    QCOMPARE(processes.recordCount(), 2);
    QCOMPARE(column(processes, "gxdm"), QStringList({"G1", "G2"}));
}

void tst_dataset::writesThroughViews()
{
    exec(QStringLiteral("insert into zgqk(bh, xm, cjdm) values ('001', '张三', '01')"));
    exec(QStringLiteral("insert into kkjb(zgxh, je, bz) values (1, -5000, '迟到')"));
    DataSet emp(Acc);
    emp.setTable(QStringLiteral("v_zgqk"), {QStringLiteral("xh")});
    QVERIFY(emp.open());
    QCOMPARE(emp.fieldNames().first(), QStringLiteral("职工编号"));
    QCOMPARE(emp.fieldValue(QStringLiteral("车间名称")).toString(), QStringLiteral("裁剪车间"));
    emp.setFieldValue(QStringLiteral("车间代码"), QStringLiteral("02"));
    QVERIFY(emp.post());
    QCOMPARE(emp.fieldValue(QStringLiteral("车间名称")).toString(), QStringLiteral("缝纫车间"));
    QVERIFY(emp.insert());
    emp.setFieldValue(QStringLiteral("职工编号"), QStringLiteral("002"));
    emp.setFieldValue(QStringLiteral("姓名"), QStringLiteral("李四"));
    QVERIFY(emp.post());
    QCOMPARE(count("select count(*) from zgqk where bh = '002' and zt = '在职'"), 1);
    DataSet ded(Acc);
    ded.setTable(QStringLiteral("v_kkjb"), {QStringLiteral("流水号")});
    QVERIFY(ded.open());
    ded.setFieldValue(QStringLiteral("金额"), 20000);
    QVERIFY(ded.post());
    QCOMPARE(count("select je from kkjb"), 20000);
    QVERIFY(ded.remove());
    QCOMPARE(count("select count(*) from kkjb"), 0);
}

void tst_dataset::readOnlyQueryWithParameters()
{
    DataSet ds(Acc);
    ds.setQuery(QStringLiteral("select dm, mc from chejian where dm >= ?"), {QStringLiteral("02")});
    QVERIFY(ds.open());
    QVERIFY(ds.isReadOnly());
    QCOMPARE(column(ds, "dm"), QStringList({"02", "03", "04"}));
    QVERIFY(!ds.edit());
    QVERIFY(!ds.insert());
    QVERIFY(!ds.remove());
    ds.setFilter({{{"mc", FilterCondition::Op::StartsWith, "包"}}, false});
    QVERIFY(ds.refresh());
    QCOMPARE(column(ds, "dm"), QStringList({"03"}));
    DataSet bad(Acc);
    bad.setQuery(QStringLiteral("select nosuch from chejian"));
    QVERIFY(!bad.open());
    QVERIFY(bad.lastFailure().engineText.contains(QStringLiteral("nosuch")));
    QCOMPARE(bad.lastError(), QStringLiteral("数据库操作失败!"));
    QCOMPARE(bad.state(), DataSet::State::Inactive);
}

void tst_dataset::lazyPagesOverManyRows()
{
    {
        QSqlDatabase db = QSqlDatabase::database(Acc, false);
        db.transaction();
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < 20000) "
                                      "insert into workproc(id, name, ckdj) select 'W' || substr(cast(100000 + i as text), 2), 'p' || i, i from n")));
        db.commit();
    }
    DataSet ds(Acc);
    QAbstractItemModelTester tester(&ds, QAbstractItemModelTester::FailureReportingMode::QtTest);
    ds.setTable(QStringLiteral("workproc"));
    QVERIFY(ds.open());
    QVERIFY(countDone(ds));
    QCOMPARE(ds.recordCount(), 20000);
    ds.last();
    QCOMPARE(ds.fieldValue("id").toString(), QStringLiteral("W20000"));
    ds.setCurrentRow(10000);
    QCOMPARE(ds.fieldValue("id").toString(), QStringLiteral("W10001"));
    QVERIFY(ds.locate("id", "W19999"));
    QCOMPARE(ds.currentRow(), 19998);
}

void tst_dataset::aggregates()
{
    exec(QStringLiteral("insert into workproc(id, name, ckdj) values ('A', 'a', 3500)"));
    exec(QStringLiteral("insert into workproc(id, name, ckdj) values ('B', 'b', 1500)"));
    DataSet ds(Acc);
    ds.setTable(QStringLiteral("workproc"));
    QVERIFY(ds.open());
    QCOMPARE(ds.aggregate("sum", "ckdj").toLongLong(), 5000LL);
    ds.setFilter({{{"id", FilterCondition::Op::Equals, "A"}}, false});
    ds.refresh();
    QCOMPARE(ds.aggregate("sum", "ckdj").toLongLong(), 3500LL);
    QVERIFY(!ds.aggregate("sum); drop table workproc; --", "ckdj").isValid());
}

namespace {

// 1,000 rows over four pages, with ties and empty values in the name.
void fillThousand()
{
    QSqlDatabase db = arrangement(Acc);
    db.transaction();
    QSqlQuery q(db);
    QVERIFY(q.exec(QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < 1000) "
                                  "insert into workproc(id, name, ckdj) select 'W' || substr(cast(10000 + i as text), 2), "
                                  "case when i % 11 = 0 then null else 'n' || (i * 7 % 5) end, i from n")));
    // The rows' numbers follow their codes (written in that order).
    QVERIFY(q.exec(QStringLiteral("create view v_workproc as select cast(substr(id, 2) as integer) as xh, id, name, ckdj from workproc")));
    // The same rows with their names from a small table of groups, joined as the
    // record lists join the employee (an index on the link column).
    QVERIFY(q.exec(QStringLiteral("create table wgroup(xh integer primary key, name text, code text unique)")));
    QVERIFY(q.exec(QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < 40) "
                                  "insert into wgroup(xh, name, code) select i, case when i = 7 then null else 'g' || (i % 9) end, "
                                  "'c' || (100 - i) from n")));
    QVERIFY(q.exec(QStringLiteral("create table wlink(xh integer primary key, gxh integer not null, id text, ckdj integer)")));
    QVERIFY(q.exec(QStringLiteral("insert into wlink(xh, gxh, id, ckdj) select xh, 1 + xh * 13 % 40, id, ckdj from v_workproc")));
    QVERIFY(q.exec(QStringLiteral("create index ix_wlink_gxh on wlink(gxh)")));
    QVERIFY(q.exec(QStringLiteral("create view v_wlink as select w.xh as xh, w.id as id, g.name as name, w.ckdj as ckdj, w.gxh as gxh, "
                                  "g.code as code "
                                  "from wlink w join wgroup g on g.xh = w.gxh")));
    db.commit();
}

// The ids of a list read page by page in the order given; within a page
// backward as well when the walk goes backward.
QStringList idsByPages(DataSet &ds, const QList<int> &pages)
{
    QStringList got(ds.recordCount());
    for (int page : pages) {
        const int first = page * DataSet::PageSize, last = qMin<int>(first + DataSet::PageSize, ds.recordCount()) - 1;
        for (int i = 0; i <= last - first; ++i) {
            const int r = pages.first() > pages.last() ? last - i : first + i;
            got[r] = ds.value(r, QStringLiteral("id")).toString();
        }
    }
    return got;
}

// The values of a statement's first column.
QStringList sqlColumn(const QString &sql)
{
    QStringList out;
    QSqlQuery q(QSqlDatabase::database(Acc, false));
    q.exec(sql);
    while (q.next())
        out << q.value(0).toString();
    return out;
}

} // namespace

// Pages read by key give the rows one ordered statement gives, whichever way
// the list is walked: forward, backward from the last page, or by jumps.
void tst_dataset::keyPagingGivesTheOrderedRows_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("sort");
    QTest::addColumn<bool>("descending");
    QTest::addColumn<QList<int>>("pages");
    QTest::addColumn<bool>("indexed");
    const QList<int> forward{0, 1, 2, 3}, backward{3, 2, 1, 0}, jumps{2, 0, 3, 1};
    for (const char *source : {"table", "view", "joined view"}) {
        for (const auto &[tag, order] : {std::pair{"forward", forward}, std::pair{"backward", backward}, std::pair{"jumps", jumps}}) {
            QTest::addRow("%s unsorted %s", source, tag) << source << "" << false << order << false;
            QTest::addRow("%s by name %s", source, tag) << source << "name" << false << order << false;
            QTest::addRow("%s by name descending %s", source, tag) << source << "name" << true << order << false;
            if (source == std::string_view("joined view"))
                continue;
            // With an index in the list's order the keys are read in that order, not sorted apart.
            QTest::addRow("%s by indexed name %s", source, tag) << source << "name" << false << order << true;
            QTest::addRow("%s by indexed name descending %s", source, tag) << source << "name" << true << order << true;
        }
    }
}

void tst_dataset::keyPagingGivesTheOrderedRows()
{
    QFETCH(QString, source);
    QFETCH(QString, sort);
    QFETCH(bool, descending);
    QFETCH(QList<int>, pages);
    QFETCH(bool, indexed);
    fillThousand();
    if (indexed)
        exec(QStringLiteral("create index ix_workproc_name on workproc(name)"));
    // A server chooses by its own statistics whether the index serves the order.
    if (indexed && !testsOnServer()) {
        // The index does serve the order (the engine does not sort).
        QSqlQuery plan(QSqlDatabase::database(Acc, false));
        QVERIFY(plan.exec(QStringLiteral("explain query plan select rowid from workproc where ckdj > 3 order by name, rowid")));
        QStringList steps;
        while (plan.next())
            steps << plan.value(3).toString();
        QVERIFY(steps.join(u' ').contains(QStringLiteral("ix_workproc_name")));
        QVERIFY(!steps.join(u' ').contains(QStringLiteral("TEMP B-TREE")));
    }
    const bool joined = source == QLatin1String("joined view");
    if (joined && !sort.isEmpty() && !testsOnServer()) {
        // Sorted by the joined name, the engine would walk the link index, one
        // random read per row: the keys are narrowed and sorted apart instead.
        QSqlQuery plan(QSqlDatabase::database(Acc, false));
        QVERIFY(plan.exec(QStringLiteral("explain query plan select xh from v_wlink where ckdj > 3 order by name, xh")));
        QStringList steps;
        while (plan.next())
            steps << plan.value(3).toString();
        QVERIFY2(steps.join(u' ').contains(QStringLiteral("ix_wlink_gxh")), qPrintable(steps.join(u' ')));
    }
    DataSet ds(Acc);
    if (source == QLatin1String("table"))
        ds.setTable(QStringLiteral("workproc"));
    else if (joined)
        ds.setTable(QStringLiteral("v_wlink"), {QStringLiteral("xh")});
    else
        ds.setTable(QStringLiteral("v_workproc"), {QStringLiteral("xh")});
    ds.setCondition(QStringLiteral("ckdj > ?"), {3});
    QVERIFY(ds.open());
    QVERIFY(countDone(ds));
    if (!sort.isEmpty())
        ds.setSort(sort, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    const QString dir = descending ? QStringLiteral(" desc") : QStringLiteral(" asc");
    // Empty names first ascending and last descending, on either engine.
    const QString nulls = !testsOnServer() ? QString() : descending ? QStringLiteral(" nulls last") : QStringLiteral(" nulls first");
    const QStringList expected = sqlColumn(QStringLiteral("select id from %1 where ckdj > 3 order by ").arg(joined ? "v_wlink" : "v_workproc")
                                     + (sort.isEmpty() ? QString() : sort + dir + nulls + QStringLiteral(", ")) + QStringLiteral("xh") + dir);
    QCOMPARE(ds.recordCount(), int(expected.size()));
    QCOMPARE(idsByPages(ds, pages), expected);
    // Moving to a row by its key finds its position in the same order.
    QVERIFY(ds.locate(QStringLiteral("id"), expected[700]));
    QCOMPARE(ds.currentRow(), 700);
}

// A record removed from a page already read, or from one still to come, and a
// record added meanwhile: the pages read on continue from the last row shown,
// nothing skipped and nothing shown twice.
void tst_dataset::keyPagingAcrossChanges()
{
    fillThousand();
    DataSet ds(Acc);
    ds.setTable(QStringLiteral("workproc"));
    QVERIFY(ds.open());
    QVERIFY(countDone(ds));
    QCOMPARE(ds.value(255, QStringLiteral("id")).toString(), QStringLiteral("W0256"));
    exec(QStringLiteral("delete from workproc where id in ('W0010', 'W0300')"));
    exec(QStringLiteral("insert into workproc(id, name, ckdj) values ('W9999', 'x', 1)"));
    QStringList rest;
    for (int r = 256; r < ds.recordCount(); ++r)
        rest << ds.value(r, QStringLiteral("id")).toString();
    const QStringList expected = sqlColumn(QStringLiteral("select id from workproc where id > 'W0256' order by id"));
    QCOMPARE(rest, expected.mid(0, rest.size()));
    QVERIFY(!rest.isEmpty());
    QCOMPARE(rest.first(), QStringLiteral("W0257"));
    QVERIFY(!rest.contains(QStringLiteral("W0300")));
    // Opened again, the list is the table as it is now.
    QVERIFY(ds.refresh());
    QVERIFY(countDone(ds));
    QCOMPARE(column(ds, QStringLiteral("id")), sqlColumn(QStringLiteral("select id from workproc order by id")));
}

// A list whose count takes longer than a moment shows its first rows at once;
// the count and the sums follow in one pass. A new opening stops a count still
// running: its figures never reach the list.
void tst_dataset::longCountRunsAside()
{
    {
        QSqlDatabase db = QSqlDatabase::database(Acc, false);
        db.transaction();
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < 20000) "
                                      "insert into workproc(id, name, ckdj) select 'W' || substr(cast(100000 + i as text), 2), 'p' || i, i from n")));
        db.commit();
    }
    DataSet ds(Acc);
    QAbstractItemModelTester tester(&ds, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy ready(&ds, &DataSet::countReady);
    ds.setTable(QStringLiteral("workproc"));
    // A condition that costs time on every row (the first page reads only a few of them).
    const QString slow = testsOnServer() ? QStringLiteral("length(md5(repeat('x', cast(8000 + ckdj % 2 as integer)))) > 0 and ckdj > ?")
                                         : QStringLiteral("length(hex(zeroblob(8000 + ckdj % 2))) > 0 and ckdj > ?");
    ds.setCondition(slow, {10});
    QVERIFY(ds.open());
    QVERIFY(ds.counting());
    QCOMPARE(ds.recordCount(), DataSet::PageSize);
    QCOMPARE(ds.value(0, QStringLiteral("id")).toString(), QStringLiteral("W00011"));
    // No figure while counting; asked for, the sum joins the count's pass.
    QVERIFY(!ds.aggregate(QStringLiteral("sum"), QStringLiteral("ckdj")).isValid());
    QVERIFY(ready.wait(WaitCeilingMs));
    QVERIFY(!ds.counting());
    QCOMPARE(ds.recordCount(), 19990);
    QCOMPARE(ds.aggregate(QStringLiteral("sum"), QStringLiteral("ckdj")).toLongLong(),
             qlonglong(count(QStringLiteral("select sum(ckdj) from workproc where ckdj > 10"))));
    QCOMPARE(ds.value(19989, QStringLiteral("id")).toString(), QStringLiteral("W20000"));
    // Opened again on another condition while counting: the first count is stopped and only the second one reports.
    ready.clear();
    ds.setCondition(slow, {5000});
    QVERIFY(ds.refresh());
    QVERIFY(ds.counting());
    ds.setCondition(slow, {15000});
    QVERIFY(ds.refresh());
    QVERIFY(ready.wait(WaitCeilingMs));
    settle();
    QCOMPARE(ready.count(), 1);
    QCOMPARE(ds.recordCount(), 5000);
    QCOMPARE(ds.aggregate(QStringLiteral("sum"), QStringLiteral("ckdj")).toLongLong(),
             qlonglong(count(QStringLiteral("select sum(ckdj) from workproc where ckdj > 15000"))));

    // Sums named before the opening (a grid's footers, one of them no field of the set)
    // come with the first count: read in its pass, not by a statement of their own afterwards.
    DataSet named(Acc);
    QSignalSpy namedReady(&named, &DataSet::countReady);
    named.setTable(QStringLiteral("workproc"));
    named.setCondition(slow, {100});
    named.sumWithCount({QStringLiteral("CKDJ"), QStringLiteral("工序名称")});
    QVERIFY(named.open());
    QVERIFY(named.counting());
    QVERIFY(namedReady.wait(WaitCeilingMs));
    const qlonglong before = count(QStringLiteral("select sum(ckdj) from workproc where ckdj > 100"));
    exec(QStringLiteral("update workproc set ckdj = ckdj + 1 where id = 'W20000'"));
    QCOMPARE(named.aggregate(QStringLiteral("sum"), QStringLiteral("ckdj")).toLongLong(), before);
    QVERIFY(named.refresh());
    QVERIFY(namedReady.wait(WaitCeilingMs));
    QCOMPARE(named.aggregate(QStringLiteral("sum"), QStringLiteral("ckdj")).toLongLong(), before + 1);
}

// A filter on the start of a work date (a month, a day) reads the whole
// selection through the date's index: its count, sums, pages and sorted pages
// are those of the plain condition, across the edges of the range (the
// month's last second, a month that is a prefix of others, a value stored as
// a number, a value that is only the prefix).
void tst_dataset::datePrefixFilters_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::newRow("month") << QStringLiteral("2024-03");
    QTest::newRow("month that starts others") << QStringLiteral("2024-1");
    QTest::newRow("day and hour") << QStringLiteral("2024-03-31 23");
    QTest::newRow("year with its dash") << QStringLiteral("2024-");
    QTest::newRow("year alone (a number's text)") << QStringLiteral("2024");
    QTest::newRow("a sign") << QStringLiteral("-");
    QTest::newRow("nothing of it") << QStringLiteral("2030-01");
}

void tst_dataset::datePrefixFilters()
{
    QFETCH(QString, prefix);
    {
        QSqlDatabase db = QSqlDatabase::database(Acc, false);
        db.transaction();
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("insert into zgqk(bh, xm) values ('001', '张三'), ('002', '李四'), ('003', '王五')")));
        // 900 records a day apart from 2023-12-01, at times of day that reach the day's last second.
        QVERIFY(q.exec(QStringLiteral(
            "with recursive n(i) as (select 0 union all select i + 1 from n where i < 899) "
            "insert into jjgzl(zgxh, gzrq, sl, dj) select (select min(xh) from zgqk) + i % 3, "
            "%1, 1 + i % 7, 100 * (1 + i % 5) from n")
                           .arg(testsOnServer() ? QStringLiteral("to_char(timestamp '2023-12-01' + (i / 2) * interval '1 day' + (i % 2) * interval '86399 seconds', "
                                                                 "'YYYY-MM-DD HH24:MI:SS')")
                                                : QStringLiteral("datetime('2023-12-01', '+' || (i / 2) || ' days', '+' || ((i % 2) * 86399) || ' seconds')"))));
        // The file keeps a number given for a date as a number; a server keeps its text.
        QVERIFY(q.exec(QStringLiteral("insert into jjgzl(zgxh, gzrq, sl, dj) select min(xh), v, 1, 100 from zgqk, "
                                      "(select %1 as v union all select %2 union all select '2024-03' union all select null) as w group by v")
                           .arg(testsOnServer() ? QStringLiteral("'2024'") : QStringLiteral("2024"),
                                testsOnServer() ? QStringLiteral("'-5'") : QStringLiteral("-5"))));
        db.commit();
    }
    const QString like = QStringLiteral(" where 加工日期 like '%1%' escape '\\'").arg(prefix);
    const QStringList plain = sqlColumn(QStringLiteral("select 流水号 from v_jjgzl1") + like + QStringLiteral(" order by 流水号"));
    const QStringList byName = sqlColumn(QStringLiteral("select 流水号 from v_jjgzl1") + like + QStringLiteral(" order by 姓名 desc, 流水号 desc"));
    const double quantity = sqlColumn(QStringLiteral("select coalesce(sum(数量), 0) from v_jjgzl1") + like).value(0).toDouble();
    const double amount = sqlColumn(QStringLiteral("select coalesce(sum(金额), 0) from v_jjgzl1") + like).value(0).toDouble();
    // The cases check the edges they name.
    if (prefix == QLatin1String("2024-03"))
        QCOMPARE(plain.size(), 63); // 31 days twice, and the value that is only the prefix
    if (prefix == QLatin1String("2024"))
        QVERIFY(plain.size() > 700); // the dates of the year and the number 2024

    DataSet ds(Acc);
    ds.setQuery(QStringLiteral("select * from V_jjgzl1"));
    ds.setKeyField(QStringLiteral("流水号"));
    ds.sumWithCount({QStringLiteral("数量"), QStringLiteral("金额")});
    ds.setFilter({{{QStringLiteral("加工日期"), FilterCondition::Op::StartsWith, prefix}}, false});
    QVERIFY(ds.open());
    QVERIFY(countDone(ds));
    QCOMPARE(ds.recordCount(), int(plain.size()));
    QCOMPARE(column(ds, QStringLiteral("流水号")), plain);
    QCOMPARE(ds.aggregate(QStringLiteral("sum"), QStringLiteral("数量")).toDouble(), quantity);
    QCOMPARE(ds.aggregate(QStringLiteral("sum"), QStringLiteral("金额")).toDouble(), amount);
    ds.setSort(QStringLiteral("姓名"), Qt::DescendingOrder);
    QCOMPARE(column(ds, QStringLiteral("流水号")), byName);
    if (!plain.isEmpty()) {
        QVERIFY(ds.locate(QStringLiteral("流水号"), plain.last()));
        QCOMPARE(ds.currentRow(), int(byName.indexOf(plain.last())));
    }
}

namespace {

// The ids of a selection sorted by a field, then by the tie-breaking column;
// empty values first ascending and last descending, on either engine.
QStringList idsBy(const QString &field, const QString &selection, bool descending, const QString &tiebreak)
{
    const QString dir = descending ? QStringLiteral(" desc") : QStringLiteral(" asc");
    const QString nulls = !testsOnServer() ? QString() : descending ? QStringLiteral(" nulls last") : QStringLiteral(" nulls first");
    return sqlColumn(QStringLiteral("select id from %1 order by %2%3%4, %5%3").arg(selection, field, dir, nulls, tiebreak));
}

// The statements a file connection runs while it is watched.
class StatementLog
{
public:
    explicit StatementLog(QSqlDatabase db)
    {
        const QVariant h = db.driver()->handle();
        if (db.driverName() == QLatin1String("QSQLITE") && h.isValid())
            m_handle = *static_cast<sqlite3 *const *>(h.constData());
        if (m_handle)
            sqlite3_trace_v2(m_handle, SQLITE_TRACE_STMT, &StatementLog::seen, this);
    }
    ~StatementLog()
    {
        if (m_handle)
            sqlite3_trace_v2(m_handle, 0, nullptr, nullptr);
    }
    bool watching() const { return m_handle != nullptr; }
    QStringList statements;

private:
    static int seen(unsigned, void *self, void *, void *sql)
    {
        static_cast<StatementLog *>(self)->statements << QString::fromUtf8(static_cast<const char *>(sql));
        return 0;
    }
    sqlite3 *m_handle = nullptr;
};

} // namespace

// Sorted by a field taken from a lookup table (the groups' names, ties among
// groups and an empty name), the list read lookup row by lookup row gives the
// rows of the plain sorted statement, on every page in either direction; it is
// read so only where the lookup table has an index in that order.
void tst_dataset::sortThroughLookup_data()
{
    QTest::addColumn<bool>("descending");
    QTest::addColumn<QList<int>>("pages");
    QTest::addColumn<bool>("nameIndex");
    QTest::addColumn<QString>("field");
    const QList<int> forward{0, 1, 2, 3}, backward{3, 2, 1, 0}, jumps{2, 0, 3, 1};
    QTest::newRow("ascending forward") << false << forward << true << "name";
    QTest::newRow("ascending by jumps") << false << jumps << true << "name";
    QTest::newRow("descending backward") << true << backward << true << "name";
    QTest::newRow("descending by jumps") << true << jumps << true << "name";
    QTest::newRow("no index on the names") << false << forward << false << "name";
    // A unique column (its own index): each group's rows sorted by their key alone.
    QTest::newRow("unique code ascending") << false << forward << true << "code";
    QTest::newRow("unique code descending by jumps") << true << jumps << true << "code";
}

void tst_dataset::sortThroughLookup()
{
    QFETCH(bool, descending);
    QFETCH(QList<int>, pages);
    QFETCH(bool, nameIndex);
    QFETCH(QString, field);
    fillThousand();
    if (nameIndex)
        exec(QStringLiteral("create index ix_wgroup_name on wgroup(name)"));
    DataSet ds(Acc);
    ds.setTable(QStringLiteral("v_wlink"), {QStringLiteral("xh")});
    for (const QString &f : {QStringLiteral("name"), QStringLiteral("code")})
        ds.setSortLookup(f, {QStringLiteral("wgroup"), QStringLiteral("xh"), f, QStringLiteral("gxh")});
    ds.setCondition(QStringLiteral("ckdj > ?"), {3});
    QVERIFY(ds.open());
    QVERIFY(countDone(ds));
    StatementLog log(QSqlDatabase::database(Acc, false));
    ds.setSort(field, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    const QStringList expected = idsBy(field, QStringLiteral("v_wlink where ckdj > 3"), descending, QStringLiteral("xh"));
    QCOMPARE(ds.recordCount(), int(expected.size()));
    QVERIFY(expected.size() > 3 * DataSet::PageSize);
    QCOMPARE(idsByPages(ds, pages), expected);
    QVERIFY(ds.locate(QStringLiteral("id"), expected[700]));
    QCOMPARE(ds.currentRow(), 700);
    if (log.watching()) {
        const bool throughLookup = log.statements.join(u'\n').contains(QLatin1String("cross join"));
        QCOMPARE(throughLookup, nameIndex);
    }
}

// A list whose condition the engine reads through an index that does not
// carry the sorted field (as the unpaid records' index and a record's
// workshop): sorted by that field, the list is read in the table's order and
// sorted apart, and gives the rows of the plain sorted statement. An index
// that carries the field is read as before.
void tst_dataset::sortReadsTheTableInOrder_data()
{
    QTest::addColumn<bool>("descending");
    QTest::addColumn<QList<int>>("pages");
    QTest::addColumn<bool>("indexCarriesName");
    const QList<int> forward{0, 1, 2, 3}, backward{3, 2, 1, 0}, jumps{2, 0, 3, 1};
    QTest::newRow("ascending forward") << false << forward << false;
    QTest::newRow("descending backward") << true << backward << false;
    QTest::newRow("descending by jumps") << true << jumps << false;
    QTest::newRow("index with the name") << false << forward << true;
}

void tst_dataset::sortReadsTheTableInOrder()
{
    QFETCH(bool, descending);
    QFETCH(QList<int>, pages);
    QFETCH(bool, indexCarriesName);
    fillThousand();
    exec(indexCarriesName ? QStringLiteral("create index ix_workproc_valid on workproc(id, ckdj, name) where ckdj > 3")
                          : QStringLiteral("create index ix_workproc_valid on workproc(id, ckdj) where ckdj > 3"));
    if (!testsOnServer()) {
        // The plain statement reads the partial index whole and sorts.
        QSqlQuery q(QSqlDatabase::database(Acc, false));
        QVERIFY(q.exec(QStringLiteral("explain query plan select rowid from workproc where ckdj > 3 order by name, rowid")));
        QStringList steps;
        while (q.next())
            steps << q.value(3).toString();
        QVERIFY2(steps.join(u' ').contains(QStringLiteral("USING %1INDEX ix_workproc_valid").arg(indexCarriesName ? "COVERING " : "")),
                 qPrintable(steps.join(u' ')));
    }
    DataSet ds(Acc);
    ds.setTable(QStringLiteral("workproc"));
    ds.setCondition(QStringLiteral("ckdj > 3"));
    QVERIFY(ds.open());
    QVERIFY(countDone(ds));
    StatementLog log(QSqlDatabase::database(Acc, false));
    ds.setSort(QStringLiteral("name"), descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    // The rows were written in the order of their codes.
    const QStringList expected = idsBy(QStringLiteral("name"), QStringLiteral("workproc where ckdj > 3"), descending, QStringLiteral("id"));
    QCOMPARE(ds.recordCount(), int(expected.size()));
    QVERIFY(expected.size() > 3 * DataSet::PageSize);
    QCOMPARE(idsByPages(ds, pages), expected);
    if (log.watching()) {
        const bool inOrder = log.statements.join(u'\n').contains(QLatin1String("limit -1"));
        QCOMPARE(inOrder, !indexCarriesName);
    }
}

QTEST_GUILESS_MAIN(tst_dataset)
#include "tst_dataset.moc"
