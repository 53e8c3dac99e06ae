/*
 * Keeps the process-wide window hooks and reads the ship name through one of them.
 */
#include "zet/mainwindow/MainWindowHooks.h"

namespace zet::mainwindow {

MainWindowHooks& mainWindowHooks()
{
    static MainWindowHooks hooks;
    return hooks;
}

QString ReadShipName()
{
    const auto& provider = mainWindowHooks().shipName;
    // The result is empty when no provider is set or the provider throws.
    if (!provider)
        return {};
    try {
        return provider();
    } catch (...) {
        return {};
    }
}

} // namespace zet::mainwindow
