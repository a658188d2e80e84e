#pragma once

#include <QString>

// A plan, or one process of one of its lines.
class TPlan
{
public:
    QString ID;
    QString Pmdm;
    QString Gxdm;
    double Jhsl = 0;   // planned
    double Wcsl = 0;   // entered so far (unrounded)
    double Sysl = 0;   // remaining

    void GetAmount();
    // True when the plan has at least one line and every line is finished by the rule.
    bool IsEnd();
    void WriEndTag();
    void WriNotEndTag();
};

// Rewrites every plan's and every line's stored completion flag.
void RewriteAllCompletion();
