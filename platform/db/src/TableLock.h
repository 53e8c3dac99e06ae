#pragma once

#include <QString>

namespace zet::db {

// The cross-process lock of one table family, held on the table's own .DB
// file: two open-file-description byte locks, so no file of its own is made
// and whoever may write the table may lock it. Byte 0 is the open lock:
// shared while a program has the table open, exclusive for an exclusive
// open, a create or a delete. Byte 1 is the write lock: held exclusively
// while a program reloads, changes and flushes the table, and shared while
// one reads it in, so writes of different programs never interleave and
// nobody reads a half-written file. Locks vanish with the process that held
// them.
//
// A user who may only read the .DB opens it for reading: shared locks only.
// Such a lock is not writable(): lockWrite and tryOpenExclusive fail at once.
class TableLock {
public:
    // Opens the .DB at dbPath (as found ignoring case) when it exists.
    explicit TableLock(const QString& dbPath);
    ~TableLock();
    TableLock(const TableLock&) = delete;
    TableLock& operator=(const TableLock&) = delete;

    // True when the .DB could be opened for writing, or does not exist (a
    // table about to be created, under its folder's exclusive guard).
    bool writable() const { return fd_ < 0 ? !exists_ : writable_; }

    bool tryOpenShared();
    bool tryOpenExclusive();
    // Wait up to timeoutMs for byte 1; false when it stayed taken. lockWrite
    // is false at once when this lock is not writable(): no write goes ahead
    // without the write lock.
    bool lockRead(int timeoutMs);
    bool lockWrite(int timeoutMs);
    void unlockIo();

    // After the family was replaced or removed (under the folder's exclusive
    // guard, so nobody came in between): takes the same open lock on the
    // .DB now under the name and lets the old file go. False when the new
    // file could not be locked as the old one was.
    bool follow();

private:
    bool setLock(short type, long start);
    bool waitLock(short type, int timeoutMs);
    void openFile();
    QString path_;
    int fd_ = -1;
    bool exists_ = false;   // the .DB was there when it was opened
    bool writable_ = false; // opened for reading and writing
    short openLock_ = 2;    // F_UNLCK, or the open lock held on byte 0
};

// A guard on the folder of a table (a lock of the whole folder, which every
// user who may read the folder can take). Names in a folder change only
// under its exclusive guard: creating, deleting or replacing a family, and
// finishing a replacement that a killed program left. A table is opened and
// its open lock taken under the shared guard, so an open never meets a family
// half replaced, nor the new .DB before its replacer locked it. A guard taken
// again by the same process on the same folder is held already. Where the
// folder cannot be locked at all (a file system without such locks) the guard
// counts as held.
class FolderGuard {
public:
    enum class Kind { Shared, Exclusive };
    // Waits up to timeoutMs. An exclusive guard also marks the table of
    // dbPath as being replaced (see replacing()).
    FolderGuard(const QString& dbPath, Kind kind, int timeoutMs);
    ~FolderGuard();
    FolderGuard(const FolderGuard&) = delete;
    FolderGuard& operator=(const FolderGuard&) = delete;
    bool held() const { return held_; }

    // True while a live program holds the exclusive guard for the table of
    // dbPath: its left-over records are that program's work under way.
    static bool replacing(const QString& dbPath);

private:
    QString folder_;
    long long mark_ = 0; // the replacement mark a nested exclusive guard set
    int fd_ = -1;
    bool held_ = false;
    bool nested_ = false;
};

} // namespace zet::db
