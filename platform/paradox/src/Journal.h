#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

namespace zet::paradox {

// The rollback journal of one flush: what the files of the family held
// before the flush wrote them, and a check of what the flush writes, so that
// a journal whose flush went through is told from one that was cut short
// (layout in FORMAT.md).
struct JournalFile {
    enum Code : char { Data = 0, Index = 1, Blob = 2 };
    struct Written {
        qint64 offset;
        qint64 length;
        std::uint32_t crc; // CRC-32 of the bytes the flush writes there
    };
    Code code = Data;
    bool existed = true;
    qint64 size = 0;     // length before the flush
    qint64 newSize = -1; // length after it
    std::vector<std::pair<qint64, QByteArray>> saved; // offset, original bytes
    std::vector<Written> written;
};

QString journalPath(const QString& dbPath);
QString swapRecordPath(const QString& dbPath);

// Writes the journal beside the table in one write, over an idle journal
// file when there is one; with sync it is on disk (its data, and the folder
// when the file was new) before this returns.
void writeJournal(const QString& dbPath, const std::vector<JournalFile>& files, bool sync);
// Marks the journal idle once its flush is on disk. Not synced: a journal
// that comes back after a power failure is seen to describe a flush that is
// wholly in the files, and is dropped.
void retireJournal(const QString& dbPath);
// Removes an idle journal file (one that describes no flush).
void removeIdleJournal(const QString& dbPath);
// Settles an active journal and removes it: a flush that is wholly in the
// files is kept, any other is rolled back (every saved byte put back, every
// file cut to its old length); a journal that was not completely written is
// only removed (nothing was changed yet). False when there is no active
// journal.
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
// decisionOnDisk: the caller wrote the decision itself and synced it; the
// next open syncs a record it finds before it acts on it.
bool finishSwap(const QString& dbPath, bool decisionOnDisk = false);

void syncFolderOf(const QString& path);
void syncPath(const QString& path);
void observeWrite(const char* step);
std::uint32_t crc32(const QByteArray& data);
std::uint32_t crc32(const char* data, qint64 size);

} // namespace zet::paradox
