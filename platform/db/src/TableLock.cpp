#include "TableLock.h"

#include <zet/paradox/Family.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cstdint>
#include <map>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace zet::db {

namespace {

bool setRange(int fd, int cmd, short type, off_t start)
{
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = start;
    fl.l_len = 1;
    fl.l_pid = 0;
    return ::fcntl(fd, cmd, &fl) == 0;
}

} // namespace

TableLock::TableLock(const QString& dbPath) : path_(dbPath)
{
    openFile();
}

TableLock::~TableLock()
{
    if (fd_ >= 0)
        ::close(fd_);
}

void TableLock::openFile()
{
    const QString found = paradox::findTableFile(path_);
    exists_ = !found.isEmpty();
    writable_ = false;
    fd_ = -1;
    if (!exists_)
        return;
    path_ = found;
    const QByteArray native = QFile::encodeName(found);
    fd_ = ::open(native.constData(), O_RDWR | O_CLOEXEC);
    writable_ = fd_ >= 0;
    if (fd_ < 0)
        fd_ = ::open(native.constData(), O_RDONLY | O_CLOEXEC); // this user may only read the table
}

bool TableLock::setLock(short type, long start)
{
    if (fd_ < 0) {
        // No file yet (a create, under the folder's exclusive guard), or one
        // this user may not even read (opening it fails with the file
        // layer's message): there is nothing to lock, and nothing to write.
        return type != F_WRLCK || !exists_;
    }
    if (type == F_WRLCK && !writable_)
        return false;
    return setRange(fd_, F_OFD_SETLK, type, start);
}

bool TableLock::tryOpenShared()
{
    if (!setLock(F_RDLCK, 0))
        return false;
    openLock_ = F_RDLCK;
    return true;
}

bool TableLock::tryOpenExclusive()
{
    if (!writable() || !setLock(F_WRLCK, 0))
        return false;
    openLock_ = F_WRLCK;
    return true;
}

bool TableLock::waitLock(short type, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        if (setLock(type, 1))
            return true;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(5);
    }
}

bool TableLock::lockRead(int timeoutMs)
{
    return waitLock(F_RDLCK, timeoutMs);
}

bool TableLock::lockWrite(int timeoutMs)
{
    return writable() && waitLock(F_WRLCK, timeoutMs);
}

void TableLock::unlockIo()
{
    setLock(F_UNLCK, 1);
}

bool TableLock::follow()
{
    const int old = fd_;
    openFile();
    bool ok = true;
    if (openLock_ != F_UNLCK && fd_ >= 0)
        ok = setLock(openLock_, 0);
    if (old >= 0)
        ::close(old); // lets go of the old file's locks
    return ok;
}

// ---- folder guard ------------------------------------------------------------

namespace {

// The folders this process holds a guard on: nested guards share it.
struct HeldFolder {
    int fd = -1;
    int depth = 0;
    FolderGuard::Kind kind = FolderGuard::Kind::Shared;
    std::map<off_t, int> marks; // replacement marks set, and how often
};

std::map<QString, HeldFolder>& heldFolders()
{
    static std::map<QString, HeldFolder> held;
    return held;
}

QString folderOf(const QString& dbPath)
{
    return QFileInfo(dbPath).absolutePath();
}

// The byte of the folder that marks a table as being replaced (a read
// lock, which a folder opened for reading can carry): from the table's base
// name in lower case.
off_t markOf(const QString& dbPath)
{
    std::uint32_t h = 2166136261u;
    for (const char c : QFileInfo(dbPath).completeBaseName().toLower().toUtf8()) {
        h ^= std::uint8_t(c);
        h *= 16777619u;
    }
    return off_t(1) + off_t(h & 0x3fffffffu);
}

void mark(HeldFolder& f, off_t byte)
{
    if (f.marks[byte]++ == 0)
        setRange(f.fd, F_OFD_SETLK, F_RDLCK, byte);
}

void unmark(HeldFolder& f, off_t byte)
{
    auto it = f.marks.find(byte);
    if (it == f.marks.end() || --it->second > 0)
        return;
    f.marks.erase(it);
    setRange(f.fd, F_OFD_SETLK, F_UNLCK, byte);
}

} // namespace

FolderGuard::FolderGuard(const QString& dbPath, Kind kind, int timeoutMs) : folder_(folderOf(dbPath))
{
    auto& held = heldFolders();
    const off_t byte = markOf(dbPath);
    if (auto it = held.find(folder_);
        it != held.end() && (it->second.kind == Kind::Exclusive || kind == Kind::Shared)) {
        HeldFolder& f = it->second;
        ++f.depth;
        if (kind == Kind::Exclusive) {
            mark(f, byte);
            mark_ = byte;
        }
        nested_ = held_ = true;
        return;
    }
    fd_ = ::open(QFile::encodeName(folder_).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) {
        held_ = true; // a folder that cannot be read cannot be locked either
        return;
    }
    const int op = (kind == Kind::Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB;
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        if (::flock(fd_, op) == 0) {
            held_ = true;
            break;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            ::close(fd_); // no such locks here: unguarded
            fd_ = -1;
            held_ = true;
            return;
        }
        if (deadline.hasExpired()) {
            ::close(fd_);
            fd_ = -1;
            return;
        }
        QThread::msleep(5);
    }
    HeldFolder f;
    f.fd = fd_;
    f.depth = 1;
    f.kind = kind;
    if (kind == Kind::Exclusive)
        mark(f, byte);
    held.emplace(folder_, std::move(f));
}

FolderGuard::~FolderGuard()
{
    auto& held = heldFolders();
    if (nested_) {
        auto it = held.find(folder_);
        if (it == held.end())
            return;
        if (mark_ > 0)
            unmark(it->second, mark_);
        --it->second.depth;
        return;
    }
    if (fd_ < 0)
        return;
    held.erase(folder_);
    ::close(fd_); // lets go of the guard and the marks
}

bool FolderGuard::replacing(const QString& dbPath)
{
    const int fd = ::open(QFile::encodeName(folderOf(dbPath)).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = markOf(dbPath);
    fl.l_len = 1;
    fl.l_pid = 0;
    const bool marked = ::fcntl(fd, F_OFD_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
    ::close(fd);
    return marked;
}

} // namespace zet::db
