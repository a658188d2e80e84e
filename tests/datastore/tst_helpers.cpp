/*
 * Checks small helpers against fixed expectations: rounding, week numbers, year-month codes, date
 * texts, money kept in whole units, the stored date form, ini files and file copying. Qt Test runs
 * the private slots in the order they are declared, and runs a slot with a _data partner once for
 * each row of its table, so the table holds the cases and the slot only fetches and compares. The
 * tests that write files do so in temporary folders removed with their QTemporaryDir. The TZ
 * variable is state of the whole process, which one slot changes and then puts back.
 */
#include "datastore/IniFile.h"
#include "datastore/Money.h"
#include "datastore/SqlDate.h"
#include "datastore/Uglobal.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <ctime>

class tst_helpers : public QObject
{
    Q_OBJECT
private slots:
    // Slots run in declaration order, so the changes to TZ happen, and are undone, before the
    // other date slots run.
    void localZonePinned();
    void roundTo_data();
    void roundTo();
    void weekOfYear_data();
    void weekOfYear();
    void isYearMonthCode_data();
    void isYearMonthCode();
    void dateTexts();
    void money_data();
    void money();
    void moneySumIsExact();
    void priceText_data();
    void priceText();
    void sqlDateForms();
    void iniKeepsKeysAndOrder();
    void iniWritesOnlyExistingFile();
    void fileVersionHasFourNumbers();
    void copyFileTo();
};

void tst_helpers::roundTo_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<double>("expected");
    QTest::newRow("half up at 2") << 2.345 << 2 << 2.35;
    // Only 1e-10 short of the half, so any allowance RoundTo makes for inexact halves has to be
    // smaller than that.
    QTest::newRow("just below half") << 2.3449999999 << 2 << 2.34;
    // Halves move away from zero: rounding towards plus infinity, or to the even neighbour, would
    // give -2 here.
    QTest::newRow("negative half away from zero") << -2.5 << 0 << -3.0;
    QTest::newRow("positive half") << 2.5 << 0 << 3.0;
    // The double nearest to 1.005 lies just below it, so scaling by 100 and rounding plainly would
    // give 1.00; the decimal reading has to win.
    QTest::newRow("1.005 is a half") << 1.005 << 2 << 1.01;
    QTest::newRow("carry through nines") << 9.995 << 2 << 10.0;
    QTest::newRow("negative two decimals") << -1.235 << 2 << -1.24;
    QTest::newRow("no change") << 12.0 << 1 << 12.0;
    QTest::newRow("jiao") << 123.45 << 1 << 123.5;
    QTest::newRow("small below") << 0.0049 << 2 << 0.0;
}

void tst_helpers::roundTo()
{
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(double, expected);
    // QCOMPARE compares doubles with a relative tolerance, but an expected 0.0 is met only by a
    // result of exactly zero.
    QCOMPARE(RoundTo(value, decimals), expected);
}

void tst_helpers::weekOfYear_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<int>("week");
    // 2024-01-01 is a Monday; the first Sunday after it opens week 2.
    QTest::newRow("1 January") << QDate(2024, 1, 1) << 1;
    QTest::newRow("Saturday of week 1") << QDate(2024, 1, 6) << 1;
    QTest::newRow("first Sunday after") << QDate(2024, 1, 7) << 2;
    // 2023-01-01 is a Sunday: its week starts that day.
    QTest::newRow("1 January a Sunday") << QDate(2023, 1, 1) << 1;
    QTest::newRow("next Sunday") << QDate(2023, 1, 8) << 2;
    // Weeks start on Sunday and 1 January is in week 1 whatever its weekday. Day 366 of a year
    // that began on a Monday has 366 days before it counted from the preceding Sunday; 366 / 7 is
    // 52 full weeks, so it falls in week 53, where ISO numbering would say week 1.
    QTest::newRow("31 December 2024") << QDate(2024, 12, 31) << 53;
}

void tst_helpers::weekOfYear()
{
    QFETCH(QDate, date);
    QFETCH(int, week);
    QCOMPARE(WeekOfYear(date), week);
}

