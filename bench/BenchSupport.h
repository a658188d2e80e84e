#pragma once

// What the benchmarks share: their options and the program folder they run in.
#include "datastore/AppContext.h"
#include "datastore/Delivery.h"

#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>

// The value of option name ("--employees 2000"), or fallback.
inline int intOption(const QStringList &args, const char *name, int fallback)
{
    const int i = int(args.indexOf(QLatin1String(name)));
    return i >= 0 && i + 1 < args.size() ? args[i + 1].toInt() : fallback;
}

// A program folder of the delivered databases in dir, made the program's own
// folder; false (said on standard error) when it cannot be made.
inline bool makeBenchFolder(const QTemporaryDir &dir)
{
    QString error;
    if (!Delivery::makeProgramFolder(dir.path(), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return false;
    }
    Globals().programFolder = dir.path() + u'/';
    return true;
}
