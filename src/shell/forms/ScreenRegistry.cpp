#include "ScreenRegistry.h"

#include <QHash>

namespace ScreenRegistry {

namespace {
QHash<QString, Factory> &table()
{
    static QHash<QString, Factory> t;
    return t;
}
} // namespace

void add(const QString &action, Factory factory) { table().insert(action, std::move(factory)); }

Factory find(const QString &action) { return table().value(action); }

void registerAll()
{
    // Subsystems add their screens here as they are built.
}

} // namespace ScreenRegistry
