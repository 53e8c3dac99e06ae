#pragma once

#include "TableLock.h"

#include <zet/paradox/TableFile.h>

#include <QElapsedTimer>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace zet::db {

class Table;

// What every cursor of this process on one table file shares: the open
// file, its cross-process lock and a generation number that moves on every
// change (made here or reloaded from another program). Cursors compare the
// generation they last saw and re-find their row when it moved.
class TableState {
public:
    // The state of the table at dbPath, opened when this process has no
    // cursor on it yet. Throws TableBusyError when the table is opened
    // exclusively (here or by another program) or when exclusive is asked
    // while anyone has it open; DbError for file errors.
    static std::shared_ptr<TableState> acquire(const QString& dbPath, bool exclusive);
    // True when this process has the table open through any cursor.
    static bool isOpenHere(const QString& dbPath);
    // Keeps the table from everyone else while its family is created,
    // deleted or replaced: the folder's exclusive guard and the table's
    // exclusive lock (the reservation's, when this process holds one, which
    // then goes on over the new family). Throws TableBusyError.
    class ExclusiveUse {
    public:
        explicit ExclusiveUse(const QString& dbPath);
        ~ExclusiveUse();
        ExclusiveUse(const ExclusiveUse&) = delete;
        ExclusiveUse& operator=(const ExclusiveUse&) = delete;

    private:
        std::unique_ptr<FolderGuard> guard_;
        std::shared_ptr<TableLock> lock_;
        bool reserved_ = false;
    };
    // The identity of a table file in this process.
    static QString keyOf(const QString& dbPath);
    // The lock of a live reservation of this process, or null.
    static std::shared_ptr<TableLock> reserved(const QString& key);
    static void setReserved(const QString& key, const std::shared_ptr<TableLock>& lock);

    ~TableState();

    paradox::TableFile& file() { return *file_; }
    const QString& path() const { return path_; }
    // Moves on with every change of the rows: a post or delete here, and
    // every load of the file, also one that a read made by itself because
    // another program had changed the file (positions taken before then
    // may name other rows now).
    std::uint64_t generation() const
    {
        if (file_->loadStamp() != loadStamp_) {
            loadStamp_ = file_->loadStamp();
            ++generation_;
        }
        return generation_;
    }
    bool exclusive() const { return exclusive_; }
    const std::shared_ptr<TableLock>& lock() const { return lock_; }

    // Re-reads the file when another program has flushed it since.
    void refreshFromDisk();
    // The same, but at most once every few milliseconds: cheap enough for
    // every search and walk.
    void takeInChanges();
    // Holds the cross-process read lock (counted: reads inside take it again
    // at no cost), so no other program's flush comes in until it ends: the
    // file is loaded again at most once, at the first read of a block, and
    // a pass over the rows made under it sees one state of them. With takeIn
    // other programs' changes are taken in at once (reloaded() tells; the
    // caller tells the cursors with changed() once the hold has ended).
    // Throws TableBusyError when the lock cannot be had.
    class ReadHold {
    public:
        explicit ReadHold(TableState& state, bool takeIn = false);
        ~ReadHold();
        ReadHold(const ReadHold&) = delete;
        ReadHold& operator=(const ReadHold&) = delete;
        bool reloaded() const { return reloaded_; }
        // The file was loaded again since the hold began.
        bool loadedSince() const { return s_.file_->loadStamp() != stamp_; }

    private:
        TableState& s_;
        bool reloaded_ = false;
        std::uint64_t stamp_ = 0;
    };

    // Writes what is not yet on disk (a post is synced by its commit already).
    void flushToDisk();

    void attach(Table* t) { cursors_.push_back(t); }
    void detach(Table* t);
    // Tells every cursor but origin that the rows changed.
    void changed(Table* origin);

    // A change made under the write lock: the file is reloaded first when
    // another program changed it, and commit() writes it out and syncs it
    // before the lock goes. Without commit() (the change failed) pending changes are dropped
    // by re-reading the file.
    // Inside a Together the table's Writes neither lock nor flush: the
    // Write that encloses the Together holds the lock and flushes once.
    class Write {
    public:
        explicit Write(TableState& state);
        ~Write();
        void commit();

    private:
        TableState& s_;
        bool committed_ = false;
        bool nested_ = false; // inside a Together
    };

    // Changes written together (Table::postTogether), made while a Write
    // holds the lock. A change inside it that failed (a Write without
    // commit) breaks it: its enclosing Write must not commit.
    class Together {
    public:
        explicit Together(TableState& state);
        ~Together();
        bool broken() const { return s_.togetherBroken_; }

    private:
        TableState& s_;
    };
    bool together() const { return together_; }

private:
    TableState() = default;
    QString key_;
    QString path_;
    std::unique_ptr<paradox::TableFile> file_;
    std::shared_ptr<TableLock> lock_; // shared with a TableReservation of this process
    bool exclusive_ = false;
    bool readOnly_ = false; // this user may only read the table
    mutable std::uint64_t generation_ = 1;
    mutable std::uint64_t loadStamp_ = 0;
    QElapsedTimer lastCheck_;
    std::vector<Table*> cursors_;
    bool writing_ = false; // a Write holds the write lock
    int readDepth_ = 0;    // reads of the file in progress under the read lock
    bool together_ = false;
    bool togetherBroken_ = false;
    // Has the file take the read lock around its reads of blocks (not while
    // a Write holds the write lock).
    void installReadLock();
    bool takeRead();
    void releaseRead();
};

} // namespace zet::db
