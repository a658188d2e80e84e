#pragma once

#include "datastore/DbError.h"

#include <QString>
#include <QStringList>

// An account set being added to the list of account sets (zt, in the system
// database), created from another one, or removed from the list.
class TAccount final
{
public:
    QString name;
    QString filename;
    QString path;          // folder of the file, ending with a separator; ".\" is the program folder
    QString memo;
    QStringList AccountList;

    // Which data a new account set keeps from its source.
    bool KeepCj = true;
    bool KeepKqgz = false;
    bool KeepGdgz = true;
    bool KeepJJgz = false;
    bool KeepJsgz = false;
    bool KeepKkjb = false;
    bool KeepPm = true;
    bool KeepGxgj = true;
    bool KeepGzjh = false;
    bool KeepZg = true;

    // Inspects an account database; with needAdd lists it in zt unless it is
    // listed already. Sets name; false after a message when the file is not
    // a usable account database.
    bool Open(const QString &fileName, bool needAdd);
    // Makes a new account set by copying sourceDb into path + name + ".mdb"
    // and emptying what the keep flags drop. False when nothing was made.
    bool New(const QString &sourceDb);
    // Removes the zt rows named name; the file stays.
    void Del();
    void GetAccountList();
    // Every row of zt: name, file name, folder and remark; false when it cannot be read.
    struct Entry
    {
        QString name, filename, filepath, memo;
    };
    static bool entries(QList<Entry> *out);
    // The name of the zt row of that file name, or empty unless exactly one matches.
    QString GetAccountName(const QString &aFileName);
    // The file name of the zt row named name, or empty unless exactly one matches.
    QString GetAccountFileName();

    // The full path of a listed file (filepath ".\" is the program folder).
    static QString fullPath(const QString &filepath, const QString &filename);
    // Whether the account sets are databases of a server (jjgz.ini's engine).
    static bool onServer();
    // On a server: the databases there named after the system database, the
    // account sets of this system (empty with *error when it cannot be asked).
    static DbValue<QStringList> ServerSets();
    // A name usable as an account set name and file name; the refusal text otherwise.
    static QString checkNewName(const QString &name);
    // Repairs a listed account set's file; true when the program must end now.
    static bool Repair(const QString &filepath, const QString &filename);
};
