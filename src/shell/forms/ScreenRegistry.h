#pragma once

#include <QString>
#include <QWidget>

#include <functional>

// Which screen each command opens. Each subsystem registers its screens by
// action name; the main window shows an inner screen in its area, a window
// screen as its own window and a modal screen (a QDialog) with exec().
namespace ScreenRegistry {

using Factory = std::function<QWidget *(QWidget *parent)>;

void add(const QString &action, Factory factory);
Factory find(const QString &action);
// Registers every screen the program has.
void registerAll();

} // namespace ScreenRegistry
