/*
 * Runs the password, department, operator and permission forms against a real database and
 * compares what the user is told with what the tables hold afterwards. A new home, data module and
 * scripted prompt are set up before each test, so rows written by one test are not counted on by
 * the next. The tests call the button handlers directly, read the answer from the prompt's
 * messages, and read the result back with SQL. A yes/no answer has to be queued before the handler
 * that asks for it runs.
 */
#include "TestSupport.h"

#include "datastore/AppContext.h"
#include "datastore/ScriptedPrompt.h"
#include "shell/LoginRules.h"
#include "shell/forms/TFormBmCzy.h"
#include "shell/forms/TFormKlxg.h"
#include "shell/forms/TFormPermission.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTreeWidget>
#include <QtTest>

namespace {
// QVERIFY2 returns from this helper only: a failing statement marks the test as failed, but the
// calling test runs on.
void exec(const QString &sql)
{
    QSqlQuery q(arrangement(TDataModule1::ADOConnection1));
    QVERIFY2(q.exec(sql), qPrintable(sql));
}
// Gives the first column of the first row. A failed statement or an empty result gives the text
// <failed>, which is not null, so isNull() holds only for a row that was really read.
QVariant one(const QString &sql)
{
    QSqlQuery q(QSqlDatabase::database(TDataModule1::ADOConnection1, false));
    return q.exec(sql) && q.next() ? q.value(0) : QVariant(QStringLiteral("<failed>"));
}
} // namespace

class tst_operators : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        m_home = std::make_unique<TestHome>();
        m_home->openDataModule();
        m_prompt = std::make_unique<ScriptedPrompt>();
        // Operator 1 is not inserted here; its row has to come with the opened data module. The
        // name must match that row, because passwordChange() logs in with it.
        Globals().operatorId = QStringLiteral("1");
        Globals().operatorName = QStringLiteral("系统管理员");
        exec(QStringLiteral("insert into bumen(bm, mc) values (2, '车间')"));
        // The tests rely on these numbers: operator 5 is deleted or given permissions, and
        // department 2 is found again by its name.
        exec(QStringLiteral("insert into czy(bm, xm, bumen) values (5, '录入员', 2)"));
        keysFollowRows();
    }
    void cleanup()
    {
        m_prompt.reset();
        m_home.reset();
    }

    void passwordChange();
    void departments();
    void operators();
    void permissions();

private:
    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<ScriptedPrompt> m_prompt;
};

void tst_operators::passwordChange()
{
    TFormKlxg w;
    w.password->setText(QStringLiteral("新密码"));
    w.again->setText(QStringLiteral("新密"));
    w.BtnOkClick();
    QCOMPARE(m_prompt->messages().last(), QStringLiteral("您录入的口令不一致,请重新录入!"));
    QVERIFY(one("select kl from czy where bm = 1").isNull());
    w.again->setText(QStringLiteral("新密码"));
    w.BtnOkClick();
    QCOMPARE(m_prompt->messages().last(), QStringLiteral("修改成功!"));
    // The column holds an Argon2id hash, not the password, so only the prefix is compared here and
    // the match itself is proved through LoginRules::check().
    QVERIFY(one("select kl from czy where bm = 1").toString().startsWith(QStringLiteral("$argon2id$")));
    QCOMPARE(int(LoginRules::check(QStringLiteral("系统管理员"), QStringLiteral("新密码"))), int(LoginRules::Result::Ok));
    QCOMPARE(int(LoginRules::check(QStringLiteral("系统管理员"), QString())), int(LoginRules::Result::WrongPassword));
    TFormKlxg empty;
    empty.BtnOkClick();   // an empty password again
    // toString() turns a null into an empty string as well, so this accepts a column that was
    // emptied or set to null.
    QCOMPARE(one("select kl from czy where bm = 1").toString(), QString());
    QCOMPARE(int(LoginRules::check(QStringLiteral("系统管理员"), QString())), int(LoginRules::Result::Ok));
}

void tst_operators::departments()
{
    TFormBmCzy w(TFormBmCzy::Kind::Departments);
    w.BtnSaveClick();
    QCOMPARE(m_prompt->messages().last(), QStringLiteral("您没有修改任何数据,无需保存!"));
    w.BtnAddClick();
    w.number->setText(QStringLiteral("2"));   // the number exists
    w.name->setText(QStringLiteral("重复"));
    w.BtnSaveClick();
    QCOMPARE(m_prompt->messages().last(), QStringLiteral("数据错误,无法保存,请检查编号是否重复或其他数据是否存在问题"));
    QCOMPARE(w.name->text(), QStringLiteral("重复"));   // the changes stay on screen
    // An empty or non-numeric number is refused, not numbered by the database.
    const int before = one("select count(*) from bumen").toInt();
    for (const char *typed : {"", "  ", "abc", "1.5"}) {
        // With the earlier calls cleared, comparing the whole list proves that each attempt gives
        // exactly one message.
        m_prompt->calls.clear();
        w.number->setText(QString::fromUtf8(typed));
        w.BtnSaveClick();
        QCOMPARE(m_prompt->messages(), QStringList{QStringLiteral("数据错误,无法保存,请检查编号是否重复或其他数据是否存在问题")});
        QCOMPARE(one("select count(*) from bumen").toInt(), before);
    }
    // The row added above is still pending after the refusals, so changing its number is enough,
    // and it is stored under the name typed before the first attempt.
    w.number->setText(QStringLiteral("3"));
    w.BtnSaveClick();
    QCOMPARE(one("select mc from bumen where bm = 3").toString(), QStringLiteral("重复"));
    // Leaving with changes asks; No keeps the screen.
    w.BtnEditClick();
    m_prompt->yesNoAnswers << false;
    QVERIFY(!w.BtnExitClick());
    QCOMPARE(m_prompt->calls.last().text, QStringLiteral("如果退出将丢失您所作的修改,是否确定要退出"));
}

