/*
 * Keeps the list of account sets (table zt of the system database) and creates, inspects and
 * repairs the sets themselves. A set is either a file, found by folder and file name, or a
 * database on a server, found by its name alone with an empty folder; Config::usesServer picks the
 * branch in each operation that differs. Open and New reach the set's own data through the scratch
 * connection, and the list goes through one shared system statement. New takes its name, folder,
 * remark and keep flags from the object's fields, so these are set first.
 */
#include "TAccount.h"

#include "datastore/AccountGuard.h"
#include "datastore/AppContext.h"
#include "datastore/Config.h"
#include "datastore/DataModule1.h"
#include "datastore/Engine.h"
#include "datastore/DbError.h"
#include "datastore/Prompt.h"
#include "datastore/ServerDb.h"
#include "datastore/Uglobal.h"

#include <QDir>
#include <QSqlDatabase>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// Opens the system database on first use. The same statement object is handed to every caller, so
// take the values out of a result and close it before anything else here runs a query on it.
SqlStatement &systemStatement()
{
    TDataModule1 *dm = DataModule1();
    if (!dm->systemOpen())
        dm->openSystem(Globals().programFolder + QStringLiteral("db.mdb"));
    return dm->ADOQueryComm2;
}

// Brings a folder to one spelling so that two can be compared as text: "/data/x/../sets" and
// "/data/sets/" both become "/data/sets/". cleanPath drops the trailing slash, which is why it is
// added again at the end.
QString canonicalFolder(const QString &folder)
{
    QString f = QFileInfo(Config::resolvePath(folder)).absoluteFilePath();
    if (!f.endsWith(u'/'))
        f += u'/';
    return QDir::cleanPath(f) + u'/';
}

} // namespace

// When the resolved folder is empty no slash is added; otherwise the bare file name would turn
// into a path at the root.
QString TAccount::fullPath(const QString &filepath, const QString &filename)
{
    QString folder = Config::resolvePath(filepath);
    if (!folder.isEmpty() && !folder.endsWith(u'/'))
        folder += u'/';
    return folder + filename;
}

// An empty result means the name is accepted. The check is made on the trimmed name, so a caller
// must trim before using it, as New does. Refusing a leading dot also rules out "." and "..".
QString TAccount::checkNewName(const QString &name)
{
    const QString t = name.trimmed();
    if (t.isEmpty())
        return QStringLiteral("请输入帐套名称！");
    static const QString forbidden = QStringLiteral("\\/:*?\"<>|");
    for (QChar c : t)
        if (forbidden.contains(c) || c.unicode() < 32)
            return QStringLiteral("帐套名称不能包含下列字符: \\ / : * ? \" < > |");
    if (t.startsWith(u'.'))
        return QStringLiteral("帐套名称不能以\".\"开头！");
    return QString();
}

bool TAccount::onServer() { return Config::usesServer(); }

DbValue<QStringList> TAccount::ServerSets()
{
    Config::DbServer server;
    if (!Config::usesServer(&server))
        return QStringList();
    // Databases a restore replaced are kept closed for the administrator, not offered as sets.
    static const QRegularExpression replaced(QStringLiteral("_old_\\d{14}$"));
    // The prefix is the one New puts before a new set's name, so sets made there are found here.
    const DbValue<QStringList> listed = ServerDb::databases(server, server.name + u'_');
    if (!listed)
        return listed;
    QStringList sets = listed.value();
    sets.removeIf([](const QString &name) { return replaced.match(name).hasMatch(); });
    return sets;
}

