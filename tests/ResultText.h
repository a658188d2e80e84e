#pragma once

#include "datastore/DbError.h"

#include <QString>

// The tests (and benchmarks) read an outcome as success and keep its
// message beside it, to show it in a failed check or compare it with the
// text the operator is told.
inline bool succeeded(const DbResult &result, QString *message)
{
    if (message)
        *message = result.message();
    return result.ok();
}

// A value's outcome read the same way: the value (empty or false on failure).
template <class T>
T valueKept(const DbValue<T> &result, QString *message)
{
    if (message)
        *message = result.message();
    return result.value();
}
