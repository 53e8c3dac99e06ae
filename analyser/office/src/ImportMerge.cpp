/*
 * Merges an imported Paradox table family into the vessel's table. A full table replaces the
 * vessel's family through replaceFamily, which moves the old family aside, renames the new one in
 * and moves the old one back on failure. An increment becomes the vessel table when none exists.
 * Otherwise it is appended by BatchMove when its first key is later than the vessel's last key,
 * and it is deleted afterwards. Failed renames, deletions or exclusive opens surface as
 * ImportError.
 */
#include "zet/office/ImportMerge.h"

#include "zet/common/Folders.h"
#include "zet/db/BatchMove.h"
#include "zet/db/Table.h"
#include "zet/paradox/Family.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <exception>

namespace zet::office {

namespace {

QString inFolder(const QString& folder, const QString& name)
{
    // Finds the existing file whatever its letter case; withFolder below only joins the folder and
    // name.
    return ResolveFileIgnoringCase(IncludeTrailingSeparator(folder), name);
}

QString withFolder(const QString& folder, const QString& name)
{
    return IncludeTrailingSeparator(folder) + name;
}

// Nobody else may have the vessel table open while its files change.
void requireUnused(const QString& folder, const QString& table)
{
    // A vessel table that does not exist needs no check.
    if (!paradox::tableExists(withFolder(folder, table)))
        return;
    db::Table probe;
    probe.setDatabaseName(folder);
    probe.setTableName(table);
    // An exclusive open fails while anyone else holds the table; the probe is closed again at
    // once.
    probe.setExclusive(true);
    try {
        probe.open();
    } catch (const std::exception&) {
        throw ImportError(QStringLiteral("The table ") + withFolder(folder, table) +
                          QStringLiteral(" is in use: the imported data was not merged."));
    }
    probe.close();
}

void renameChecked(const QString& from, const QString& to)
{
    try {
        paradox::renameFamily(from, to);
    } catch (const std::exception&) {
        throw ImportError(QStringLiteral("Could not rename ") + from + QStringLiteral(" to ") + to +
                          QStringLiteral("."));
    }
}

void deleteChecked(const QString& dbPath)
{
    // Stops at the first file that cannot be removed; files removed before it stay removed.
    for (const QString& f : paradox::familyFiles(dbPath))
        if (!QFile::remove(f))
            throw ImportError(QStringLiteral("Could not delete file ") + f);
}

// Puts `from` in place of the vessel table `to`: the old family is moved
// aside first and comes back when anything fails.
void replaceFamily(const QString& folder, const QString& from, const QString& to)
{
    QString aside;
    if (paradox::tableExists(to)) {
        // Tries _zetold<pid>_1.DB, then _2 and so on until no table of that name exists.
        for (int n = 1; aside.isEmpty() || paradox::tableExists(aside); ++n)
            aside = withFolder(
                folder, QStringLiteral("_zetold%1_%2.DB").arg(QCoreApplication::applicationPid()).arg(n));
        // Renames using the vessel table's actual file name, found by findTableFile.
        renameChecked(paradox::findTableFile(to), aside);
    }
    try {
        renameChecked(from, to);
    } catch (...) {
        // On a failed rename the old family goes back to the vessel table name before the error is
        // rethrown.
        if (!aside.isEmpty())
            paradox::renameFamily(aside, to);
        throw;
    }
    // The set-aside family is deleted only once the new one is in place.
    if (!aside.isEmpty())
        deleteChecked(aside);
}

} // namespace

MergeResult MergeImportedTable(const QString& vesselFolder, const ImportTableFiles& files, db::Table& target,
                               db::Table& incrementTable, db::BatchMove& move)
{
    MergeResult result;
    const QString full = inFolder(vesselFolder, files.fullTable);
    const QString inc = inFolder(vesselFolder, files.increment);
    const QString vessel = withFolder(vesselFolder, files.vesselTable);

    if (paradox::tableExists(full)) {
        // The target is closed while its files change and reopened afterwards to count the rows
        // that came in.
        target.close();
        requireUnused(vesselFolder, files.vesselTable);
        replaceFamily(vesselFolder, full, vessel);
        target.open();
        result.rows = target.recordCount();
        return result;
    }
    if (!paradox::tableExists(inc))
        return result;

    // With no vessel table, the increment is renamed to become it.
    if (!paradox::tableExists(vessel)) {
        target.close();
        renameChecked(inc, vessel);
        target.open();
        result.rows = target.recordCount();
        return result;
    }

    incrementTable.open();
    target.open();
    incrementTable.first();
    target.last();
    // An empty table gives an invalid date, which the test below treats as "no key".
    const QDateTime last = target.isEmpty() ? QDateTime() : target.fieldByName(files.keyField).asDateTime();
    const QDateTime first =
        incrementTable.isEmpty() ? QDateTime() : incrementTable.fieldByName(files.keyField).asDateTime();
    // An empty increment appends nothing; an empty vessel table accepts any increment. Example:
    // vessel last 10:00 and increment first 09:00 means nothing is appended, yet the increment is
    // still deleted.
    if (first.isValid() && (!last.isValid() || last < first)) {
        // Increment fields the target lacks are listed before the move.
        for (const auto& f : incrementTable.definition().fields)
            if (!target.findField(f.name))
                result.lostFields << f.name;
        move.source = &incrementTable;
        move.destination = &target;
        move.recordCount = 0;
        result.rows = move.execute();
    }
    // The increment is closed before its files are deleted, whether or not it was appended.
    incrementTable.close();
    deleteChecked(inc);
    return result;
}

void DeleteImportedTableFiles(const QString& vesselFolder)
{
    // The four imported table names are joined directly to the folder, without a letter-case
    // lookup.
    for (const char* name :
         {"ZETDataTab_Trial.DB", "ZETDataTab_Trend.DB", "ZETDataTab_TrialInc.DB", "ZETDataTab_TrendInc.DB"})
        deleteChecked(withFolder(vesselFolder, QString::fromLatin1(name)));
}

} // namespace zet::office
