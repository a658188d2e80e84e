#pragma once

#include <QDateTime>
#include <QString>

// An employee, loaded by number, and the one way to write a work record for him.
class TZg
{
public:
    QString bh;        // the lookup key, set by the caller
    QString xm;
    QString xb;
    QString sr;        // birth date as its display text
    QString sfzh;
    QString jtzz;
    QString gddh;
    QString yddh;
    QString yb;
    QDateTime gzsj;    // hire date; now when empty
    QString mz;
    QString zt;
    QString bz;
    QString Czr;
    int xh = 0;        // the serial all work records carry as zgxh
    QString cjdm;
    QString gzdm;      // post
    QString gxdm;      // the post's default process

    // Loads the employee numbered bh; a miss (no row or several) clears the
    // object and leaves xm empty. A failed statement throws DbError after its message.
    void GetZgxx();
    // Inserts one piece-work record for employee xh; bls and mbs are accepted and not stored.
    bool ist_a_jjgz(const QString &jhdm, const QString &pmdm, const QString &gxdm, const QString &cjdm,
                    const QString &czr, const QDateTime &gzrq, double sl, double dj, double bls = 0, double mbs = 0);
    // One time-work record: gzsj hours at xsgz yuan an hour.
    bool ist_a_jsgz(const QString &cjdm, const QString &czr, const QString &bz, const QDateTime &gzrq, double gzsj,
                    double xsgz);
    // One deduction (negative) or overtime (positive) amount in yuan.
    bool ist_a_kkjb(const QString &cjdm, const QString &bz, const QString &czr, const QDateTime &gzrq, double je);
    // Deletes the employee row xh (the database deletes the employee's records with it).
    bool Del();
    // Whole months from the hire date to now.
    int CalWorkAge() const;
    static int workAgeMonths(const QDateTime &hired, const QDateTime &now);

private:
    void ClsZgxx();
};
