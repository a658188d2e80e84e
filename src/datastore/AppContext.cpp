/*
 * Holds the single AppContext, created on first use and shared by all callers.
 */
#include "AppContext.h"

AppContext &Globals()
{
    static AppContext ctx;
    return ctx;
}
