#pragma once

#include <QString>

#include <functional>

namespace zet::mainwindow {

// What the main window and the program entry call in code that later parts of
// the analyser provide. An empty hook does nothing (see each entry).
struct MainWindowHooks {
    // Creates the data module (program mode, folders, tables, library).
    // Empty: only the program mode is read from the registry.
    std::function<void()> createDataModule;
    // Office mode: lets the user choose a vessel before the message loop.
    std::function<void()> selectVessel;
    // Shows the administrator password dialog modally and frees it; true when
    // the right password was given. Empty: the password is never accepted.
    std::function<bool()> passwordCheck;
    // The ship name of the options table; may throw or fail when that table
    // is closed (see ReadShipName). Empty: no options table yet.
    std::function<QString()> shipName;
    // Office mode, at close: puts the vessel alias back to the vessel folder.
    std::function<void()> resetOfficeVesselAlias;
    // Opens the About box.
    std::function<void()> showAbout;
    // Asked at every close request of the main window, before anything is
    // stored: true lets the window close, false keeps it open (the hook has
    // told the user why, or will close the window itself later). Empty: the
    // window closes.
    std::function<bool()> mayClose;
};

MainWindowHooks& mainWindowHooks();

// The ship name for the caption; an empty text when the options table is not
// there or cannot be read, so a failed start-up never shows an error box at
// every activation of the window.
QString ReadShipName();

} // namespace zet::mainwindow
