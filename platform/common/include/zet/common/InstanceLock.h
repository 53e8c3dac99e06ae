#pragma once

#include <QString>

#include <memory>

namespace zet {

// A named lock held by one process at a time (the single-instance guard,
// the data logger's presence): an exclusive lock on a file named after
// the name in the per-user runtime folder, held while this object lives. The
// system drops the lock when the process ends in any way, also by a crash.
class InstanceLock {
public:
    // Takes the lock; nullptr when another process holds it. When the lock
    // file cannot be made at all the program runs unguarded: an object is
    // returned that holds nothing.
    static std::unique_ptr<InstanceLock> acquire(const QString& name);

    // The file that carries the lock for `name`.
    static QString lockFilePath(const QString& name);

    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    bool held() const { return fd_ >= 0; }

private:
    explicit InstanceLock(int fd) : fd_(fd) {}
    int fd_ = -1;
};

} // namespace zet
