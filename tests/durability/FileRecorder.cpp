/*
 * Interposes the C library's open, write, truncate, sync, rename, unlink and link calls. Paths and
 * descriptors owned by the memory folder go to it; other calls go on to the function `nextCall`
 * gives for the same name and, while recording is active, become FileOp entries for the one
 * recorded folder. A single never-destroyed Recorder holds the folder path, the descriptors opened
 * in it, a map from real device/inode keys to the recorder's own inode numbers, and the op list,
 * all under one mutex. startRecording snapshots the folder and sets active, the interposed calls
 * then append ops, and stopRecording hands the ops back.
 */
#include "FileRecorder.h"
#include "MemoryFolder.h"
#include "SeamCalls.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdarg>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace zet::durability {

namespace {

// A descriptor the recorder tracks: its cleaned absolute path, and whether it is the recorded
// folder itself rather than a file in it.
struct Open {
    QString path;
    bool dir = false;
};

struct Recorder {
    std::mutex lock;
    bool active = false;
    QString folder;
    std::map<int, Open> fds;
    std::map<std::uint64_t, int> inodeOf; // real (dev, ino) key -> recorder inode
    // The next recorder inode number to hand out; startRecording sets it, and recorderNextInode
    // lets a later recording continue the numbering.
    int nextInode = 1;
    std::vector<FileOp> ops;
    // When non-empty, syncs of files whose path ends with this (case-insensitive) are left out of
    // the ops.
    QString dropSyncSuffix;
};

Recorder& rec()
{
    static Recorder* r = new Recorder; // never destroyed: calls may come during exit
    return *r;
}

// Set by Guard for the current thread, so file calls made while the recorder is already working,
// such as QFile reads in startRecording, are neither recorded nor try to take the mutex a second
// time.
thread_local bool busy = false;

std::uint64_t keyOf(const struct stat& st)
{
    // Device number shifted into the high bits, XORed with the inode: dev 2, ino 5 gives (2 << 40)
    // ^ 5.
    return (std::uint64_t(st.st_dev) << 40) ^ std::uint64_t(st.st_ino);
}

// Relative paths are resolved against the tracked descriptor's path, or the current directory for
// AT_FDCWD; an untracked dirfd gives an empty string, and callers then record nothing.
QString absolute(int dirfd, const char* path)
{
    QString p = QFile::decodeName(path);
    if (!p.startsWith(QLatin1Char('/'))) {
        if (dirfd != AT_FDCWD) {
            auto it = rec().fds.find(dirfd);
            if (it == rec().fds.end())
                return {};
            p = it->second.path + QLatin1Char('/') + p;
        } else {
            p = QDir::currentPath() + QLatin1Char('/') + p;
        }
    }
    return QDir::cleanPath(p);
}

// The name inside the recorded folder, or empty when path is elsewhere.
QString nameIn(const QString& path)
{
    // With folder "/t/f": "/t/f/a" gives "a", "/t/fx/a" fails the slash check, "/t/f" is too
    // short, and "/t/f/s/a" gives empty because the folder is taken as flat.
    const QString& folder = rec().folder;
    if (path.size() <= folder.size() + 1 || !path.startsWith(folder) ||
        path[folder.size()] != QLatin1Char('/'))
        return {};
    const QString name = path.mid(folder.size() + 1);
    return name.contains(QLatin1Char('/')) ? QString() : name;
}

// Restores the earlier value instead of clearing it, so nested guards on one thread keep busy set
// until the outermost one ends.
struct Guard {
    bool was;
    Guard() : was(busy) { busy = true; }
    ~Guard() { busy = was; }
};

bool recording()
{
    return rec().active && !busy;
}

// A file already seen keeps its number; any other file gets a fresh one here. Returns 0 when fstat
// fails.
int inodeFor(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return 0;
    auto& r = rec();
    auto it = r.inodeOf.find(keyOf(st));
    if (it != r.inodeOf.end())
        return it->second;
    const int n = r.nextInode++;
    r.inodeOf[keyOf(st)] = n;
    return n;
}

// Runs `record(recorder)` while recording, with the recorder locked and
// this thread's own file calls passed through unrecorded.
template <class Record> void whileRecording(Record record)
{
    // Returns before locking, so nothing is recorded outside a recording or on a thread already
    // inside the recorder.
    if (!recording())
        return;
    Guard g;
    auto& r = rec();
    std::lock_guard<std::mutex> l(r.lock);
    record(r);
}

// The same for a descriptor opened in the recorded folder (or of the folder
// itself): `record(recorder, open)`.
template <class Record> void whileRecording(int fd, Record record)
{
    // The descriptor lookup runs under the lock; a descriptor outside the folder has no entry, and
    // nothing is recorded for it.
    whileRecording([&](Recorder& r) {
        auto it = r.fds.find(fd);
        if (it != r.fds.end())
            record(r, it->second);
    });
}

// A failed open (negative fd) is returned unchanged. `existed` must have been checked before the
// file was opened.
int afterOpen(int dirfd, const char* path, int flags, int fd, bool existed)
{
    if (fd < 0)
        return fd;
    whileRecording([&](Recorder& r) {
        const QString abs = absolute(dirfd, path);
        if (abs.isEmpty())
            return;
        // The folder itself is tracked as a directory so that its fsync becomes DirSync and openat
        // calls relative to it resolve.
        if (abs == r.folder) {
            r.fds[fd] = Open{abs, true};
            return;
        }
        const QString name = nameIn(abs);
        if (name.isEmpty()) {
            // Erasing drops any entry left over for this descriptor number from an earlier file.
            r.fds.erase(fd);
            return;
        }
        r.fds[fd] = Open{abs, false};
        // A file this open created gets a fresh inode and a Create op. An existing file opened
        // writable with O_TRUNC gets a Truncate to size 0, since the offset field defaults to 0.
        if (!existed) {
            struct stat st {};
            ::fstat(fd, &st);
            const int n = r.nextInode++;
            r.inodeOf[keyOf(st)] = n;
            r.ops.push_back(FileOp{FileOp::Create, n, name, {}, 0, {}});
        } else if ((flags & O_TRUNC) && (flags & O_ACCMODE) != O_RDONLY) {
            r.ops.push_back(FileOp{FileOp::Truncate, inodeFor(fd), name, {}, 0, {}});
        }
    });
    return fd;
}

bool existsAt(int dirfd, const char* path)
{
    struct stat st {};
    // Flag 0 follows symbolic links, as the open itself would.
    return ::fstatat(dirfd, path, &st, 0) == 0;
}

void recordWrite(int fd, const void* data, ssize_t n, qint64 offset)
{
    // A failed (-1) or empty write records nothing; a short write records only the bytes reported
    // done, copied into the op.
    if (n <= 0)
        return;
    whileRecording(fd, [&](Recorder& r, const Open& file) {
        if (!file.dir)
            r.ops.push_back(FileOp{FileOp::Write,
                                   inodeFor(fd),
                                   nameIn(file.path),
                                   {},
                                   offset,
                                   QByteArray(static_cast<const char*>(data), qsizetype(n))});
    });
}

// Must run before the write moves the position. An O_APPEND write lands at the current end, so the
// size before the write is used; otherwise the current file position. Returns 0 when not
// recording, since the value then goes unused.
qint64 offsetForWrite(int fd)
{
    if (!recording())
        return 0;
    if (::fcntl(fd, F_GETFL) & O_APPEND) {
        struct stat st {};
        ::fstat(fd, &st);
        return st.st_size;
    }
    return qint64(::lseek(fd, 0, SEEK_CUR));
}

void recordTruncate(int fd, qint64 size)
{
    // The new size is carried in the offset field.
    whileRecording(fd, [&](Recorder& r, const Open& file) {
        if (!file.dir)
            r.ops.push_back(FileOp{FileOp::Truncate, inodeFor(fd), nameIn(file.path), {}, size, {}});
    });
}

void recordSync(int fd)
{
    whileRecording(fd, [&](Recorder& r, const Open& file) {
        // A directory sync is recorded with inode 0 and no name.
        if (file.dir)
            r.ops.push_back(FileOp{FileOp::DirSync, 0, {}, {}, 0, {}});
        else if (r.dropSyncSuffix.isEmpty() || !file.path.endsWith(r.dropSyncSuffix, Qt::CaseInsensitive))
            r.ops.push_back(FileOp{FileOp::Sync, inodeFor(fd), nameIn(file.path), {}, 0, {}});
    });
}

void recordRename(int fromDir, const char* from, int toDir, const char* to)
{
    // Recorded only when both names lie in the folder, so renames into or out of it leave no op.
    whileRecording([&](Recorder& r) {
        const QString a = nameIn(absolute(fromDir, from));
        const QString b = nameIn(absolute(toDir, to));
        if (!a.isEmpty() && !b.isEmpty())
            r.ops.push_back(FileOp{FileOp::Rename, 0, a, b, 0, {}});
    });
}

void recordUnlink(int dirfd, const char* path)
{
    whileRecording([&](Recorder& r) {
        const QString a = nameIn(absolute(dirfd, path));
        if (!a.isEmpty())
            r.ops.push_back(FileOp{FileOp::Unlink, 0, a, {}, 0, {}});
    });
}

int modeArg(int flags, va_list ap)
{
    // The variadic mode is read only when the call can create: O_CREAT, or all bits of O_TMPFILE.
    // It is 0 otherwise.
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? va_arg(ap, int) : 0;
}

} // namespace

