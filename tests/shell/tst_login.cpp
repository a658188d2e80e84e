/*
 * Exercises the login dialog through its real widgets, against a temporary home with its own
 * database and a scripted prompt that records messages. A test prepares rows with exec() or the
 * ini file, then builds a Form, sets the combo boxes and password, clicks OK and checks the dialog
 * result, the prompt calls and Globals(). Preparation comes before the Form because the dialog's
 * starting selection is checked straight after construction. Globals() outlives a single test, so
 * the login fields are reset before each one.
 */
#include "TestSupport.h"

#include "datastore/AppContext.h"
#include "datastore/IniFile.h"
#include "datastore/PasswordHash.h"
#include "datastore/ScriptedPrompt.h"
#include "shell/forms/TFormLogin.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QtTest>

namespace {
// Values bind by position from 0, matching the order of the ? marks. A failed statement is
// recorded as a test failure, but QVERIFY2 returns only from this helper, so the calling test
// carries on.
void exec(const QString &sql, const QVariantList &params = {})
{
    QSqlQuery q(arrangement(TDataModule1::ADOConnection1));
    q.prepare(sql);
    for (int i = 0; i < params.size(); ++i)
        q.bindValue(i, params[i]);
    QVERIFY2(q.exec(), qPrintable(sql));
}
} // namespace

class tst_login : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this before each test function and before each data row, so the rows of
    // rememberedIndexes do not share a home or a prompt log.
    void init()
    {
        m_home = std::make_unique<TestHome>();
        m_home->openDataModule();
        m_prompt = std::make_unique<ScriptedPrompt>();
        Globals().accountName = QStringLiteral("默认");
        Globals().accountFile = QStringLiteral(".\\jjgz.mdb");
        // Nobody has signed in before the login window.
        Globals().operatorId.clear();
    }
    // Releases in the reverse order of init(). The Form is a local of the test function, so it is
    // already destroyed by now.
    void cleanup()
    {
        m_prompt.reset();
        m_home.reset();
    }

    void rememberedIndexes_data();
    void rememberedIndexes();
    void emptyPassword();
    void hashedPassword();
    void noOperatorChosen();
    void departmentChangeRefillsOperators();
    void twoOperatorsOfOneName();
    void successWritesConfigInOrder();
    void missingConfigStillLogsIn();
    void enterMovesToNextField();

private:
    // Finds widgets by object name, so renaming one in the dialog makes findChild return null
    // here. click() runs its handlers before returning, which lets a test check the outcome right
    // after ok().
    struct Form
    {
        TFormLogin w;
        QComboBox *dep() { return w.findChild<QComboBox *>(QStringLiteral("ComboDep")); }
        QComboBox *op() { return w.findChild<QComboBox *>(QStringLiteral("ComboOperator")); }
        QLineEdit *pw() { return w.findChild<QLineEdit *>(QStringLiteral("EditPassword")); }
        void ok() { w.findChild<QPushButton *>(QStringLiteral("BtnOk"))->click(); }
    };
    // Stores list positions as text, not names, despite the key "Name". Call it before
    // constructing a Form.
    void writeOperator(const QString &dep, const QString &name)
    {
        IniFile ini(m_home->file(QStringLiteral("jjgz.ini")));
        ini.writeString(QStringLiteral("Operator"), QStringLiteral("Dep."), dep);
        ini.writeString(QStringLiteral("Operator"), QStringLiteral("Name"), name);
    }
    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<ScriptedPrompt> m_prompt;
};

// The expected index is -1 when a stored value cannot be used. An unusable department also clears
// the operator: "5" with "0" gives -1 and -1, while "0" with "3" keeps department 0 and drops only
// the operator.
void tst_login::rememberedIndexes_data()
{
    QTest::addColumn<QString>("dep");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("depIndex");
    QTest::addColumn<int>("opIndex");
    QTest::newRow("remembered") << "0" << "0" << 0 << 0;
    QTest::newRow("index past the list") << "5" << "0" << -1 << -1;
    QTest::newRow("operator past the list") << "0" << "3" << 0 << -1;
    QTest::newRow("None") << "None" << "None" << -1 << -1;
    QTest::newRow("nonsense") << "abc" << "1.5" << -1 << -1;
    QTest::newRow("negative") << "-1" << "-1" << -1 << -1;
}