// The fields are assigned only after everything has been read and, with needAdd, listed; a failed
// Open leaves name, memo, filename and path as they were.
bool TAccount::Open(const QString &fileName, bool needAdd)
{
    Config::DbServer settings;
    const bool server = Config::usesServer(&settings);
    // A server that cannot be asked is told by the open below.
    const auto missing = [&] {
        const DbValue<bool> there = ServerDb::exists(settings, fileName);
        return there && !there.value();
    };
    if (server ? missing() : !QFileInfo(fileName).isFile()) {
        Ui::prompt().message(QStringLiteral("没有找到帐套文件，无法打开！"));
        return false;
    }
    TDataModule1 *dm = DataModule1();
    const QFileInfo fi(fileName);
    QString readName, readMemo;
    bool valid = true;
    const auto read = [&]() -> DbResult {
        DB_TRY(dm->openScratch(fi.absoluteFilePath()));
        SqlStatement q(TDataModule1::ADOConnection3);
        DB_TRY(OpenSqlQuiet(QStringLiteral("select name, memo from account"), q));
        // A database that opens but has no account row is not a read error: the result stays good
        // and valid turns false, which selects the second message below.
        if (q.eof()) {
            valid = false;
            return {};
        }
        readName = q.value(0).toString();
        readMemo = q.value(1).toString();
        q.close();
        dm->closeScratch();
        if (needAdd && server) {
            // On a server the database's name is the whole address.
            SqlStatement &s = systemStatement();
            DB_TRY(OpenSqlQuiet(QStringLiteral("select count(*) from zt where filename = ?"), s, {fi.fileName()}));
            const bool listed = !s.eof() && s.value(0).toInt() > 0;
            s.close();
            if (!listed)
                DB_TRY(ExecSqlQuiet(QStringLiteral("insert into zt(name, filename, filepath, memo) values (?, ?, ?, ?)"), s,
                                    {readName, fi.fileName(), QString(), readMemo}));
        } else if (needAdd) {
            // The same file name in two folders means two different sets, so the name alone does
            // not decide. The stored folders are compared here rather than in SQL because they may
            // be spelled differently from the canonical form.
            const QString folder = canonicalFolder(fi.absolutePath());
            SqlStatement &s = systemStatement();
            DB_TRY(OpenSqlQuiet(QStringLiteral("select filepath from zt where filename = ?"), s, {fi.fileName()}));
            bool listed = false;
            for (const QVariantList &row : s.rows())
                listed = listed || canonicalFolder(row.value(0).toString()) == folder;
            s.close();
            if (!listed)
                DB_TRY(ExecSqlQuiet(QStringLiteral("insert into zt(name, filename, filepath, memo) values (?, ?, ?, ?)"), s,
                                    {readName, fi.fileName(), folder, readMemo}));
        }
        return {};
    };
    if (const DbResult r = read(); !r) {
        dm->closeScratch();
        Ui::prompt().message(QStringLiteral("无法打开帐套文件:") + r.message() + QStringLiteral("\n请确认帐套文件是否正确！"));
        return false;
    }
    if (!valid) {
        dm->closeScratch();
        Ui::prompt().message(QStringLiteral("被打开帐套文件不是有效的帐套！无法打开！"));
        return false;
    }
    name = readName;
    memo = readMemo;
    filename = fi.fileName();
    path = server ? QString() : canonicalFolder(fi.absolutePath());
    return true;
}

