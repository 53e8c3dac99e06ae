#pragma once

#include "zet/archive/ZipEvents.h"
#include "zet/data/TDM_System.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace zet::office {

// What one import of a vessel archive did.
struct VesselImportOutcome {
    bool unzipped = false;
    QString unzipFailure; // the reader's description when !unzipped
    int trials = 0;       // rows that came in
    int trends = 0;
    // One text per table that could not be merged (its count is 0) and per
    // table whose increment carried fields the vessel's table lacks.
    QStringList problems;
    QString logText; // the import log's Status; empty when nothing was logged
};

// The work of "Start Import" between the user's confirmation and the
// clean-up, on the current vessel (CurrentVessel, DataDir) of `dm`: closes
// the configuration tables the archive may bring, removes leftover imported
// table files, unpacks `archivePath` into the vessel folder keeping every
// file already there (in any letter case), merges the trial and trend
// tables and, when the unpacking succeeded, writes the import log row.
// `events` carry the disk requests and progress.
VesselImportOutcome ImportVesselArchive(data::TDM_System& dm, const QString& archivePath,
                                        const archive::ZipEvents& events,
                                        const std::function<void(const QString&)>& onStatus = {});

// The clean-up after every "Start Import": imported table files removed and
// a new data module. Returns the texts of what failed (a file that stays, a
// start-up error); the module is recreated in any case.
QStringList FinishVesselImport();

} // namespace zet::office
