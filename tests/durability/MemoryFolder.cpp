/*
 * Keeps one flat folder of files in memory under a made-up absolute root, and answers file system
 * calls on it as the kernel would. Calls interposed at the C library boundary send paths under the
 * root, and descriptors handed out here, to these functions; they pass every other path and
 * descriptor on through nextCall. A single mutex in Folder guards the name map of shared inodes
 * and the descriptor table, and each call that reads or changes them takes it. Dup'ed descriptors
 * share one Description, so they share its offset and listing position. memoryFolder must run
 * first: it sets the root and publishes rootBytes, and only then does ownsPath start claiming
 * paths.
 */
#include "MemoryFolder.h"
#include "SeamCalls.h"

#include <QFile>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_set>
#include <vector>

namespace zet::durability {

namespace memory {

namespace {

// A file larger than this is refused as too large: an input whose header
// asks for a write at a terabyte offset must not make this process allocate
// it (a disk would make a sparse file).
constexpr off_t LargestFile = off_t(1) << 30;
// A fixed device number reported for every inode; fillStatx splits it into a major number (all but
// the low 8 bits) and a minor number (the low 8 bits).
constexpr dev_t Device = 0x7a6574;

// One file's bytes and metadata, shared by every name linked to it and every open description, so
// an unlinked file's content lives on while a descriptor still holds it.
struct Inode {
    std::vector<char> bytes;
    mode_t mode = 0;
    uid_t uid = 0;
    gid_t gid = 0;
    ino_t ino = 0;
    // The number of names in the folder that lead here; unlink, rename over a name and
    // clearMemoryFolder lower it, link raises it, and the folder itself starts at 2.
    nlink_t links = 0;
    // No access time is kept: stat reports this as both the access and the modification time.
    timespec modified{};
    timespec changed{};
    // Set once at creation and reported only as the statx birth time.
    timespec born{};
};

// An open file description: what open makes and dup shares.
struct Description {
    std::shared_ptr<Inode> inode; // null for the folder
    int flags = 0;
    // For a folder description this counts the entries listed so far, as pastEntry sets it, so the
    // listing's d_off values are counts.
    off_t offset = 0;
    // A listing of the folder: "." and ".." first, then the names in order
    // after the last one given (a name made or removed meanwhile is seen or
    // not, as on a disk).
    int listed = 0; // entries given since the start
    // The listing resumes with upper_bound on this name, so removing the last name given does not
    // skip or repeat the names after it.
    std::string lastName;
};

// The one memory folder; every field is read and written only while lock is held.
struct Folder {
    std::mutex lock;
    std::string root; // no trailing slash
    Inode self;
    // A sorted map, so listings give names in byte order.
    std::map<std::string, std::shared_ptr<Inode>> names;
    // A null slot is free; allocate fills the lowest null slot, and close trims trailing nulls so
    // the table shrinks again.
    std::vector<std::shared_ptr<Description>> descriptors; // index: fd - FirstDescriptor
    // Descriptions that no slot shares any more, reset to their defaults by close and reused by
    // newDescription.
    std::vector<std::shared_ptr<Description>> spare;       // closed, for the next opens
    // Number 1 is the folder itself; files get 2, 3 and on, and a number is never reused, not even
    // after clearMemoryFolder.
    ino_t nextIno = 2;
    // Replaced by the process umask in memoryFolder; new files take their mode bits through it.
    mode_t umask = 022;
};

// This process's effective ids, asked once (each asking is a system call).
struct Ids {
    uid_t uid = ::geteuid();
    gid_t gid = ::getegid();
};
// A function-local static, built once on first use and thread-safe to initialise under C++ rules.
const Ids& ids()
{
    static const Ids i;
    return i;
}

// Set once, before any memory path is used; read without the lock by every
// interposed call to tell memory paths from others.
std::atomic<const char*> rootBytes{nullptr};
// Written before rootBytes is stored with release order, so a reader that loads a non-null
// rootBytes with acquire also sees this length.
std::size_t rootLength = 0;

// Allocated on first use and never freed.
Folder& folder()
{
    static Folder* f = new Folder; // never destroyed: calls may come during exit
    return *f;
}

timespec now()
{
    timespec t{};
    ::clock_gettime(CLOCK_REALTIME, &t);
    return t;
}

// Sets errno and returns -1, so the memory functions report failure in the same way as the system
// calls they stand in for.
int fail(int error)
{
    errno = error;
    return -1;
}

// An fd below FirstDescriptor turns into a huge index in the unsigned subtraction and fails the
// bounds check, so any foreign or negative fd gives null. The caller must hold the lock; the
// returned pointer shares the slot's Description.
std::shared_ptr<Description> descriptionOf(int fd)
{
    auto& f = folder();
    const std::size_t i = std::size_t(fd - FirstDescriptor);
    return i < f.descriptors.size() ? f.descriptors[i] : nullptr;
}

// Where a path leads inside the folder.
struct Place {
    int error = 0;     // nonzero: the call fails with it
    bool self = false; // the folder itself
    std::string name;  // else the name in it
};

// Turns a path into the folder itself or one name in it. For an absolute path ownsPath has already
// matched the root, so the root prefix is skipped. For example, with root "/r", "/r//a/" becomes
// "a", "/r" and "/r/." become the folder, and "/r/x/y" or "/r/.." fail with ENOENT. A relative
// path is taken against dirfd: a file's description gives ENOTDIR and an unknown fd gives EBADF.
Place placeOf(int dirfd, const char* path)
{
    Place p;
    const char* rest = nullptr;
    if (path[0] == '/') {
        rest = path + rootLength;
    } else {
        // Relative to a memory descriptor (ownsPath said so).
        const auto d = descriptionOf(dirfd);
        if (!d || d->inode) {
            p.error = d ? ENOTDIR : EBADF;
            return p;
        }
        rest = path;
    }
    while (*rest == '/')
        ++rest;
    std::string name(rest);
    while (!name.empty() && name.back() == '/')
        name.pop_back();
    if (name.empty() || name == ".") {
        p.self = true;
        return p;
    }
    if (name.find('/') != std::string::npos || name == "..") {
        p.error = ENOENT; // the folder is flat
        return p;
    }
    // Limits every name to NAME_MAX bytes, which also keeps each name, with its terminator, within
    // a dirent's d_name.
    if (name.size() > NAME_MAX) {
        p.error = ENAMETOOLONG;
        return p;
    }
    p.name = std::move(name);
    return p;
}

// A description for an open (one closed before, when there is one: an open
// then costs no allocation).
std::shared_ptr<Description> newDescription(std::shared_ptr<Inode> inode, int flags)
{
    auto& f = folder();
    std::shared_ptr<Description> d;
    // A spare description was reset by close, so its offset and listing position start at zero as
    // a fresh one's would.
    if (f.spare.empty()) {
        d = std::make_shared<Description>();
    } else {
        d = std::move(f.spare.back());
        f.spare.pop_back();
    }
    d->inode = std::move(inode);
    d->flags = flags;
    return d;
}

// Takes the lowest free slot, as the kernel does with descriptors, and appends one when none is
// free. F_DUPFD also passes an existing description here, so two descriptors then share one
// offset.
int allocate(std::shared_ptr<Description> d)
{
    auto& f = folder();
    auto free = std::find(f.descriptors.begin(), f.descriptors.end(), nullptr);
    if (free == f.descriptors.end())
        free = f.descriptors.insert(free, nullptr);
    *free = std::move(d);
    return FirstDescriptor + int(free - f.descriptors.begin());
}

// The kernel's permission check for this process's effective ids; the
// superuser reads and writes anything and executes what has an execute bit.
bool permitted(const Inode& node, int want)
{
    // The superuser may always read and write, and may execute a directory or anything with at
    // least one execute bit. Anyone else gets exactly one class of bits: the owner's if the uid
    // matches, else the group's if the effective gid matches, else the others'. Only the effective
    // gid counts, not supplementary groups. For example, mode 0640 with a matching group gives
    // bits 4, so R_OK passes and W_OK fails; want uses the R_OK, W_OK and X_OK bits, which line up
    // with the mode bits.
    const uid_t uid = ids().uid;
    if (uid == 0)
        return !(want & X_OK) || (node.mode & 0111) || S_ISDIR(node.mode);
    mode_t bits = node.mode & 07;
    if (node.uid == uid)
        bits = (node.mode >> 6) & 07;
    else if (node.gid == ids().gid)
        bits = (node.mode >> 3) & 07;
    return (bits & mode_t(want)) == mode_t(want);
}

// O_RDWR counts as both readable and writable.
bool readable(const Description& d)
{
    return (d.flags & O_ACCMODE) != O_WRONLY;
}
bool writable(const Description& d)
{
    return (d.flags & O_ACCMODE) != O_RDONLY;
}

void touch(Inode& node)
{
    node.modified = node.changed = now();
}

// Growing fills with zero bytes and shrinking drops the tail. Either way the modification and
// change times move, even when the size stays the same.
int resize(Inode& node, off_t size)
{
    if (size > LargestFile)
        return fail(EFBIG);
    node.bytes.resize(std::size_t(size));
    touch(node);
    return 0;
}

// A zero-length write returns 0 and leaves the times alone. The limit is checked by subtraction so
// at + n cannot overflow: at = LargestFile - 10 with n = 20 gives 20 > 10, so EFBIG. A write past
// the end first fills the gap with zeros, as a hole reads on a disk.
ssize_t writeAt(Inode& node, const void* data, size_t n, off_t at)
{
    if (n == 0)
        return 0;
    if (at > LargestFile || off_t(n) > LargestFile - at)
        return fail(EFBIG);
    if (node.bytes.size() < std::size_t(at) + n)
        node.bytes.resize(std::size_t(at) + n);
    std::memcpy(node.bytes.data() + at, data, n);
    touch(node);
    return ssize_t(n);
}

// Reading at or past the end gives 0, which callers take as end of file; otherwise it gives at
// most what lies between at and the end.
ssize_t readAt(const Inode& node, void* data, size_t n, off_t at)
{
    if (std::size_t(at) >= node.bytes.size())
        return 0;
    const std::size_t count = std::min(n, node.bytes.size() - std::size_t(at));
    std::memcpy(data, node.bytes.data() + at, count);
    return ssize_t(count);
}

// A template, so one body fills both struct stat and struct stat64. A folder reports a size of
// 4096. Blocks are 512-byte units rounded up, so 1000 bytes give (1000 + 511) / 512 = 2.
template <class Stat> void fillStat(const Inode& node, Stat* st)
{
    std::memset(st, 0, sizeof *st);
    st->st_dev = Device;
    st->st_ino = node.ino;
    st->st_mode = node.mode;
    st->st_nlink = node.links;
    st->st_uid = node.uid;
    st->st_gid = node.gid;
    st->st_size = S_ISDIR(node.mode) ? 4096 : off_t(node.bytes.size());
    st->st_blksize = 4096;
    st->st_blocks = (st->st_size + 511) / 512;
    st->st_atim = node.modified;
    st->st_mtim = node.modified;
    st->st_ctim = node.changed;
}

statx_timestamp stamp(const timespec& t)
{
    statx_timestamp s{};
    s.tv_sec = t.tv_sec;
    s.tv_nsec = std::uint32_t(t.tv_nsec);
    return s;
}

// The mask always claims the basic stats and the birth time, whatever the caller asked for; fields
// outside it stay zero from the memset.
void fillStatx(const Inode& node, struct statx* st)
{
    std::memset(st, 0, sizeof *st);
    st->stx_mask = STATX_BASIC_STATS | STATX_BTIME;
    st->stx_blksize = 4096;
    st->stx_nlink = std::uint32_t(node.links);
    st->stx_uid = node.uid;
    st->stx_gid = node.gid;
    st->stx_mode = std::uint16_t(node.mode);
    st->stx_ino = node.ino;
    st->stx_size = S_ISDIR(node.mode) ? 4096 : node.bytes.size();
    st->stx_blocks = (st->stx_size + 511) / 512;
    st->stx_atime = stamp(node.modified);
    st->stx_mtime = stamp(node.modified);
    st->stx_ctime = stamp(node.changed);
    st->stx_btime = stamp(node.born);
    st->stx_dev_major = Device >> 8;
    st->stx_dev_minor = Device & 0xff;
}

// The inode a path or descriptor leads to (statx, fstatat, access).
const Inode* inodeAt(int dirfd, const char* path, int flags, int& error)
{
    auto& f = folder();
    if (path[0] == '\0') {
        if (!(flags & AT_EMPTY_PATH)) {
            error = ENOENT;
            return nullptr;
        }
        const auto d = descriptionOf(dirfd);
        if (!d) {
            error = EBADF;
            return nullptr;
        }
        return d->inode ? d->inode.get() : &f.self;
    }
    const Place p = placeOf(dirfd, path);
    if (p.error) {
        error = p.error;
        return nullptr;
    }
    if (p.self)
        return &f.self;
    const auto it = f.names.find(p.name);
    if (it == f.names.end()) {
        error = ENOENT;
        return nullptr;
    }
    return it->second.get();
}

// ---- listings ----------------------------------------------------------

struct Entry {
    // Points either into the static dots array or at a key of the name map, so no string is
    // copied.
    const std::string* name = nullptr; // null: the end of the listing
    ino_t ino = 0;
    unsigned char type = DT_REG;
};

// The entry a listing gives next; it stays valid while the lock is held.
Entry nextEntry(const Description& d)
{
    static const std::string dots[2] = {".", ".."};
    auto& f = folder();
    if (d.listed < 2)
        return Entry{&dots[d.listed], f.self.ino, DT_DIR};
    const auto it = d.listed == 2 ? f.names.begin() : f.names.upper_bound(d.lastName);
    return it == f.names.end() ? Entry{} : Entry{&it->first, it->second->ino, DT_REG};
}

// The offset mirrors the count, so the d_off of each entry is the position right after it.
void pastEntry(Description& d, const Entry& e)
{
    if (++d.listed > 2)
        d.lastName = *e.name;
    d.offset = d.listed;
}

void rewind(Description& d)
{
    d.offset = 0;
    d.listed = 0;
    d.lastName.clear();
}

// A DIR of the C library, for a memory folder opened by opendir.
struct MemoryDir {
    int fd = -1;
    dirent64 entry{};
};

// The registry that tells a MemoryDir from a real DIR of the C library; a pointer from the real
// opendir is never in it. Like the folder, it is never destroyed.
std::unordered_set<const void*>& memoryDirs()
{
    static auto* dirs = new std::unordered_set<const void*>;
    return *dirs;
}

MemoryDir* memoryDir(void* dir)
{
    return memoryDirs().count(dir) ? static_cast<MemoryDir*>(dir) : nullptr;
}

// Returns null at the end of the listing or on a closed fd, and sets no errno. Each record claims
// the full size of dirent64 as its length.
dirent64* readMemoryDir(MemoryDir& dir)
{
    const auto d = descriptionOf(dir.fd);
    if (!d)
        return nullptr;
    const Entry e = nextEntry(*d);
    if (!e.name)
        return nullptr;
    pastEntry(*d, e);
    dir.entry = dirent64{};
    dir.entry.d_ino = e.ino;
    dir.entry.d_off = d->offset;
    dir.entry.d_reclen = sizeof(dirent64);
    dir.entry.d_type = e.type;
    std::memcpy(dir.entry.d_name, e.name->c_str(), e.name->size() + 1);
    return &dir.entry;
}

} // namespace

// Runs without the lock and claims nothing before memoryFolder has stored the root. An absolute
// path must match the root exactly and then end or go on with '/', so a sibling with the same
// prefix is not claimed: for root "/m-42", "/m-421/a" is refused because '1' follows the prefix. A
// relative path is claimed only when dirfd is a memory descriptor.
bool ownsPath(int dirfd, const char* path)
{
    const char* root = rootBytes.load(std::memory_order_acquire);
    if (!root || !path)
        return false;
    if (path[0] != '/')
        return isMemoryDescriptor(dirfd);
    return std::strncmp(path, root, rootLength) == 0 && (path[rootLength] == '\0' || path[rootLength] == '/');
}

// The order of checks fixes which error wins. The folder opens only read-only and without O_CREAT.
// An existing file fails on O_CREAT with O_EXCL, on O_DIRECTORY, and on permission for the access
// mode, and it is truncated only when opened for writing. A missing name needs O_CREAT, and then
// gets a new inode owned by the effective ids with its mode passed through the umask.
int open(int dirfd, const char* path, int flags, mode_t mode)
{
    auto& f = folder();
    std::lock_guard<std::mutex> l(f.lock);
    const Place p = placeOf(dirfd, path);
    if (p.error)
        return fail(p.error);
    const int access = flags & O_ACCMODE;
    // O_TMPFILE includes the O_DIRECTORY bit, so the whole flag is compared; a plain O_DIRECTORY
    // open does not match it.
    if ((flags & O_TMPFILE) == O_TMPFILE)
        return fail(EOPNOTSUPP);
    if (p.self) {
        if (access != O_RDONLY || (flags & O_CREAT))
            return fail(EISDIR);
        return allocate(newDescription(nullptr, flags));
    }
    auto it = f.names.find(p.name);
    std::shared_ptr<Inode> node;
    if (it != f.names.end()) {
        if ((flags & O_CREAT) && (flags & O_EXCL))
            return fail(EEXIST);
        if (flags & O_DIRECTORY)
            return fail(ENOTDIR);
        node = it->second;
        const int want = access == O_RDONLY ? R_OK : access == O_WRONLY ? W_OK : R_OK | W_OK;
        if (!permitted(*node, want))
            return fail(EACCES);
        if ((flags & O_TRUNC) && access != O_RDONLY)
            resize(*node, 0);
    } else {
        if (!(flags & O_CREAT))
            return fail(ENOENT);
        if (flags & O_DIRECTORY)
            return fail(EINVAL);
        node = std::make_shared<Inode>();
        node->mode = S_IFREG | (mode & 07777 & ~f.umask);
        node->uid = ids().uid;
        node->gid = ids().gid;
        node->ino = f.nextIno++;
        node->links = 1;
        touch(*node);
        node->born = node->modified;
        f.names.emplace(p.name, node);
        // Adding a name changes the folder, so its modification time moves.
        touch(f.self);
    }
    return allocate(newDescription(std::move(node), flags));
}

// The temporary from descriptionOf is gone before use_count is read, so a count of 1 means no
// other slot shares this description. Only then is it reset, which drops its inode, and kept as a
// spare. When a dup'ed slot still shares it, only this slot's share is dropped.
int close(int fd)
{
    auto& f = folder();
    std::lock_guard<std::mutex> l(f.lock);
    if (!descriptionOf(fd))
        return fail(EBADF);
    auto& slot = f.descriptors[std::size_t(fd - FirstDescriptor)];
    if (slot.use_count() == 1) {
        *slot = Description{};
        f.spare.push_back(std::move(slot));
    }
    slot.reset();
    // Trims free slots from the end, so the table's size follows the highest open descriptor.
    while (!f.descriptors.empty() && !f.descriptors.back())
        f.descriptors.pop_back();
    return 0;
}

namespace {

// The open file behind fd, checked for the kind of access the call needs.
std::shared_ptr<Description> fileFor(int fd, bool forWriting, int& error)
{
    auto d = descriptionOf(fd);
    if (!d) {
        error = EBADF;
        return nullptr;
    }
    if (!d->inode) {
        error = forWriting ? EBADF : EISDIR;
        return nullptr;
    }
    if (forWriting ? !writable(*d) : !readable(*d)) {
        error = EBADF;
        return nullptr;
    }
    return d;
}

// A transfer through the open file behind fd, under the lock.
template <class Transfer> ssize_t withFile(int fd, bool forWriting, Transfer&& transfer)
{
    auto& f = folder();
    std::lock_guard<std::mutex> l(f.lock);
    int error = 0;
    const auto d = fileFor(fd, forWriting, error);
    return d ? transfer(*d) : fail(error);
}

// A transfer at an offset of its own (pread, pwrite): the descriptor's
// offset stays where it is.
template <class Transfer> ssize_t atOffset(int fd, bool forWriting, off_t offset, Transfer&& transfer)
{
    if (offset < 0)
        return fail(EINVAL);
    return withFile(fd, forWriting, [&](Description& d) { return transfer(*d.inode); });
}

// readAt never fails, so the offset moves forward by exactly the bytes given, and not at all at
// end of file.
ssize_t read(int fd, void* data, size_t n)
{
    return withFile(fd, false, [&](Description& d) {
        const ssize_t done = readAt(*d.inode, data, n, d.offset);
        d.offset += done;
        return done;
    });
}

ssize_t pread(int fd, void* data, size_t n, off_t offset)
{
    return atOffset(fd, false, offset, [&](Inode& node) { return readAt(node, data, n, offset); });
}

// A folder counts as size 0. With no holes kept, SEEK_DATA gives the offset itself while it lies
// inside the file, and SEEK_HOLE gives the end. For example, at size 100, SEEK_HOLE from 30 gives
// 100, and from 100 fails with ENXIO. Seeking past the end is allowed; a later write fills the gap
// with zeros.
off_t lseek(int fd, off_t offset, int whence)
{
    auto& f = folder();
    std::lock_guard<std::mutex> l(f.lock);
    const auto d = descriptionOf(fd);
    if (!d)
        return fail(EBADF);
    const off_t size = d->inode ? off_t(d->inode->bytes.size()) : 0;
    off_t at = 0;
    switch (whence) {
    case SEEK_SET:
        at = offset;
        break;
    case SEEK_CUR:
        at = d->offset + offset;
        break;
    case SEEK_END:
        at = size + offset;
        break;
    case SEEK_DATA:
        if (offset >= size)
            return fail(ENXIO);
        at = offset;
        break;
    case SEEK_HOLE:
        if (offset >= size)
            return fail(ENXIO);
        at = size;
        break;
    default:
        return fail(EINVAL);
    }
    if (at < 0)
        return fail(EINVAL);
    // Only a seek to 0 restarts a folder listing; another position changes only the reported
    // offset.
    if (!d->inode && at == 0)
        rewind(*d); // a rewound folder lists its names anew
    d->offset = at;
    return at;
}

// Looks path up under the lock and answers from its inode.
template <class Answer> int lookedUp(int dirfd, const char* path, int flags, Answer&& answer)
{
    auto& f = folder();
    std::lock_guard<std::mutex> l(f.lock);
    int error = 0;
    const Inode* node = inodeAt(dirfd, path, flags, error);
    return node ? answer(*node) : fail(error);
}

template <class Stat> int statAt(int dirfd, const char* path, Stat* st, int flags)
{
    return lookedUp(dirfd, path, flags, [st](const Inode& node) {
        fillStat(node, st);
        return 0;
    });
}

int statxAt(int dirfd, const char* path, int flags, struct statx* st)
{
    return lookedUp(dirfd, path, flags, [st](const Inode& node) {
        fillStatx(node, st);
        return 0;
    });
}

// F_OK only asks whether the name exists. No flags reach inodeAt, so the check is always made with
// the effective ids.
int accessAt(int dirfd, const char* path, int want)
{
    return lookedUp(dirfd, path, 0, [want](const Inode& node) {
        return want == F_OK || permitted(node, want) ? 0 : fail(EACCES);
    });
}

// Changes the inode of path (or of fd when path is null) under the lock.
template <class Change> int changed(int dirfd, const char* path, int fd, Change&& change)
{
    auto& f = folder();
    std::lock_guard<std::mutex> l(f.lock);
    int error = 0;
    Inode* node = nullptr;
    if (path) {
        node = const_cast<Inode*>(inodeAt(dirfd, path, 0, error));
    } else if (const auto d = descriptionOf(fd)) {
        node = d->inode ? d->inode.get() : &f.self;
    } else {
        error = EBADF;
    }
    if (!node)
        return fail(error);
    const int rc = change(*node);
    if (rc == 0)
        node->changed = now();
    return rc;
}

// Only the owner or the superuser may change the mode. The file type bits are kept, and only the
// permission bits 07777 of mode are taken. The modification time does not move.
int chmodAt(int dirfd, const char* path, int fd, mode_t mode)
{
    return changed(dirfd, path, fd, [mode](Inode& node) {
        if (ids().uid != 0 && ids().uid != node.uid)
            return fail(EPERM);
        node.mode = (node.mode & S_IFMT) | (mode & 07777);
        return 0;
    });
}

// Passing -1 as the uid or gid leaves that id as it is, whoever calls.
int chownAt(int dirfd, const char* path, int fd, uid_t uid, gid_t gid)
{
    return changed(dirfd, path, fd, [uid, gid](Inode& node) {
        const uid_t me = ids().uid;
        // Others than the superuser may only give their own file to a group
        // of their own.
        if (me != 0 && ((uid != uid_t(-1) && uid != node.uid) || node.uid != me ||
                        (gid != gid_t(-1) && gid != node.gid && gid != ids().gid)))
            return fail(EPERM);
        if (uid != uid_t(-1))
            node.uid = uid;
        if (gid != gid_t(-1))
            node.gid = gid;
        return 0;
    });
}

// Packs entries into buffer as the kernel's getdents64 does. When the first entry does not fit,
// the call fails with EINVAL. Otherwise it stops before the first entry that does not fit, and
// since only handed-out entries are passed, the next call resumes there. At the end of the listing
// it returns 0.
ssize_t getdents(int fd, void* buffer, size_t size)
{
    auto& f = folder();
    std::lock_guard<std::mutex> l(f.lock);
    const auto d = descriptionOf(fd);
    if (!d)
        return fail(EBADF);
    if (d->inode)
        return fail(ENOTDIR);
    char* out = static_cast<char*>(buffer);
    std::size_t used = 0;
    for (Entry e = nextEntry(*d); e.name; e = nextEntry(*d)) {
        // Each record is the header before d_name, plus the name and its terminator, rounded up to
        // a multiple of 8. For example, a 19-byte header with a 2-byte name needs 22 bytes and
        // takes 24.
        const std::size_t length = (offsetof(dirent64, d_name) + e.name->size() + 1 + 7) & ~std::size_t(7);
        if (used + length > size) {
            if (used == 0)
                return fail(EINVAL);
            break;
        }
        pastEntry(*d, e);
        dirent64 head{};
        head.d_ino = e.ino;
        head.d_off = d->offset;
        head.d_reclen = std::uint16_t(length);
        head.d_type = e.type;
        // The record is zeroed first so its padding holds no stale bytes. The header is then
        // copied only up to d_name, so the name goes straight after it.
        std::memset(out + used, 0, length);
        std::memcpy(out + used, &head, offsetof(dirent64, d_name));
        std::memcpy(out + used + offsetof(dirent64, d_name), e.name->c_str(), e.name->size() + 1);
        used += length;
    }
    return ssize_t(used);
}

} // namespace

// With O_APPEND the offset jumps to the end under the same lock as the write, so appends through
// shared descriptions always land at the end. The offset moves only after a successful write,
// since a failed one returns -1.
ssize_t write(int fd, const void* data, size_t n)
{
    return withFile(fd, true, [&](Description& d) {
        if (d.flags & O_APPEND)
            d.offset = off_t(d.inode->bytes.size());
        const ssize_t done = writeAt(*d.inode, data, n, d.offset);
        if (done > 0)
            d.offset += done;
        return done;
    });
}

ssize_t pwrite(int fd, const void* data, size_t n, off_t offset)
{
    return atOffset(fd, true, offset, [&](Inode& node) { return writeAt(node, data, n, offset); });
}

// A negative size, a folder, or a description not open for writing gives EINVAL; growing fills
// with zeros, and sizes past LargestFile give EFBIG.
int ftruncate(int fd, off_t size)
{
    if (size < 0)
        return fail(EINVAL);
    auto& f = folder();
    std::lock_guard<std::mutex> l(f.lock);
    const auto d = descriptionOf(fd);
    if (!d)
        return fail(EBADF);
    if (!d->inode || !writable(*d))
        return fail(EINVAL);
    return resize(*d->inode, size);
}

namespace {

// A call on two names of the folder (rename, link).
template <class Change>
int withTwoNames(int fromDir, const char* from, int toDir, const char* to, Change&& change)
{
    if (!ownsPath(fromDir, from) || !ownsPath(toDir, to))
        return fail(EXDEV);
    auto& f = folder();
    std::lock_guard<std::mutex> l(f.lock);
    const Place a = placeOf(fromDir, from);
    const Place b = placeOf(toDir, to);
    if (a.error || b.error)
        return fail(a.error ? a.error : b.error);
    return change(f, a, b);
}

} // namespace

// RENAME_NOREPLACE is the only flag taken; any other flag gives EINVAL. The folder cannot be the
// source (EBUSY) or the target (EISDIR).
int rename(int fromDir, const char* from, int toDir, const char* to, unsigned flags)
{
    if (flags & ~unsigned(RENAME_NOREPLACE))
        return fail(EINVAL);
    return withTwoNames(fromDir, from, toDir, to, [flags](Folder& f, const Place& a, const Place& b) {
        if (a.self || b.self)
            return fail(a.self ? EBUSY : EISDIR);
        const auto source = f.names.find(a.name);
        if (source == f.names.end())
            return fail(ENOENT);
        const auto target = f.names.find(b.name);
        if (target != f.names.end()) {
            if (flags & RENAME_NOREPLACE)
                return fail(EEXIST);
            // Two names of the same inode, or a rename of a name to itself, succeed and change
            // nothing; both names stay.
            if (target->second == source->second)
                return 0;
            // The replaced inode loses a name but lives on while a descriptor still holds it.
            target->second->links--;
            target->second->changed = now();
            target->second = source->second;
        } else {
            f.names.emplace(b.name, source->second);
        }
        source->second->changed = now();
        // Erased by key after the target is set, so a source iterator stays valid through the
        // emplace above.
        f.names.erase(a.name);
        touch(f.self);
        return 0;
    });
}

// The inode lives on while descriptions still hold it; fstat on them then shows one link fewer, or
// 0 links. AT_REMOVEDIR fails on a file with ENOTDIR, and on the folder itself with EBUSY.
int unlink(int dirfd, const char* path, int flags)
{
    auto& f = folder();
    std::lock_guard<std::mutex> l(f.lock);
    const Place p = placeOf(dirfd, path);
    if (p.error)
        return fail(p.error);
    if (p.self)
        return fail((flags & AT_REMOVEDIR) ? EBUSY : EISDIR);
    const auto it = f.names.find(p.name);
    if (it == f.names.end())
        return fail(ENOENT);
    if (flags & AT_REMOVEDIR)
        return fail(ENOTDIR);
    it->second->links--;
    it->second->changed = now();
    f.names.erase(it);
    touch(f.self);
    return 0;
}

// The folder cannot be linked (EPERM) or used as the new name (EEXIST). An existing target name
// gives EEXIST. Otherwise both names share one inode, whose link count goes up by one.
int link(int fromDir, const char* from, int toDir, const char* to)
{
    return withTwoNames(fromDir, from, toDir, to, [](Folder& f, const Place& a, const Place& b) {
        if (a.self)
            return fail(EPERM);
        if (b.self)
            return fail(EEXIST);
        const auto source = f.names.find(a.name);
        if (source == f.names.end())
            return fail(ENOENT);
        if (f.names.count(b.name))
            return fail(EEXIST);
        source->second->links++;
        source->second->changed = now();
        f.names.emplace(b.name, source->second);
        touch(f.self);
        return 0;
    });
}

} // namespace memory

// The static lambda runs once, on the first call, and every later call returns the same path. The
// root holds the process id, so each process has a root of its own. Since umask cannot be read
// without being set, it is set to 0 and put straight back. rootLength is stored before rootBytes,
// so ownsPath only claims paths once both are in place.
QString memoryFolder()
{
    static const QString path = [] {
        auto& f = memory::folder();
        std::lock_guard<std::mutex> l(f.lock);
        f.root = "/zet-memory-folder-" + std::to_string(::getpid());
        const mode_t mask = ::umask(0);
        ::umask(mask);
        f.umask = mask;
        f.self.mode = S_IFDIR | 0755;
        f.self.uid = memory::ids().uid;
        f.self.gid = memory::ids().gid;
        f.self.ino = 1;
        f.self.links = 2;
        memory::touch(f.self);
        f.self.born = f.self.modified;
        memory::rootLength = f.root.size();
        memory::rootBytes.store(f.root.c_str(), std::memory_order_release);
        // QFile::decodeName turns the root's bytes into a QString using the local 8-bit encoding
        // for file names.
        return QFile::decodeName(f.root.c_str());
    }();
    return path;
}

// Removes every name but keeps open descriptors: the files they hold stay readable through them,
// with one link fewer. The inode numbering is not reset.
void clearMemoryFolder()
{
    auto& f = memory::folder();
    std::lock_guard<std::mutex> l(f.lock);
    for (auto& [name, node] : f.names)
        node->links--;
    f.names.clear();
    memory::touch(f.self);
}

} // namespace zet::durability

