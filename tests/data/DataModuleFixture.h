#pragma once

#include "zet/common/Error.h"
#include "zet/common/Folders.h"
#include "zet/data/Globals.h"
#include "zet/data/TDM_System.h"
#include "zet/db/DbConfig.h"
#include "zet/demovessel/DemoVessel.h"

#include "TempFolder.h"
#include "DemoInstallation.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

// A demo installation in a fresh folder, with the registry file and alias
// file of the process pointing at it; the data module is freed afterwards.
class DataModuleFixture : public ::testing::Test {
protected:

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

    zet::test::DemoInstallation demo;
    zet::test::TempFolder& folder = demo.folder;
    zet::demovessel::DemoLayout& layout = demo.layout;
};
