/*
 * Imports a vessel archive in three steps: unzip into DataDir, merge the trial and trend increment
 * tables into the data module, then write a row to the import log. ImportVesselArchive closes the
 * configuration tables and detaches the trial field converters before merging, and reattaches the
 * converters afterwards. Merge errors are collected as problem texts rather than thrown.
 * FinishVesselImport is the later step: it deletes the imported files, rebuilds the data module
 * and shows the office import actions again.
 */
#include "zet/office/VesselImport.h"

#include "zet/archive/ZipReader.h"
#include "zet/common/Error.h"
#include "zet/data/Globals.h"
#include "zet/data/TDM_System.h"
#include "zet/office/ImportMerge.h"

#include <QDateTime>

namespace zet::office {

using namespace zet::data;

namespace {

const QString Imported = QStringLiteral("New Vessel Data imported successfully.");
const QString NothingNew = QStringLiteral("No new data was imported !");

// Merges one imported table into target and returns the number of merged rows. When
// MergeImportedTable throws, it returns 0 and adds the message to problems, so the second table is
// still tried.
int merge(TDM_System& dm, const ImportTableFiles& files, db::Table& target, db::Table& increment,
          QStringList& problems)
{
    try {
        const MergeResult r = MergeImportedTable(DataDir, files, target, increment, dm.BatchMove_Import);
        // Fields found only in the imported table are reported but do not fail the merge, and the
        // rows still count.
        if (!r.lostFields.isEmpty())
            problems << QStringLiteral("The imported table ") + files.increment +
                            QStringLiteral(
                                " holds fields that the vessel's table lacks; their values were not "
                                "imported: ") +
                            r.lostFields.join(QStringLiteral(", "));
        return r.rows;
    } catch (const Error& e) {
        problems << e.message();
        return 0;
    }
}

} // namespace

VesselImportOutcome ImportVesselArchive(TDM_System& dm, const QString& archivePath,
                                        const archive::ZipEvents& events,
                                        const std::function<void(const QString&)>& onStatus)
{
    const auto status = [&](const QString& text) {
        if (onStatus)
            onStatus(text);
    };
    VesselImportOutcome out;
    dm.Tab_TrendConfig.close();
    dm.Tab_TrendPlotConfig.close();
    dm.Tab_VarConfig.close();
    // The trial fields' text converters read the variable table: a trial
    // shown on the input pages refreshes its fields while rows are merged.
    // They come back after the merge.
    dm.DetachTrialFieldConverters();

    // Stale imported files would be kept by the skip rule and merged again.
    DeleteImportedTableFiles(DataDir);

    archive::ZipReader reader(archivePath);
    reader.setUnzipToFolder(DataDir);
    reader.setSkipIfExisting(true);
    reader.setEvents(events);
    status(QStringLiteral("Importing data, please wait ..."));
    const archive::ZipResult r = reader.unzip();
    // On failure the description is returned at once, with unzipped false: nothing is merged and
    // no log row is written.
    if (!archive::isSuccess(r)) {
        out.unzipFailure = reader.errorDescription(r);
        return out;
    }
    out.unzipped = true;
    status(QStringLiteral("Unzip operation successful."));
    status(QStringLiteral("Extracting data , please wait ..."));

    out.trials = merge(dm,
                       {QStringLiteral("ZETDataTab_Trial.DB"), QStringLiteral("ZETDataTab_TrialInc.DB"),
                        QStringLiteral("ZETOfficeTab_Trial.DB"), QStringLiteral("TrialDateTime")},
                       dm.Tab_TrialData, dm.Tab_TrialData_Inc, out.problems);
    out.trends = merge(dm,
                       {QStringLiteral("ZETDataTab_Trend.DB"), QStringLiteral("ZETDataTab_TrendInc.DB"),
                        QStringLiteral("ZETOfficeTab_Trend.DB"), QStringLiteral("LogDate")},
                       dm.Tab_TrendData, dm.Tab_TrendData_Inc, out.problems);
    // Example: 0 trial rows and 3 trend rows still log the success text; only 0 and 0 give
    // NothingNew.
    out.logText = out.trials != 0 || out.trends != 0 ? Imported : NothingNew;

    dm.AttachTrialFieldConverters();
    db::Table& log = dm.Tab_ImportLog;
    // The log row is written even when both merges failed, recording the current vessel, the time
    // and the outcome text.
    log.append();
    log.fieldByName(QStringLiteral("VesselName")).setAsString(CurrentVessel);
    log.fieldByName(QStringLiteral("Date")).setAsDateTime(QDateTime::currentDateTime());
    log.fieldByName(QStringLiteral("Status")).setAsString(out.logText);
    log.post();
    // Without a view the office status is simply not refreshed.
    if (const auto& view = dm.view())
        view->refreshOfficeStatus();
    return out;
}

QStringList FinishVesselImport()
{
    QStringList problems;
    // Each step has its own try, so a failed delete still lets the data module be rebuilt, and
    // both messages are returned.
    try {
        DeleteImportedTableFiles(DataDir);
    } catch (const Error& e) {
        problems << e.message();
    }
    try {
        RecreateDataModule(false);
    } catch (const Error& e) {
        problems << e.message();
    }
    // DM_System is checked after the rebuild because the actions are reached through its view.
    if (DM_System != nullptr)
        if (const auto& view = DM_System->view()) {
            view->setComponentVisible(QStringLiteral("Action_ImportNewVesselData"), true);
            view->setComponentVisible(QStringLiteral("Action_ViewImportLog"), true);
        }
    return problems;
}

} // namespace zet::office
