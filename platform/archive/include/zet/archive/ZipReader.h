#pragma once

#include "zet/archive/ZipEvents.h"
#include "zet/archive/ZipResult.h"

#include <QString>

namespace zet::archive {

// True when `path` lies where removable media are mounted (below /media/,
// /run/media/ or /mnt/), so that another disk can be put in its place.
bool IsOnRemovableMedium(const QString& path);

// Reads a ZIP archive, single or spanned over several disks, and unpacks all
// of its members into one folder, each under its bare file name (see
// bareMemberName). For a spanned set the file at zipFilename must be the last
// disk first: when it is missing or is not the last disk, events.insertDisk(0)
// asks for it; every other disk is then asked for by its number (1 = first).
// A file without an end record that is not on removable media
// (IsOnRemovableMedium) and does not begin as a volume of an archive is no
// archive: NotAnArchive at once, without a disk request.
//
// Archives come from outside: every size, offset and count is checked against
// the file, a member is written to a temporary file in the folder and only
// renamed to its name once its size and CRC-32 are right, and a symbolic link
// in the folder is never followed.
class ZipReader {
public:
    explicit ZipReader(QString zipFilename = {});

    void setZipFilename(const QString& path) { zipFilename_ = path; }
    const QString& zipFilename() const { return zipFilename_; }
    void setUnzipToFolder(const QString& folder) { folder_ = folder; }
    // When on, a member whose name already exists in the folder (as any kind
    // of entry, in any letter case) is left alone and the run ends with
    // SkippedFiles.
    void setSkipIfExisting(bool on) { skipIfExisting_ = on; }
    void setEvents(ZipEvents events) { events_ = std::move(events); }

    // Unpacks every member. Stops at the first failure; members completed
    // before it stay in the folder.
    ZipResult unzip();
    // Reads and checks every member without writing anything.
    ZipResult test();

    QString errorDescription(ZipResult r) const;

private:
    ZipResult run(bool extract);

    QString zipFilename_;
    QString folder_;
    ZipEvents events_;
    bool skipIfExisting_ = false;
    ZipResult lastResult_ = ZipResult::Success;
    QString lastDetail_;
};

} // namespace zet::archive
