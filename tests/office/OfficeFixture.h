#pragma once

#include "DemoInstallation.h"
#include "TempFolder.h"

#include "zet/common/Folders.h"
#include "zet/common/Messages.h"
#include "zet/data/Globals.h"
#include "zet/data/ProgramModeView.h"
#include "zet/data/TDM_System.h"
#include "zet/db/Table.h"
#include "zet/disks/ConfigDiskRun.h"
#include "zet/office/OfficeVessels.h"
#include "zet/office/TFrm_ConfigVessel.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <memory>

// What the office code does to the main window.
class RecordingView : public zet::data::ProgramModeView {
public:
    void setComponentVisible(const QString& name, bool visible) override { shown[name] = visible; }
    void refreshOfficeStatus() override { ++refreshes; }
    void showStartScreen() override { ++startScreens; }
    void setActionEnabled(const QString& name, bool on) override { enabled[name] = on; }
    void executeAction(const QString& name) override { executed << name; }

    std::map<QString, bool> shown;
    std::map<QString, bool> enabled;
    int refreshes = 0;
    int startScreens = 0;
    QStringList executed;
};

// A demo installation with its settings file in office mode; office() starts
// the data module on it. Messages go to the recorder.
class OfficeFixture : public ::testing::Test {
protected:
    OfficeFixture() { setMode("2"); }
    ~OfficeFixture() override
    {
        zet::data::FreeDataModule();
        zet::data::CurrentVessel.clear();
    }

    void setMode(const QByteArray& mode)
    {
        QFile file(demo.layout.registryFile());
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write("[HKEY_LOCAL_MACHINE\\Software\\Orvel\\Orvel Steam Analyzer]\nProgramMode=" + mode + "\n");
    }

    void office(std::shared_ptr<zet::data::ProgramModeView> v = {})
    {
        setMode("2");
        zet::data::CreateDataModule(v ? std::move(v) : view);
        ASSERT_TRUE(dm().Tab_Vessels.active());
    }

    static zet::data::TDM_System& dm() { return *zet::data::DM_System; }
    QString officeDir() const { return demo.layout.officeDir(); }
    QString vesselsDir() const { return officeDir() + QStringLiteral("Vessels/"); }
    QString vesselFolder(const QString& folderName) const { return vesselsDir() + folderName; }

    // Types `typed` into the Add box of the vessel list.
    void addVessel(const QString& typed)
    {
        zet::office::TFrm_ConfigVessel dialog;
        rec->inputAnswers.push_back(typed);
        QTest::mouseClick(dialog.Cmd_Add, Qt::LeftButton);
    }
    // Opens the vessel through the vessel selection dialog's OK.
    void openVessel(const QString& name);

    QStringList vesselNames() const
    {
        QStringList names;
        zet::db::Table& v = dm().Tab_Vessels;
        for (v.first(); !v.eof(); v.next())
            names << v.fieldByName(QStringLiteral("VesselName")).asString();
        return names;
    }
    int logRows(const QString& vessel) const
    {
        int n = 0;
        zet::db::Table& log = dm().Tab_ImportLog;
        log.removeFilter();
        for (log.first(); !log.eof(); log.next())
            n += log.fieldByName(QStringLiteral("VesselName")).asString() == vessel ? 1 : 0;
        return n;
    }
    void addLogRow(const QString& vessel, const QDateTime& date, const QString& status = QStringLiteral("x"))
    {
        zet::db::Table& log = dm().Tab_ImportLog;
        log.append();
        log.fieldByName(QStringLiteral("VesselName")).setAsString(vessel);
        log.fieldByName(QStringLiteral("Date")).setAsDateTime(date);
        log.fieldByName(QStringLiteral("Status")).setAsString(status);
        log.post();
    }

    // In normal mode: the demo vessel's trial and trend tables get the rows
    // given, then the disks code writes a transfer archive (configuration,
    // trials, trends) into `target`. Returns the archive's path.
    QString transferArchive(const std::vector<QDateTime>& trials, const std::vector<QDateTime>& trends,
                            const zet::test::TempFolder& target, bool emptyFirst);

    zet::test::DemoInstallation demo;
    zet::ScopedMessageRecorder rec;
    std::shared_ptr<RecordingView> view = std::make_shared<RecordingView>();
};
