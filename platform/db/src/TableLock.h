#pragma once

#include <QString>

namespace zet::db {

// The cross-process lock of one table family: a hidden file beside the
// table (".<base name in lower case>.lck") with two open-file-description
// byte locks. Byte 0 is the open lock: shared while a program has the table
// open, exclusive for an exclusive open, a create or a delete. Byte 1 is the
// write lock: held while a program reloads, changes and flushes the table,
// so writes of different programs never interleave. Locks vanish with the
// process that held them, so a stale lock file is harmless.
class TableLock {
public:
    explicit TableLock(const QString& dbPath);
    ~TableLock();
    TableLock(const TableLock&) = delete;
    TableLock& operator=(const TableLock&) = delete;

    bool tryOpenShared();
    bool tryOpenExclusive();
    // Waits up to timeoutMs for the write lock; false when it stayed taken.
    bool lockWrite(int timeoutMs);
    void unlockWrite();

private:
    bool setLock(short type, long start, bool wait);
    int fd_ = -1;
};

} // namespace zet::db