void tst_login::rememberedIndexes()
{
    QFETCH(QString, dep);
    QFETCH(QString, name);
    QFETCH(int, depIndex);
    QFETCH(int, opIndex);
    writeOperator(dep, name);
    Form f;
    QCOMPARE(f.dep()->currentIndex(), depIndex);
    QCOMPARE(f.op()->currentIndex(), opIndex);
    QCOMPARE(f.w.findChild<QLabel *>(QStringLiteral("LabelAccount"))->text(), QStringLiteral("默认"));
    // Focus can only be checked on a window that is really shown.
    f.w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.w));
    // With an operator remembered, only the password is left to type, so focus should land there.
    // It may arrive after the window is exposed, hence the retrying compare.
    if (opIndex >= 0)
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f.pw()));
    else
        QVERIFY(QApplication::focusWidget() != f.pw());
}

void tst_login::emptyPassword()
{
    // No ini values are written here, yet the administrator is expected to be preselected.
    Form f;
    QCOMPARE(f.op()->currentText(), QStringLiteral("系统管理员"));
    f.pw()->setText(QStringLiteral("x"));
    f.ok();
    QCOMPARE(m_prompt->calls.size(), 1);
    QCOMPARE(m_prompt->calls[0].text, QStringLiteral("操作员密码有误！"));
    QCOMPARE(m_prompt->calls[0].title, QStringLiteral("系统信息"));
    QCOMPARE(m_prompt->calls[0].icon, Prompt::Icon::Error);
    // Rejected is 0, also the result of a dialog that has not finished, so this shows that the
    // login was not accepted.
    QCOMPARE(f.w.result(), int(QDialog::Rejected));
    QVERIFY(Globals().operatorId.isEmpty());
    QCOMPARE(f.pw()->text(), QStringLiteral("x"));
    f.pw()->clear();
    f.ok();
    QCOMPARE(f.w.result(), int(QDialog::Accepted));
    QCOMPARE(Globals().operatorId, QStringLiteral("1"));
    QCOMPARE(Globals().operatorName, QStringLiteral("系统管理员"));
}

void tst_login::hashedPassword()
{
    // Must run before the login attempts, as operator 1 otherwise signs in with an empty password.
    exec(QStringLiteral("update czy set kl = ? where bm = 1"), {PasswordHash::make(QStringLiteral("秘密123"))});
    Form f;
    // Near misses: nothing typed, one character short, and one character too many.
    for (const QString &wrong : {QString(), QStringLiteral("秘密12"), QStringLiteral("秘密1234")}) {
        f.pw()->setText(wrong);
        f.ok();
        QCOMPARE(m_prompt->messages().last(), QStringLiteral("操作员密码有误！"));
    }
    QCOMPARE(f.w.result(), int(QDialog::Rejected));
    f.pw()->setText(QStringLiteral("秘密123"));
    f.ok();
    QCOMPARE(f.w.result(), int(QDialog::Accepted));
    // The stored form is a salted hash, never the password.
    QSqlQuery q(QSqlDatabase::database(TDataModule1::ADOConnection1, false));
    QVERIFY(q.exec(QStringLiteral("select kl from czy where bm = 1")) && q.next());
    QVERIFY(q.value(0).toString().startsWith(QStringLiteral("$argon2id$")));
    QVERIFY(!q.value(0).toString().contains(QStringLiteral("秘密")));
}

void tst_login::noOperatorChosen()
{
    // "None" leaves both combo boxes at -1, so OK should stop at the missing operator with a
    // warning, not reach the password error.
    writeOperator(QStringLiteral("None"), QStringLiteral("None"));
    Form f;
    f.ok();
    QCOMPARE(m_prompt->calls.size(), 1);
    QCOMPARE(m_prompt->calls[0].text, QStringLiteral("请选择操作员！"));
    QCOMPARE(m_prompt->calls[0].title, QStringLiteral("错误提示"));
    QCOMPARE(m_prompt->calls[0].icon, Prompt::Icon::Warning);
    QCOMPARE(f.w.result(), int(QDialog::Rejected));
}

