#pragma once

#include <QString>

// A plan line: one product with its planned quantity within a plan.
class TWorkPlan
{
public:
    QString ID;
    QString Pmdm;
    double amount = 0;

    // Loads the line (ID, Pmdm); a miss empties Pmdm and sets amount 0.
    void GetJhxx();
    // The quantity entered so far for process agxdm of the line, paid and
    // unpaid, rounded to a whole number (a half to the even neighbour).
    double GetLrsl(const QString &agxdm);
    // The completion rule: the rounded total over all processes reaches the
    // process count times the amount.
    bool IsEnd();
    void WriEndTag();
    void WriNotEndTag();
    // Rewrites the stored flag from the rule.
    void WriteCompletion() { IsEnd() ? WriEndTag() : WriNotEndTag(); }
};

// Rounds to a whole number, a half to the even neighbour (198.5 -> 198, 199.5 -> 200).
double RoundHalfEven(double v);
