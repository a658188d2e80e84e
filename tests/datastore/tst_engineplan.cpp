// The readings of the file engine's query plans the data sets choose by: its
// EXPLAIN QUERY PLAN text is documented as unstable between versions, so each
// reading is pinned here on a small table; a new engine that says it
// differently fails this test instead of slowing a list down unseen.
#include "datastore/EnginePlan.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

class tst_engineplan : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), Conn);
        db.setDatabaseName(QStringLiteral(":memory:"));
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("create table t(a integer primary key, b text, c text)")));
        QVERIFY(q.exec(QStringLiteral("create index ix_t_b on t(b)")));
        QVERIFY(q.exec(QStringLiteral("create table l(k text primary key, n text)")));
        QVERIFY(q.exec(QStringLiteral("create index ix_l_n on l(n)")));
        QVERIFY(q.exec(QStringLiteral("create index ix_t_c on t(c)")));
        QVERIFY(q.exec(QStringLiteral("insert into t(b, c) values ('x', 'y'), ('y', 'z')")));
    }
    void cleanupTestCase() { QSqlDatabase::removeDatabase(Conn); }

    void readingsOfPlans_data();
    void readingsOfPlans();
    void randomReadsThroughAnIndex();
    void narrowedStatementsAndLookups();

private:
    inline static const QString Conn = QStringLiteral("plans");
};

void tst_engineplan::readingsOfPlans_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<bool>("sorts");
    QTest::addColumn<bool>("sortsAll");
    QTest::addColumn<QStringList>("steps");
    QTest::newRow("a sort of every row") << "select * from t not indexed order by c" << true << true << true << QStringList{"SCAN t"};
    QTest::newRow("an index in the list's order") << "select * from t order by b" << true << false << false
                                                  << QStringList{"SCAN t USING INDEX ix_t_b"};
    QTest::newRow("a sort of equal first values") << "select * from t indexed by ix_t_b order by b, c" << true << true << false
                                                  << QStringList{"SCAN t USING INDEX ix_t_b"};
    QTest::newRow("a statement that cannot be planned") << "select nosuch from t" << false << false << false << QStringList{};
}

void tst_engineplan::readingsOfPlans()
{
    QFETCH(QString, sql);
    QFETCH(bool, ok);
    QFETCH(bool, sorts);
    QFETCH(bool, sortsAll);
    QFETCH(QStringList, steps);
    const EnginePlan::Plan p = EnginePlan::of(Conn, sql, {});
    QCOMPARE(p.ok, ok);
    QCOMPARE(p.sorts, sorts);
    QCOMPARE(p.sortsAll, sortsAll);
    QCOMPARE(p.steps, steps);
}

// A whole index walked for a sort of another column: every row is then read
// at random; walked for its own column, not.
void tst_engineplan::randomReadsThroughAnIndex()
{
    const EnginePlan::Plan p = EnginePlan::of(Conn, QStringLiteral("select * from t indexed by ix_t_b order by c"), {});
    QVERIFY(p.ok && p.sortsAll);
    QCOMPARE(p.steps, QStringList{"SCAN t USING INDEX ix_t_b"});
    QVERIFY(EnginePlan::readsRowsAtRandom(Conn, p, QStringLiteral("select c from t")));
    QVERIFY(!EnginePlan::readsRowsAtRandom(Conn, p, QStringLiteral("select b from t")));
    // A plan that sorts without walking an index reads the table in its order.
    const EnginePlan::Plan scan = EnginePlan::of(Conn, QStringLiteral("select * from t not indexed order by c"), {});
    QVERIFY(!EnginePlan::readsRowsAtRandom(Conn, scan, QStringLiteral("select c from t")));
}

void tst_engineplan::narrowedStatementsAndLookups()
{
    // The narrowed statement read the same way adds only a working table: not worth it.
    const EnginePlan::Plan plain = EnginePlan::of(Conn, QStringLiteral("select * from t not indexed order by c"), {});
    QVERIFY(!EnginePlan::sortsApart(Conn, plain, QStringLiteral("select a, c from t not indexed order by c"), {}));
    // A plain statement that cannot be planned is read apart; one that does not sort is not.
    QVERIFY(EnginePlan::sortsApart(Conn, EnginePlan::Plan(), QStringLiteral("select a from t"), {}));
    QVERIFY(!EnginePlan::sortsApart(Conn, EnginePlan::of(Conn, QStringLiteral("select * from t order by b"), {}),
                                    QStringLiteral("select a, b from t order by b"), {}));
    // Through a lookup read in its name's order, the set's rows sought by their index: alike
    // when the plain statement reads them through the same index.
    const QString through = QStringLiteral("select t.* from l indexed by ix_l_n join t indexed by ix_t_c on t.c = l.k order by l.n");
    const EnginePlan::Plan viaLookup = EnginePlan::of(Conn, through, {});
    QVERIFY2(viaLookup.ok && !viaLookup.steps.isEmpty() && viaLookup.steps.first().startsWith(QLatin1String("SCAN l USING ")),
             qPrintable(viaLookup.steps.join(u'|')));
    QVERIFY(EnginePlan::readsAlike(Conn, EnginePlan::of(Conn, QStringLiteral("select * from t where c > '' order by c"), {}), through, {}));
    QVERIFY(!EnginePlan::readsAlike(Conn, plain, through, {}));
}

QTEST_GUILESS_MAIN(tst_engineplan)
#include "tst_engineplan.moc"