void tst_login::departmentChangeRefillsOperators()
{
    exec(QStringLiteral("insert into bumen(bm, mc) values (2, '财务部')"));
    exec(QStringLiteral("insert into czy(xm, bumen) values ('会计甲', 2)"));
    exec(QStringLiteral("insert into czy(xm, bumen) values ('会计乙', 2)"));
    Form f;
    // One department already exists in the new database, so the inserted one makes two and sits at
    // index 1.
    QCOMPARE(f.dep()->count(), 2);
    f.dep()->setCurrentIndex(1);
    QCOMPARE(f.op()->count(), 2);
    QCOMPARE(f.op()->itemText(0), QStringLiteral("会计甲"));
    // Refilling the list must not pick an operator on the user's behalf.
    QCOMPARE(f.op()->currentIndex(), -1);
    // Typed text matching no department must empty the list, so no operators of the previous
    // department remain.
    f.dep()->setEditText(QStringLiteral("没有的部门"));
    QCOMPARE(f.op()->count(), 0);
}

void tst_login::twoOperatorsOfOneName()
{
    exec(QStringLiteral("insert into bumen(bm, mc) values (2, '车间')"));
    exec(QStringLiteral("insert into czy(bm, xm, kl, bumen) values (5, '王五', ?, 1)"), {PasswordHash::make("first")});
    exec(QStringLiteral("insert into czy(bm, xm, kl, bumen) values (6, '王五', ?, 2)"), {PasswordHash::make("second")});
    Form f;
    // Department 2 is selected, whose 王五 is operator 6, yet the test expects operator 5 of
    // department 1 to be matched: "second" is refused, "first" is accepted and the id becomes 5.
    // The department only filters the list and does not decide who signs in.
    f.dep()->setCurrentIndex(1);
    f.op()->setCurrentIndex(0);
    f.pw()->setText(QStringLiteral("second"));
    f.ok();
    QCOMPARE(m_prompt->messages().last(), QStringLiteral("操作员密码有误！"));
    f.pw()->setText(QStringLiteral("first"));
    f.ok();
    QCOMPARE(f.w.result(), int(QDialog::Accepted));
    QCOMPARE(Globals().operatorId, QStringLiteral("5"));
}

void tst_login::successWritesConfigInOrder()
{
    // The account set chosen in the manager is remembered by the login.
    Globals().accountName = QStringLiteral("分厂");
    Globals().accountFile = QStringLiteral("/data/分厂.mdb");
    QFile ini(m_home->file(QStringLiteral("jjgz.ini")));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[LogOn]\nUserName=\n");
    // Closing flushes the text to disk before the dialog and the login use the file.
    ini.close();
    Form f;
    f.dep()->setCurrentIndex(0);
    f.op()->setCurrentIndex(0);
    f.ok();
    QCOMPARE(f.w.result(), int(QDialog::Accepted));
    // Existing sections stay first, then Operator comes before Account, each new section after a
    // blank line. The operator is saved as indexes 0 and 0, in the form rememberedIndexes reads
    // back.
    QCOMPARE(IniFile::readLines(m_home->file(QStringLiteral("jjgz.ini"))),
             QStringList({"[LogOn]", "UserName=", "", "[Operator]", "Dep.=0", "Name=0", "", "[Account]",
                          "Name=分厂", "File=/data/分厂.mdb"}));
}

void tst_login::missingConfigStillLogsIn()
{
    QFile::remove(m_home->file(QStringLiteral("jjgz.ini")));
    Form f;
    // Clears the operator first, so the selection used for the login is made by the steps below
    // and not left from startup.
    f.op()->setCurrentIndex(-1);
    f.dep()->setCurrentIndex(0);
    f.op()->setCurrentIndex(0);
    f.ok();
    QCOMPARE(f.w.result(), int(QDialog::Accepted));
    // Signing in must not create the ini file when it is absent.
    QVERIFY(!QFile::exists(m_home->file(QStringLiteral("jjgz.ini"))));
}

void tst_login::enterMovesToNextField()
{
    Form f;
    f.w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.w));
    f.op()->setFocus();
    QTest::keyClick(f.op(), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f.pw()));
    // Return in the password field must not submit. An empty password would be accepted for the
    // administrator, so a submit would show up as Accepted, while a refusal would leave a prompt
    // call.
    QTest::keyClick(f.pw(), Qt::Key_Return);
    QCOMPARE(f.w.result(), int(QDialog::Rejected));
    QVERIFY(m_prompt->calls.isEmpty());
    QVERIFY(f.w.isVisible());
}

// Supplies main() with the application object that widgets need. The moc include below is required
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(tst_login)
#include "tst_login.moc"
