#pragma once

#include "datastore/Config.h"
#include "datastore/DataModule1.h"
#include "datastore/Engine.h"
#include "ResultText.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// A fresh program folder for one test: a copy of the delivered files (made
// once per test program), installed as the program folder of the process.
// When the tests run on a server, its account set and system database are
// new databases there, dropped with it.
class TestHome final
{
public:
    TestHome();
    ~TestHome();

    QString folder() const;             // ends with '/'
    QString file(const QString &name) const { return folder() + name; }
    // A data module with the system and account databases of this folder open.
    TDataModule1 &openDataModule();
    TDataModule1 *dataModule() { return m_dm.get(); }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<TDataModule1> m_dm;
    Config::DbServer m_server;   // set when the tests run on a server
};

// The connection a test arranges its data and faults with (a view dropped, a
// table renamed, a trigger of its own, operators and grants): on the file the
// program's connection itself; on a server a connection of the account set's
// owner to the same database (the program's day-to-day role may change none
// of these), closed with the TestHome.
QSqlDatabase arrangement(const QString &connection = TDataModule1::ADOConnection1);

// True when the tests run with their account sets on the test server
// (JJGZ_TEST_ENGINE=postgresql, JJGZ_TEST_PG_HOST the server's socket folder).
bool testsOnServer();

// How long a test waits for what it waits on (a signal, a process, a
// condition) before it calls it a hang: generous, so that a machine busy
// with other work is only slower, never a failure; the wait itself ends as
// soon as what it waits for happens.
constexpr int WaitCeilingMs = 300000;
// Delivers what is already posted (queued signals, deferred deletions,
// layout requests) without waiting on the clock.
void settle();
// The socket folder of this test run's server (from JJGZ_TEST_PG_HOST).
QString testServerHost();

// After rows written with their keys given (a fixture's "insert ... (xh, ...)"):
// on a server the key generators are moved past them, as the program's own
// copies do; the file's engine takes the next key from the rows.
void keysFollowRows(const QString &connection = TDataModule1::ADOConnection1);

// The first column of every row of a statement, joined by commas ("<failed>" when it fails).
QString joinedRows(const QString &sql, const QString &connection = TDataModule1::ADOConnection1);

// The delivered files, made once per test program with the core call of makedb.
QString deliveredTemplateFolder();

// The text of a PDF as pdftotext gives it (options such as -layout or -bbox first).
QString pdfText(const QString &pdf, const QStringList &options = {});

class QProcess;
// Starts program (jjgzctl) with args, its environment as p has it plus
// $JJGZ_PAUSE_AT=point, and waits until it says it stopped there; false when
// it ended (or said nothing for a minute) first.
bool startPausedAt(QProcess &p, const QString &program, const QStringList &args, const char *point);

// A fixture writes pay-out rows as the pay-out does, inside its scope: the
// scope for a statement that inserts into sfgzb on that connection, null for
// any other statement.
std::unique_ptr<Engine::PayoutRows> payoutRowsScope(const QString &sql, const QString &connection = TDataModule1::ADOConnection1);