void startRecording(const QString& folder, FolderState& initial, const FolderState* base, int nextInode)
{
    // The guard keeps the QFile reads below from being recorded as the program's own file calls.
    Guard g;
    auto& r = rec();
    std::lock_guard<std::mutex> l(r.lock);
    r.folder = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    r.fds.clear();
    r.inodeOf.clear();
    r.ops.clear();
    r.nextInode = nextInode;
    initial = FolderState{};
    const QDir dir(r.folder);
    // Regular files, hidden ones included, in name order. A name found in base keeps its inode
    // number, others get fresh numbers, and each file's present contents become its initial bytes.
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
        struct stat st {};
        if (::stat(QFile::encodeName(dir.filePath(name)).constData(), &st) != 0)
            continue;
        int n = 0;
        if (base) {
            auto it = base->names.find(name);
            if (it != base->names.end())
                n = it->second;
        }
        if (n == 0)
            n = r.nextInode++;
        r.inodeOf[keyOf(st)] = n;
        QFile f(dir.filePath(name));
        f.open(QIODevice::ReadOnly);
        initial.names[name] = n;
        initial.inodes[n] = f.readAll();
    }
    // Set last, so no op is recorded before the snapshot and maps are complete.
    r.active = true;
}

// The ops are moved out, and startRecording clears them before the next use. inodeOf and nextInode
// are kept.
std::vector<FileOp> stopRecording()
{
    Guard g;
    auto& r = rec();
    std::lock_guard<std::mutex> l(r.lock);
    r.active = false;
    r.fds.clear();
    r.dropSyncSuffix.clear();
    return std::move(r.ops);
}