// Copies the source first, then lists the copy in zt, then empties the unwanted tables and writes
// the new name and remark into its account table. False is returned only up to the copy; from then
// on the set exists and the result is true.
bool TAccount::New(const QString &sourceDb)
{
    Config::DbServer server;
    const bool onServer = Config::usesServer(&server);
    if (!onServer && !QFileInfo(sourceDb).isFile())
        return false;
    // The name becomes a file name: it never reaches outside the folder.
    const QString refusal = checkNewName(name);
    if (!refusal.isEmpty()) {
        Ui::prompt().message(refusal);
        return false;
    }
    name = name.trimmed();
    filename = name + QStringLiteral(".mdb");
    QString target = fullPath(path, name + QStringLiteral(".mdb"));
    if (onServer) {
        // On a server the new set is a new database: the source's archive restored under the new name.
        filename = target = server.name + u'_' + name;
        path.clear();
        const DbValue<bool> there = ServerDb::exists(server, target);
        if (there && there.value()) {
            Ui::prompt().message(QStringLiteral("要新建的帐套文件已经存在，无法新建！"));
            return false;
        }
        QTemporaryDir work;
        const QString archive = work.filePath(QStringLiteral("source.dump"));
        // The result is passed along the chain: existence query, dump, restore. The first failure
        // skips the later steps and its message is the one shown. The archive lies in a
        // QTemporaryDir, which removes it when this branch ends.
        DbResult copied = there.result();
        if (copied)
            copied = ServerDb::dump(server, QFileInfo(sourceDb).fileName(), archive);
        if (copied)
            copied = ServerDb::restoreNew(server, archive, target);
        if (!copied) {
            Ui::prompt().message(QStringLiteral("无法复制帐套:") + copied.message());
            return false;
        }
    } else if (QFile::exists(target)) {
        Ui::prompt().message(QStringLiteral("要新建的帐套文件已经存在，无法新建！"));
        return false;
    } else if (!QFile::copy(sourceDb, target)) {
        // QFile::copy never overwrites.
        Ui::prompt().message(QStringLiteral("无法复制帐套文件:") + target);
        return false;
    }
    DbResult res;
    res = ExecSql(QStringLiteral("insert into zt(name, filename, memo, filepath) values (?, ?, ?, ?)"),
            systemStatement(), {name, filename, memo, path});
    TDataModule1 *dm = DataModule1();
    if (const DbResult opened = dm->openScratch(target); !opened) {
        Ui::prompt().message(QStringLiteral("无法打开帐套文件:") + opened.message() + QStringLiteral("\n请确认帐套文件是否正确！"));
        return true;
    }
    SqlStatement q(TDataModule1::ADOConnection3);
    // The new set is a copy; clearing its records removes paid ones too.
    Engine::PaidRecordDeletes paidDeletes(TDataModule1::ADOConnection3);
    // Each table is emptied when its flag is false. With the default flags these are jjgzl,
    // workplan, jsgzl, kkjb and cqb. KeepGxgj decides for pmgx and workproc together.
    const struct { bool keep; const char *table; } drops[] = {
        {KeepZg, "zgqk"}, {KeepCj, "chejian"}, {KeepGdgz, "gdgz"}, {KeepGxgj, "pmgx"}, {KeepGxgj, "workproc"},
        {KeepJJgz, "jjgzl"}, {KeepGzjh, "workplan"}, {KeepPm, "pinming"}, {KeepJsgz, "jsgzl"}, {KeepKkjb, "kkjb"},
        {KeepKqgz, "cqb"},
    };
    for (const auto &d : drops)
        if (!d.keep)
            res = ExecSql(QStringLiteral("delete from ") + QLatin1String(d.table), q);
    // These tables are emptied whatever the keep flags say.
    for (const char *t : {"lywp", "old_jjgzl", "old_jsgzl", "old_kkjb", "sfgzb", "ygzffb", "nygzdmb"})
        res = ExecSql(QStringLiteral("delete from ") + QLatin1String(t), q);
    res = OpenSql(QStringLiteral("select count(*) from account"), q);
    // Open rejects a set without an account row, so a copy that has none gets one inserted;
    // otherwise the copied row takes the new name and remark.
    const bool hasRow = bool(res) && !q.eof() && q.value(0).toInt() > 0;
    q.close();
    if (hasRow)
        res = ExecSql(QStringLiteral("update account set name = ?, memo = ?"), q, {name, memo});
    else
        res = ExecSql(QStringLiteral("insert into account(name, memo) values (?, ?)"), q, {name, memo});
    dm->closeScratch();
    return true;
}

void TAccount::Del()
{
    DbResult res;
    res = ExecSql(QStringLiteral("delete from zt where name = ?"), systemStatement(), {name});
}

// The list is cleared before the query, so after a failed read it is empty and not left over from
// the last call.
void TAccount::GetAccountList()
{
    AccountList.clear();
    SqlStatement &s = systemStatement();
    DbResult res;
    res = OpenSql(QStringLiteral("select name from zt"), s);
    if (!res)
        return;
    for (const QVariantList &row : s.rows())
        AccountList << row.value(0).toString();
    s.close();
}

QString TAccount::GetAccountName(const QString &aFileName)
{
    SqlStatement &s = systemStatement();
    DbResult res;
    res = OpenSql(QStringLiteral("select name from zt where filename = ?"), s, {aFileName});
    const QString out = bool(res) && s.recordCount() == 1 ? s.value(0).toString() : QString();
    s.close();
    return out;
}

