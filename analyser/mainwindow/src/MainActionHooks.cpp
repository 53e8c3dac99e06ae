/*
 * Holds the single process-wide MainActionHooks object, created on first use.
 */
#include "zet/mainwindow/MainActionHooks.h"

namespace zet::mainwindow {

MainActionHooks& mainActionHooks()
{
    static MainActionHooks hooks;
    return hooks;
}

} // namespace zet::mainwindow