void markReturned(int change)
{
    Guard g;
    auto& r = rec();
    std::lock_guard<std::mutex> l(r.lock);
    // The change number goes in the offset field, placing the moment the change returned among the
    // file ops.
    if (r.active)
        r.ops.push_back(FileOp{FileOp::Mark, 0, {}, {}, change, {}});
}

void dropSyncsOfSuffix(const QString& suffix)
{
    auto& r = rec();
    std::lock_guard<std::mutex> l(r.lock);
    r.dropSyncSuffix = suffix;
}

int recorderNextInode()
{
    // Read without the lock.
    return rec().nextInode;
}

} // namespace zet::durability

// ---- the interposed calls --------------------------------------------------
//
// Paths and descriptors of the memory folder go to it; every other call goes
// on to the C library and is recorded while recording. Each family of calls
// shares one helper, given the call it passes on to (`next`, with the
// caller's arguments bound where the signatures differ).

using namespace zet::durability;
namespace mem = zet::durability::memory;

namespace {

// Without O_CREAT, or when not recording, the file is taken as existing without a stat call.
// Otherwise existence is checked before the open, so Create is recorded only when this call made
// the file.
template <class Next> int openVia(int dirfd, const char* path, int flags, mode_t mode, Next next)
{
    if (mem::ownsPath(dirfd, path))
        return mem::open(dirfd, path, flags, mode);
    const bool existed = !(flags & O_CREAT) || !recording() || existsAt(dirfd, path);
    return afterOpen(dirfd, path, flags, next(), existed);
}

// The explicit offset is recorded as given, since pwrite does not use the descriptor's position.
template <class Offset>
ssize_t pwriteVia(ssize_t (*next)(int, const void*, size_t, Offset), int fd, const void* data, size_t n,
                  Offset offset)
{
    if (mem::isMemoryDescriptor(fd))
        return mem::pwrite(fd, data, n, offset);
    const ssize_t done = next(fd, data, n, offset);
    recordWrite(fd, data, done, offset);
    return done;
}

template <class Offset> int truncateVia(int (*next)(int, Offset), int fd, Offset size)
{
    if (mem::isMemoryDescriptor(fd))
        return mem::ftruncate(fd, size);
    const int rc = next(fd, size);
    if (rc == 0)
        recordTruncate(fd, size);
    return rc;
}

// Memory descriptors report success without syncing. Otherwise the sync is recorded before the
// real call, even if that call then fails.
int syncVia(int (*next)(int), int fd)
{
    if (mem::isMemoryDescriptor(fd))
        return 0;
    recordSync(fd);
    return next(fd);
}

// If either path belongs to the memory folder, the whole rename goes there. Otherwise it is
// recorded only when the real rename returns 0.
template <class Next>
int renameVia(int fromDir, const char* from, int toDir, const char* to, unsigned int flags, Next next)
{
    if (mem::ownsPath(fromDir, from) || mem::ownsPath(toDir, to))
        return mem::rename(fromDir, from, toDir, to, flags);
    const int rc = next();
    if (rc == 0)
        recordRename(fromDir, from, toDir, to);
    return rc;
}

template <class Next> int unlinkVia(int dirfd, const char* path, int flags, Next next)
{
    if (mem::ownsPath(dirfd, path))
        return mem::unlink(dirfd, path, flags);
    const int rc = next();
    if (rc == 0)
        recordUnlink(dirfd, path);
    return rc;
}

} // namespace

