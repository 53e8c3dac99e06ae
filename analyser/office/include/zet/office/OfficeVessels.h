#pragma once

#include "zet/data/ProgramModeView.h"
#include "zet/data/TDM_System.h"

#include <QObject>
#include <QString>

#include <functional>

namespace zet::office {

// The folder below which every vessel has its own: SharedDataDir + "Vessels/".
QString VesselsDir();

// The vessel of the current row of DM_System's vessel list becomes the
// current vessel: the main window goes back to its start screen, the tables
// of the vessel that was current close, CurrentVessel, the vessel alias and
// DataDir name the row's vessel and folder, the data module is created anew
// (pending events run in between) and the import actions are shown. Nothing
// happens when there is no module or the list has no row.
void OpenSelectedVessel();

// The main window as a vessel change leaves it, once the new module is in
// place: Load DataSet enabled, the input, results and heat-balance views
// disabled and the key values hidden, so that nothing of the previous
// vessel's data set stays usable. The start screen itself is shown before
// the old module goes (ProgramModeView::showStartScreen).
void ShowVesselOpened(data::ProgramModeView& view);

// Stores the folder of the vessel row named `vesselName` (exactly) in its
// TargetDirName and, with `createFolder`, creates that folder. Returns false,
// after an error box naming the folder, when the folder cannot be created;
// returns false without a change when the name gives no folder of its own or
// there is no such row.
bool SetVesselFolder(const QString& vesselName, bool createFolder);

// True when another vessel row than `exceptVessel` names `folder` as its
// TargetDirName (moves the vessel list's cursor).
bool VesselFolderInUse(const QString& folder, const QString& exceptVessel = {});

// Keeps a window's bindings to the data module's tables and data sources
// safe across its recreation: `release` runs before a module is freed (drop
// every table and data source of it), `bind` once a new one is in place
// (DM_System may still be none after a failed start-up).
class DataModuleBinding : public QObject {
    Q_OBJECT
public:
    DataModuleBinding(std::function<void()> release, std::function<void(data::TDM_System*)> bind,
                      QObject* parent = nullptr);
};

} // namespace zet::office
