// jjgzctl: the command-line tool for headless use, on the same core code as
// the program's screens.
#include "datastore/Delivery.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

namespace {

int usage()
{
    std::fprintf(stderr,
                 "用法 / usage:\n"
                 "  jjgzctl makedb DIR     write the delivered program folder (jjgz.ini, db.mdb, jjgz.mdb) into DIR\n");
    return 2;
}

int makedb(const QStringList &args)
{
    if (args.size() != 1)
        return usage();
    QString error;
    if (!Delivery::makeProgramFolder(args.first(), &error)) {
        std::fprintf(stderr, "makedb: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("jjgzctl"));
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return usage();
    const QString command = args.takeFirst();
    if (command == QLatin1String("makedb"))
        return makedb(args);
    return usage();
}