extern "C" {

// The next function is looked up once per interposed name, on first call. The mode is always
// passed on, as 0 when the caller gave none.
#define ZET_OPEN_LIKE(fn)                                                                                    \
    int fn(const char* path, int flags, ...)                                                                 \
    {                                                                                                        \
        va_list ap;                                                                                          \
        va_start(ap, flags);                                                                                 \
        const int mode = modeArg(flags, ap);                                                                 \
        va_end(ap);                                                                                          \
        static auto next = nextCall<int (*)(const char*, int, ...)>(#fn);                                    \
        return openVia(AT_FDCWD, path, flags, mode_t(mode), [&] { return next(path, flags, mode); });        \
    }
ZET_OPEN_LIKE(open)
ZET_OPEN_LIKE(open64)

#define ZET_OPENAT_LIKE(fn)                                                                                  \
    int fn(int dirfd, const char* path, int flags, ...)                                                      \
    {                                                                                                        \
        va_list ap;                                                                                          \
        va_start(ap, flags);                                                                                 \
        const int mode = modeArg(flags, ap);                                                                 \
        va_end(ap);                                                                                          \
        static auto next = nextCall<int (*)(int, const char*, int, ...)>(#fn);                               \
        return openVia(dirfd, path, flags, mode_t(mode), [&] { return next(dirfd, path, flags, mode); });    \
    }
ZET_OPENAT_LIKE(openat)
ZET_OPENAT_LIKE(openat64)

// The checked opens take no mode (and never create).
#define ZET_OPEN_CHECKED(fn)                                                                                 \
    int fn(const char* path, int flags)                                                                      \
    {                                                                                                        \
        static auto next = nextCall<int (*)(const char*, int)>(#fn);                                         \
        if (mem::ownsPath(AT_FDCWD, path))                                                                   \
            return mem::open(AT_FDCWD, path, flags, 0);                                                      \
        return afterOpen(AT_FDCWD, path, flags, next(path, flags), true);                                    \
    }
ZET_OPEN_CHECKED(__open_2)
ZET_OPEN_CHECKED(__open64_2)

int creat(const char* path, mode_t mode)
{
    // Goes through the interposed open, so a creation in the folder is recorded as Create.
    return open(path, O_CREAT | O_WRONLY | O_TRUNC, mode);
}

int close(int fd)
{
    static auto next = nextCall<int (*)(int)>("close");
    if (mem::isMemoryDescriptor(fd))
        return mem::close(fd);
    // The descriptor is forgotten before the real close, so a later open that reuses the number is
    // not taken for this file.
    whileRecording([fd](Recorder& r) { r.fds.erase(fd); });
    return next(fd);
}

ssize_t write(int fd, const void* data, size_t n)
{
    static auto next = nextCall<ssize_t (*)(int, const void*, size_t)>("write");
    if (mem::isMemoryDescriptor(fd))
        return mem::write(fd, data, n);
    // The offset is taken before the write, which moves the file position.
    const qint64 at = offsetForWrite(fd);
    const ssize_t done = next(fd, data, n);
    recordWrite(fd, data, done, at);
    return done;
}

ssize_t pwrite(int fd, const void* data, size_t n, off_t offset)
{
    static auto next = nextCall<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
    return pwriteVia(next, fd, data, n, offset);
}
ssize_t pwrite64(int fd, const void* data, size_t n, off64_t offset)
{
    static auto next = nextCall<ssize_t (*)(int, const void*, size_t, off64_t)>("pwrite64");
    return pwriteVia(next, fd, data, n, offset);
}

int ftruncate(int fd, off_t size)
{
    static auto next = nextCall<int (*)(int, off_t)>("ftruncate");
    return truncateVia(next, fd, size);
}
int ftruncate64(int fd, off64_t size)
{
    static auto next = nextCall<int (*)(int, off64_t)>("ftruncate64");
    return truncateVia(next, fd, size);
}

int fsync(int fd)
{
    static auto next = nextCall<int (*)(int)>("fsync");
    return syncVia(next, fd);
}
int fdatasync(int fd)
{
    static auto next = nextCall<int (*)(int)>("fdatasync");
    return syncVia(next, fd);
}

int rename(const char* from, const char* to)
{
    static auto next = nextCall<int (*)(const char*, const char*)>("rename");
    return renameVia(AT_FDCWD, from, AT_FDCWD, to, 0, [&] { return next(from, to); });
}
int renameat(int fromDir, const char* from, int toDir, const char* to)
{
    static auto next = nextCall<int (*)(int, const char*, int, const char*)>("renameat");
    return renameVia(fromDir, from, toDir, to, 0, [&] { return next(fromDir, from, toDir, to); });
}
int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned int flags)
{
    static auto next = nextCall<int (*)(int, const char*, int, const char*, unsigned int)>("renameat2");
    return renameVia(fromDir, from, toDir, to, flags, [&] { return next(fromDir, from, toDir, to, flags); });
}

int unlink(const char* path)
{
    static auto next = nextCall<int (*)(const char*)>("unlink");
    return unlinkVia(AT_FDCWD, path, 0, [&] { return next(path); });
}
int unlinkat(int dirfd, const char* path, int flags)
{
    static auto next = nextCall<int (*)(int, const char*, int)>("unlinkat");
    return unlinkVia(dirfd, path, flags, [&] { return next(dirfd, path, flags); });
}

int link(const char* from, const char* to)
{
    // A second name for a file is not modelled by the replay: the engine
    // makes none, so one in the folder fails the test.
    static auto next = nextCall<int (*)(const char*, const char*)>("link");
    if (mem::ownsPath(AT_FDCWD, from) || mem::ownsPath(AT_FDCWD, to))
        return mem::link(AT_FDCWD, from, AT_FDCWD, to);
    const int rc = next(from, to);
    // A new name in the recorded folder while recording ends the process at once.
    if (rc == 0 && recording() && !nameIn(absolute(AT_FDCWD, to)).isEmpty())
        ::abort();
    return rc;
}

} // extern "C"
