#pragma once

#include <QString>

#include <functional>

namespace zet::archive {

// Progress of the member being packed or unpacked. Sizes are uncompressed
// bytes; compressedSize is known once the member is done (0 before).
struct FileStatus {
    QString filename; // bare member name
    qint64 size = 0;
    qint64 bytesProcessed = 0;
    int bytesPercent = 0;
    qint64 compressedSize = 0;
};

// Progress of the whole run. Byte counts are uncompressed bytes. When
// zipping, the totals cover the files that will be packed (files left out are
// counted as skipped only), so filesProcessed reaches filesTotal when all are
// compressed and the archive is being written. When unzipping, the totals
// cover all members and skipped ones count towards the percentages.
// bytesOutput counts what was written (archive bytes when zipping, file
// bytes when unzipping).
struct GlobalStatus {
    qint64 filesTotal = 0;
    qint64 filesProcessed = 0;
    qint64 filesSkipped = 0;
    int filesPercent = 0;
    qint64 bytesTotal = 0;
    qint64 bytesProcessed = 0;
    qint64 bytesSkipped = 0;
    int bytesPercent = 0;
    qint64 bytesOutput = 0;
    int compressionRatio = 0; // percent saved, 0 to 100
};

// Callbacks of a zip or unzip run, all called on the caller's thread from
// inside zip()/unzip(). Each may be empty.
struct ZipEvents {
    // Asks the user to put disk diskNumber of a spanned set into the drive
    // (1 is the first disk; 0 means the last disk of the set). Returns true
    // once the disk is in, false to cancel the run. Without this callback a
    // run that needs another disk fails with UserCancelled.
    std::function<bool(int diskNumber)> insertDisk;
    std::function<void(const FileStatus&)> fileStatus;
    std::function<void(const GlobalStatus&)> globalStatus;
};

} // namespace zet::archive
