// jjgzctl: the command-line tool for headless use, on the same core code as
// the program's screens.
#include "datastore/SqlDate.h"
#include "datastore/AccountGuard.h"
#include "datastore/AppContext.h"
#include "datastore/Config.h"
#include "datastore/DataModule1.h"
#include "datastore/DbError.h"
#include "datastore/Delivery.h"
#include "shell/Migration.h"
#include "datastore/Money.h"
#include "datastore/OwnFiles.h"
#include "datastore/SqlDialect.h"
#include "datastore/SqlStatement.h"
#include "datastore/Uglobal.h"
#include "payroll/MonthlyTable.h"
#include "payroll/PayReversal.h"
#include "payroll/PayRun.h"
#include "payroll/PaySheets.h"
#include "reports/print/SlipPrinter.h"
#include "payroll/TZg.h"
#include "office/SpreadsheetApp.h"
#include "reports/WorkTickets.h"
#include "shell/Backup.h"
#include "shell/LoginRules.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include "payroll/AdditionalDeductions.h"
#include "payroll/WithholdingSheet.h"
#include <QStringDecoder>
#include "office/TemplateReport.h"
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QRegularExpression>

#include <memory>
#include <QStringList>

#include <cstdio>

namespace {

// Returns 2, the exit code for a wrong command line, so that callers can write "return usage(...)"
// in one step. The reason, when there is one, goes out before the long help text; an empty reason
// prints the help alone.
int usage(const QString &why = QString())
{
    if (!why.isEmpty())
        std::fprintf(stderr, "jjgzctl: %s\n", qPrintable(why));
    std::fprintf(stderr,
                 "用法 / usage:\n"
                 "  jjgzctl makedb DIR\n"
                 "  jjgzctl makedb [DIR] --engine postgresql --host H [--port P] --user U [--admin-user A] --name N\n"
                 "          (the system database N and the account set N_jjgz on the server, owned by A, which makes,\n"
                 "           restores and drops account sets; U, the program's day-to-day role, owns nothing and gets\n"
                 "           row rights only; DIR gets a jjgz.ini for them; the passwords are read from\n"
                 "           JJGZ_DB_PASSWORD and JJGZ_DB_ADMIN_PASSWORD, else ~/.pgpass)\n"
                 "  jjgzctl --home DIR --operator NAME (budget | payout) [--ym YYYYMM]\n"
                 "          [--from YYYY-MM-DD --to YYYY-MM-DD] [--precision 0|1|2]\n"
                 "          (--all | --workshop DM | --employee BH[,BH...])\n"
                 "  jjgzctl --home DIR --operator NAME backup --to FILE [--overwrite]\n"
                 "  jjgzctl --home DIR --operator NAME restore --from FILE --yes\n"
                 "  jjgzctl --home DIR --operator NAME archive [--count]\n"
                 "  jjgzctl --home DIR --operator NAME repair   (reinstalls the account file's guard)\n"
                 "  jjgzctl --home DIR --operator NAME replaced (the data a restore replaced, kept for the administrator)\n"
                 "  jjgzctl --home DIR --operator NAME tax --ym YYYYMM   (the month's income tax withholding sheet, CSV)\n"
                 "  jjgzctl --home DIR --operator NAME deductions --ym YYYYMM --from FILE.csv|.xls|.xlsx\n"
                 "          (the month's special additional deductions: 职工编号 and a column per category; all rows or none)\n"
                 "  jjgzctl --home DIR --operator NAME monthly --ym YYYYMM [--with-piece] [--remake | --show]\n"
                 "  jjgzctl --home DIR --operator NAME tickets --from YYYY-MM-DD --to YYYY-MM-DD\n"
                 "          [--workshop DM | --employee BH] --out FILE\n"
                 "  jjgzctl --home DIR --operator NAME reverse --batch PC --reason TEXT\n"
                 "  jjgzctl --home DIR --operator NAME slips (--batch PC | --ym YYYYMM | --reversed PC) --out FILE.pdf [--one-per-page]\n"
                 "  jjgzctl --home DIR --operator NAME bankfile (--batch PC | --ym YYYYMM) --out FILE.csv|.xls|.xlsx [--again]\n"
                 "  jjgzctl --home DIR --operator NAME migrate --to-postgresql --host H [--port P] --user U [--admin-user A] --name N\n"
                 "          [--database D] [--switch]   (the server password is read from JJGZ_SERVER_PASSWORD;\n"
                 "          --switch: after the copy agreed, the program folder uses the server)\n"
                 "  The operator's password is read from JJGZ_PASSWORD.\n");
    return 2;
}

// Makes the databases, either on a server or in a folder. The mere presence of --engine picks the
// server form, wherever it stands among the arguments. This runs straight from main(), before any
// operator or configuration exists, so it takes nothing from Globals().
int makedb(const QStringList &args)
{
    if (args.contains(QLatin1String("--engine"))) {
        QString dir;
        QString engine;
        Config::DbServer server;
        // Cleared so that the check after the loop sees an omitted --user or --name as empty,
        // whatever DbServer starts with. The port is left alone: without --port the value DbServer
        // starts with is used.
        server.user.clear();
        server.name.clear();
        for (int i = 0; i < args.size(); ++i) {
            const QString &a = args[i];
            // Tells whether an argument follows this one. An option in last place, such as a
            // trailing "--host", therefore matches none of the value branches, is no folder either
            // because of its dashes, and ends in usage().
            const bool hasValue = i + 1 < args.size();
            if (a == QLatin1String("--engine") && hasValue)
                engine = args[++i];
            else if (a == QLatin1String("--host") && hasValue)
                server.host = args[++i];
            else if (a == QLatin1String("--port") && hasValue) {
                bool ok = false;
                // toInt gives 0 for a text that is no number, and ok tells that apart. The range
                // is that of a TCP port, so 0 and 70000 are both turned down before a server is
                // contacted.
                server.port = args[++i].toInt(&ok);
                if (!ok || server.port <= 0 || server.port > 65535)
                    return usage();
            } else if (a == QLatin1String("--user") && hasValue)
                server.user = args[++i];
            else if (a == QLatin1String("--admin-user") && hasValue)
                server.adminUser = args[++i];
            else if (a == QLatin1String("--name") && hasValue)
                server.name = args[++i];
            else if (!a.startsWith(QLatin1String("--")) && dir.isEmpty())
                dir = a;
            else
                return usage();
        }
        // The folder is not required here: without one the databases are made on the server and no
        // program folder is written.
        if (engine != QLatin1String("postgresql") || server.host.isEmpty() || server.user.isEmpty() || server.name.isEmpty())
            return usage();
        // The passwords come from the environment and have no option of their own, so they do not
        // appear in the process list or the shell's history. An unset variable gives an empty
        // password.
        server.password = QString::fromUtf8(qgetenv("JJGZ_DB_PASSWORD"));
        server.adminPassword = QString::fromUtf8(qgetenv("JJGZ_DB_ADMIN_PASSWORD"));
        // The databases come first and the folder's settings second, since the settings name
        // databases that must exist. The same variable carries both outcomes: when the first step
        // fails, the second is skipped and the first message is the one printed.
        DbResult made = Delivery::makeServerDatabases(server);
        if (made && !dir.isEmpty())
            made = Delivery::makeServerProgramFolder(dir, server);
        if (!made) {
            std::fprintf(stderr, "makedb: %s\n", qPrintable(made.message()));
            return 1;
        }
        // Both database names go to standard output as one CSV line for a calling script: with
        // --name wages that is "wages" and the account set's name, which the usage text gives as
        // wages_jjgz.
        std::printf("%s,%s\n", qPrintable(server.name), qPrintable(Delivery::serverAccountName(server.name)));
        return 0;
    }
    // A folder must be named: an empty name is no folder (not the current one).
    if (args.size() != 1 || args.first().trimmed().isEmpty())
        return usage(QStringLiteral("makedb needs a folder"));
    // A DbResult counts as true on success, hence the negated test. The if with an initializer
    // keeps the result in scope just long enough to print its message; the same pattern returns
    // throughout the commands below.
    if (const DbResult made = Delivery::makeProgramFolder(args.first()); !made) {
        std::fprintf(stderr, "makedb: %s\n", qPrintable(made.message()));
        return 1;
    }
    return 0;
}

// A text cell of the CSV output: quoted when it holds a separator (a comma, a quote,
// a line feed or a carriage return inside), and a text that a spreadsheet
// would take for a formula (=, +, -, @ first) is kept as text by a leading
// apostrophe. Numbers are written by the caller as they are.
QString csv(const QString &v)
{
    QString q = v;
    // Decided before the apostrophe goes in front, because afterwards the first character would no
    // longer give the text away.
    const bool formula = !q.isEmpty() && QStringLiteral("=+-@").contains(q.front());
    if (formula)
        q.prepend(u'\'');
    // A text that got the apostrophe is quoted in any case. So "=1+2" comes out as "'=1+2" inside
    // double quotes, while a plain name without separators is returned unchanged.
    if (!formula && !q.contains(u',') && !q.contains(u'"') && !q.contains(u'\n') && !q.contains(u'\r'))
        return q;
    // A quote inside a quoted cell is written twice, so 5" pipe becomes "5"" pipe". The doubling
    // has to come before the outer quotes are added, or those would be doubled too.
    q.replace(u'"', QLatin1String("\"\""));
    return u'"' + q + u'"';
}

// What parse() fills in and the commands read. Fields that do not concern the chosen command keep
// their empty or false value, because parse() refuses options the command does not take; the
// commands rely on that and do not check again.
struct Options
{
    QString home;
    QString operatorName;
    QString command;
    QString ym;
    // Dates as typed, YYYY-MM-DD. After parse() either both are set, real dates and in order, or
    // both are empty; for budget and payout the empty pair means no limit by date.
    QString from;
    QString to;
    // 0, 1 or 2, handed on to the pay calculation. It stays 0 when the option is not given.
    int precision = 0;
    bool all = false;
    QString workshop;
    // The trimmed numbers of a comma-separated --employee. Tickets use the first entry and allow
    // no second one; budget and payout go through the whole list.
    QStringList employees;
    // Also the file of the deductions' --from and the target of --out. One field is enough because
    // no command takes two of these files.
    QString file;        // backup --to, restore --from
    bool overwrite = false;
    bool yes = false;
    bool countOnly = false;
    bool withPiece = false;   // monthly
    bool remake = false;
    bool show = false;
    // Holds the label of --reversed as well, and the flag below tells which of the two was given.
    // Code that looks at batch alone would mistake a reversal for the batch itself.
    QString batch;            // reverse, slips, bankfile
    bool reversed = false;    // slips: the batch's reversal
    bool again = false;       // bankfile: a batch or month already sent
    QString reason;           // reverse
    bool onePerPage = false;  // slips
    // The passwords in it are not filled by parse(); migrate() adds them from the environment to
    // its own copy.
    Config::DbServer server;  // migrate
    // Name for the account set on the server; when empty, migrate() derives one.
    QString database;         // migrate
    bool toServer = false;    // migrate
    bool switchFolder = false; // migrate: the folder then uses the server
};

// These two lists decide which words are commands at all, and which checks and dispatch they get:
// commands in AdminCommands go to adminCommand(), the others are handled in payroll(). A new
// command also needs its entry in commandOptions(), its grant in payroll() and a branch that runs
// it.
const QStringList PayrollCommands = {QStringLiteral("budget"), QStringLiteral("payout"), QStringLiteral("tickets")};
const QStringList AdminCommands = {QStringLiteral("backup"), QStringLiteral("restore"), QStringLiteral("archive"),
                                   QStringLiteral("monthly"), QStringLiteral("reverse"), QStringLiteral("slips"),
                                   QStringLiteral("bankfile"), QStringLiteral("migrate"), QStringLiteral("repair"),
                                   QStringLiteral("replaced"), QStringLiteral("deductions"), QStringLiteral("tax")};


// The options each command takes (besides --home and --operator).
const QHash<QString, QStringList> &commandOptions()
{
    // Shared by budget and payout, which choose people and a period in the same way.
    static const QStringList period{QStringLiteral("ym"), QStringLiteral("from"), QStringLiteral("to"), QStringLiteral("precision"),
                                    QStringLiteral("all"), QStringLiteral("workshop"), QStringLiteral("employee")};
    // Built once, on the first call, and handed out by reference afterwards. Tickets list "all"
    // although they do not accept it: it passes this table and is then refused in parse() with the
    // tickets' own message.
    static const QHash<QString, QStringList> takes{
        {QStringLiteral("budget"), period},
        {QStringLiteral("payout"), period},
        {QStringLiteral("tickets"), {QStringLiteral("from"), QStringLiteral("to"), QStringLiteral("out"), QStringLiteral("all"),
                                     QStringLiteral("workshop"), QStringLiteral("employee"), QStringLiteral("precision")}},
        {QStringLiteral("backup"), {QStringLiteral("to"), QStringLiteral("overwrite")}},
        {QStringLiteral("restore"), {QStringLiteral("from"), QStringLiteral("yes")}},
        {QStringLiteral("archive"), {QStringLiteral("count")}},
        {QStringLiteral("monthly"), {QStringLiteral("ym"), QStringLiteral("with-piece"), QStringLiteral("remake"), QStringLiteral("show")}},
        {QStringLiteral("reverse"), {QStringLiteral("batch"), QStringLiteral("reason")}},
        {QStringLiteral("slips"), {QStringLiteral("batch"), QStringLiteral("ym"), QStringLiteral("reversed"), QStringLiteral("out"),
                                   QStringLiteral("one-per-page")}},
        {QStringLiteral("bankfile"), {QStringLiteral("batch"), QStringLiteral("ym"), QStringLiteral("out"), QStringLiteral("again")}},
        {QStringLiteral("migrate"), {QStringLiteral("to-postgresql"), QStringLiteral("switch"), QStringLiteral("host"), QStringLiteral("port"),
                                     QStringLiteral("user"), QStringLiteral("admin-user"), QStringLiteral("name"), QStringLiteral("database")}},
        {QStringLiteral("repair"), {}},
        {QStringLiteral("replaced"), {}},
        {QStringLiteral("deductions"), {QStringLiteral("ym"), QStringLiteral("from")}},
        {QStringLiteral("tax"), {QStringLiteral("ym")}},
    };
    return takes;
}

// Parses the payroll command line; an error text when it is not well formed.
QString parse(const QStringList &args, Options *o)
{
    // The options with a value, and what a missing value is said as.
    static const QList<std::pair<QString, QString>> valued{
        {QStringLiteral("home"), QStringLiteral("--home needs a folder")},
        {QStringLiteral("operator"), QStringLiteral("--operator needs a name")},
        {QStringLiteral("ym"), QStringLiteral("--ym needs YYYYMM")},
        {QStringLiteral("from"), QStringLiteral("--from needs a value")},
        {QStringLiteral("to"), QStringLiteral("--to needs a value")},
        {QStringLiteral("out"), QStringLiteral("--out needs a file")},
        {QStringLiteral("batch"), QStringLiteral("--batch needs a batch label")},
        {QStringLiteral("reversed"), QStringLiteral("--reversed needs a batch label")},
        {QStringLiteral("reason"), QStringLiteral("--reason needs a text")},
        {QStringLiteral("precision"), QStringLiteral("--precision takes 0, 1 or 2")},
        {QStringLiteral("workshop"), QStringLiteral("--workshop needs a workshop code")},
        {QStringLiteral("employee"), QStringLiteral("--employee needs employee numbers")},
        {QStringLiteral("host"), QStringLiteral("--host needs a server")},
        {QStringLiteral("port"), QStringLiteral("--port needs a port number")},
        {QStringLiteral("user"), QStringLiteral("--user needs a name")},
        {QStringLiteral("admin-user"), QStringLiteral("--admin-user needs a name")},
        {QStringLiteral("name"), QStringLiteral("--name needs the system database's name")},
        {QStringLiteral("database"), QStringLiteral("--database needs a name")},
    };
    // A flag has to stand here, or in the list above when it carries a value, for the parser to
    // know it, and in commandOptions() for a command to accept it. Missing from the first place it
    // is an unknown option; missing from the second it is refused as not belonging to the command.
    static const QStringList flags{QStringLiteral("all"), QStringLiteral("overwrite"), QStringLiteral("yes"), QStringLiteral("again"),
                                   QStringLiteral("one-per-page"), QStringLiteral("to-postgresql"), QStringLiteral("switch"),
                                   QStringLiteral("count"), QStringLiteral("with-piece"), QStringLiteral("remake"), QStringLiteral("show")};
    QCommandLineParser p;
    // With this mode "-home DIR" is read as --home DIR and not as a bundle of one-letter options
    // h, o, m and e.
    p.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // Options that follow the command word are still read as options, which the documented order
    // needs: "budget --ym 202403" has its option behind the command.
    p.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
    for (const auto &[name, missing] : valued)
        p.addOption(QCommandLineOption(name, QString(), QStringLiteral("value")));
    for (const QString &name : flags)
        p.addOption(QCommandLineOption(name));
    p.addPositionalArgument(QStringLiteral("command"), QString());
    // The parser skips the first entry as the program's name. main() has already cut that off, so
    // a name is put back here; without it the first real argument would be lost. parse() reports
    // an error by its return value, where process() would end the program.
    if (!p.parse(QStringList{QStringLiteral("jjgzctl")} + args))
        return p.errorText();
    // A value is never the next option ("--home --operator x").
    for (const auto &[name, missing] : valued)
        if (p.isSet(name) && p.value(name).startsWith(QLatin1String("--")))
            return missing;
    // Words that are neither options nor their values. Exactly one is wanted, the command; a
    // second one gets a different message depending on whether it is itself a command.
    const QStringList words = p.positionalArguments();
    if (words.size() > 1)
        return PayrollCommands.contains(words[1]) || AdminCommands.contains(words[1]) ? QStringLiteral("one command only")
                                                                                     : QStringLiteral("unknown argument: ") + words[1];
    if (!words.isEmpty() && !PayrollCommands.contains(words[0]) && !AdminCommands.contains(words[0]))
        return QStringLiteral("unknown argument: ") + words[0];
    // value(0) gives an empty string when no word was found. That case is not refused here but in
    // the check for the required options further down.
    o->command = words.value(0);
    const QString command = o->command;
    const bool admin = AdminCommands.contains(command);
    // Each command takes its own options only.
    const QStringList taken = commandOptions().value(command);
    // optionNames() lists the options actually given. An empty command is let through, so that a
    // forgotten command is reported as such and not as a complaint about some option. For example,
    // "backup --ym 202403" stops here, because backup takes only --to and --overwrite.
    for (const QString &name : p.optionNames())
        if (name != QLatin1String("home") && name != QLatin1String("operator") && !command.isEmpty() && !taken.contains(name))
            return QStringLiteral("%1 does not take --%2").arg(command, name);
    // For an option given more than once, value() returns the last one; for one not given, an
    // empty string.
    o->home = p.value(QStringLiteral("home"));
    o->operatorName = p.value(QStringLiteral("operator"));
    o->ym = p.value(QStringLiteral("ym"));
    // --to and --from are files of backup, restore and the deductions' import, dates of the period commands.
    if (command == QLatin1String("backup"))
        o->file = p.value(QStringLiteral("to"));
    else if (command == QLatin1String("restore") || command == QLatin1String("deductions"))
        o->file = p.value(QStringLiteral("from"));
    else {
        o->from = p.value(QStringLiteral("from"));
        o->to = p.value(QStringLiteral("to"));
    }
    if (p.isSet(QStringLiteral("out")))
        o->file = p.value(QStringLiteral("out"));
    o->batch = p.value(QStringLiteral("batch"));
    // The reversal's label takes the place of the batch label. Whether --batch was given as well
    // can afterwards be seen from the parser alone, which is why the check for slips asks it
    // again.
    if (p.isSet(QStringLiteral("reversed"))) {
        o->batch = p.value(QStringLiteral("reversed"));
        o->reversed = true;
    }
    o->reason = p.value(QStringLiteral("reason"));
    o->workshop = p.value(QStringLiteral("workshop"));
    // "0001, 0002," gives 0001 and 0002: empty parts are dropped, and blanks around a number are
    // trimmed.
    for (const QString &bh : p.value(QStringLiteral("employee")).split(u',', Qt::SkipEmptyParts))
        o->employees << bh.trimmed();
    o->all = p.isSet(QStringLiteral("all"));
    o->overwrite = p.isSet(QStringLiteral("overwrite"));
    o->yes = p.isSet(QStringLiteral("yes"));
    o->again = p.isSet(QStringLiteral("again"));
    o->onePerPage = p.isSet(QStringLiteral("one-per-page"));
    o->toServer = p.isSet(QStringLiteral("to-postgresql"));
    o->switchFolder = p.isSet(QStringLiteral("switch"));
    o->countOnly = p.isSet(QStringLiteral("count"));
    o->withPiece = p.isSet(QStringLiteral("with-piece"));
    o->remake = p.isSet(QStringLiteral("remake"));
    o->show = p.isSet(QStringLiteral("show"));
    if (p.isSet(QStringLiteral("precision"))) {
        // Compared as text, so that "01" or "+1", which toInt would take as 1, is refused.
        const QString v = p.value(QStringLiteral("precision"));
        if (v != QLatin1String("0") && v != QLatin1String("1") && v != QLatin1String("2"))
            return QStringLiteral("--precision takes 0, 1 or 2");
        o->precision = v.toInt();
    }
    o->server.host = p.value(QStringLiteral("host"));
    // As in makedb: without the option the port keeps the value DbServer starts with, and a given
    // one must lie from 1 to 65535.
    if (p.isSet(QStringLiteral("port"))) {
        bool ok = false;
        o->server.port = p.value(QStringLiteral("port")).toInt(&ok);
        if (!ok || o->server.port <= 0 || o->server.port > 65535)
            return QStringLiteral("--port needs a port number");
    }
    o->server.user = p.value(QStringLiteral("user"));
    o->server.adminUser = p.value(QStringLiteral("admin-user"));
    o->server.name = p.value(QStringLiteral("name"));
    o->database = p.value(QStringLiteral("database"));
    // Counts how many ways of choosing people were given. It asks whether the option is set, not
    // whether its value has text, so "--all --workshop 01" counts 2 and is refused for budget and
    // payout.
    const int scopes = int(o->all) + int(p.isSet(QStringLiteral("workshop"))) + int(p.isSet(QStringLiteral("employee")));
    // The first check on what is missing, so the ones below can count on a command being there.
    if (o->home.isEmpty() || o->operatorName.isEmpty() || o->command.isEmpty())
        return QStringLiteral("--home, --operator and a command are required");
    // Admin commands have their own needs and leave at the end of this block, before the checks of
    // scope and dates, which would otherwise demand --all, --workshop or --employee of them.
    if (admin) {
        if (o->command == QLatin1String("backup") && o->file.isEmpty())
            return QStringLiteral("backup needs --to FILE");
        if (o->command == QLatin1String("restore") && o->file.isEmpty())
            return QStringLiteral("restore needs --from FILE");
        if (o->command == QLatin1String("tax") && !IsYearMonthCode(o->ym))
            return QStringLiteral("tax needs --ym YYYYMM");
        if (o->command == QLatin1String("deductions") && (o->file.isEmpty() || o->ym.isEmpty()))
            return QStringLiteral("deductions needs --ym YYYYMM and --from FILE");
        if (o->command == QLatin1String("migrate")
            && (!o->toServer || o->server.host.isEmpty() || o->server.user.isEmpty() || o->server.name.isEmpty()))
            return QStringLiteral("migrate needs --to-postgresql --host H --user U --name N");
        if (o->command == QLatin1String("reverse") && (o->batch.isEmpty() || o->reason.trimmed().isEmpty()))
            return QStringLiteral("reverse needs --batch PC and --reason TEXT");
        if (o->command == QLatin1String("slips") || o->command == QLatin1String("bankfile")) {
            // The two are equal when both are given or both are missing, and either is wrong. As
            // --reversed has filled the batch field, --reversed together with --ym is caught by
            // the same comparison; --reversed together with --batch needs the second half.
            if (o->batch.isEmpty() == o->ym.isEmpty() || (o->reversed && p.isSet(QStringLiteral("batch"))))
                return QStringLiteral("%1 takes one of --batch PC and --ym YYYYMM").arg(o->command);
            if (!o->ym.isEmpty() && !IsYearMonthCode(o->ym))
                return QStringLiteral("--ym must be YYYYMM naming a real month");
            if (o->file.isEmpty())
                return QStringLiteral("%1 needs --out FILE").arg(o->command);
        }
        if (o->command == QLatin1String("monthly")) {
            // Only presence is checked here; monthly() tests the form of the month itself, with
            // the message of the monthly table.
            if (o->ym.isEmpty())
                return QStringLiteral("monthly needs --ym YYYYMM");
            if (o->remake && o->show)
                return QStringLiteral("--remake and --show exclude each other");
        }
        return QString();
    }
    if (o->command == QLatin1String("tickets")) {
        if (o->all || scopes > 1 || o->employees.size() > 1)
            return QStringLiteral("tickets take one --workshop or one --employee, or neither");
        // A missing --to is not looked for here: it falls to the check below that --from and --to
        // go together. That leaves tickets with a full range, where budget and payout may have
        // none.
        if (o->from.isEmpty() || o->file.isEmpty())
            return QStringLiteral("tickets need --from, --to and --out");
    } else if (scopes != 1) {
        return QStringLiteral("choose exactly one of --all, --workshop, --employee");
    }
    if (o->from.isEmpty() != o->to.isEmpty())
        return QStringLiteral("--from and --to go together");
    if (!o->from.isEmpty()) {
        // Four digits of year, two of month and day: "-2024-01-01" is no date.
        static const QRegularExpression form(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
        // Both ends belong to a valid pair, so equal dates pass: --from 2024-03-01 --to 2024-03-01
        // asks for one day. The pattern is tested as well as the date, since being readable as a
        // date does not prove the exact form.
        const QDate f = QDate::fromString(o->from, QStringLiteral("yyyy-MM-dd"));
        const QDate t = QDate::fromString(o->to, QStringLiteral("yyyy-MM-dd"));
        if (!f.isValid() || !t.isValid() || !form.match(o->from).hasMatch() || !form.match(o->to).hasMatch())
            return QStringLiteral("dates are YYYY-MM-DD");
        if (f > t)
            return QStringLiteral("--from is after --to");
    }
    // Payout cannot do without the month, whereas budget may leave it out; the next check then
    // covers a month that budget was given but that does not exist.
    if (o->command == QLatin1String("payout") && (o->ym.isEmpty() || !IsYearMonthCode(o->ym)))
        return QStringLiteral("payout needs --ym YYYYMM naming a real month");
    if (!o->ym.isEmpty() && !IsYearMonthCode(o->ym))
        return QStringLiteral("--ym must be YYYYMM naming a real month");
    // An empty text means the line is well formed. Any other return leaves the options partly
    // filled, and payroll() does not use them.
    return QString();
}

// A failure said on standard error; true when the outcome failed.
bool failed(const DbResult &outcome)
{
    if (outcome)
        return false;
    std::fprintf(stderr, "jjgzctl: %s\n", qPrintable(outcome.message()));
    return true;
}

// Prints a monthly wage table as CSV: 职工编号, 姓名, the items, 合计.
int printMonthly(const QString &ym, bool showPiece)
{
    // The value carries its own failure, so it has to pass failed() before value() is read. The
    // cross table supplies titles and a query, and the rows are fetched with that query below.
    const DbValue<MonthlyTable::CrossTab> table = MonthlyTable::crossTab(ym, showPiece);
    if (failed(table))
        return 1;
    const MonthlyTable::CrossTab &t = table.value();
    // No table for the month is reported as a failure and nothing goes to standard output, not
    // even the header, so a script does not take it for an empty month.
    if (t.isEmpty()) {
        std::fprintf(stderr, "jjgzctl: %s年月的月工资表还没有制作。\n", qPrintable(ym));
        return 1;
    }
    SqlStatement q(TDataModule1::ADOConnection1);
    q.setSql(t.query.sql, t.query.params);
    if (failed(q.open()))
        return 1;
    // The last column (领取人) is for a signature on paper.
    const int columns = int(t.titles.size()) - 1;
    QStringList header;
    for (int c = 0; c < columns; ++c)
        header << csv(t.titles[c]);
    std::printf("%s\n", qPrintable(header.join(u',')));
    for (const QVariantList &r : q.rows()) {
        // The first two columns are texts and go through csv(). The amounts from column 2 on do
        // not: csv() would take the minus sign of -12.50 for a formula and turn the number into
        // text. Each amount is written with two decimals.
        QStringList line{csv(r.value(0).toString()), csv(r.value(1).toString())};
        for (int c = 2; c < columns; ++c)
            line << Money::fromDb(r.value(c)).toString(2);
        std::printf("%s\n", qPrintable(line.join(u',')));
    }
    return 0;
}

// The monthly wage table of --ym: made as the screen's 发放 makes it, or shown.
int monthly(const Options &o)
{
    // Exit codes here: 2 for a month that does not exist, 1 for a failed read or making, 4 when
    // the piece-work payout is still missing, 0 when the table was printed.
    if (!IsYearMonthCode(o.ym)) {
        std::fprintf(stderr, "jjgzctl: %s\n", qPrintable(MonthlyTable::YearMonthError));
        return 2;
    }
    // Showing changes nothing and therefore comes before the questions about payout and an
    // existing table.
    if (o.show)
        return printMonthly(o.ym, true);
    // The payout matters only when piece-work wages go into the table. Without --with-piece a
    // ready "true" stands in for the query, so the two checks below need no special case.
    const DbValue<bool> paidOut = o.withPiece ? MonthlyTable::payoutExists(o.ym) : DbValue<bool>(true);
    if (failed(paidOut))
        return 1;
    if (!paidOut.value()) {
        // Checked before anything is cleared: an existing table stays.
        std::fprintf(stderr, "jjgzctl: %s\n%s\n", qPrintable(MonthlyTable::NeedPayoutText), qPrintable(MonthlyTable::NeedPayoutHint));
        return 4;
    }
    const DbValue<bool> there = MonthlyTable::exists(o.ym);
    if (failed(there))
        return 1;
    const bool again = there.value();
    // Without --remake an existing table is left as it is and printed. The exit code is then that
    // of printing, normally 0, so a script that must know whether a new table was made has to read
    // standard error.
    if (again && !o.remake) {
        std::fprintf(stderr, "jjgzctl: %s年月的月工资表已经制作过了，没有重新制作(要重新制作请加 --remake)。\n", qPrintable(o.ym));
        return printMonthly(o.ym, o.withPiece);
    }
    // A remake clears the old table in the same transaction as it makes the new one.
    const DbResult made = again ? MonthlyTable::remake(o.ym, o.withPiece) : MonthlyTable::make(o.ym, o.withPiece);
    if (!made) {
        std::fprintf(stderr, "jjgzctl: %s%s\n", qPrintable(MonthlyTable::FailedText), qPrintable(made.message()));
        return 1;
    }
    // Messages go to standard error and the table to standard output, so the output can be
    // redirected into a file as clean CSV.
    std::fprintf(stderr, "jjgzctl: %s\n", qPrintable(MonthlyTable::DoneText));
    return printMonthly(o.ym, o.withPiece);
}

// The piece-work tickets of the range into --out, as the ticket screen's "输出工票" writes them.
int tickets(const Options &o)
{
    // The cheap checks come first: template, target file, then workshop. The spreadsheet office is
    // started only when they have passed.
    if (!QFile::exists(WorkTickets::templatePath())) {
        std::fprintf(stderr, "jjgzctl: %s\n", qPrintable(WorkTickets::MissingTemplateText));
        return 1;
    }
    // Makes the path absolute against the current folder and removes "." and ".." from it. The
    // refusal check and the export both get this same path, so what is checked is what is written.
    const QString out = QDir(o.file).absolutePath();
    if (const QString refused = OwnFiles::refusal(out); !refused.isEmpty()) {
        std::fprintf(stderr, "jjgzctl: %s\n", qPrintable(refused));
        return 1;
    }
    // A workshop that does not exist is a wrong argument, not an empty run.
    if (!o.workshop.isEmpty()) {
        SqlStatement q(TDataModule1::ADOConnection1);
        q.setSql(QStringLiteral("select count(*) from chejian where dm = ?"), {o.workshop});
        if (const DbResult opened = q.open(); !opened) {
            std::fprintf(stderr, "jjgzctl: %s\n", qPrintable(opened.message()));
            return 1;
        }
        // count(*) gives exactly one row, so the first value can be read without testing for the
        // end.
        if (q.value(0).toInt() == 0) {
            std::fprintf(stderr, "jjgzctl: 没有这个车间:%s\n", qPrintable(o.workshop));
            return 2;
        }
    }
    // The office is not stopped here on any path; main() shuts it down after the command has
    // returned or thrown.
    if (const DbResult started = SpreadsheetApp::instance().start(); !started) {
        std::fprintf(stderr, "jjgzctl: 打开Excel失败 %s\n", qPrintable(started.message()));
        return 1;
    }
    // The conversions cannot fail at this point: parse() has already read both texts with the same
    // format.
    const WorkTickets::Range range{QDate::fromString(o.from, QStringLiteral("yyyy-MM-dd")), QDate::fromString(o.to, QStringLiteral("yyyy-MM-dd"))};
    // Empty when no employee was named, and the workshop is empty in the same way when none was
    // given. parse() lets at most one of the two through.
    const QString employee = o.employees.value(0);
    const DbValue<QList<WorkTickets::Ticket>> tickets = WorkTickets::pieceTickets(range, o.workshop, employee);
    if (failed(tickets))
        return 1;
    const QList<WorkTickets::Ticket> &summary = tickets.value();
    // An export can succeed in part. The finished tickets are listed either way, and the run still
    // returns 1 when any ticket failed.
    const WorkTickets::ExportOutcome run = WorkTickets::exportPieceTickets(summary, range, o.workshop, out);
    // A line for each ticket that is whole in the file, and only for those.
    for (const WorkTickets::Ticket &t : run.written)
        std::printf("%s,%s\n", qPrintable(csv(t.number)), qPrintable(t.total.toPriceText()));
    // An empty range is only mentioned; by itself it does not change the exit code.
    if (summary.isEmpty())
        std::fprintf(stderr, "jjgzctl: 所选范围内没有需要输出的工票。\n");
    if (!run.failed.isEmpty()) {
        std::fprintf(stderr, "jjgzctl: %s\n", qPrintable(run.message));
        return 1;
    }
    return 0;
}

// Reinstalls the account file's guard: what was foreign or changed goes, the
// delivered triggers and views come back; foreign tables are named and left.
int repairGuard()
{
    // The guard is made of triggers and views in the account file; on a server the role's rights
    // take its place, as the message says, so there is nothing to reinstall.
    if (Config::usesServer()) {
        std::fprintf(stderr, "jjgzctl: 数据库服务器上的帐套由服务器的权限保护，不需要重新安装保护规则。\n");
        return 1;
    }
    // Read before the repair, since the repair removes what it describes. An empty list means the
    // guard is complete, and the file is not touched.
    const QStringList before = AccountGuard::problemsOf(TDataModule1::ADOConnection1);
    if (before.isEmpty()) {
        std::fprintf(stderr, "jjgzctl: 帐套文件的保护规则完整，没有需要修复的。\n");
        return 0;
    }
    for (const QString &p : before)
        std::fprintf(stderr, "jjgzctl: %s\n", qPrintable(p));
    // Takes the names of objects that are not the system's own and were not deleted. With any of
    // them left the result is 1 even though the guard is back, because the account set still
    // cannot be opened normally until someone deals with them.
    QStringList left;
    if (const DbResult repaired = AccountGuard::repairOf(TDataModule1::ADOConnection1, &left); !repaired) {
        std::fprintf(stderr, "jjgzctl: %s\n", qPrintable(repaired.message()));
        return 1;
    }
    if (!left.isEmpty()) {
        std::fprintf(stderr, "jjgzctl: 保护规则已经重新安装；以下不属于本系统的对象没有删除(可能含有数据)，帐套仍不能打开，请检查后自行处理：%s\n",
                     qPrintable(left.join(QStringLiteral("；"))));
        return 1;
    }
    std::fprintf(stderr, "jjgzctl: 保护规则已经重新安装。\n");
    return 0;
}

// The reversal of a pay batch: what was reversed, or why not.
int reverse(const Options &o)
{
    // The operator's name is stored with the reversal request, so this must run after the sign-in.
    const PayReversal::Outcome r = PayReversal::reverse(o.batch, o.reason, Globals().operatorName);
    if (!r.done) {
        std::fprintf(stderr, "jjgzctl: %s\n", qPrintable(r.message));
        return 1;
    }
    // One CSV line: the batch's label, number of employees, number of records and total. The label
    // is free text and is quoted where needed; the figures are not.
    std::printf("%s,%d,%d,%s\n", qPrintable(csv(r.batch.label)), r.batch.employees, r.batch.records, qPrintable(r.batch.total().toString(2)));
    std::fprintf(stderr, "jjgzctl: %s\n", qPrintable(r.message));
    return 0;
}

// The slips as PDF, or the bank pay file, of a batch or a monthly table.
int paySheet(const Options &o)
{
    // Filled by one of the three sources below. From there on slips and bank file work on the same
    // sheet and no longer ask where it came from.
    PaySheets::Sheet sheet;
    const QString out = QDir(o.file).absolutePath();
    // Nothing is read or written for a file of the program's own, or a bank file of another format.
    if (const QString refused = OwnFiles::refusal(out); !refused.isEmpty()) {
        std::fprintf(stderr, "jjgzctl: %s\n", qPrintable(refused));
        return 1;
    }
    if (o.command == QLatin1String("bankfile") && PaySheets::bankFormat(out) == PaySheets::BankFormat::None) {
        std::fprintf(stderr, "jjgzctl: %s\n", qPrintable(PaySheets::BankFormatText));
        return 2;
    }
    // The order of the tests matters: --reversed also fills the batch field, so it has to be asked
    // first, or the slips would show the original batch in place of its reversal. With no batch at
    // all parse() guarantees a month.
    const DbResult found = o.reversed          ? PaySheets::ofReversal(o.batch, &sheet)
                           : o.batch.isEmpty() ? PaySheets::ofMonth(o.ym, &sheet)
                                               : PaySheets::ofBatch(o.batch, &sheet);
    if (!found) {
        std::fprintf(stderr, "jjgzctl: %s\n", qPrintable(found.message()));
        return 1;
    }
    // Slips end here. The question of an earlier run below concerns the bank file only, so slips
    // can be written again at any time.
    if (o.command == QLatin1String("slips")) {
        if (const DbResult written = SlipPrinter::writePdf(out, sheet, o.onePerPage); !written) {
            std::fprintf(stderr, "jjgzctl: %s\n", qPrintable(written.message()));
            return 1;
        }
        std::printf("%lld,%s\n", qlonglong(sheet.rows.size()), qPrintable(sheet.total().toString(2)));
        return 0;
    }
    // Splits the sheet into the people to be paid through the bank and those left apart, each of
    // the latter with a reason. The total printed later is that of the file's own rows, not of the
    // whole sheet.
    const PaySheets::BankList list = PaySheets::bankList(sheet);
    // A batch or month already sent to the bank needs --again.
    const DbValue<QStringList> sent = PaySheets::sentBefore(sheet);
    if (failed(sent))
        return 1;
    const QStringList &earlier = sent.value();
    // Asked before the file is written. The earlier files are named one by one, so that the user
    // can judge whether paying again is really meant before adding --again.
    if (!earlier.isEmpty() && !o.again) {
        std::fprintf(stderr, "jjgzctl: 这些工资已经生成过银行代发文件，再次生成可能重复发放(确需再次生成请加 --again)：\n");
        for (const QString &e : earlier)
            std::fprintf(stderr, "jjgzctl: %s\n", qPrintable(e));
        return 1;
    }
    // The file is written first and recorded second. If the record cannot be made, the file is
    // taken away again, so no bank file is left behind that the program has no record of.
    if (const DbResult written = PaySheets::writeBankFile(list, out); !written) {
        std::fprintf(stderr, "jjgzctl: %s\n", qPrintable(written.message()));
        return 1;
    }
    if (const DbResult recorded = PaySheets::recordBankFile(sheet, list, out, Globals().operatorName); !recorded) {
        QFile::remove(out);
        std::fprintf(stderr, "jjgzctl: 银行代发文件没有生成：无法记录这次生成的文件。%s\n", qPrintable(recorded.message()));
        return 1;
    }
    // The file's count and total, then who was left out.
    std::printf("%lld,%s\n", qlonglong(list.paid.size()), qPrintable(list.total.toString(2)));
    // People left out are named on standard error with their net pay and the reason. The run still
    // counts as done and returns 0, so a caller has to read these lines to pay them in another
    // way.
    for (const auto &[row, why] : list.apart)
        std::fprintf(stderr, "jjgzctl: %s %s %s %s\n", qPrintable(row.number), qPrintable(row.name), qPrintable(row.net.toString(2)),
                     qPrintable(why));
    return 0;
}

// backup, restore, archive, monthly, reverse, slips and bankfile, after the
// operator's sign-in and grant.
// The open account set copied to a server, checked table by table, then listed there.
int migrate(const Options &o)
{
    // A copy, because the options are read-only here and the passwords are added from the
    // environment.
    Config::DbServer server = o.server;
    server.password = QString::fromUtf8(qgetenv("JJGZ_SERVER_PASSWORD"));
    server.adminPassword = QString::fromUtf8(qgetenv("JJGZ_DB_ADMIN_PASSWORD"));
    // Without --database the name is built from the system database and the account file: --name
    // wages and a file jjgz.mdb give wages_jjgz. completeBaseName drops the last suffix only, so a
    // file a.b.mdb would give wages_a.b.
    const QString database = o.database.isEmpty()
        ? server.name + u'_' + QFileInfo(Config::resolvePath(Globals().accountFile)).completeBaseName()
        : o.database;
    // The first of three steps: copy, list in the server's system database, switch the folder.
    // Each runs only when the one before has succeeded, and a later failure does not undo the
    // earlier ones; the messages say how far it got.
    const Migration::Result r = Migration::copyToServer(server, database);
    // Printed before the result is looked at, so the comparison of a failed copy can be seen as
    // well. Each line has the table, its rows in the file, its rows on the server, and either 一致
    // or the differences.
    for (const Migration::TableCheck &t : r.tables)
        std::printf("%s,%lld,%lld,%s\n", qPrintable(t.table), qlonglong(t.fileRows), qlonglong(t.serverRows),
                    t.differences.isEmpty() ? "一致" : qPrintable(t.differences.join(QStringLiteral("; "))));
    std::fprintf(stderr, "jjgzctl: %s\n", qPrintable(r.message));
    if (!r.ok)
        return 1;
    if (const DbResult listed = Migration::listOnServer(server, database, Globals().accountName); !listed) {
        std::fprintf(stderr, "jjgzctl: 帐套已复制，但没有登记到服务器的系统数据库: %s\n", qPrintable(listed.message()));
        return 1;
    }
    std::fprintf(stderr, "jjgzctl: 帐套%s已登记在数据库服务器的系统数据库%s中。\n", qPrintable(Globals().accountName),
                 qPrintable(server.name));
    // Stopping here is a full success: the copy is on the server and listed there, while this
    // folder goes on using its file.
    if (!o.switchFolder) {
        std::fprintf(stderr, "jjgzctl: 本程序文件夹的jjgz.ini没有改变，仍使用帐套文件(加--switch改用服务器)。\n");
        return 0;
    }
    // Receives the path under which the old settings were saved; the message shows its file name
    // so that the user can find the way back.
    QString kept;
    if (const DbResult switched = Migration::switchFolder(Globals().programFolder, server, database, &kept); !switched) {
        std::fprintf(stderr, "jjgzctl: 帐套已复制并登记，但本程序文件夹没有改用服务器: %s\n", qPrintable(switched.message()));
        return 1;
    }
    std::fprintf(stderr, "jjgzctl: 本程序文件夹已改用数据库服务器上的帐套%s；原来的设置保存在%s，帐套文件保留不变。\n",
                 qPrintable(database), qPrintable(QFileInfo(kept).fileName()));
    return 0;
}

// What restores of this account set replaced and kept: one line each, for
// the administrator to look at and drop (on a server: databases closed to
// connections; on the file: the safety copy old_<name>.mdb).
int listReplaced()
{
    const DbValue<QStringList> kept = Backup::replacedData();
    if (!kept) {
        std::fprintf(stderr, "jjgzctl: %s\n", qPrintable(kept.message()));
        return 1;
    }
    for (const QString &k : kept.value())
        std::printf("%s\n", qPrintable(k));
    return 0;
}

// The special additional deductions of a month from a CSV or spreadsheet
// file: all rows or none; a file that cannot be taken, or any refused row
// (each named with its reason), exits 2.
int importDeductions(const Options &o)
{
    // The file's cells as texts. Reading and importing are separate steps, so a file that cannot
    // be read ends before the month's data is touched.
    QList<QStringList> cells;
    if (const DbResult read = AdditionalDeductions::readFile(QDir(o.file).absolutePath(), &cells); !read) {
        std::fprintf(stderr, "jjgzctl: %s\n", qPrintable(read.message()));
        return 2;
    }
    const AdditionalDeductions::Outcome r = AdditionalDeductions::importCells(o.ym, cells);
    // Refused rows are listed before the general error is looked at, so the user sees as many
    // reasons as there are in one run. An import with either of them has stored nothing.
    for (const AdditionalDeductions::Refusal &f : r.refused)
        std::fprintf(stderr, "jjgzctl: 第%d行 %s: %s\n", f.line, qPrintable(f.number), qPrintable(f.reason));
    if (!r.error.isEmpty()) {
        std::fprintf(stderr, "jjgzctl: %s\n", qPrintable(r.error));
        return 2;
    }
    if (!r.refused.isEmpty()) {
        std::fprintf(stderr, "jjgzctl: %d行有错误，没有导入任何记录。\n", int(r.refused.size()));
        return 2;
    }
    std::fprintf(stderr, "jjgzctl: 已导入%d名职工%s的专项附加扣除。\n", r.imported, qPrintable(o.ym));
    return 0;
}

// The withholding sheet of a month as CSV on standard output.
int taxSheet(const Options &o)
{
    // Reads the month's rows; parse() has already made sure that the month is a real one.
    const DbValue<QList<WithholdingSheet::Row>> read = WithholdingSheet::of(o.ym);
    if (!read) {
        std::fprintf(stderr, "jjgzctl: %s\n", qPrintable(read.message()));
        return 1;
    }
    const QList<WithholdingSheet::Row> &sheet = read.value();
    QStringList header;
    for (const QString &t : WithholdingSheet::titles())
        header << csv(t);
    std::printf("%s\n", qPrintable(header.join(u',')));
    for (const WithholdingSheet::Row &r : sheet) {
        // Texts quoted as CSV needs; the figures (a negative one too) as they are.
        QStringList line = WithholdingSheet::cells(r);
        // The first three cells are the text columns. This bound belongs to the column order of
        // WithholdingSheet::cells(): a text column added or moved there has to be followed here,
        // or a figure would be quoted or a text left as it is.
        for (int i = 0; i < 3; ++i)
            line[i] = csv(line[i]);
        std::printf("%s\n", qPrintable(line.join(u',')));
    }
    // Unlike the monthly table, an empty month here still prints the header line and returns 0,
    // with a note on standard error.
    if (sheet.isEmpty())
        std::fprintf(stderr, "jjgzctl: %s没有月工资表。\n", qPrintable(o.ym));
    return 0;
}

// Runs a command from AdminCommands by its name. payroll() calls it after the sign-in and the
// check of the grant, so neither is repeated in the branches; it must not be called before them.
int adminCommand(const Options &o)
{
    if (o.command == QLatin1String("migrate"))
        return migrate(o);
    if (o.command == QLatin1String("monthly"))
        return monthly(o);
    if (o.command == QLatin1String("repair"))
        return repairGuard();
    if (o.command == QLatin1String("replaced"))
        return listReplaced();
    if (o.command == QLatin1String("deductions"))
        return importDeductions(o);
    if (o.command == QLatin1String("tax"))
        return taxSheet(o);
    if (o.command == QLatin1String("reverse"))
        return reverse(o);
    if (o.command == QLatin1String("slips") || o.command == QLatin1String("bankfile"))
        return paySheet(o);
    if (o.command == QLatin1String("backup")) {
        const Backup::BackupResult r = Backup::backupTo(QDir(o.file).absolutePath(), o.overwrite);
        // The text is printed for success and failure alike; the exit code is what tells them
        // apart.
        std::fprintf(stderr, "jjgzctl: %s\n", qPrintable(Backup::backupResultText(r)));
        return r == Backup::BackupResult::Done ? 0 : 1;
    }
    if (o.command == QLatin1String("restore")) {
        bool restored = false;
        // The question a screen would put to the user is answered here by --yes. The flag handed
        // in by pointer tells whether the data was really replaced, and it alone decides the exit
        // code.
        Backup::Restore(QDir(o.file).absolutePath(), [&o] { return o.yes; }, &restored);
        return restored ? 0 : 1;
    }
    // What is left at this point is archive, which deletes old records. A command added to
    // AdminCommands without a branch of its own above would therefore end up here.
    if (o.countOnly) {
        std::printf("%s\n", qPrintable(ArchivableCountsText()));
        return 0;
    }
    // The deletion itself, without a further question; --count above is the way to see beforehand
    // what it concerns.
    const bool ok = ArchiveOldRecords();
    std::fprintf(stderr, "jjgzctl: %s\n", ok ? "删除完毕!" : "删除失败!");
    return ok ? 0 : 1;
}

// Runs one command from start to end: parse the line, read the folder's settings, open the system
// database and the account set, sign in, check the grant, then dispatch. Each step relies on the
// ones before it. Exit codes are 0 for done, 1 for a failure, 2 for a wrong argument or nothing to
// work on, 3 for a refused sign-in or grant, and 4 for a monthly table whose piece-work payout is
// missing.
int payroll(const QStringList &args)
{
    Options o;
    const QString bad = parse(args, &o);
    if (!bad.isEmpty())
        return usage(bad);

    AppContext &g = Globals();
    // Set before ReadConfig(), which takes no argument and so has to find the folder here. The
    // slash at the end is needed because file names are appended directly, as for the system
    // database below.
    g.programFolder = QDir(o.home).absolutePath() + u'/';
    if (!Config::ReadConfig())
        return 1;
    TDataModule1 dm;
    if (const DbResult opened = dm.openSystem(g.programFolder + QLatin1String(Delivery::SystemDbName)); !opened) {
        std::fprintf(stderr, "jjgzctl: 无法连接到系统数据库: %s\n", qPrintable(opened.message()));
        return 1;
    }
    // The repair opens a file whose guard was doctored, to reinstall it.
    const auto guard = o.command == QLatin1String("repair") ? TDataModule1::Guard::Skip : TDataModule1::Guard::Check;
    if (const DbResult opened = dm.openAccount(Config::resolvePath(g.accountFile), guard); !opened) {
        std::fprintf(stderr, "jjgzctl: 无法连接到数据库! %s\n", qPrintable(opened.message()));
        return 1;
    }
    // The operator signs in as at the login window, and needs the command's grant.
    if (LoginRules::check(o.operatorName, QString::fromUtf8(qgetenv("JJGZ_PASSWORD"))) != LoginRules::Result::Ok) {
        std::fprintf(stderr, "jjgzctl: 操作员密码有误！\n");
        return 3;
    }
    // Maps a command to the action that the operator must be granted. Commands whose action
    // depends on their options are missing here and get it in the branches below; a new command
    // has to appear in one of the two places.
    static const QHash<QString, QString> grants = {
        {QStringLiteral("budget"), QStringLiteral("ActionGzffys")}, {QStringLiteral("payout"), QStringLiteral("ActionGzff")},
        {QStringLiteral("backup"), QStringLiteral("ActionBackupA")}, {QStringLiteral("restore"), QStringLiteral("ActionRestore")},
        {QStringLiteral("archive"), QStringLiteral("ActionDelData")}, {QStringLiteral("reverse"), QStringLiteral("ActionCxgzff")},
        {QStringLiteral("migrate"), QStringLiteral("ActionRestore")}, {QStringLiteral("repair"), QStringLiteral("ActionRestore")},
        {QStringLiteral("replaced"), QStringLiteral("ActionRestore")}, {QStringLiteral("deductions"), QStringLiteral("ActionZxfjkc")},
        {QStringLiteral("tax"), QStringLiteral("ActionGsyk")}};
    QString action = grants.value(o.command);
    // Showing a table needs the right to query it, making one the right to make it. For slips and
    // the bank file the source decides in the same way, month or batch, and for tickets it is
    // whether one employee was named.
    if (o.command == QLatin1String("monthly"))
        action = o.show ? QStringLiteral("ActionYgzffcx") : QStringLiteral("ActionYgzff");
    else if (o.command == QLatin1String("slips") || o.command == QLatin1String("bankfile"))
        action = o.batch.isEmpty() ? QStringLiteral("ActionYgzffcx") : QStringLiteral("ActionGzbCx");
    else if (o.command == QLatin1String("tickets"))
        action = o.employees.isEmpty() ? QStringLiteral("ActionDyjjjgp") : QStringLiteral("ActionJjjgpbd");
    // The last gate before any command runs; both dispatches and the pay run come after it.
    if (!HasPermission(g.operatorId, action)) {
        std::fprintf(stderr, "jjgzctl: 操作员%s没有使用这个功能(%s)的权限\n", qPrintable(g.operatorName), qPrintable(action));
        return 3;
    }
    if (AdminCommands.contains(o.command))
        return adminCommand(o);
    if (o.command == QLatin1String("tickets"))
        return tickets(o);

    // Budget and payout work on a shared selection of people. It is prepared here, filled through
    // TZg below and read back with PayRun::selection(), so this call must come before the first
    // person is chosen.
    if (!PayRun::startSelection()) {
        std::fprintf(stderr, "jjgzctl: 系统错误!\n");
        return 1;
    }
    TZg z;
    if (o.all) {
        z.xzqbzg();
    } else if (!o.workshop.isEmpty()) {
        // A workshop that does not exist would otherwise just select nobody and look like an empty
        // one.
        SqlStatement q(TDataModule1::ADOConnection1);
        q.setSql(QStringLiteral("select count(*) from chejian where dm = ?"), {o.workshop});
        if (failed(q.open()))
            return 1;
        if (q.value(0).toInt() == 0)
            return usage(QStringLiteral("unknown workshop: ") + o.workshop);
        // xzcj() takes no argument and works on the workshop set in the object, so the code has to
        // be assigned first.
        z.cjdm = o.workshop;
        z.xzcj();
    } else {
        for (const QString &bh : o.employees) {
            // Asked anew for each number, after the previous one was selected. As the message
            // tells, a number given twice is no longer a candidate the second time, so "0001,0001"
            // stops at the second entry and nothing is calculated.
            SqlStatement q(TDataModule1::ADOConnection2);
            q.setSql(QStringLiteral("select bh, xm, cjdm from v_wxzzgb where bh = ?"), {bh});
            if (failed(q.open()))
                return 1;
            if (q.eof())
                return usage(QStringLiteral("not a current candidate (or given twice): ") + bh);
            TZg one;
            one.bh = q.value(0).toString();
            one.xm = q.value(1).toString();
            one.cjdm = q.value(2).toString();
            one.xzzg();
        }
    }
    const QList<PayRun::Selected> selected = PayRun::selection();
    // Reached for instance when the chosen workshop has nobody to select; neither budget nor
    // payout is started with an empty list.
    if (selected.isEmpty()) {
        std::fprintf(stderr, "jjgzctl: 没有选择职工，无法计算,请选择参与发放的职工!\n");
        return 2;
    }
    // Testing --from alone is enough, since parse() lets the two dates through only together.
    const PayRun::Period period = o.from.isEmpty()
        ? PayRun::Period::allValid()
        : PayRun::Period::days(QDate::fromString(o.from, QStringLiteral("yyyy-MM-dd")),
                               QDate::fromString(o.to, QStringLiteral("yyyy-MM-dd")));

    if (o.command == QLatin1String("budget")) {
        if (const DbResult made = PayRun::budget(selected, period, o.precision); !made) {
            std::fprintf(stderr, "jjgzctl: %s\n", qPrintable(made.message()));
            return 1;
        }
        std::printf("bh,xm,cjdm,jjgz,jsgz,kkjb,hj\n");
        // The budget leaves its figures in the table gzb on the second connection, and they are
        // read back from there. The result of PayRun::budget() itself only tells whether it
        // worked.
        SqlStatement q(TDataModule1::ADOConnection2);
        q.setSql(QStringLiteral("select bh, xm, cjdm, jjgz, jsgz, kkjb from gzb order by ") + SqlDialect::writeOrder(TDataModule1::ADOConnection2));
        if (failed(q.open()))
            return 1;
        for (const QVariantList &r : q.rows()) {
            // The sum hj is calculated here from the three amounts and not read. kkjb is added
            // like the others, so a deduction has to be negative in the table: 1000.00, 200.00 and
            // -50.00 give 1150.00.
            const Money j = Money::fromDb(r[3]), t = Money::fromDb(r[4]), k = Money::fromDb(r[5]);
            std::printf("%s,%s,%s,%s,%s,%s,%s\n", qPrintable(csv(r[0].toString())), qPrintable(csv(r[1].toString())),
                        qPrintable(csv(r[2].toString())), qPrintable(j.toString(2)), qPrintable(t.toString(2)),
                        qPrintable(k.toString(2)), qPrintable((j + t + k).toString(2)));
        }
        return 0;
    }

    const PayRun::Payout p = PayRun::payout(selected, period, o.precision, o.ym);
    // A fatal error ends the run before any batch is looked for. The errors handled further down
    // are different: they can stand beside a batch that was made.
    if (!p.fatal.isEmpty()) {
        std::fprintf(stderr, "jjgzctl: %s\n", qPrintable(p.fatal));
        return 1;
    }
    // pc= names a batch that exists after the commit, and nothing else.
    bool exists = false;
    if (p.batchExists()) {
        SqlStatement q(TDataModule1::ADOConnection1);
        q.setSql(QStringLiteral("select count(*) from sfgzb where pc = ?"), {p.label});
        // A query that fails counts as "not there", so the label is printed only when the batch
        // has been seen in the database.
        exists = q.open() && q.value(0).toInt() > 0;
    }
    if (exists)
        std::printf("pc=%s\n", qPrintable(p.label));
    for (const QString &e : p.errors)
        std::fprintf(stderr, "%s\n", qPrintable(e));
    // No batch means 1 in any case. The extra message is for a run without errors, which would
    // otherwise end without a word about why nothing was made.
    if (!exists) {
        if (p.errors.isEmpty())
            std::fprintf(stderr, "jjgzctl: 所选职工在发放期间内没有需要发放的工资，没有生成工资批次。\n");
        return 1;
    }
    // A batch made with some errors prints its pc= line and still returns 1, so a script should
    // read the output too and not repeat the payout on the exit code alone.
    return p.errors.isEmpty() ? 0 : 1;
}

} // namespace

// Sets up the process, sends makedb its own way and everything else through payroll(), and makes
// sure that the office is stopped before the program ends.
int main(int argc, char **argv)
{
    SqlDate::pinLocalZone();
    // The slips are drawn with the program's fonts: that needs the GUI
    // library, without any screen.
    bool drawing = false;
    // The raw arguments are searched because the kind of application has to be known before it is
    // constructed, and the parser runs only later. An option value that reads "slips" also counts;
    // the run then merely has the GUI library as well.
    for (int i = 1; i < argc; ++i)
        drawing = drawing || QByteArray(argv[i]) == "slips";
    // Must precede the constructor, which picks the platform. It replaces a value from the
    // environment, so the slips do not depend on a display.
    if (drawing)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // QGuiApplication derives from QCoreApplication, so one pointer serves both cases and the code
    // below does not need to know which was made.
    std::unique_ptr<QCoreApplication> application =
        drawing ? std::make_unique<QGuiApplication>(argc, argv) : std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication &app = *application;
    QCoreApplication::setApplicationName(QStringLiteral("jjgzctl"));
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return usage();
    // Handled before payroll(), whose parser knows no makedb and would ask for a home folder and
    // an operator that do not exist yet.
    if (args.first() == QLatin1String("makedb"))
        return makedb(args.mid(1));
    // The value kept when an exception cuts the command short.
    int code = 1;
    // An exception that left main() would skip the shutdown below. Caught here, it becomes a
    // message and exit code 1.
    try {
        code = payroll(args);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "jjgzctl: %s\n", e.what());
    }
    // The office, when a command started it, ends before the program does.
    SpreadsheetApp::instance().shutdown();
    return code;
}
