#pragma once

#include <zet/paradox/TableProperties.h>

#include <QString>
#include <QStringList>

#include <functional>

namespace zet::paradox {

// Reads the properties of a table from its header alone (the record count
// is the header's), so a table with damaged blocks still shows them.
TableProperties readProperties(const QString& dbPath);

// Changes one physical setting of a table in place. option is "LEVEL" (3, 4,
// 5 or 7), "BLOCK SIZE" (bytes) or "STRICTINTEGRTY" ("TRUE"/"FALSE"). A value
// the table level does not allow, or a structure the new level cannot hold,
// throws ParadoxError and leaves every file byte-identical. Level 3 turns
// strict integrity off.
void restructure(const QString& dbPath, const QString& option, const QString& value);

// Phases of verify and rebuild, numbered as the progress display expects.
enum class UtilityPhase { Header = 0, Indexes = 1, Data = 2, Rebuild = 8 };
using ProgressFn = std::function<void(UtilityPhase phase, int percent)>;

struct VerifyResult {
    bool ok = true;
    QStringList problems; // one sentence per fault found
    int readableRecords = 0; // records a rebuild recovers (into the table or _KeyViol)
    int damagedRecords = 0;  // records a rebuild moves to _Problem
};

// Checks the header, block chain, record counts, key order, primary index
// and blob references. Throws ParadoxError only when the file cannot be read
// at all (missing, header unusable).
VerifyResult verifyTable(const QString& dbPath, const ProgressFn& progress = {});

struct RebuildResult {
    int recovered = 0;        // records in the rebuilt table
    int keyViolations = 0;    // records moved to the key-violation table
    int problems = 0;         // records moved to the problem table
    int expected = 0;         // records the damaged table's header counted
    QString backupPath;       // the original family, kept under this .DB name
    QString keyViolationPath; // empty when there were none
    QString problemPath;      // empty when there were none
    // Rows kept whose blob fields the blob file could not give back (the
    // file missing or damaged): those fields are empty in the rebuilt table.
    // One line per row: which row, and which fields it lost.
    QStringList lostBlobs;
};

// Salvages every readable record into a new table of the same structure.
// A record whose own bytes read is kept, also when a blob field of it cannot
// be read (that field is left empty and named in lostBlobs). Records with
// duplicate keys go to <name>_KeyViol.DB, those with damaged bytes to
// <name>_Problem.DB, and the original family is kept as <name>_Backup.DB; a
// number is appended (<name>_Backup2.DB ...) when such a table exists, so
// nothing earlier is overwritten.
RebuildResult rebuildTable(const QString& dbPath, const ProgressFn& progress = {});

class TableFile;
struct TableDef;
// Creates the table at dbPath, in place of the family there if there is one,
// as one step: the new family is written under a temporary name (fill, when
// given, stores its first records), synced, and swapped in like a
// restructure's. Killed or out of power at any moment, the folder holds the
// old family or the complete new one; the new one once this returns.
void createTable(const QString& dbPath, const TableDef& def, const QString& tableName,
                 const std::function<void(TableFile&)>& fill = {});

} // namespace zet::paradox