// ---- the interposed calls that only memory files need ----------------------
//
// The recorder (FileRecorder.cpp) defines the calls that change files and
// passes memory paths and descriptors on to the functions above; the calls
// here read and look, and pass every other path and descriptor on
// (nextCall).

using namespace zet::durability;
namespace mem = zet::durability::memory;

extern "C" {

// Each next is looked up once, on the first call, and kept in a function-local static.
ssize_t read(int fd, void* data, size_t n)
{
    static auto next = nextCall<ssize_t (*)(int, void*, size_t)>("read");
    return mem::isMemoryDescriptor(fd) ? mem::read(fd, data, n) : next(fd, data, n);
}

// The fortified variant: room is the buffer size the compiler knows, and a larger n aborts, as the
// C library's own failed check does.
ssize_t __read_chk(int fd, void* data, size_t n, size_t room)
{
    static auto next = nextCall<ssize_t (*)(int, void*, size_t, size_t)>("__read_chk");
    if (!mem::isMemoryDescriptor(fd))
        return next(fd, data, n, room);
    if (n > room)
        ::abort();
    return mem::read(fd, data, n);
}

ssize_t pread(int fd, void* data, size_t n, off_t offset)
{
    static auto next = nextCall<ssize_t (*)(int, void*, size_t, off_t)>("pread");
    return mem::isMemoryDescriptor(fd) ? mem::pread(fd, data, n, offset) : next(fd, data, n, offset);
}

// The 64-bit entry point goes to the same memory function as pread.
ssize_t pread64(int fd, void* data, size_t n, off64_t offset)
{
    static auto next = nextCall<ssize_t (*)(int, void*, size_t, off64_t)>("pread64");
    return mem::isMemoryDescriptor(fd) ? mem::pread(fd, data, n, offset) : next(fd, data, n, offset);
}

ssize_t __pread64_chk(int fd, void* data, size_t n, off64_t offset, size_t room)
{
    static auto next = nextCall<ssize_t (*)(int, void*, size_t, off64_t, size_t)>("__pread64_chk");
    if (!mem::isMemoryDescriptor(fd))
        return next(fd, data, n, offset, room);
    if (n > room)
        ::abort();
    return mem::pread(fd, data, n, offset);
}

off_t lseek(int fd, off_t offset, int whence)
{
    static auto next = nextCall<off_t (*)(int, off_t, int)>("lseek");
    return mem::isMemoryDescriptor(fd) ? mem::lseek(fd, offset, whence) : next(fd, offset, whence);
}

off64_t lseek64(int fd, off64_t offset, int whence)
{
    static auto next = nextCall<off64_t (*)(int, off64_t, int)>("lseek64");
    return mem::isMemoryDescriptor(fd) ? mem::lseek(fd, offset, whence) : next(fd, offset, whence);
}

// The stat family: each name the C library exports is a function of its own
// (lstat is stat here: the folder holds no links).
#define ZET_FD_STAT(fn, Stat)                                                                                \
    int fn(int fd, Stat* st)                                                                                 \
    {                                                                                                        \
        static auto next = nextCall<int (*)(int, Stat*)>(#fn);                                               \
        return mem::isMemoryDescriptor(fd) ? mem::statAt(fd, "", st, AT_EMPTY_PATH) : next(fd, st);          \
    }
// fstat asks statAt with an empty path and AT_EMPTY_PATH, so it gives the descriptor's own inode,
// or the folder for a folder description.
ZET_FD_STAT(fstat, struct stat)
ZET_FD_STAT(fstat64, struct stat64)

#define ZET_PATH_STAT(fn, Stat)                                                                              \
    int fn(const char* path, Stat* st)                                                                       \
    {                                                                                                        \
        static auto next = nextCall<int (*)(const char*, Stat*)>(#fn);                                       \
        return mem::ownsPath(AT_FDCWD, path) ? mem::statAt(AT_FDCWD, path, st, 0) : next(path, st);          \
    }
ZET_PATH_STAT(stat, struct stat)
ZET_PATH_STAT(stat64, struct stat64)
ZET_PATH_STAT(lstat, struct stat)
ZET_PATH_STAT(lstat64, struct stat64)

#define ZET_AT_STAT(fn, Stat)                                                                                \
    int fn(int dirfd, const char* path, Stat* st, int flags)                                                 \
    {                                                                                                        \
        static auto next = nextCall<int (*)(int, const char*, Stat*, int)>(#fn);                             \
        return mem::ownsPath(dirfd, path) || (!*path && mem::isMemoryDescriptor(dirfd))                      \
                   ? mem::statAt(dirfd, path, st, flags)                                                     \
                   : next(dirfd, path, st, flags);                                                           \
    }
ZET_AT_STAT(fstatat, struct stat)
ZET_AT_STAT(fstatat64, struct stat64)

int statx(int dirfd, const char* path, int flags, unsigned int mask, struct statx* st)
{
    // For a memory path the requested mask is not passed on: fillStatx fills its fixed set of
    // fields.
    static auto next = nextCall<int (*)(int, const char*, int, unsigned int, struct statx*)>("statx");
    return mem::ownsPath(dirfd, path) || (!*path && mem::isMemoryDescriptor(dirfd))
               ? mem::statxAt(dirfd, path, flags, st)
               : next(dirfd, path, flags, mask, st);
}

int access(const char* path, int want)
{
    static auto next = nextCall<int (*)(const char*, int)>("access");
    return mem::ownsPath(AT_FDCWD, path) ? mem::accessAt(AT_FDCWD, path, want) : next(path, want);
}

// The flags are passed on only for foreign paths; a memory path is checked with the effective ids
// regardless of them.
int faccessat(int dirfd, const char* path, int want, int flags)
{
    static auto next = nextCall<int (*)(int, const char*, int, int)>("faccessat");
    return mem::ownsPath(dirfd, path) ? mem::accessAt(dirfd, path, want) : next(dirfd, path, want, flags);
}

int chmod(const char* path, mode_t mode)
{
    static auto next = nextCall<int (*)(const char*, mode_t)>("chmod");
    // -1 marks that no descriptor is given, since the inode comes from the path.
    return mem::ownsPath(AT_FDCWD, path) ? mem::chmodAt(AT_FDCWD, path, -1, mode) : next(path, mode);
}

int fchmod(int fd, mode_t mode)
{
    static auto next = nextCall<int (*)(int, mode_t)>("fchmod");
    return mem::isMemoryDescriptor(fd) ? mem::chmodAt(AT_FDCWD, nullptr, fd, mode) : next(fd, mode);
}

int fchmodat(int dirfd, const char* path, mode_t mode, int flags)
{
    static auto next = nextCall<int (*)(int, const char*, mode_t, int)>("fchmodat");
    return mem::ownsPath(dirfd, path) ? mem::chmodAt(dirfd, path, -1, mode) : next(dirfd, path, mode, flags);
}

int chown(const char* path, uid_t uid, gid_t gid)
{
    static auto next = nextCall<int (*)(const char*, uid_t, gid_t)>("chown");
    return mem::ownsPath(AT_FDCWD, path) ? mem::chownAt(AT_FDCWD, path, -1, uid, gid) : next(path, uid, gid);
}

// Answered like chown, since the folder holds no symbolic links.
int lchown(const char* path, uid_t uid, gid_t gid)
{
    static auto next = nextCall<int (*)(const char*, uid_t, gid_t)>("lchown");
    return mem::ownsPath(AT_FDCWD, path) ? mem::chownAt(AT_FDCWD, path, -1, uid, gid) : next(path, uid, gid);
}

int fchown(int fd, uid_t uid, gid_t gid)
{
    static auto next = nextCall<int (*)(int, uid_t, gid_t)>("fchown");
    return mem::isMemoryDescriptor(fd) ? mem::chownAt(AT_FDCWD, nullptr, fd, uid, gid) : next(fd, uid, gid);
}

int fchownat(int dirfd, const char* path, uid_t uid, gid_t gid, int flags)
{
    static auto next = nextCall<int (*)(int, const char*, uid_t, gid_t, int)>("fchownat");
    return mem::ownsPath(dirfd, path) ? mem::chownAt(dirfd, path, -1, uid, gid)
                                      : next(dirfd, path, uid, gid, flags);
}

// Reads one pointer-sized variable argument and forwards it as is. F_GETFL hides the flags that
// only matter at open. F_SETFL can change only O_APPEND and O_NONBLOCK, so the access mode stays.
// No close-on-exec flag is kept, so F_GETFD always reports 0. F_DUPFD ignores the lowest-number
// argument.
int fcntl(int fd, int cmd, ...)
{
    static auto next = nextCall<int (*)(int, int, ...)>("fcntl");
    va_list ap;
    va_start(ap, cmd);
    void* arg = va_arg(ap, void*);
    va_end(ap);
    if (!mem::isMemoryDescriptor(fd))
        return next(fd, cmd, arg);
    auto& f = mem::folder();
    std::lock_guard<std::mutex> l(f.lock);
    const auto d = mem::descriptionOf(fd);
    if (!d)
        return mem::fail(EBADF);
    switch (cmd) {
    case F_GETFL:
        return d->flags & ~(O_CREAT | O_EXCL | O_TRUNC | O_NOCTTY);
    case F_SETFL: {
        const int settable = O_APPEND | O_NONBLOCK;
        d->flags = (d->flags & ~settable) | (int(reinterpret_cast<std::intptr_t>(arg)) & settable);
        return 0;
    }
    case F_GETFD:
    case F_SETFD:
        return 0;
    case F_DUPFD:
    case F_DUPFD_CLOEXEC:
        // The new descriptor shares this description, so the two share one offset, and closing one
        // leaves the other open.
        return mem::allocate(d);
    case F_GETLK:
    // Reports that no lock is held, since no other process can reach these files.
    case F_OFD_GETLK:
        // One process: nothing else holds a lock.
        static_cast<struct flock*>(arg)->l_type = F_UNLCK;
        return 0;
    case F_SETLK:
    case F_SETLKW:
    case F_OFD_SETLK:
    case F_OFD_SETLKW:
        // Setting a lock always succeeds at once and is not recorded.
        return 0;
    default:
        return mem::fail(EINVAL);
    }
}

int fcntl64(int fd, int cmd, ...)
{
    va_list ap;
    va_start(ap, cmd);
    void* arg = va_arg(ap, void*);
    va_end(ap);
    // Goes through this file's fcntl, which sends memory descriptors to the folder and passes
    // others on.
    return fcntl(fd, cmd, arg);
}

int flock(int fd, int operation)
{
    static auto next = nextCall<int (*)(int, int)>("flock");
    // Memory files take no locks, so flock always succeeds at once.
    return mem::isMemoryDescriptor(fd) ? 0 : next(fd, operation);
}

int posix_fadvise(int fd, off_t offset, off_t length, int advice)
{
    static auto next = nextCall<int (*)(int, off_t, off_t, int)>("posix_fadvise");
    // posix_fadvise reports errors by return value, not errno, so 0 here means success.
    return mem::isMemoryDescriptor(fd) ? 0 : next(fd, offset, length, advice);
}

int posix_fadvise64(int fd, off64_t offset, off64_t length, int advice)
{
    static auto next = nextCall<int (*)(int, off64_t, off64_t, int)>("posix_fadvise64");
    return mem::isMemoryDescriptor(fd) ? 0 : next(fd, offset, length, advice);
}

int sync_file_range(int fd, off64_t offset, off64_t length, unsigned int flags)
{
    static auto next = nextCall<int (*)(int, off64_t, off64_t, unsigned int)>("sync_file_range");
    // Succeeds at once, since nothing backs a memory file that would need flushing.
    return mem::isMemoryDescriptor(fd) ? 0 : next(fd, offset, length, flags);
}

ssize_t getdents64(int fd, void* buffer, size_t size)
{
    static auto next = nextCall<ssize_t (*)(int, void*, size_t)>("getdents64");
    return mem::isMemoryDescriptor(fd) ? mem::getdents(fd, buffer, size) : next(fd, buffer, size);
}

// The new MemoryDir holds fd, and closedir later closes it. Registering the MemoryDir is what lets
// readdir, rewinddir, dirfd and closedir recognise it.
DIR* fdopendir(int fd)
{
    static auto next = nextCall<DIR* (*)(int)>("fdopendir");
    if (!mem::isMemoryDescriptor(fd))
        return next(fd);
    auto& f = mem::folder();
    std::lock_guard<std::mutex> l(f.lock);
    const auto d = mem::descriptionOf(fd);
    if (!d) {
        mem::fail(EBADF);
        return nullptr;
    }
    if (d->inode) {
        mem::fail(ENOTDIR);
        return nullptr;
    }
    auto* dir = new mem::MemoryDir;
    dir->fd = fd;
    mem::memoryDirs().insert(dir);
    return reinterpret_cast<DIR*>(dir);
}

DIR* opendir(const char* path)
{
    static auto next = nextCall<DIR* (*)(const char*)>("opendir");
    if (!mem::ownsPath(AT_FDCWD, path))
        return next(path);
    // The folder opens as a plain descriptor first; if fdopendir then refuses it, the descriptor
    // is closed again so it does not leak.
    const int fd = mem::open(AT_FDCWD, path, O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (fd < 0)
        return nullptr;
    DIR* dir = fdopendir(fd);
    if (!dir)
        mem::close(fd);
    return dir;
}

} // extern "C"

namespace {

// Answers a call on dir under the lock when dir is a memory folder's, else
// passes it on.
template <class Answer, class Next> auto onDir(DIR* dir, Answer&& answer, Next&& next)
{
    {
        auto& f = mem::folder();
        std::lock_guard<std::mutex> l(f.lock);
        if (mem::MemoryDir* m = mem::memoryDir(dir))
            return answer(*m);
    }
    // The lock is released before next runs, so the C library call never runs under it. answer and
    // next must return the same type, since the deduced return type has to agree.
    return next(dir);
}

} // namespace

extern "C" {

dirent64* readdir64(DIR* dir)
{
    static auto next = nextCall<dirent64* (*)(DIR*)>("readdir64");
    return onDir(
        dir, [](mem::MemoryDir& m) { return mem::readMemoryDir(m); }, next);
}

dirent* readdir(DIR* dir)
{
    // The two entry types must match byte for byte, so one memory record can be returned as
    // either.
    static_assert(sizeof(dirent) == sizeof(dirent64) &&
                  offsetof(dirent, d_name) == offsetof(dirent64, d_name));
    static auto next = nextCall<dirent* (*)(DIR*)>("readdir");
    return onDir(
        dir, [](mem::MemoryDir& m) { return reinterpret_cast<dirent*>(mem::readMemoryDir(m)); }, next);
}

void rewinddir(DIR* dir)
{
    static auto next = nextCall<void (*)(DIR*)>("rewinddir");
    onDir(
        dir,
        [](mem::MemoryDir& m) {
            // A MemoryDir whose descriptor is already closed is left as it is.
            if (const auto d = mem::descriptionOf(m.fd))
                mem::rewind(*d);
        },
        next);
}

int dirfd(DIR* dir)
{
    static auto next = nextCall<int (*)(DIR*)>("dirfd");
    return onDir(
        dir, [](mem::MemoryDir& m) { return m.fd; }, next);
}

// The MemoryDir is removed from the registry and freed under the lock. The descriptor is closed
// only after the lock is released, because mem::close takes the same non-recursive mutex.
int closedir(DIR* dir)
{
    static auto next = nextCall<int (*)(DIR*)>("closedir");
    int fd = -1;
    {
        auto& f = mem::folder();
        std::lock_guard<std::mutex> l(f.lock);
        if (mem::MemoryDir* m = mem::memoryDir(dir)) {
            fd = m->fd;
            mem::memoryDirs().erase(m);
            delete m;
        }
    }
    return fd >= 0 ? mem::close(fd) : next(dir);
}

// Copies between files: a memory file has no kernel file behind it, so the
// caller falls back to reading and writing, as on a file system that cannot
// clone or copy in the kernel.
ssize_t copy_file_range(int in, off64_t* inAt, int out, off64_t* outAt, size_t n, unsigned int flags)
{
    static auto next =
        nextCall<ssize_t (*)(int, off64_t*, int, off64_t*, size_t, unsigned int)>("copy_file_range");
    // EXDEV tells the caller to copy by reading and writing, which works on memory files.
    if (mem::isMemoryDescriptor(in) || mem::isMemoryDescriptor(out))
        return mem::fail(EXDEV);
    return next(in, inAt, out, outAt, n, flags);
}

ssize_t sendfile(int out, int in, off_t* at, size_t n)
{
    static auto next = nextCall<ssize_t (*)(int, int, off_t*, size_t)>("sendfile");
    // sendfile gives EINVAL when it cannot work on these descriptors, which likewise sends the
    // caller back to reading and writing.
    if (mem::isMemoryDescriptor(in) || mem::isMemoryDescriptor(out))
        return mem::fail(EINVAL);
    return next(out, in, at, n);
}

ssize_t sendfile64(int out, int in, off64_t* at, size_t n)
{
    static auto next = nextCall<ssize_t (*)(int, int, off64_t*, size_t)>("sendfile64");
    if (mem::isMemoryDescriptor(in) || mem::isMemoryDescriptor(out))
        return mem::fail(EINVAL);
    return next(out, in, at, n);
}

// Reads one pointer-sized variable argument and forwards it as is for foreign descriptors.
int ioctl(int fd, unsigned long request, ...)
{
    static auto next = nextCall<int (*)(int, unsigned long, ...)>("ioctl");
    va_list ap;
    va_start(ap, request);
    void* arg = va_arg(ap, void*);
    va_end(ap);
    if (mem::isMemoryDescriptor(fd))
        return mem::fail(ENOTTY); // no clone, no terminal
    return next(fd, request, arg);
}

} // extern "C"
