#pragma once

#include <QList>
#include <QString>

// The first-use guide: the setup steps of a new account set in their order,
// each with what is already there (counted in the account set), the command
// that opens its screen and a line on what it is for.
namespace SetupGuide {

struct Step
{
    QString title;
    QString action;     // the main window's command that opens the step's screen
    QString purpose;
    int count = -1;     // what the account set holds for the step; -1: nothing to count
    bool done() const { return count > 0; }
};

// The steps, counted now on the account set's connection (a count that
// cannot be read shows its step as not done).
QList<Step> steps();
// An account set with no workshop yet: the guide opens by itself after the login.
bool isNewAccountSet();
// The status text of a step: "已完成（n）", "未完成" or "随时可做".
QString statusText(const Step &step);

} // namespace SetupGuide
