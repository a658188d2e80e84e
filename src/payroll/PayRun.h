#pragma once

#include "datastore/DbError.h"
#include "datastore/ListQuery.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// The budget and the pay-out runs over the selected employees, shared by the
// screens and the command-line tool.
namespace PayRun {

struct Period
{
    QDateTime from;
    QDateTime to;
    // Every valid record: 1900-01-01 00:00:00 to 3000-01-01 00:00:00.
    static Period allValid();
    // Whole days: from 00:00:00 of the first to 23:59:59 of the last.
    static Period days(const QDate &first, const QDate &last);
};

struct Selected
{
    QString bh;
    QString xm;
    QString cjdm;
};

// An employee's wage of a period from the sums of his valid records (in the
// store's ten-thousandths): each total rounded once to precision decimals of
// a yuan. False for totals the money columns cannot hold exactly (he is
// reported, never paid a wrapped amount). One arithmetic for the budget, the
// set-based pay-out and the employee-by-employee one.
struct Wage
{
    double jjgz = 0; // 计件工资
    double jsgz = 0; // 计时工资
    double kkjb = 0; // 扣款加班
    bool isZero() const { return jjgz + jsgz + kkjb == 0; }
};
bool wageOf(double pieceSum, double timeSum, qint64 otherSum, int precision, Wage *wage);
// Writes employees' pay-out rows of batch label (year-month ym) inside the
// pay-out's transaction, many to a statement; and one employee's.
struct PayoutRow
{
    QString bh, xm, cjdm;
    Wage wage;
};
DbResult writePayoutRows(const QList<PayoutRow> &rows, const QString &label, const QString &ym);
DbResult writePayoutRow(const QString &bh, const QString &xm, const QString &cjdm, const Wage &wage, const QString &label,
                    const QString &ym);

// Changing the validity of many of a record table's records (a pay-out's
// stamps, a reversal's unstamping) inside the caller's transaction: on the
// file, when they are a good part of the table, the index of the valid
// records is dropped for the change and made again over the result (one pass
// in storage order instead of a random walk through the index); on a server,
// or for a few records, through the indexes.
class ValidityChange
{
public:
    ValidityChange(const QString &table, qint64 records);
    // Whether the preparation (reading the table's size, dropping the index) succeeded.
    const DbResult &status() const { return m_status; }
    // The change goes through the table in storage order (" not indexed" is due after its name).
    bool bulk() const { return m_bulk; }
    // Makes the index again; the change is done.
    DbResult finish();

private:
    QString m_create;
    bool m_bulk = false;
    DbResult m_status;
};

// A new selection: the candidates rebuilt, nobody selected. False when a step failed.
bool startSelection();
// The selected employees in the order of every batch run: workshop, order of selection, name.
QList<Selected> selection();
// The earliest and latest work date of the valid piece records; false when there are none.
bool validWorkDates(QDate *first, QDate *last);

// The label of the next pay batch of a wage year-month: "yyyymm", then "yyyymm-1", "yyyymm-2", ...
// (a label of a reversed batch is not given again).
QString nextLabel(const QString &yearMonth);

// The budget into gzb; false with the message to show.
DbResult budget(const QList<Selected> &employees, const Period &period, int precision);

// The lists of the selection pane, the pay-out result and the budget result.
ListQuery candidateList();
ListQuery selectedList();
ListQuery batchList(const QString &batch);
ListQuery budgetList();

struct Payout
{
    QString label;      // the batch label, taken under the run's write lock
    QStringList errors; // one line per employee who could not be paid
    QString fatal;      // the run as a whole failed (nothing paid); one line
    int paid = 0;
    int skipped = 0;
    // A batch exists after the run: something was paid and committed.
    bool batchExists() const { return fatal.isEmpty() && paid > 0; }
};
// Pays the employees for year-month ym under the next free batch label, which
// is chosen inside the run's transaction, so two pay-outs never share one.
// Each employee is computed and settled atomically (his pay-out row and his
// record stamps, all or nothing); a failing employee fails alone; the run's
// payments are durable when it returns.
// All employees are settled together by a few statements over whole tables;
// when that fails, the run is undone and settled employee by employee.
Payout payout(const QList<Selected> &employees, const Period &period, int precision, const QString &yearMonth);
// For tests: called between the sums and the stamps of the set-based
// settlement; and the employee-by-employee settlement only.
// While a pay-out writes, the pages it changes stay in memory (up to a quarter
// of the machine's memory) instead of going into the file before the commit:
// writing them early takes the exclusive lock, which shuts every reader out
// until the commit. Readers then wait only while the commit writes.
class PagesHeldUntilCommit
{
public:
    explicit PagesHeldUntilCommit(const QString &connectionName);
    ~PagesHeldUntilCommit();
    PagesHeldUntilCommit(const PagesHeldUntilCommit &) = delete;
    PagesHeldUntilCommit &operator=(const PagesHeldUntilCommit &) = delete;

private:
    QString m_connection;
};

extern std::function<void()> payoutTestHook;
extern bool payoutOneByOneOnly;
// Writes the error lines to the program folder's "tmp.txt"; its path.
QString writeErrorFile(const QStringList &errors);

} // namespace PayRun
