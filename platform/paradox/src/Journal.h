#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

namespace zet::paradox {

// The rollback journal of one flush: what the files of the family held
// before the flush wrote them (layout in FORMAT.md).
struct JournalFile {
    enum Code : char { Data = 0, Index = 1, Blob = 2 };
    Code code = Data;
    bool existed = true;
    qint64 size = 0; // length before the flush
    std::vector<std::pair<qint64, QByteArray>> saved; // offset, original bytes
};

QString journalPath(const QString& dbPath);
QString swapRecordPath(const QString& dbPath);

// Writes the journal beside the table; with sync it is on disk (file and
// folder) before this returns.
void writeJournal(const QString& dbPath, const std::vector<JournalFile>& files, bool sync);
// Removes the journal: the flush is complete. With sync the removal is on disk.
void removeJournal(const QString& dbPath, bool sync);
// Restores what a complete journal saved and removes it; a journal that was
// not completely written is only removed (nothing was changed yet). False
// when there is no journal.
bool rollBackJournal(const QString& dbPath);

// A swap of families: parks the old family under another base name (kept as
// a backup, or removed at the end) and moves the new one in. The decision is
// written first; after that the next recoverTable finishes it.
struct SwapPlan {
    std::vector<std::pair<QString, QString>> park; // old file -> parked name
    std::vector<std::pair<QString, QString>> move; // new file -> final name
    QString dropBase;                              // parked .DB to remove at the end, or empty
};
// Records that a new family for dbPath is being written under tempDb, so
// the next open removes it when the program dies before the swap.
void beginSwap(const QString& dbPath, const QString& tempDb);
// Forgets a begun swap that failed (its temporary family is removed by the caller).
void abandonSwap(const QString& dbPath);
// Writes the decision (after this the swap is finished by whoever comes
// next); finishSwap then carries it out.
void decideSwap(const QString& dbPath, const SwapPlan& plan);
bool finishSwap(const QString& dbPath);

void syncFolderOf(const QString& path);
void syncPath(const QString& path);
void observeWrite(const char* step);
std::uint32_t crc32(const QByteArray& data);

} // namespace zet::paradox
