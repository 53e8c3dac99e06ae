#pragma once

// For tests that link zet::data and zet::demovessel: a demo installation in a
// fresh folder, with the process's registry file, alias file and temporary
// folder pointing at it. The data module is freed and the program mode reset
// when it goes away. ZET_DEMO_SHIPLIB names the demo ship library.

#include "TempFolder.h"

#include "zet/data/Globals.h"
#include "zet/data/TDM_System.h"
#include "zet/db/DbConfig.h"
#include "zet/demovessel/DemoVessel.h"

#include <QDir>

namespace zet::test {

class DemoInstallation {
public:
    DemoInstallation()
    {
        layout.root = QDir(folder.path()).absolutePath();
        demovessel::WriteDemoVessel(layout.root, QStringLiteral(ZET_DEMO_SHIPLIB));
        qputenv("ZET_REGISTRY", layout.registryFile().toUtf8());
        qputenv("ZET_DBCONFIG", layout.aliasFile().toUtf8());
        qputenv("TEMP", folder.path().toUtf8());
        db::DbConfig::reloadGlobal();
    }
    ~DemoInstallation()
    {
        data::FreeDataModule();
        data::ProgramMode = 0;
    }
    DemoInstallation(const DemoInstallation&) = delete;
    DemoInstallation& operator=(const DemoInstallation&) = delete;

    TempFolder folder;
    demovessel::DemoLayout layout;
};

} // namespace zet::test