void tst_helpers::isYearMonthCode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::newRow("month 13") << "202413" << false;
    QTest::newRow("February") << "202402" << true;
    QTest::newRow("five characters") << "20245" << false;
    QTest::newRow("month 00") << "202400" << false;
    QTest::newRow("December") << "202412" << true;
    QTest::newRow("letters") << "2024ab" << false;
    // The first six characters form a valid code, so a check that looked only at the front would
    // wrongly accept it.
    QTest::newRow("seven characters") << "2024012" << false;
    QTest::newRow("empty") << "" << false;
}

void tst_helpers::isYearMonthCode()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QCOMPARE(IsYearMonthCode(text), valid);
}

void tst_helpers::dateTexts()
{
    QCOMPARE(DateCode(QDate(2024, 3, 5)), QStringLiteral("20240305"));
    QCOMPARE(TodayCode(), QDate::currentDate().toString(QStringLiteral("yyyyMMdd")));
    const QDate t = QDate::currentDate();
    // The numbers are put in without padding, so March appears as 3 and not as 03; the next check
    // looks for a padded month after the year.
    QCOMPARE(TodayText(), QStringLiteral("%1年%2月%3日").arg(t.year()).arg(t.month()).arg(t.day()));
    QVERIFY(!TodayText().contains(QStringLiteral("年0")));
    // Sunday, Monday and Saturday cover both ends of the week whether the names are counted from
    // Sunday or from Monday.
    QCOMPARE(WeekdayName(QDate(2024, 3, 3)), QStringLiteral("星期日"));
    QCOMPARE(WeekdayName(QDate(2024, 3, 4)), QStringLiteral("星期一"));
    QCOMPARE(WeekdayName(QDate(2024, 3, 9)), QStringLiteral("星期六"));
}

void tst_helpers::money_data()
{
    // One unit is a ten-thousandth, so 0.35 is 3500 units. In refused rows the last two columns
    // are fillers that money() does not read.
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<qlonglong>("units");
    QTest::addColumn<QString>("shown");
    QTest::newRow("price") << "0.35" << true << 3500LL << "0.35";
    QTest::newRow("four decimals") << "1.2345" << true << 12345LL << "1.23";
    // 23450 units are 234.5 hundredths; the half goes away from zero to 235, shown as 2.35. The
    // negative row goes the same way, from -200.5 to -201.
    QTest::newRow("half away at two") << "2.345" << true << 23450LL << "2.35";
    QTest::newRow("negative") << "-2.005" << true << -20050LL << "-2.01";
    QTest::newRow("whole") << "12" << true << 120000LL << "12.00";
    QTest::newRow("leading dot") << ".5" << true << 5000LL << "0.50";
    // A fifth decimal has no place in the units, so the text is refused and not silently rounded.
    QTest::newRow("five decimals refused") << "1.23456" << false << 0LL << "";
    QTest::newRow("letters refused") << "12a" << false << 0LL << "";
    QTest::newRow("empty refused") << "" << false << 0LL << "";
    QTest::newRow("lone minus refused") << "-" << false << 0LL << "";
}

// Piece prices on screen: at least two decimals, up to the four stored.
void tst_helpers::priceText_data()
{
    QTest::addColumn<qlonglong>("units");
    QTest::addColumn<QString>("shown");
    QTest::newRow("one decimal") << 6000LL << "0.60";
    QTest::newRow("four decimals") << 3456LL << "0.3456";
    // The fourth decimal of 1.2340 is a zero and is dropped, while the zeros within the first two
    // decimals stay, as in 2.00.
    QTest::newRow("three decimals") << 12340LL << "1.234";
    QTest::newRow("whole") << 20000LL << "2.00";
    QTest::newRow("negative") << -2500LL << "-0.25";
    QTest::newRow("zero") << 0LL << "0.00";
}

void tst_helpers::priceText()
{
    QFETCH(qlonglong, units);
    QFETCH(QString, shown);
    QCOMPARE(Money::fromUnits(units).toPriceText(), shown);
}

void tst_helpers::money()
{
    QFETCH(QString, input);
    QFETCH(bool, ok);
    QFETCH(qlonglong, units);
    QFETCH(QString, shown);
    Money m;
    QCOMPARE(Money::parse(input, &m), ok);
    // For refused input only the return value is checked; nothing is promised here about what m
    // then holds.
    if (!ok)
        return;
    QCOMPARE(m.units(), units);
    QCOMPARE(m.toString(2), shown);
}

