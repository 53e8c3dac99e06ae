#pragma once

#include "zet/archive/ZipEvents.h"

#include <QDateTime>
#include <QSaveFile>
#include <QString>

#include <memory>

namespace zet::archive {

// Writes the bytes of one archive to one or more volumes, all under the same
// path (one per removable disk). A volume is written to a temporary file
// beside the path and renamed to it when it is complete. Throws ZipFailure.
class VolumeWriter {
public:
    // fixedCapacity > 0 sets the size of every volume; 0 uses the free space
    // of the medium at the moment each volume is begun.
    VolumeWriter(QString path, qint64 fixedCapacity, const ZipEvents& events);
    ~VolumeWriter();

    // Opens the first volume. When spanning is allowed and totalSize bytes do
    // not fit on it, the set is spanned and begins with the spanning signature.
    void begin(qint64 totalSize, bool allowSpanning);
    // Moves to the next volume unless n more bytes fit on the current one.
    void reserve(qint64 n);
    // Writes bytes that must stay together (call reserve first).
    void write(const QByteArray& bytes);
    // Writes bytes that may continue on the next volumes.
    void writeSpanning(const char* data, qint64 n);
    // Closes the last volume under the path.
    void finish();

    bool spanned() const { return spanned_; }
    int disk() const { return disk_; }
    qint64 offset() const { return offset_; }
    qint64 bytesWritten() const { return total_; }

private:
    qint64 capacityOfMedium() const;
    void openVolume();
    void closeVolume();
    void nextVolume();
    void put(const char* data, qint64 n);

    QString path_;
    qint64 fixedCapacity_;
    const ZipEvents& events_;
    std::unique_ptr<QSaveFile> file_;
    bool spanned_ = false;
    int disk_ = 0;
    qint64 offset_ = 0;
    qint64 capacity_ = 0;
    qint64 total_ = 0;
    qint64 closedSize_ = -1;
    QDateTime closedStamp_;
};

} // namespace zet::archive