QString TAccount::GetAccountFileName()
{
    SqlStatement &s = systemStatement();
    DbResult res;
    res = OpenSql(QStringLiteral("select filename from zt where name = ?"), s, {name});
    const QString out = bool(res) && s.recordCount() == 1 ? s.value(0).toString() : QString();
    s.close();
    return out;
}

// Compacts the file into a temporary one, saves the original under a backup name, puts the
// compacted file in its place and then checks the guard on the result. A failure before the
// replacement is complete returns false.
bool TAccount::Repair(const QString &filepath, const QString &filename)
{
    // On a server the program goes on: nothing was closed.
    if (Config::usesServer()) {
        RepairOnServer(filename);
        return false;
    }
    Ui::BusyCursor busy;
    const QString file = fullPath(filepath, filename);
    if (!QFileInfo(file).isFile()) {
        busy.release();
        Ui::prompt().message(QStringLiteral("没有发现帐套文件!"));
        return false;
    }
    const QString temp = Globals().programFolder + QStringLiteral("temp98532.mdb");
    if (QFile::exists(temp))
        QFile::remove(temp);
    // The connections are closed first because the file is about to be compacted and then
    // overwritten.
    DataModule1()->closeAll();
    if (!CompactDatabase(file, temp)) {
        busy.release();
        Ui::prompt().message(QStringLiteral("操作失败"));
        return false;
    }
    busy.release();
    // Only the part before the first dot is kept: "plant.v2.mdb" is saved as "plant修复前备份.mdb" in
    // the program folder.
    const QString saved = Globals().programFolder + QFileInfo(file).fileName().section(u'.', 0, 0)
        + QStringLiteral("修复前备份.mdb");
    // The original is replaced only once its pre-repair copy exists.
    if (!CopyFileTo(file, saved) || !CopyFileTo(temp, file)) {
        QFile::remove(temp);
        Ui::prompt().message(QStringLiteral("操作失败"));
        return false;
    }
    QFile::remove(temp);
    // The compacted file carries whatever its schema held: the guard is
    // reinstalled as delivered (foreign or changed triggers and views go);
    // tables of somebody else's are named and left, they may hold data.
    QString guard;
    {
        const QString connection = QStringLiteral("RepairGuard");
        if (Engine::openFile(connection, file, Config::databasePassword())) {
            // The handle lives in this inner block so that it is gone before closeConnection is
            // called; Qt complains when a connection is removed while a handle still refers to it.
            QSqlDatabase db = QSqlDatabase::database(connection, false);
            if (Engine::accountFormatVersion(db) >= Engine::CurrentAccountFormat && !AccountGuard::problems(db).isEmpty()) {
                QStringList left;
                // Whatever happens to the guard only adds text before the final message; the file
                // has already been replaced, so Repair still returns true.
                if (const DbResult repaired = AccountGuard::repair(db, &left); !repaired)
                    guard = repaired.message();
                else if (!left.isEmpty())
                    guard = QStringLiteral("保护规则已经重新安装；以下不属于本系统的对象没有删除(可能含有数据)，帐套仍不能打开，请检查后自行处理：")
                        + left.join(QStringLiteral("；")) + u'\n';
                else
                    guard = QStringLiteral("保护规则已经重新安装。");
            }
        }
        Engine::closeConnection(connection);
    }
    Ui::prompt().message(guard + QStringLiteral("操作成功,系统将退出，请重新进入！"));
    DataModule1()->closeAll();
    return true;
}

// False tells an unreadable list from an empty one; *out is empty in both cases.
bool TAccount::entries(QList<Entry> *out)
{
    out->clear();
    SqlStatement &q = systemStatement();
    DbResult res;
    res = OpenSql(QStringLiteral("select name, filename, filepath, memo from zt"), q);
    if (!res)
        return false;
    for (const QVariantList &r : q.rows())
        *out << Entry{r.value(0).toString(), r.value(1).toString(), r.value(2).toString(), r.value(3).toString()};
    q.close();
    return true;
}
