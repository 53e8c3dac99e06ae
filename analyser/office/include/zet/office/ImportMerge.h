#pragma once

#include "zet/common/Error.h"

#include <QString>
#include <QStringList>

namespace zet::db {
class BatchMove;
class Table;
} // namespace zet::db

namespace zet::office {

// An imported table could not be brought into the vessel's table; the
// message names the file. The vessel's table is as it was before.
class ImportError : public Error {
public:
    using Error::Error;
};

// The files of one imported table, all in the vessel folder (found ignoring
// case).
struct ImportTableFiles {
    QString fullTable;   // "ZETDataTab_Trial.DB"
    QString increment;   // "ZETDataTab_TrialInc.DB"
    QString vesselTable; // "ZETOfficeTab_Trial.DB"
    QString keyField;    // "TrialDateTime"
};

struct MergeResult {
    int rows = 0;           // rows that came in
    QStringList lostFields; // increment fields the vessel table lacks (their values are not kept)
};

// Brings one imported table into the vessel's table `target` (bound to the
// vessel table's file): a full table replaces the vessel's table (its whole
// family, key included); an increment is appended when its first key is
// later than the vessel's last (`move` appends by field name) or becomes the
// vessel's table when there is none. Nothing imported: 0 rows. Throws
// ImportError, with the vessel table left or put back as it was, when a
// file cannot be renamed or deleted or the vessel table is in use elsewhere.
MergeResult MergeImportedTable(const QString& vesselFolder, const ImportTableFiles& files, db::Table& target,
                               db::Table& incrementTable, db::BatchMove& move);

// Deletes every file of the imported trial and trend tables and their
// increments (any letter case) from the vessel folder. Throws ImportError
// naming a file that stays.
void DeleteImportedTableFiles(const QString& vesselFolder);

} // namespace zet::office
