#pragma once

// What the benchmarks share: their options and the program folder they run in.
#include "datastore/AppContext.h"
#include "datastore/Config.h"
#include "datastore/Delivery.h"
#include "datastore/ServerDb.h"
#include "ResultText.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>
#include <QUuid>

#include <cstdio>

// The value of option name ("--employees 2000"), or fallback.
inline int intOption(const QStringList &args, const char *name, int fallback)
{
    const int i = int(args.indexOf(QLatin1String(name)));
    return i >= 0 && i + 1 < args.size() ? args[i + 1].toInt() : fallback;
}

// Whether the benchmark runs on a server (--engine postgresql).
inline bool onServerOption(const QStringList &args)
{
    const int i = int(args.indexOf(QLatin1String("--engine")));
    return i >= 0 && args.value(i + 1) == QLatin1String("postgresql");
}

// The server given by --host, --port and --user (the user by default the
// login's, the password from $JJGZ_DB_PASSWORD).
inline Config::DbServer serverOptions(const QStringList &args)
{
    Config::DbServer server;
    server.user = QString::fromUtf8(qgetenv("USER"));
    server.password = QString::fromUtf8(qgetenv("JJGZ_DB_PASSWORD"));
    if (const int h = int(args.indexOf(QLatin1String("--host"))); h >= 0)
        server.host = args.value(h + 1);
    server.port = intOption(args, "--port", server.port);
    if (const int u = int(args.indexOf(QLatin1String("--user"))); u >= 0)
        server.user = args.value(u + 1);
    return server;
}

// A program folder of the delivered databases in dir, made the program's own
// folder; false (said on standard error) when it cannot be made.
inline bool makeBenchFolder(const QTemporaryDir &dir)
{
    QString error;
    if (!succeeded(Delivery::makeProgramFolder(dir.path()), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return false;
    }
    Globals().programFolder = dir.path() + u'/';
    return true;
}

// A benchmark's databases on a server (given with its normal durability
// settings): a system database and an account set made for the run, a program
// folder naming them (made the program's own), and, once the data are in, a
// copy of the account set for the limit; all dropped when it goes.
class ServerBench
{
public:
    explicit ServerBench(Config::DbServer settings, const char *prefix) : server(std::move(settings))
    {
        server.name = QLatin1String(prefix) + QUuid::createUuid().toString(QUuid::Id128).left(10);
        account = Delivery::serverAccountName(server.name);
        copy = server.name + QStringLiteral("_limit");
    }
    ~ServerBench()
    {
        if (made)
            for (const QString &db : {copy, account, server.name})
                ServerDb::drop(server, db);
    }
    ServerBench(const ServerBench &) = delete;
    ServerBench &operator=(const ServerBench &) = delete;

    // False (said on standard error) when the databases or the folder cannot be made.
    bool make()
    {
        QString error;
        made = succeeded(Delivery::makeServerDatabases(server), &error);
        if (!made || !succeeded(Delivery::makeServerProgramFolder(dir.path(), server), &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return false;
        }
        Globals().programFolder = dir.path() + u'/';
        Config::ReadConfig();
        return true;
    }
    // The limit's copy, made while nobody is connected to the account set.
    bool makeCopy()
    {
        QString error;
        const QString admin = QStringLiteral("bench-admin");
        if (succeeded(ServerDb::open(admin, server.administration(), QStringLiteral("postgres")), &error)) {
            QSqlQuery q(QSqlDatabase::database(admin, false));
            if (!q.exec(QStringLiteral("create database %1 template %2").arg(ServerDb::quotedName(copy), ServerDb::quotedName(account))))
                error = q.lastError().text();
        }
        QSqlDatabase::removeDatabase(admin);
        if (!valueKept(ServerDb::exists(server, copy), &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return false;
        }
        return true;
    }

    Config::DbServer server;
    QString account;
    QString copy;
    QTemporaryDir dir;

private:
    bool made = false;
};
