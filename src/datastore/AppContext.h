#pragma once

#include <QString>

// The process-wide values, set once and read by many parts of the program.
struct AppContext
{
    QString programFolder;          // always ends with '/'
    bool configRead = false;        // jjgz.ini was found by ReadConfig
    QString accountName;            // [Account] Name, or the account-set manager's choice
    QString accountFile;            // [Account] File, or the account-set manager's choice
    QString operatorId;             // czy.bm of the logged-in operator, as text
    QString operatorName;           // czy.xm of the logged-in operator
    QByteArray operatorProof;       // on a server: what proves the operator's password to it (PasswordHash::proof)
    int wageYear = 0;               // the pay-out's wage month
    int wageMonth = 0;
    bool wageMonthConfirmed = false;
    QString companyName;            // read by the main window's title refresh
    QString skinFile;
    bool askOtherAccount = false;   // the choice window asked for another account set
    bool timeWorkAllMode = false;   // the time-work correction's mode flag
};

// The one holder of the process-wide values.
AppContext &Globals();
