#pragma once

#include "DbError.h"

#include "SqlStatement.h"

#include <QString>

// The shared data module, created once at start-up and living until exit:
// the account, system and scratch connections, the shared statement objects
// ADOQueryComm (account) and ADOQueryComm2 (system), and the texts of the
// shared data sets other screens open by name.
class TDataModule1 final
{
public:
    static inline const QString ADOConnection1 = QStringLiteral("ADOConnection1"); // account database
    static inline const QString ADOConnection2 = QStringLiteral("ADOConnection2"); // system database
    static inline const QString ADOConnection3 = QStringLiteral("ADOConnection3"); // scratch

    TDataModule1();
    ~TDataModule1();
    TDataModule1(const TDataModule1 &) = delete;
    TDataModule1 &operator=(const TDataModule1 &) = delete;

    // Each closes its connection first.
    // Guard::Check refuses a file whose guard was doctored (the failure says what);
    // Guard::Skip opens it anyway, for the repair that reinstalls the guard.
    enum class Guard { Check, Skip };
    DbResult openAccount(const QString &path, Guard guard = Guard::Check);
    DbResult openSystem(const QString &path);
    DbResult openScratch(const QString &path);
    void closeAccount();
    void closeSystem();
    void closeScratch();
    void closeAll();

    // Whether the account and system connections still reach their
    // databases (a server's answers a statement, a file's is open).
    bool connectionsAlive() const;
    // Opens the account and system connections again on the databases they
    // had (after a lost connection).
    DbResult reopen();

    bool accountOpen() const;
    bool systemOpen() const;
    QString accountPath() const { return m_accountPath; }
    QString systemPath() const { return m_systemPath; }

    SqlStatement ADOQueryComm{ADOConnection1};
    SqlStatement ADOQueryComm2{ADOConnection2};
    // The statement of the template reports (the rows a report is filled from).
    SqlStatement ADOQueryForExcelReport{ADOConnection1};


private:
    QString m_accountPath;
    QString m_systemPath;
};

// The one data module of the running program (null before start-up made it).
TDataModule1 *DataModule1();