void tst_helpers::moneySumIsExact()
{
    QCOMPARE(Money::fromYuan(0.35).units(), 3500LL);
    QCOMPARE(Money::fromYuan(-0.35).units(), -3500LL);
    Money sum;
    // 0.1 has no exact binary form, so a running sum of doubles would drift. Each step adds 1000
    // whole units instead, and 100000 steps give 100000000 units, exactly 10000.00.
    for (int i = 0; i < 100000; ++i)
        sum += Money::fromYuan(0.1);
    QCOMPARE(sum.toString(2), QStringLiteral("10000.00"));
    // An integer from the database is already in units: 12345 means 1.2345, not 12345 yuan.
    QCOMPARE(Money::fromDb(QVariant(qlonglong(12345))).toString(4), QStringLiteral("1.2345"));
    // A view's computed amount arrives as a REAL in units.
    QCOMPARE(Money::fromDb(QVariant(3500.0 * 3)).units(), 10500LL);
    QCOMPARE(Money::fromDb(QVariant()).units(), 0LL);
    // -25000 units are -2.5; rounded to no decimals that is -3, or -30000 units.
    QCOMPARE(Money::fromUnits(-25000).rounded(0).units(), -30000LL);
}

void tst_helpers::sqlDateForms()
{
    QCOMPARE(SqlDate::fromDate(QDate(2024, 1, 5)), QStringLiteral("2024-01-05 00:00:00"));
    QCOMPARE(SqlDate::dayEnd(QDate(2024, 1, 5)), QStringLiteral("2024-01-05 23:59:59"));
    QCOMPARE(SqlDate::fromDateTime(QDateTime(QDate(2024, 12, 31), QTime(8, 7, 6))),
             QStringLiteral("2024-12-31 08:07:06"));
    QCOMPARE(SqlDate::toDateTime(QStringLiteral("2024-01-05 13:14:15")),
             QDateTime(QDate(2024, 1, 5), QTime(13, 14, 15)));
    QCOMPARE(SqlDate::toDate(QStringLiteral("2024-01-05")), QDate(2024, 1, 5));
    QVERIFY(!SqlDate::toDateTime(QStringLiteral("not a date")).isValid());
    QVERIFY(SqlDate::fromDate(QDate()).isEmpty());
    // The stored form is read by position; every text reads as the general parser reads it.
    for (const char *text : {"2024-01-05 13:14:15", "2024-01-05T13:14:15", "2024-01-05 13:14:15.250", " 2024-12-31 23:59:59 ",
                             "2024-02-30 00:00:00", "2024-13-01 00:00:00", "2024-01-05 24:00:00", "2024-01-05 1x:00:00",
                             "２０２４-01-05 00:00:00", "2024/01/05 00:00:00", "2024-01-05 13:14", "1899-12-30 00:00:00"}) {
        // The expected value comes from Qt's parser and not from a table, so odd texts such as
        // hour 24 or full-width digits are held to whatever Qt makes of them.
        const QString t = QString::fromUtf8(text).trimmed();
        QDateTime general = QDateTime::fromString(t.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!general.isValid())
            general = QDateTime::fromString(t.left(19), QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
        // Fewer than 19 characters cannot hold a full date and time, so such a text counts as
        // invalid here, although toDate accepts a date alone.
        if (t.size() < 19)
            general = QDateTime();
        // The untrimmed text goes in, so toDateTime has to deal with the surrounding blanks
        // itself.
        QCOMPARE(SqlDate::toDateTime(QString::fromUtf8(text)), general);
    }
}

void tst_helpers::iniKeepsKeysAndOrder()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("jjgz.ini"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("; comment\r\n[Account]\r\nName=默认帐套\r\nFile=.\\jjgz.mdb\r\n\r\n[Operator]\r\nDep.=0\r\n");
    f.close();
    IniFile ini(path);
    // Section and key are found regardless of case: the file has [Account] and Name.
    QCOMPARE(ini.readString("account", "name", "None"), QStringLiteral("默认帐套"));
    QCOMPARE(ini.readString("Operator", "Dep.", "None"), QStringLiteral("0"));
    QCOMPARE(ini.readString("Operator", "Name", "None"), QStringLiteral("None"));
    QVERIFY(ini.writeString("Operator", "Dep.", "3"));
    QVERIFY(ini.writeString("Operator", "Name", "-1"));
    QVERIFY(ini.writeString("Account", "File", "/data/新帐套.mdb"));
    QVERIFY(ini.writeString("LogOn", "UserName", "x"));
    QCOMPARE(ini.readString("Operator", "Dep.", "None"), QStringLiteral("3"));
    QCOMPARE(ini.readString("Operator", "Name", "None"), QStringLiteral("-1"));
    QCOMPARE(ini.readString("Account", "File", "None"), QStringLiteral("/data/新帐套.mdb"));
    const QStringList lines = IniFile::readLines(path);
    QCOMPARE(lines.first(), QStringLiteral("; comment"));
    QVERIFY(lines.indexOf("Dep.=3") > lines.indexOf("[Operator]"));
    // A new key goes directly after the last key of its section, not to the end of the file.
    QCOMPARE(lines.indexOf("Name=-1"), lines.indexOf("Dep.=3") + 1);
    // Name stays one line below the section head and File two below, so the changed value was
    // replaced in its own line.
    QCOMPARE(lines.indexOf("File=/data/新帐套.mdb"), lines.indexOf("[Account]") + 2);
    QCOMPARE(lines.count("[Operator]"), 1);
}

void tst_helpers::iniWritesOnlyExistingFile()
{
    QTemporaryDir dir;
    IniFile ini(dir.filePath(QStringLiteral("missing.ini")));
    QVERIFY(!ini.writeString("Account", "Name", "x"));
    // The refused write must not leave a new file behind either.
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("missing.ini"))));
    QCOMPARE(ini.readString("Account", "Name", "None"), QStringLiteral("None"));
}

