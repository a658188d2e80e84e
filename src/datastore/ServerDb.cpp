#include "ServerDb.h"

#include "DbError.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>
#include <QTimeZone>
#include <QUuid>

namespace ServerDb {

namespace {

// Qt keeps connections in one registry by name, and adding a name already in use replaces the
// earlier connection. The random part keeps nested or parallel work apart.
QString uniqueName(const char *prefix)
{
    return QLatin1String(prefix) + QUuid::createUuid().toString(QUuid::Id128);
}

// The server's maintenance database, where databases are made and dropped.
const QString MaintenanceDb = QStringLiteral("postgres");

DbResult validName(const QString &name)
{
    if (name.trimmed().isEmpty() || name.toUtf8().size() > 63 || name.contains(QChar(0)))
        return DbFailure::other(QStringLiteral("数据库名称不能为空，也不能超过63个字节:") + name);
    return {};
}

} // namespace

QString quotedName(const QString &name)
{
    // Identifiers cannot be bound as placeholders, so they are put into the statement text;
    // doubling inner quotes keeps the name one identifier. The name a"b becomes "a""b".
    QString q = name;
    q.replace(u'"', QLatin1String("\"\""));
    return u'"' + q + u'"';
}

QStringList splitScript(const QString &script)
{
    QStringList out;
    QString current;
    const int n = int(script.size());
    int i = 0;
    // Blank pieces are dropped, so ";;" or a semicolon followed only by a comment yields no empty
    // statement.
    auto flush = [&] {
        const QString s = current.trimmed();
        if (!s.isEmpty())
            out << s;
        current.clear();
    };
    while (i < n) {
        const QChar c = script[i];
        if (c == u'-' && i + 1 < n && script[i + 1] == u'-') {
            // A comment to the end of the line.
            const int end = script.indexOf(u'\n', i);
            // Stops on the line break, not after it. The break is then copied as an ordinary
            // character and keeps the words on both sides apart: "a--x", break, "b" becomes "a",
            // break, "b".
            i = end < 0 ? n : end;
            continue;
        }
        if (c == u'\'' || c == u'"') {
            // A quoted text or name; a doubled quote stays inside.
            int j = i + 1;
            // Leaves j on the closing quote, or at n if there is none. In 'it''s' the pair at
            // positions 3 and 4 is skipped, the quote at 6 ends the text, and all 7 characters are
            // copied, including any semicolons or dashes within.
            while (j < n) {
                if (script[j] == c) {
                    if (j + 1 < n && script[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            current += script.mid(i, j + 1 - i);
            i = j + 1;
            continue;
        }
        if (c == u'$') {
            // A dollar-quoted body: $$...$$ or $tag$...$tag$.
            int j = i + 1;
            // For $$ this loop takes no step and the tag is "$$"; for $body$ it runs to the second
            // dollar sign. If no dollar sign follows the letters, as in $1, the block is left and
            // the sign is copied like any other character.
            while (j < n && (script[j].isLetterOrNumber() || script[j] == u'_'))
                ++j;
            if (j < n && script[j] == u'$') {
                const QString tag = script.mid(i, j + 1 - i);
                const int end = script.indexOf(tag, j + 1);
                // The body is copied whole, so semicolons inside a function do not split it.
                // Without a closing tag the rest of the script belongs to the body.
                const int stop = end < 0 ? n : end + int(tag.size());
                current += script.mid(i, stop - i);
                i = stop;
                continue;
            }
        }
        if (c == u';') {
            flush();
            ++i;
            continue;
        }
        current += c;
        ++i;
    }
    // The last statement may lack its semicolon.
    flush();
    return out;
}

QString connectionMessage(const QSqlError &error, const Config::DbServer &server, const QString &database)
{
    const QString t = error.databaseText() + u' ' + error.driverText();
    // Encrypted connections: said as such, never as a server that is down.
    if (t.contains(QLatin1String("server does not support SSL")))
        return QStringLiteral("数据库服务器%1不接受加密连接，而jjgz.ini中[DataBase]的SslMode要求加密(%2)：请在服务器上启用SSL，或者修改SslMode。")
            .arg(server.host, server.sslMode);
    if (t.contains(QLatin1String("root certificate file")))
        return QStringLiteral("找不到用来核对数据库服务器证书的根证书文件，请检查jjgz.ini中[DataBase]的SslRootCert:") + server.sslRootCert;
    if (t.contains(QLatin1String("does not match host name")))
        return QStringLiteral("数据库服务器证书上的名字与jjgz.ini中[DataBase]的Host(%1)不符，连接被拒绝。").arg(server.host);
    if (t.contains(QLatin1String("certificate verify failed")) || t.contains(QLatin1String("certificate")))
        return QStringLiteral("数据库服务器的证书无法通过核对(不是SslRootCert所签发的，或者已经过期)，连接被拒绝。");
    if (t.contains(QLatin1String("SSL")))
        return QStringLiteral("无法与数据库服务器%1建立加密连接，请检查jjgz.ini中[DataBase]的SslMode和SslRootCert。").arg(server.host);
    if (t.contains(QLatin1String("password authentication failed")) || t.contains(QLatin1String("no password supplied"))
        || t.contains(QLatin1String("role \"")))
        return QStringLiteral("数据库服务器拒绝了用户名或密码，请检查jjgz.ini中[DataBase]的User和数据库密码。");
    if (t.contains(QLatin1String("database \"")) && t.contains(QLatin1String("does not exist")))
        return QStringLiteral("数据库服务器上没有这个数据库:") + database;
    if (t.contains(QLatin1String("too many")))
        return QStringLiteral("数据库服务器的连接数已满，请稍后再试。");
    return QStringLiteral("无法连接数据库服务器%1:%2，请检查服务器是否已经启动、网络是否连通。")
        .arg(server.host)
        .arg(server.port);
}

DbResult open(const QString &connectionName, const Config::DbServer &server, const QString &database)
{
    if (DbResult named = validName(database); !named)
        return named;
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")))
        return DbFailure::other(QStringLiteral("缺少PostgreSQL数据库驱动(软件包libqt6sql6-psql)。"));
    if (!server.settingError.isEmpty())
        return DbFailure::other(server.settingError);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
    db.setHostName(server.host);
    db.setPort(server.port);
    db.setUserName(server.user);
    db.setPassword(server.password);
    db.setDatabaseName(database);
    // Keepalives end a connection whose machine or network is gone (its
    // transaction and locks with it), as the server's own settings below do
    // for a program that stopped in the middle of a transaction.
    QString options = QStringLiteral("connect_timeout=10;application_name=jjgz;keepalives=1;keepalives_idle=30;"
                                     "keepalives_interval=10;keepalives_count=3");
    // Values in the server client library's quoting: a path may hold spaces.
    auto quoted = [](QString v) { return u'\'' + v.replace(u'\\', QLatin1String("\\\\")).replace(u'\'', QLatin1String("\\'")) + u'\''; };
    if (!server.sslMode.isEmpty())
        options += QStringLiteral(";sslmode=") + server.sslMode;
    if (!server.sslRootCert.isEmpty() && !server.sslRootCert.contains(u';'))
        options += QStringLiteral(";sslrootcert=") + quoted(server.sslRootCert);
    db.setConnectOptions(options);
    if (!db.open())
        return DbFailure::other(connectionMessage(db.lastError(), server, database));
    QSqlQuery q(db);
    // A writer waits for another's lock as long as a file's writer waits for
    // the file (then it is told who holds it); a transaction left open by a
    // program that no longer talks ends after two minutes; a dead client's
    // connection is noticed within a minute and a half.
    for (const char *setting : {"set lock_timeout = '5s'", "set idle_in_transaction_session_timeout = '120s'",
                                "set tcp_keepalives_idle = 30", "set tcp_keepalives_interval = 10", "set tcp_keepalives_count = 3"})
        if (!q.exec(QLatin1String(setting)))
            qWarning("server setting not taken: %s: %s", setting, qPrintable(q.lastError().text()));
    q.prepare(QStringLiteral("select set_config('TimeZone', ?, false)"));
    q.addBindValue(QString::fromUtf8(QTimeZone::systemTimeZoneId()));
    if (!q.exec()) {
        // A zone the server does not know: the server's own zone stays.
        qWarning("server time zone not set: %s", qPrintable(q.lastError().text()));
    }
    return {};
}

DbValue<bool> exists(const Config::DbServer &server, const QString &database)
{
    const QString name = uniqueName("pg-exists-");
    DbValue<bool> found = open(name, server, MaintenanceDb);
    if (found) {
        QSqlQuery q(QSqlDatabase::database(name, false));
        q.prepare(QStringLiteral("select 1 from pg_database where datname = ?"));
        q.addBindValue(database);
        if (q.exec())
            found = q.next();
        else
            found = DbFailure::fromSqlError(q.lastError());
    }
    QSqlDatabase::removeDatabase(name);
    return found;
}

DbValue<QStringList> databases(const Config::DbServer &server, const QString &prefix)
{
    const QString name = uniqueName("pg-list-");
    QStringList found;
    DbResult result = open(name, server, MaintenanceDb);
    if (result) {
        QSqlQuery q(QSqlDatabase::database(name, false));
        q.prepare(QStringLiteral("select datname from pg_database where not datistemplate and left(datname, ?) = ? order by datname"));
        q.addBindValue(int(prefix.size()));
        q.addBindValue(prefix);
        if (q.exec()) {
            while (q.next())
                found << q.value(0).toString();
        } else {
            result = DbFailure::fromSqlError(q.lastError());
        }
    }
    QSqlDatabase::removeDatabase(name);
    if (!result)
        return result;
    return found;
}

namespace {

// A new empty database (UTF-8), refused when the server has one of that name;
// then the statements of settings about it ("%1": its quoted name). A database
// whose settings fail is dropped again.
DbResult makeEmpty(const Config::DbServer &server, const QString &database, const QStringList &settings)
{
    if (DbResult named = validName(database); !named)
        return named;
    const DbValue<bool> there = exists(server, database);
    if (!there)
        return there.result();
    if (there.value())
        return DbFailure::other(QStringLiteral("数据库服务器上已经有这个数据库:") + database);
    const QString admin = uniqueName("pg-create-");
    bool made = false;
    DbResult result = open(admin, server.administration(), MaintenanceDb);
    if (result) {
        QSqlQuery q(QSqlDatabase::database(admin, false));
        made = q.exec(QStringLiteral("create database %1 encoding 'UTF8' template template0").arg(quotedName(database)));
        bool set = made;
        for (const QString &setting : settings)
            set = set && q.exec(setting.arg(quotedName(database)));
        if (!set)
            result = DbFailure::other(QStringLiteral("无法在数据库服务器上建立数据库%1: %2")
                                          .arg(database, DbFailure::fromSqlError(q.lastError()).message()));
    }
    QSqlDatabase::removeDatabase(admin);
    if (made && !result)
        drop(server, database);
    return result;
}

// The day-to-day role's rights on a database the administration role made:
// connecting, temporary tables, reading and writing the rows of every table
// and using their sequences; nothing it could own, no table or trigger to
// change, no scope of its own (jjgz_scopes is only read). Run as the owner.
DbResult grantClerk(QSqlDatabase &db, const QString &database, const QString &clerk)
{
    if (clerk.isEmpty())
        return {};
    const QString role = quotedName(clerk);
    // The owner sees the day-to-day role's sessions (whose scopes it checks,
    // also where it acts for them, as in a cascade) and ends them at a
    // restore: it is a member of that role.
    {
        QSqlQuery member(db);
        member.prepare(QStringLiteral("select pg_has_role(current_user, ?, 'USAGE')"));
        member.addBindValue(clerk);
        if (!member.exec() || !member.next() || !member.value(0).toBool())
            return DbFailure::other(QStringLiteral("数据库服务器上的管理角色%1必须是日常角色%2的成员(由超级用户执行: grant %2 to %1)。")
                                        .arg(db.userName(), clerk));
    }
    const QStringList statements{
        QStringLiteral("revoke all on database %1 from public").arg(quotedName(database)),
        QStringLiteral("grant connect, temporary on database %1 to %2").arg(quotedName(database), role),
        QStringLiteral("revoke create on schema public from public"),
        QStringLiteral("grant usage on schema public to %1").arg(role),
        QStringLiteral("grant select, insert, update, delete on all tables in schema public to %1").arg(role),
        QStringLiteral("grant usage, select, update on all sequences in schema public to %1").arg(role),
        // What the owner adds later (a new table of an upgrade) is the day-to-day role's to use too.
        QStringLiteral("alter default privileges in schema public grant select, insert, update, delete on tables to %1").arg(role),
        QStringLiteral("alter default privileges in schema public grant usage, select, update on sequences to %1").arg(role),
        QStringLiteral("do $$ begin if to_regclass('public.jjgz_scopes') is not null then "
                       "execute 'revoke insert, update, delete, truncate on jjgz_scopes from %1'; "
                       "execute 'truncate jjgz_scopes'; end if; end $$")
            .arg(QString(role).replace(u'\'', QLatin1String("''"))),
    };
    QSqlQuery q(db);
    for (const QString &statement : statements) {
        if (!q.exec(statement)) {
            qWarning("grant statement failed: %s: %s", qPrintable(statement), qPrintable(q.lastError().text()));
            return DbFailure::other(QStringLiteral("无法给数据库用户%1授权: %2").arg(clerk, DbFailure::fromSqlError(q.lastError()).message()));
        }
    }
    return {};
}

} // namespace

DbResult grantDayToDay(const Config::DbServer &server, const QString &database)
{
    if (server.clerkRole().isEmpty())
        return {};
    if (DbResult named = validName(database); !named)
        return named;
    const QString work = uniqueName("pg-grant-");
    DbResult result = open(work, server.administration(), database);
    if (result) {
        QSqlDatabase db = QSqlDatabase::database(work, false);
        result = grantClerk(db, database, server.clerkRole());
        db.close();
    }
    QSqlDatabase::removeDatabase(work);
    return result;
}

DbResult create(const Config::DbServer &server, const QString &database, const QStringList &scriptResources)
{
    if (DbResult made = makeEmpty(server, database, {}); !made)
        return made;
    const QString work = uniqueName("pg-schema-");
    DbResult result = open(work, server.administration(), database);
    if (result) {
        QSqlDatabase db = QSqlDatabase::database(work, false);
        if (!db.transaction())
            result = DbFailure::fromSqlError(db.lastError());
        for (const QString &res : scriptResources) {
            if (!result)
                break;
            QFile f(res);
            if (!f.open(QIODevice::ReadOnly)) {
                result = DbFailure::other(QStringLiteral("缺少数据库结构文件:") + res);
                break;
            }
            QSqlQuery q(db);
            for (const QString &statement : splitScript(QString::fromUtf8(f.readAll()))) {
                if (!q.exec(statement)) {
                    qWarning("schema statement failed: %s", qPrintable(q.lastError().text()));
                    result = DbFailure::other(DbFailure::fromSqlError(q.lastError()).message() + u'\n' + statement);
                    break;
                }
            }
        }
        if (result)
            result = grantClerk(db, database, server.clerkRole());
        if (result) {
            if (!db.commit())
                result = DbFailure::fromSqlError(db.lastError());
        } else {
            db.rollback();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(work);
    if (!result)
        drop(server, database);
    return result;
}

DbResult drop(const Config::DbServer &server, const QString &database)
{
    if (DbResult named = validName(database); !named)
        return named;
    const QString admin = uniqueName("pg-drop-");
    DbResult result = open(admin, server.administration(), MaintenanceDb);
    if (result) {
        QSqlQuery q(QSqlDatabase::database(admin, false));
        if (!q.exec(QStringLiteral("drop database if exists %1").arg(quotedName(database))))
            result = q.lastError().databaseText().contains(QLatin1String("being accessed by other users"))
                ? DbFailure::other(QStringLiteral("数据库%1正被其他用户使用，不能删除。").arg(database))
                : DbFailure::fromSqlError(q.lastError());
    }
    QSqlDatabase::removeDatabase(admin);
    return result;
}

namespace {

// Runs one of the server's client programs with the connection's settings;
// the password goes through the environment, never the command line.
DbResult runClient(const Config::DbServer &server, const QString &program, const QStringList &args)
{
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty())
        return DbFailure::other(QStringLiteral("缺少PostgreSQL客户端程序%1(软件包postgresql-client)。").arg(program));
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!server.password.isEmpty())
        env.insert(QStringLiteral("PGPASSWORD"), server.password);
    if (!server.sslMode.isEmpty())
        env.insert(QStringLiteral("PGSSLMODE"), server.sslMode);
    if (!server.sslRootCert.isEmpty())
        env.insert(QStringLiteral("PGSSLROOTCERT"), server.sslRootCert);
    env.insert(QStringLiteral("PGCONNECT_TIMEOUT"), QStringLiteral("10"));
    p.setProcessEnvironment(env);
    p.start(path, QStringList{QStringLiteral("-h"), server.host, QStringLiteral("-p"), QString::number(server.port),
                              QStringLiteral("-U"), server.user, QStringLiteral("--no-password")}
                      + args);
    const bool finished = p.waitForFinished(-1);
    if (finished && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
        return {};
    qWarning("%s failed: %s", qPrintable(program), qPrintable(QString::fromLocal8Bit(p.readAllStandardError())));
    return DbFailure::other(QStringLiteral("%1没有成功完成。").arg(program));
}

} // namespace

DbResult dump(const Config::DbServer &server, const QString &database, const QString &file)
{
    if (DbResult named = validName(database); !named)
        return named;
    const DbResult dumped = runClient(server, QStringLiteral("pg_dump"),
                                      {QStringLiteral("-Fc"), QStringLiteral("--exclude-table-data=jjgz_scopes"),
                                       QStringLiteral("-f"), file, QStringLiteral("-d"), database});
    if (!dumped)
        QFile::remove(file);
    return dumped;
}

DbResult restoreNew(const Config::DbServer &server, const QString &file, const QString &database)
{
    if (DbResult named = validName(database); !named)
        return named;
    // A pg_dump archive starts with "PGDMP".
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly) || f.read(5) != "PGDMP")
        return DbFailure::other(QStringLiteral("不是数据库服务器的备份文件:") + file);
    f.close();
    // The program's functions come first, on the restored database as on a new one.
    if (DbResult made = makeEmpty(server, database, {QStringLiteral("alter database %1 set search_path = public, pg_catalog")});
        !made)
        return made;
    // Restored by the administration role, which owns what it restores; the
    // day-to-day role gets its rights again.
    DbResult result = runClient(server.administration(), QStringLiteral("pg_restore"),
                                {QStringLiteral("--exit-on-error"), QStringLiteral("--single-transaction"),
                                 QStringLiteral("--no-owner"), QStringLiteral("--no-privileges"), QStringLiteral("-d"),
                                 database, file});
    if (result)
        result = grantDayToDay(server, database);
    if (!result)
        drop(server, database);
    return result;
}

DbResult replaceDatabase(const Config::DbServer &server, const QString &current, const QString &restored,
                         const QString &replaced)
{
    for (const QString &name : {current, restored, replaced})
        if (DbResult named = validName(name); !named)
            return named;
    const QString admin = uniqueName("pg-replace-");
    DbResult result = open(admin, server.administration(), MaintenanceDb);
    bool ok = result.ok();
    if (ok) {
        QSqlDatabase db = QSqlDatabase::database(admin, false);
        QSqlQuery q(db);
        auto run = [&](const QString &sql, const QVariantList &params = {}) {
            // The server does not prepare statements about databases.
            bool done;
            if (params.isEmpty()) {
                done = q.exec(sql);
            } else {
                q.prepare(sql);
                for (const QVariant &p : params)
                    q.addBindValue(p);
                done = q.exec();
            }
            if (done)
                return true;
            result = DbFailure::fromSqlError(q.lastError());
            qWarning("replace database: %s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
            return false;
        };
        // No new connection comes in; one inside its work keeps the old data in place.
        ok = run(QStringLiteral("alter database %1 with allow_connections false").arg(quotedName(current)))
            && run(QStringLiteral("select count(*) from pg_stat_activity where datname = ? and pid <> pg_backend_pid() "
                                  "and (state like 'idle in transaction%' or state = 'active')"),
                   {current})
            && q.next();
        if (ok && q.value(0).toInt() > 0) {
            DbFailure busy;
            busy.kind = DbFailure::Kind::Busy;
            result = busy;
            ok = false;
        }
        // The idle connections of other programs end (they say so at their
        // next statement and sign in again), then the names change places.
        ok = ok && run(QStringLiteral("select pg_terminate_backend(pid) from pg_stat_activity where datname = ? and pid <> pg_backend_pid()"), {current});
        // The ended connections go at the server's pace (a busy server takes
        // a while): up to half a minute, then the names change places.
        for (int attempt = 0; ok && attempt < 300; ++attempt) {
            if (!run(QStringLiteral("select count(*) from pg_stat_activity where datname = ? and pid <> pg_backend_pid()"), {current})
                || !q.next())
                ok = false;
            else if (q.value(0).toInt() == 0)
                break;
            else
                QThread::msleep(100);
        }
        ok = ok && run(QStringLiteral("alter database %1 rename to %2").arg(quotedName(current), quotedName(replaced)));
        ok = ok && run(QStringLiteral("alter database %1 rename to %2").arg(quotedName(restored), quotedName(current)));
        // Whatever went wrong, the account set's own database is back under
        // its name and open to connections again.
        if (!ok)
            QSqlQuery(db).exec(QStringLiteral("alter database %1 rename to %2").arg(quotedName(replaced), quotedName(current)));
        QSqlQuery(db).exec(QStringLiteral("alter database %1 with allow_connections true").arg(quotedName(current)));
        db.close();
    }
    QSqlDatabase::removeDatabase(admin);
    if (!ok && result)
        result = DbFailure::other(QStringLiteral("数据库服务器上的数据库没有替换。"));
    return result;
}

DbValue<QStringList> replacedDatabases(const Config::DbServer &server, const QString &database)
{
    return databases(server, database.left(38) + QStringLiteral("_old_"));
}

DbResult vacuum(const Config::DbServer &server, const QString &database)
{
    const QString name = uniqueName("pg-vacuum-");
    DbResult result = open(name, server.administration(), database);
    if (result) {
        QSqlQuery q(QSqlDatabase::database(name, false));
        if (!q.exec(QStringLiteral("vacuum (analyze)")))
            result = DbFailure::fromSqlError(q.lastError());
    }
    QSqlDatabase::removeDatabase(name);
    return result;
}

} // namespace ServerDb