void tst_operators::operators()
{
    TFormBmCzy w(TFormBmCzy::Kind::Operators);
    QVERIFY(w.number->isReadOnly());
    w.ds.first();
    w.BtnDelClick();
    QCOMPARE(m_prompt->messages().last(), QStringLiteral("不可删除管理员!"));
    // The prompt records messages and questions in the same list, so a single entry means that no
    // confirmation was asked.
    QVERIFY(m_prompt->calls.size() == 1);   // refused before any question
    w.BtnAddClick();
    w.name->setText(QStringLiteral("新人"));
    // An unknown name would give index -1 and leave no department chosen; the stored 2 below shows
    // that the name was found.
    w.department->setCurrentIndex(w.department->findText(QStringLiteral("车间")));
    w.BtnSaveClick();
    QCOMPARE(one("select bumen from czy where xm = '新人'").toInt(), 2);
    QVERIFY(one("select bm from czy where xm = '新人'").toInt() > 5);
    QVERIFY(one("select kl from czy where xm = '新人'").isNull());   // no password yet
    // Deleting acts on the current row, so the dataset is moved to the operator first.
    w.ds.locate(QStringLiteral("xm"), QStringLiteral("录入员"));
    m_prompt->yesNoAnswers << true;
    w.BtnDelClick();
    QCOMPARE(one("select count(*) from czy where bm = 5").toInt(), 0);
}

void tst_operators::permissions()
{
    TFormPermission w;
    QTreeWidgetItem *root = w.tree->topLevelItem(0);
    QCOMPARE(root->text(0), QStringLiteral("部门"));
    QCOMPARE(root->child(root->childCount() - 1)->text(0), QStringLiteral("其他"));
    w.selectOperator(QStringLiteral("5"));
    QCOMPARE(w.operatorId(), QStringLiteral("5"));
    QCOMPARE(w.tree->currentItem()->text(0), QStringLiteral("5-录入员"));
    QCOMPARE(w.granted->rowCount(), 0);
    const int all = w.notGranted->rowCount();
    QVERIFY(all > 50);
    w.grantSelected();
    QCOMPARE(m_prompt->messages().last(), QStringLiteral("请选择一个要授权的功能"));
    w.revokeSelected();
    QCOMPARE(m_prompt->messages().last(), QStringLiteral("请选择一个要去掉的功能"));
    w.notGranted->selectRow(0);
    // Column 1 holds the action name as the permission table stores it. It is read before
    // granting, since a granted row leaves this list.
    const QString action = w.notGranted->item(0, 1)->text();
    w.grantSelected();
    QCOMPARE(w.granted->rowCount(), 1);
    QCOMPARE(one(QStringLiteral("select count(*) from permission where empid = 5 and ActionName = '%1'").arg(action)).toInt(), 1);
    // A role replaces every earlier grant, also one outside it.
    exec(QStringLiteral("update modules set actor = 0 where ActionName = '%1'").arg(action));
    // The index in the role list equals the actor number: index 2 grants the modules with actor 2.
    // The action granted above was just moved to actor 0, so it must disappear.
    w.roles->setCurrentIndex(2);
    w.grantRole();
    QCOMPARE(one("select count(*) from permission where empid = 5").toInt(), one("select count(*) from modules where actor = 2").toInt());
    QCOMPARE(one(QStringLiteral("select count(*) from permission where empid = 5 and ActionName = '%1'").arg(action)).toInt(), 0);
    w.grantAll();
    QCOMPARE(w.granted->rowCount(), all);
    QCOMPARE(w.notGranted->rowCount(), 0);
    w.granted->selectRow(0);
    w.revokeSelected();
    QCOMPARE(w.granted->rowCount(), all - 1);
    w.revokeAll();
    QCOMPARE(one("select count(*) from permission where empid = 5").toInt(), 0);
    // The administrator gets the permission screen back on closing.
    exec(QStringLiteral("delete from permission where empid = 1 and ActionName = 'ActionPermission'"));
    w.close();
    QCOMPARE(one("select count(*) from permission where empid = 1 and ActionName = 'ActionPermission'").toInt(), 1);
}

// The Q_OBJECT class is declared in this source file, so its generated moc code has to be included
// here, after the class.
QTEST_MAIN(tst_operators)
#include "tst_operators.moc"
