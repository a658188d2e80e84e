#pragma once

#include <QHash>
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

// The completion test of plans for list colouring, computed once per plan
// until cleared (the lists clear it when they reopen).
class PlanCompletionCache
{
public:
    bool isEnd(const QString &planId);
    void clear() { m_done.clear(); }

private:
    QHash<QString, bool> m_done;
};

// Rewrites every plan's and every line's stored completion flag.
void RewriteAllCompletion();