void tst_helpers::fileVersionHasFourNumbers()
{
    QVERIFY(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+\\.\\d+$")).match(FileVersionText()).hasMatch());
    QVERIFY(FileVersionText() != QStringLiteral("0.0.0.0"));
}

void tst_helpers::copyFileTo()
{
    QTemporaryDir dir;
    const QString a = dir.filePath("a.bin"), b = dir.filePath("b.bin");
    QFile f(a);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The source is 3145731 bytes and the old target 10485760, so a copy that did not shorten the
    // target would leave it too long.
    f.write(QByteArray(3 << 20, 'x') + "end");
    f.close();
    QFile old(b);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(10 << 20, 'y'));
    old.close();
    QVERIFY(CopyFileTo(a, b));
    QCOMPARE(QFileInfo(b).size(), QFileInfo(a).size());
    QVERIFY(!CopyFileTo(dir.filePath("missing"), b));
    // The failed copy must leave the existing target at its size, neither emptied nor removed.
    QCOMPARE(QFileInfo(b).size(), QFileInfo(a).size());
}

// The zone read once: the same local times as before, a user's own TZ kept.
void tst_helpers::localZonePinned()
{
    if (!QFileInfo::exists(QStringLiteral("/etc/localtime")))
        QSKIP("no /etc/localtime on this machine");
    const QByteArray before = qgetenv("TZ");
    qunsetenv("TZ");
    const QString text = QStringLiteral("2024-03-05 08:30:00");
    // Taken with TZ unset and before pinning, as the reference that the pinned zone has to
    // reproduce.
    const qint64 unpinned = SqlDate::toDateTime(text).toSecsSinceEpoch();
    SqlDate::pinLocalZone();
    QCOMPARE(qgetenv("TZ"), QByteArray(":/etc/localtime"));
    QCOMPARE(SqlDate::toDateTime(text).toSecsSinceEpoch(), unpinned);
    QCOMPARE(SqlDate::fromDateTime(SqlDate::toDateTime(text)), text);
    qputenv("TZ", "Asia/Shanghai");
    SqlDate::pinLocalZone();
    QCOMPARE(qgetenv("TZ"), QByteArray("Asia/Shanghai"));
    // A null value means TZ was not set at all, which differs from set but empty, so it is unset
    // again and not written back as an empty text.
    if (before.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", before);
    // Makes the C library read the restored TZ again.
    tzset();
}

QTEST_GUILESS_MAIN(tst_helpers)
#include "tst_helpers.moc"
