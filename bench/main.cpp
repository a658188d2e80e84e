// jjgz-bench: the benchmarks, each printing its ratio against a baseline
// measured in the same run.
#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

int payoutBench(QStringList args);
int ticketsBench(QStringList args);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const QString which = args.isEmpty() ? QString() : args.takeFirst();
    if (which == QLatin1String("payout"))
        return payoutBench(args);
    if (which == QLatin1String("tickets"))
        return ticketsBench(args);
    std::fprintf(stderr, "usage: jjgz-bench payout [--employees N] [--records M]\n"
                         "       jjgz-bench tickets [--employees N] [--records M]\n");
    return 2;
}
