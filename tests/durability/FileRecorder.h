#pragma once

// Records the file operations that this process makes inside one folder:
// the write calls of the C library are interposed by the test program
// itself (it defines open, write, rename ... and passes each call on), so
// the table engine and Qt's file classes are recorded as they run. The
// operations refer to files by an inode number of the recorder's own, so a
// file keeps its identity across renames; a replay applies them to a copy of
// the folder as it was before (see CrashStates.h).

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <map>
#include <vector>

namespace zet::durability {

struct FileOp {
    enum Kind {
        Create,   // name: a new empty file (inode)
        Write,    // inode, offset, bytes
        Truncate, // inode, size
        Sync,     // inode: fsync or fdatasync (data and length)
        DirSync,  // the folder's names
        Rename,   // name -> name2 (name2 replaced)
        Unlink,   // name
        Mark      // a change returned (offset: its number)
    };
    Kind kind;
    int inode = 0;
    QString name;
    QString name2;
    qint64 offset = 0;
    QByteArray bytes;
};

// The folder as files: name -> inode, inode -> bytes.
struct FolderState {
    std::map<QString, int> names;
    std::map<int, QByteArray> inodes;
};

// Starts recording what happens in folder (a flat folder, no subfolders);
// the folder's present files are the initial state, and known files are
// given the inode numbers of base (names matched), new ones fresh numbers
// from nextInode.
void startRecording(const QString& folder, FolderState& initial, const FolderState* base = nullptr,
                    int nextInode = 1);
std::vector<FileOp> stopRecording();
// Marks that the change with this number returned.
void markReturned(int change);
// While true, the recorder drops every sync of the named file's inode
// (the self-check: a missing sync must show up as lost changes).
void dropSyncsOfSuffix(const QString& suffix);
int recorderNextInode();

} // namespace zet::durability
