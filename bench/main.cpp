// jjgz-bench: the benchmarks, each printing its ratio against a baseline
// measured in the same run.
#include "datastore/SqlDate.h"

#include <QApplication>
#include <QStringList>

#include <cstdio>

// These are declared by hand, without a header, so a parameter list that no longer matches its
// definition shows up at link time only. The returned value becomes the exit code.
int payoutBench(QStringList args);
int ticketsBench(QStringList args);
int gridBench(QStringList args);
int monthlyBench(QStringList args);
int reverseBench(QStringList args);
int migrateBench(QStringList args);
int startBench(QStringList args);

int main(int argc, char **argv)
{
    // As the programs do: the local zone read once.
    SqlDate::pinLocalZone();
    // The grid benchmark makes the real screens, off any display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform plugin is chosen while QApplication is constructed, so the variable has to be
    // set before this line. A value the caller has set is kept.
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    // takeFirst removes the name, so "tickets --records 5" hands on "--records 5". Without
    // arguments the name is empty, matches nothing below and ends at the usage text.
    const QString which = args.isEmpty() ? QString() : args.takeFirst();
    if (which == QLatin1String("payout"))
        return payoutBench(args);
    if (which == QLatin1String("tickets"))
        return ticketsBench(args);
    if (which == QLatin1String("grid"))
        return gridBench(args);
    if (which == QLatin1String("monthly"))
        return monthlyBench(args);
    if (which == QLatin1String("reverse"))
        return reverseBench(args);
    if (which == QLatin1String("migrate"))
        return migrateBench(args);
    if (which == QLatin1String("start"))
        return startBench(args);
    std::fprintf(stderr, "usage: jjgz-bench payout [--employees N] [--records M]\n"
                         "       jjgz-bench tickets [--employees N] [--records M]\n"
                         "       jjgz-bench grid [--records M] [--folder DIR]\n"
                         "       jjgz-bench monthly [--employees N]\n"
                         "       jjgz-bench reverse [--employees N] [--records M]\n"
                         "       jjgz-bench migrate --host H --user U [--employees N] [--records M]\n"
                         "       jjgz-bench start [--runs N]\n");
    // Tells a wrong command line apart from a benchmark that ran and returned 1.
    return 2;
}
