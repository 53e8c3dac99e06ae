#pragma once

#include "zet/archive/ZipEvents.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdint>

namespace zet::archive {

// The end of central directory record of an archive's last volume.
struct EndRecord {
    int thisDisk = 0;
    int centralDisk = 0;
    int entriesOnDisk = 0;
    int totalEntries = 0;
    std::uint32_t centralSize = 0;
    std::uint32_t centralOffset = 0;
    qint64 position = 0; // where the record starts in its volume
    QByteArray bytes;    // the record and its comment, to recognise the last disk
};

// Reads the volumes of one archive, all found under the same path (a spanned
// set is read from one drive, disk after disk), asking for disks through
// ZipEvents::insertDisk. Reads are bounded by the volumes' sizes. Throws
// ZipFailure.
class VolumeReader {
public:
    VolumeReader(QString path, const ZipEvents& events);

    // Opens the last disk, asking for it (disk number 0) while the file at
    // the path is missing or has no end record, and returns its end record.
    EndRecord openLast();
    int lastDisk() const { return lastDisk_; }

    // Positions at offset of disk (0-based), asking for that disk if needed.
    void seek(int disk, qint64 offset);
    // Reads exactly n bytes, continuing on the following disks.
    void read(char* out, qint64 n);
    QByteArray read(qint64 n);

    int disk() const { return disk_; }
    qint64 offset() const { return file_.pos(); }

private:
    bool openPath();
    void useDisk(int disk);
    bool holdsLastRecord();

    QString path_;
    const ZipEvents& events_;
    QFile file_;
    int disk_ = -1;
    int lastDisk_ = 0;
    qint64 size_ = 0;
    QByteArray lastRecord_;
};

} // namespace zet::archive
