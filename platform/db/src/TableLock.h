#pragma once

#include <QString>

namespace zet::db {

// The cross-process lock of one table family: a hidden file beside the
// table (".<base name in lower case>.lck") with two open-file-description
// byte locks. Byte 0 is the open lock: shared while a program has the table
// open, exclusive for an exclusive open, a create or a delete. Byte 1 is the
// write lock: held exclusively while a program reloads, changes and flushes
// the table, and shared while one reads it in, so writes of different
// programs never interleave and nobody reads a half-written file. Locks vanish with the
// process that held them, so a stale lock file is harmless.
class TableLock {
public:
    explicit TableLock(const QString& dbPath);
    ~TableLock();
    TableLock(const TableLock&) = delete;
    TableLock& operator=(const TableLock&) = delete;

    bool tryOpenShared();
    bool tryOpenExclusive();
    // Wait up to timeoutMs for byte 1; false when it stayed taken. On a lock
    // file that could only be opened read-only, lockWrite gives way at once
    // (the write itself then fails with the file layer's message).
    bool lockRead(int timeoutMs);
    bool lockWrite(int timeoutMs);
    void unlockIo();

private:
    bool setLock(short type, long start);
    bool waitLock(short type, int timeoutMs);
    int fd_ = -1;
    bool readOnly_ = false;
};

} // namespace zet::db
