#pragma once

// A folder that lives in this process's memory. The program that links the
// file seam (FileRecorder.cpp, MemoryFolder.cpp) answers every C library
// file call on a path inside the folder, or on a descriptor opened there,
// from memory: open, read, write, stat, listing, rename, unlink, truncate,
// modes and owners behave as on a local disk, syncs return at once. The
// folder's path does not exist on disk, so a call that the seam does not
// know fails there (no such file, or a bad descriptor) instead of touching
// a disk. The fuzz targets of the table engine run in it, so that an input
// costs no system call.
//
// The folder is flat: files only, no subfolders.

#include <QString>

#include <sys/types.h>

namespace zet::durability {

// The folder's absolute path (the same for the whole process).
QString memoryFolder();
// Removes every name in the folder; files still open stay readable through
// their descriptors, as on a disk.
void clearMemoryFolder();

namespace memory {

// Descriptors of memory files are numbered from here: far above any the
// system hands out, so one that reaches the system is refused as bad.
constexpr int FirstDescriptor = 1 << 29;
inline bool isMemoryDescriptor(int fd)
{
    return fd >= FirstDescriptor;
}
// True when path (relative to dirfd) names the memory folder or a name in it.
bool ownsPath(int dirfd, const char* path);

// The calls that the recorder's interposed functions pass on for memory
// paths and descriptors: the C library's contract (-1 and errno).
int open(int dirfd, const char* path, int flags, mode_t mode);
int close(int fd);
ssize_t write(int fd, const void* data, size_t n);
ssize_t pwrite(int fd, const void* data, size_t n, off_t offset);
int ftruncate(int fd, off_t size);
int rename(int fromDir, const char* from, int toDir, const char* to, unsigned flags);
int unlink(int dirfd, const char* path, int flags);
int link(int fromDir, const char* from, int toDir, const char* to);

} // namespace memory

} // namespace zet::durability
