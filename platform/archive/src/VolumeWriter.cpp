/*
 * Writes an archive's bytes to one volume, or to a spanned set of volumes under a single path,
 * through one QSaveFile per volume that is committed when the volume is full or the archive ends.
 * begin must come first: it fixes the capacity, decides whether the set spans, and opens volume 0.
 * Callers reserve room before write so that a record stays whole, while writeSpanning splits data
 * at the capacity. Either call may move on through nextVolume, which commits the volume, asks for
 * the next disk and refuses a disk that still holds the file just written. finish commits the last
 * volume.
 */
#include "VolumeWriter.h"

#include "ZipFailure.h"
#include "ZipFormat.h"

#include <QFileInfo>
#include <QStorageInfo>

#include <limits>

namespace zet::archive {

namespace {
// Capacity used when spanning is off or the medium cannot be measured; it is so large that the
// whole archive stays on one volume.
constexpr qint64 Unlimited = std::numeric_limits<qint64>::max();
// A user who keeps confirming without changing the disk is asked this often.
constexpr int MaxPrompts = 50;
} // namespace

VolumeWriter::VolumeWriter(QString path, qint64 fixedCapacity, const ZipEvents& events)
    : path_(std::move(path)), fixedCapacity_(fixedCapacity), events_(events)
{
}

VolumeWriter::~VolumeWriter() = default; // an uncommitted QSaveFile discards its temporary file

// A fixed capacity wins. Otherwise the result is the free space of the file system holding the
// path, less one percent: 1 000 000 bytes free gives 990 000.
qint64 VolumeWriter::capacityOfMedium() const
{
    if (fixedCapacity_ > 0)
        return fixedCapacity_;
    const QStorageInfo storage(QFileInfo(path_).absolutePath());
    // A file system that cannot be queried puts no limit on the volume.
    if (!storage.isValid())
        return Unlimited;
    const qint64 available = storage.bytesAvailable();
    // Leave room for the file system's own bookkeeping.
    return available - available / 100;
}

// Without spanning nothing is measured and the capacity is unlimited. With spanning, 5 MB to write
// on a medium of 1.4 MB spans the set, and it then starts with the 4-byte signature, which is
// counted in offset_ and total_ like any other record.
void VolumeWriter::begin(qint64 totalSize, bool allowSpanning)
{
    capacity_ = allowSpanning ? capacityOfMedium() : Unlimited;
    spanned_ = allowSpanning && totalSize > capacity_;
    openVolume();
    if (spanned_) {
        QByteArray signature;
        format::put32(signature, format::SpanningSignature);
        reserve(signature.size());
        write(signature);
    }
}

void VolumeWriter::openVolume()
{
    // A fresh QSaveFile is made for each volume, and offset_ restarts at 0 while total_ keeps
    // counting across all volumes.
    file_ = std::make_unique<QSaveFile>(path_);
    // Unbuffered: a short write (full disk) must show in write(), since
    // QSaveFile does not report one that happens while committing.
    if (!file_->open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw ZipFailure(ZipResult::ArchiveWriteError,
                         QStringLiteral("%1: %2").arg(path_, file_->errorString()));
    offset_ = 0;
}

// Records the committed file's size and modification time so that nextVolume can tell whether the
// same disk is still in the drive.
void VolumeWriter::closeVolume()
{
    if (!file_->commit())
        throw ZipFailure(ZipResult::ArchiveWriteError,
                         QStringLiteral("%1: %2").arg(path_, file_->errorString()));
    file_.reset();
    const QFileInfo written(path_);
    closedSize_ = written.size();
    closedStamp_ = written.lastModified();
}

void VolumeWriter::nextVolume()
{
    // Only a spanned set may start a second volume, so a single-volume archive that runs out of
    // room fails here.
    if (!spanned_)
        throw ZipFailure(ZipResult::ArchiveWriteError, path_);
    closeVolume();
    // disk_ counts from 0, so the next disk is disk_ + 1 and is shown to the user as disk_ + 2.
    const int next = disk_ + 2; // disks are numbered from 1 for the user
    // A cancelled prompt, or a missing insertDisk handler, ends the run as UserCancelled. A disk
    // that still shows the same file is asked for again, up to MaxPrompts times.
    for (int prompt = 0;; ++prompt) {
        if (prompt >= MaxPrompts)
            throw ZipFailure(
                ZipResult::WrongDisk,
                QStringLiteral("Disk %1 was asked for, but the disk just written stayed in the drive.")
                    .arg(next));
        if (!events_.insertDisk || !events_.insertDisk(next))
            throw ZipFailure(ZipResult::UserCancelled, QStringLiteral("Disk %1 was not inserted.").arg(next));
        // The disk just written is still in the drive: ask again rather than overwrite it.
        const QFileInfo present(path_);
        // The disk counts as changed when the file is gone or differs in size or stamp from the
        // volume just committed.
        if (!(present.exists() && present.size() == closedSize_ && present.lastModified() == closedStamp_))
            break;
    }
    ++disk_;
    // Free space is measured again on each newly inserted disk.
    capacity_ = capacityOfMedium();
    openVolume();
}

// If n fits, nothing happens. If n cannot fit even on an empty volume, or exceeds a fixed
// capacity, the result is DiskTooSmall. Otherwise the next volume is begun and n is checked
// against its fresh capacity. Example: with a fixed capacity of 1000, an offset of 980 and n of
// 46, writing moves to the next volume, where the 46 bytes fit.
void VolumeWriter::reserve(qint64 n)
{
    if (n <= capacity_ - offset_)
        return;
    if (offset_ == 0 || (fixedCapacity_ > 0 && n > fixedCapacity_))
        throw ZipFailure(ZipResult::DiskTooSmall, QStringLiteral("Disk %1.").arg(disk_ + 1));
    nextVolume();
    if (n > capacity_)
        throw ZipFailure(ZipResult::DiskTooSmall, QStringLiteral("Disk %1.").arg(disk_ + 1));
}

void VolumeWriter::put(const char* data, qint64 n)
{
    if (file_->write(data, n) != n)
        throw ZipFailure(ZipResult::ArchiveWriteError,
                         QStringLiteral("%1: %2").arg(path_, file_->errorString()));
    // offset_ is the position within the current volume, and total_ is the count over all volumes.
    offset_ += n;
    total_ += n;
}

void VolumeWriter::write(const QByteArray& bytes)
{
    put(bytes.constData(), bytes.size());
}

// Splits data at each volume's end. With a capacity of 1000, an offset of 990 and n of 25, 10
// bytes go on this volume and 15 on the next. reserve(1) is reached only when the volume is
// exactly full.
void VolumeWriter::writeSpanning(const char* data, qint64 n)
{
    while (n > 0) {
        if (offset_ >= capacity_)
            reserve(1);
        const qint64 part = std::min(n, capacity_ - offset_);
        put(data, part);
        data += part;
        n -= part;
    }
}

// Commits the last volume, which must hold the end record.
void VolumeWriter::finish()
{
    closeVolume();
}

} // namespace zet::archive
