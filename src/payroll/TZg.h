#pragma once

#include "datastore/DbError.h"

#include <QDateTime>
#include <QString>

// An employee, loaded by number: the one way to write a work record for him,
// and his part in the batch screens, the budget and the pay-out.
class TZg
{
public:
    QString bh; // the lookup key, set by the caller
    QString xm;
    QString xb;
    QString sr; // birth date as its display text
    QString sfzh;
    QString jtzz;
    QString gddh;
    QString yddh;
    QString yb;
    QDateTime gzsj; // hire date; now when empty
    QString mz;
    QString zt;
    QString bz;
    QString Czr;
    int xh = 0; // the serial all work records carry as zgxh
    QString cjdm;
    QString gzdm; // post
    QString gxdm; // the post's default process

    // Loads the employee numbered bh; a miss (no row or several) clears the
    // object and leaves xm empty. A failed statement fails after its message.
    [[nodiscard]] DbResult GetZgxx();
    // Inserts one piece-work record for employee xh; bls and mbs are accepted and not stored.
    bool ist_a_jjgz(const QString &jhdm, const QString &pmdm, const QString &gxdm, const QString &cjdm, const QString &czr,
                    const QDateTime &gzrq, double sl, double dj, double bls = 0, double mbs = 0);
    // One time-work record: gzsj hours at xsgz yuan an hour.
    bool ist_a_jsgz(const QString &cjdm, const QString &czr, const QString &bz, const QDateTime &gzrq, double gzsj, double xsgz);
    // One deduction (negative) or overtime (positive) amount in yuan.
    bool ist_a_kkjb(const QString &cjdm, const QString &bz, const QString &czr, const QDateTime &gzrq, double je);
    // Deletes the employee row xh (the database deletes the employee's records with it).
    bool Del();
    // Deletes every employee, and with them all work records (the import screen's "删除全部职工").
    static bool DelAll();
    // Whole months from the hire date to now.
    int CalWorkAge() const;
    static int workAgeMonths(const QDateTime &hired, const QDateTime &now);
    // The fixed-wage total of employee bh as the fixed-wage list shows it: each
    // item's amount, the work-age wage for a computed item of the work-age
    // method (0 for other computed items), negative for a deduction item.
    // Fails when a statement fails, or when the work-age parameters are
    // missing (WageCalc::MissingParametersText) or give a step of 0.
    DbValue<double> CalSalary() const;

    // The selection sets of the batch screens (working tables of the system database).
    bool Scbdzg(); // empties the candidates
    bool Zjzgdbd(); // fills the candidates with every employee whose status is not "离职"
    bool Scyxzzg(); // empties the selection
    void xzzg(); // selects this employee (bh, xm, cjdm)
    void xzqbzg(); // selects every candidate
    void qbx(); // selects nobody
    void qxzg(); // takes employee bh out of the selection
    void xzcj(); // selects the candidates of workshop cjdm

    // The piece-class wages of this employee over his valid records with a work
    // date from qsrq to jzrq, each total rounded once to mjqd decimals (yuan).
    bool gzjs(const QDateTime &qsrq, const QDateTime &jzrq, int mjqd, double &jjgz, double &jsgz, double &kkjb);
    bool ClsGzb();
    bool AddAGz(double jjgz, double jsgz, double kkjb);
    // Settles this employee in one transaction: his pay-out row and the stamps
    // on the records it paid, all or nothing. m is empty on success, else the error line.
    void Gzff(double jjgz, double jsgz, double kkjb, const QString &apc, const QString &any, const QDateTime &qsrq, const QDateTime &jzrq,
              QString &m);
    // The statements of a settlement without a transaction of their own.
    DbResult settle(double jjgz, double jsgz, double kkjb, const QString &apc, const QString &any, const QDateTime &qsrq,
                    const QDateTime &jzrq);

private:
    void ClsZgxx();
};
