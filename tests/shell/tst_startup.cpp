#include "TestSupport.h"

#include "shell/SingleInstance.h"
#include "shell/forms/TFormSplash.h"

#include <QDialog>
#include <QScreen>
#include <QWindow>

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

class tst_startup : public QObject
{
    Q_OBJECT
private slots:
    void secondCopyEndsSilently();
    void startWindowsLeaveTheSplashInSight();
};

// The account-set choice and the login open over the splash: in front of it
// (a window manager keeps a window above the one it belongs to) and beside
// it, below when the screen has room and above when only that has room.
void tst_startup::startWindowsLeaveTheSplashInSight()
{
    TFormSplash splash;
    splash.show();
    QVERIFY(QTest::qWaitForWindowExposed(&splash));
    const QRect area = splash.screen()->availableGeometry();
    QDialog dialog(&splash);
    dialog.setFixedSize(300, 100);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.windowHandle()->transientParent(), splash.windowHandle());
    QVERIFY(!dialog.frameGeometry().intersects(splash.frameGeometry()));
    QVERIFY(area.contains(dialog.frameGeometry()));
    QVERIFY(dialog.frameGeometry().top() > splash.frameGeometry().bottom());
    dialog.hide();

    // No room below: above. No room anywhere: at the bottom of the screen, on the screen.
    splash.move(splash.x(), area.bottom() - splash.frameGeometry().height() - 4);
    QTRY_VERIFY(area.bottom() - splash.frameGeometry().bottom() < 100);
    const QPoint up = splash.placeFor(QSize(300, 100));
    QVERIFY(up.y() >= area.top());
    QVERIFY(up.y() + 100 <= splash.frameGeometry().top());
    const QSize huge(300, area.height() - 10);
    const QPoint bottom = splash.placeFor(huge);
    QVERIFY(area.contains(QRect(bottom, huge)));
    QCOMPARE(bottom.y() + huge.height() - 1, area.bottom());
}

void tst_startup::secondCopyEndsSilently()
{
    QTemporaryDir runtime;
    QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    const auto lock = SingleInstance::acquire();
    QVERIFY(lock);
    QVERIFY(lock->isLocked());
    QVERIFY(!SingleInstance::acquire());

    QTemporaryDir home;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    env.insert(QStringLiteral("JJGZ_HOME"), home.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(JJGZ_BIN), {});
    QVERIFY(p.waitForFinished(WaitCeilingMs));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 0);
    QCOMPARE(p.readAllStandardOutput(), QByteArray());
    // It ended before it looked at its program folder.
    QVERIFY(QDir(home.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

QTEST_MAIN(tst_startup)
#include "tst_startup.moc"
