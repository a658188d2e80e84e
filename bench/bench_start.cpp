// The start of the program up to its main window, as RunProgram goes through
// it, without the time a clerk spends in the two start-up windows (the account
// set and the login): the configuration, the screens' registry and the main
// window, the system and account databases with their guard, the operator's
// password, the check of the fixed wages and the main window on the screen.
// Against a baseline of the same run: the two database files opened bare and
// an empty main window shown.
#include "BenchSupport.h"

#include "datastore/AppContext.h"
#include "datastore/Config.h"
#include "datastore/DataModule1.h"
#include "datastore/Delivery.h"
#include "datastore/PasswordHash.h"
#include "datastore/SqlStatement.h"
#include "payroll/FixedWages.h"
#include "shell/LoginRules.h"
#include "shell/forms/ScreenRegistry.h"
#include "shell/forms/TFormMain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QProcess>
#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QWindow>

#include <algorithm>
#include <cstdio>

namespace {

// Until the window is on the screen and painted.
void showAndWait(QWidget *w)
{
    w->showMaximized();
    QElapsedTimer ceiling;
    ceiling.start();
    while ((!w->windowHandle() || !w->windowHandle()->isExposed()) && ceiling.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    QApplication::processEvents();
}

double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.value(v.size() / 2);
}

} // namespace

namespace {

// One start in this process: the program's way (baseline false) or the bare one; its seconds, -1 on failure.
double oneStart(const QString &folder, const QString &password, bool baseline)
{
    QElapsedTimer t;
    t.start();
    if (baseline) {
        for (const char *file : {Delivery::SystemDbName, Delivery::AccountDbName}) {
            {
                QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bare"));
                db.setDatabaseName(folder + u'/' + QLatin1String(file));
                if (!db.open() || !QSqlQuery(db).exec(QStringLiteral("select count(*) from sqlite_master")))
                    return -1;
                db.close();
            }
            QSqlDatabase::removeDatabase(QStringLiteral("bare"));
        }
        QMainWindow bare;
        showAndWait(&bare);
        return t.nsecsElapsed() / 1e9;
    }
    AppContext &g = Globals();
    g.programFolder = Config::locateProgramFolder();
    if (!Config::ReadConfig())
        return -1;
    TDataModule1 dataModule;
    ScreenRegistry::registerAll();
    TFormMain mainWindow;
    if (!dataModule.openSystem(g.programFolder + QLatin1String(Delivery::SystemDbName))
        || !dataModule.openAccount(Config::resolvePath(g.accountFile))
        || LoginRules::check(QStringLiteral("系统管理员"), password) != LoginRules::Result::Ok)
        return -1;
    if (const DbValue<QList<FixedWages::Orphan>> orphans = FixedWages::orphans(); !orphans)
        return -1;
    showAndWait(&mainWindow);
    return t.nsecsElapsed() / 1e9;
}

} // namespace

int startBench(QStringList args)
{
    const QString password = QStringLiteral("bench-password");
    // A child run: one start, its seconds on standard output.
    if (const int i = int(args.indexOf(QLatin1String("--once"))); i >= 0) {
        const QString folder = args.value(i + 1);
        qputenv("JJGZ_HOME", folder.toLocal8Bit());
        const double s = oneStart(folder, password, args.contains(QLatin1String("--baseline")));
        std::printf("%.6f\n", s);
        return s < 0 ? 1 : 0;
    }
    const int runs = intOption(args, "--runs", 5);
    QTemporaryDir dir;
    if (!makeBenchFolder(dir))
        return 1;
    {
        // The operator signs in with a password, as a factory's do; a workshop
        // keeps the set from being taken for a new one (the setup guide).
        TDataModule1 dm;
        QString error;
        if (!succeeded(dm.openAccount(dir.filePath(QStringLiteral("jjgz.mdb"))), &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        SqlStatement q(TDataModule1::ADOConnection1);
        q.setSql(QStringLiteral("update czy set kl = ? where xm = ?"), {PasswordHash::make(password), QStringLiteral("系统管理员")});
        if (!q.exec())
            return 1;
        q.setSql(QStringLiteral("insert into chejian(dm, mc) values ('01', '一车间')"));
        if (!q.exec())
            return 1;
    }
    // Each start in a process of its own, as a clerk's program starts: no
    // key or page of an earlier start is at hand. The seconds are the child's
    // own from its start of work, not the process's creation.
    QList<double> whole;
    auto child = [&](bool baseline) {
        QElapsedTimer wall;
        wall.start();
        QProcess p;
        QStringList a{QStringLiteral("start"), QStringLiteral("--once"), dir.path()};
        if (baseline)
            a << QStringLiteral("--baseline");
        p.start(QCoreApplication::applicationFilePath(), a);
        if (!p.waitForFinished(120000) || p.exitCode() != 0)
            return -1.0;
        if (!baseline)
            whole << wall.nsecsElapsed() / 1e9;
        return QString::fromLatin1(p.readAllStandardOutput()).trimmed().toDouble();
    };
    QList<double> program, baseline;
    for (int run = 0; run < runs; ++run) {
        const double s = child(false), b = child(true);
        if (s < 0 || b < 0) {
            std::fprintf(stderr, "a start failed\n");
            return 1;
        }
        program << s;
        baseline << b;
    }
    const double p = median(program), b = median(baseline);
    std::printf("start to the main window (the program's own work in a new process, %d runs, median): %.3f s (%.3f-%.3f)\n", runs, p,
                *std::min_element(program.cbegin(), program.cend()), *std::max_element(program.cbegin(), program.cend()));
    std::printf("the whole child process (loading the program, its start, its end): %.3f s median\n", median(whole));
    std::printf("baseline (both files opened bare, an empty main window shown, in a new process): %.3f s\n", b);
    std::printf("ratio=%.2f\n", p / qMax(1e-9, b));
    return 0;
}
