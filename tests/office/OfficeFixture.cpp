/*
 * Bodies of the fixture's two longer helpers. openVessel drives the vessel selection dialog.
 * transferArchive switches the settings to normal mode, fills the demo vessel's tables, has the
 * disks code write a transfer archive, and then switches back to office mode.
 */
#include "OfficeFixture.h"

#include "zet/office/TFrm_SelectVessel.h"

void OfficeFixture::openVessel(const QString& name)
{
    // The selection dialog's OK acts on the row under the cursor, so the row is located first. A
    // failed locate ends the test instead of opening another vessel.
    ASSERT_TRUE(dm().Tab_Vessels.locate(QStringLiteral("VesselName"), name)) << name.toStdString();
    zet::office::TFrm_SelectVessel dialog;
    QTest::mouseClick(dialog.Cmd_Ok, Qt::LeftButton);
    ASSERT_EQ(zet::data::CurrentVessel, name);
}

QString OfficeFixture::transferArchive(const std::vector<QDateTime>& trials,
                                       const std::vector<QDateTime>& trends,
                                       const zet::test::TempFolder& target, bool emptyFirst)
{
    // Mode "0" makes CreateDataModule open the demo vessel's own data, not the office tables.
    setMode("0");
    zet::data::CreateDataModule();
    auto& trial = dm().Tab_TrialData;
    auto& trend = dm().Tab_TrendData;
    if (emptyFirst) {
        trial.emptyTable();
        trend.emptyTable();
    }
    for (const QDateTime& at : trials) {
        trial.append();
        trial.fieldByName(QStringLiteral("TrialDateTime")).setAsDateTime(at);
        trial.fieldByName(QStringLiteral("TrialDescription")).setAsString(at.toString(Qt::ISODate));
        trial.post();
    }
    for (const QDateTime& at : trends) {
        trend.append();
        trend.fieldByName(QStringLiteral("LogDate")).setAsDateTime(at);
        trend.post();
    }
    // An incremental transfer of the first three groups (configuration, trials, trends per the
    // header); the fourth group is unchecked.
    zet::disks::ConfigDiskRun run(dm());
    run.targetFolder = zet::IncludeTrailingSeparator(target.path());
    run.tab = zet::disks::DiskTab::Transfer;
    run.incremental = true;
    run.checked = {true, true, true, false};
    EXPECT_EQ(run.execute(), zet::disks::ConfigDiskRun::Outcome::Created);
    // The archive path is read while the module and run are still alive. Mode "2" is set again
    // afterwards so the fixture's office() starts from office settings.
    const QString archive = run.archivePath();
    zet::data::FreeDataModule();
    setMode("2");
    return archive;
}
