/*
 * Keeps vessel rows tied to their folders under the shared data folder and opens a vessel as the
 * current one. OpenSelectedVessel takes the row under the vessel table's cursor and closes the
 * running session. It then points the vessel alias and DataDir at that row's folder and recreates
 * the data module. ShowVesselOpened resets the view's actions to the opened-vessel state.
 * VesselFolderInUse and SetVesselFolder store and check each row's TargetDirName.
 * DataModuleBinding lets a form detach its data links before a module is freed and attach them
 * again once a new one exists.
 */
#include "zet/office/OfficeVessels.h"

#include "zet/common/Error.h"
#include "zet/common/Folders.h"
#include "zet/common/Messages.h"
#include "zet/data/Globals.h"
#include "zet/data/TDM_System.h"
#include "zet/office/VesselFolder.h"

#include <QDir>
#include <QFileInfo>

namespace zet::office {

using namespace zet::data;

namespace {

// Alias whose path is redirected to the open vessel's folder.
const QString AliasOfficeVessel = QStringLiteral("ZET Office Vessel");

// Strips trailing slashes but keeps a lone "/"; "/a/b//" becomes "/a/b", so a folder matches
// itself with or without a final separator.
QString withoutFinalSeparator(QString folder)
{
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}

} // namespace

QString VesselsDir()
{
    // Parent of every vessel folder, always ending in a separator.
    return IncludeTrailingSeparator(SharedDataDir) + QStringLiteral("Vessels/");
}

void OpenSelectedVessel()
{
    TDM_System* dm = DM_System;
    // Without a vessel row nothing changes; the row under the cursor is the one opened.
    if (dm == nullptr || !dm->Tab_Vessels.active() || dm->Tab_Vessels.isEmpty())
        return;
    const std::shared_ptr<ProgramModeView> view = dm->view();
    // The start screen comes first, so pages of the previous vessel are not on show while its
    // session closes.
    if (view)
        view->showStartScreen();

    dm->CloseVesselSession();
    db::Table& vessels = dm->Tab_Vessels;
    const QString name = vessels.fieldByName(QStringLiteral("VesselName")).asString();
    const QString folder = vessels.fieldByName(QStringLiteral("TargetDirName")).asString();
    // CurrentVessel and DataDir are set before the module is recreated and are not rolled back
    // when that fails.
    CurrentVessel = name;
    dm->Session_ZETOfficeVessel.modifyAliasPath(AliasOfficeVessel, folder);
    DataDir = IncludeTrailingSeparator(folder);

    try {
        // An Error is shown and opening goes on; any other exception propagates and skips the view
        // updates below.
        RecreateDataModule(true);
    } catch (const Error& e) {
        // The module keeps what its start-up opened; the vessel is current.
        msg::error(e.message());
    }

    if (view) {
        view->setComponentVisible(QStringLiteral("Action_ImportNewVesselData"), true);
        view->setComponentVisible(QStringLiteral("Action_ViewImportLog"), true);
        ShowVesselOpened(*view);
    }
}

// After a vessel opens only loading data is enabled; the pages that need a loaded dataset are
// disabled and the key-values item hidden.
void ShowVesselOpened(ProgramModeView& view)
{
    view.setActionEnabled(QStringLiteral("Action_LoadData"), true);
    view.setActionEnabled(QStringLiteral("Action_ViewInputForm"), false);
    view.setActionEnabled(QStringLiteral("Action_ViewResults"), false);
    view.setActionEnabled(QStringLiteral("Action_ViewHeatBalance"), false);
    view.setComponentVisible(QStringLiteral("Action_ViewHeatBalanceKeyValues"), false);
}

// True when a vessel row other than `exceptVessel` names `folder`. Paths compare as text after
// trailing slashes are stripped, so links and relative forms are not resolved. The table's cursor
// is left past the last row.
bool VesselFolderInUse(const QString& folder, const QString& exceptVessel)
{
    if (DM_System == nullptr || !DM_System->Tab_Vessels.active())
        return false;
    db::Table& vessels = DM_System->Tab_Vessels;
    const QString wanted = withoutFinalSeparator(folder);
    for (vessels.first(); !vessels.eof(); vessels.next()) {
        // Only a non-empty `exceptVessel` is skipped; with an empty one every row is checked.
        if (vessels.fieldByName(QStringLiteral("VesselName")).asString() == exceptVessel &&
            !exceptVessel.isEmpty())
            continue;
        if (withoutFinalSeparator(vessels.fieldByName(QStringLiteral("TargetDirName")).asString()) == wanted)
            return true;
    }
    return false;
}

// Derives the folder from the name, stores it in that vessel's row and, if asked, creates it. The
// row is posted before the folder is made, so a failed mkdir returns false with the new path
// already stored. QDir::mkdir makes only the last level, so VesselsDir must exist.
bool SetVesselFolder(const QString& vesselName, bool createFolder)
{
    if (DM_System == nullptr)
        return false;
    const QString folder = VesselFolderPath(VesselsDir(), vesselName);
    // An empty path means the name cannot form a folder.
    if (folder.isEmpty())
        return false;
    db::Table& vessels = DM_System->Tab_Vessels;
    // locate also moves the cursor to the row that is edited below.
    if (!vessels.locate(QStringLiteral("VesselName"), vesselName))
        return false;
    vessels.edit();
    vessels.fieldByName(QStringLiteral("TargetDirName")).setAsString(folder);
    vessels.post();
    if (createFolder && !QDir().mkdir(folder)) {
        msg::error(QStringLiteral("Unable to create vessel folder: ") + folder);
        return false;
    }
    return true;
}

// Connects to the process-wide data module events with this object as context, so the connections
// end when it is destroyed. `release` runs before the module is freed. `bind` runs after a new
// module is created and receives the new DM_System. Either function may be empty.
DataModuleBinding::DataModuleBinding(std::function<void()> release, std::function<void(TDM_System*)> bind,
                                     QObject* parent)
    : QObject(parent)
{
    DataModuleEvents& events = DataModuleEvents::instance();
    connect(&events, &DataModuleEvents::aboutToFree, this, [release = std::move(release)] {
        if (release)
            release();
    });
    connect(&events, &DataModuleEvents::created, this, [bind = std::move(bind)] {
        if (bind)
            bind(DM_System);
    });
}

} // namespace zet::office
