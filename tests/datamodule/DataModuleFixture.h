#pragma once

#include "zet/common/Error.h"
#include "zet/common/Folders.h"
#include "zet/data/Globals.h"
#include "zet/data/TDM_System.h"
#include "zet/db/DbConfig.h"
#include "zet/demovessel/DemoVessel.h"

#include "TempFolder.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

// A demo installation in a fresh folder, with the registry file and alias
// file of the process pointing at it; the data module is freed afterwards.
class DataModuleFixture : public ::testing::Test {
protected:
    DataModuleFixture()
    {
        layout.root = QDir(folder.path()).absolutePath();
        zet::demovessel::WriteDemoVessel(layout.root, QStringLiteral(ZET_DEMO_SHIPLIB));
        qputenv("ZET_REGISTRY", layout.registryFile().toUtf8());
        qputenv("ZET_DBCONFIG", layout.aliasFile().toUtf8());
        qputenv("TEMP", folder.path().toUtf8());
        zet::db::DbConfig::reloadGlobal();
    }
    ~DataModuleFixture() override
    {
        zet::data::FreeDataModule();
        zet::data::ProgramMode = 0;
    }

    void setRegistryValue(const QByteArray& value)
    {
        QFile file(layout.registryFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("[HKEY_LOCAL_MACHINE\\Software\\Orvel\\Orvel Steam Analyzer]\nProgramMode=" + value +
                   "\n");
    }

    // Runs the start-up; the exception text that left it, or empty.
    QString create(std::shared_ptr<zet::data::ProgramModeView> view = {})
    {
        try {
            zet::data::CreateDataModule(std::move(view));
        } catch (const zet::Error& e) {
            return e.message();
        }
        return {};
    }

    zet::data::TDM_System& dm() { return *zet::data::DM_System; }

    zet::test::TempFolder folder;
    zet::demovessel::DemoLayout layout;
};
