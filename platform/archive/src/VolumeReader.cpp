/*
 * Reads the bytes of a ZIP archive that may be spread over several disks, all offered under one
 * path. openLast must come first: it finds the last disk's end record and keeps that disk's number
 * and the record's bytes. seek and read then change disks through useDisk, which asks for each one
 * through events.insertDisk and recognises the last disk by the saved record. read moves on to the
 * next disk by itself when the current one runs out, and every failure is thrown as a ZipFailure.
 */
#include "VolumeReader.h"

#include "ZipFailure.h"
#include "ZipFormat.h"

#include "zet/archive/ZipReader.h"

#include <QDir>
#include <QFileInfo>

#include <optional>

namespace zet::archive {

namespace {

// A user who keeps confirming without changing the disk is asked this often.
constexpr int MaxPrompts = 50;

// Scans backwards from the last place a record can start, within a tail that holds a record plus
// the longest comment, so the match nearest the end wins. A candidate whose declared comment would
// run past the end of the file is skipped.
std::optional<EndRecord> findEndRecord(QFile& file, qint64 size)
{
    if (size < format::EndRecordSize)
        return std::nullopt;
    const qint64 tailSize = std::min<qint64>(size, format::EndRecordSize + format::MaxCommentSize);
    if (!file.seek(size - tailSize))
        return std::nullopt;
    const QByteArray tail = file.read(tailSize);
    if (tail.size() != tailSize)
        return std::nullopt;
    for (qint64 i = tailSize - format::EndRecordSize; i >= 0; --i) {
        const char* p = tail.constData() + i;
        if (format::get32(p) != format::EndRecordSignature)
            continue;
        const qint64 commentSize = format::get16(p + 20);
        if (i + format::EndRecordSize + commentSize > tailSize)
            continue;
        EndRecord r;
        r.thisDisk = format::get16(p + 4);
        r.centralDisk = format::get16(p + 6);
        r.entriesOnDisk = format::get16(p + 8);
        r.totalEntries = format::get16(p + 10);
        r.centralSize = format::get32(p + 12);
        r.centralOffset = format::get32(p + 16);
        // position is absolute in the file. bytes keeps the record and its comment, which
        // holdsLastRecord later compares to recognise the last disk.
        r.position = size - tailSize + i;
        r.bytes = tail.mid(i, format::EndRecordSize + commentSize);
        return r;
    }
    return std::nullopt;
}

// True when the file begins as an archive does: a local header, or the
// marker of a spanned or split set. The first disk of a set has no end
// record but begins so.
bool startsLikeAVolume(QFile& file)
{
    if (!file.seek(0))
        return false;
    const QByteArray head = file.read(4);
    if (head.size() != 4)
        return false;
    const std::uint32_t signature = format::get32(head.constData());
    return signature == format::LocalHeaderSignature || signature == format::SpanningSignature ||
           signature == 0x30304b50; // "PK00": a set that turned out to fit on one disk
}

} // namespace

// Uses the canonical folder, or the cleaned absolute one when it does not exist. For
// /run/media/x/a.zip the parts begin run, media, so the result is true; /home/mnt/a.zip gives
// false.
bool IsOnRemovableMedium(const QString& path)
{
    QFileInfo info(path);
    QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    if (folder.isEmpty())
        folder = QDir::cleanPath(info.absolutePath());
    const QStringList parts = folder.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return false;
    return parts[0] == QLatin1String("media") || parts[0] == QLatin1String("mnt") ||
           (parts.size() >= 2 && parts[0] == QLatin1String("run") && parts[1] == QLatin1String("media"));
}

VolumeReader::VolumeReader(QString path, const ZipEvents& events) : path_(std::move(path)), events_(events) {}

bool VolumeReader::openPath()
{
    // QFile must be closed before it takes another name. The size is cached because every later
    // bound is checked against it.
    file_.close();
    file_.setFileName(path_);
    if (!file_.open(QIODevice::ReadOnly))
        return false;
    size_ = file_.size();
    return true;
}

EndRecord VolumeReader::openLast()
{
    // Separates a file that is there but has no end record (NotAnArchive) from one that was never
    // found.
    bool sawFile = false;
    for (int prompt = 0;; ++prompt) {
        if (openPath()) {
            sawFile = true;
            if (auto record = findEndRecord(file_, size_)) {
                lastDisk_ = record->thisDisk;
                disk_ = lastDisk_;
                lastRecord_ = record->bytes;
                return *record;
            }
            // Another disk can be put in only where media change: a file
            // elsewhere that is no part of an archive at all is just that.
            if (!IsOnRemovableMedium(path_) && !startsLikeAVolume(file_))
                throw ZipFailure(
                    ZipResult::NotAnArchive,
                    QStringLiteral("%1 is not a ZIP archive.").arg(QDir::toNativeSeparators(path_)));
        }
        // Asks at most MaxPrompts times. A file that was seen gives NotAnArchive. A missing file
        // gives UserCancelled when there is a callback and ArchiveNotFound when there is none.
        if (prompt >= MaxPrompts || !events_.insertDisk || !events_.insertDisk(0)) {
            const QString where = QDir::toNativeSeparators(path_);
            if (sawFile)
                throw ZipFailure(ZipResult::NotAnArchive, where);
            throw ZipFailure(events_.insertDisk ? ZipResult::UserCancelled : ZipResult::ArchiveNotFound,
                             where);
        }
    }
}

bool VolumeReader::holdsLastRecord()
{
    const qint64 n = lastRecord_.size();
    if (size_ < n || !file_.seek(size_ - n))
        return false;
    return file_.read(n) == lastRecord_;
}

void VolumeReader::useDisk(int disk)
{
    if (disk == disk_)
        return;
    // Disks are zero-based inside and one-based in texts: asking for disk 3 when the last is 1
    // reports "disk 4 of 2".
    if (disk < 0 || disk > lastDisk_)
        throw ZipFailure(ZipResult::ArchiveDamaged,
                         QStringLiteral("A file lies on disk %1 of %2.").arg(disk + 1).arg(lastDisk_ + 1));
    file_.close();
    // Set to no disk while switching, so that after a throw a later useDisk for the old disk still
    // reopens the closed file.
    disk_ = -1;
    for (int prompt = 0;; ++prompt) {
        if (prompt >= MaxPrompts)
            throw ZipFailure(ZipResult::WrongDisk, QStringLiteral("Disk %1 was asked for.").arg(disk + 1));
        if (!events_.insertDisk || !events_.insertDisk(disk + 1))
            throw ZipFailure(ZipResult::UserCancelled,
                             QStringLiteral("Disk %1 was not inserted.").arg(disk + 1));
        // A file is accepted only when having the end record matches whether the last disk is
        // wanted. The last disk offered in place of an earlier one is asked for again, but two
        // earlier disks cannot be told apart.
        if (openPath() && holdsLastRecord() == (disk == lastDisk_))
            break;
    }
    disk_ = disk;
}

void VolumeReader::seek(int disk, qint64 offset)
{
    useDisk(disk);
    // An offset equal to the size is allowed; a read from there moves on to the next disk.
    if (offset < 0 || offset > size_ || !file_.seek(offset))
        throw ZipFailure(
            ZipResult::ArchiveDamaged,
            QStringLiteral("Offset %1 lies beyond the end of disk %2.").arg(offset).arg(disk + 1));
}

void VolumeReader::read(char* out, qint64 n)
{
    while (n > 0) {
        qint64 available = size_ - file_.pos();
        if (available <= 0) {
            if (disk_ >= lastDisk_)
                throw ZipFailure(ZipResult::ArchiveDamaged, QStringLiteral("The ZIP file ends too early."));
            seek(disk_ + 1, 0);
            continue;
        }
        const qint64 got = file_.read(out, std::min(n, available));
        if (got <= 0)
            throw ZipFailure(
                ZipResult::ArchiveReadError,
                QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path_), file_.errorString()));
        out += got;
        n -= got;
    }
}

// For n = 200000 it reads parts of 65536, 65536, 65536 and 3392 bytes. A part that fails throws
// before more is allocated.
QByteArray VolumeReader::read(qint64 n)
{
    // Grows with what is really there, so a forged length allocates nothing.
    constexpr qint64 Step = 1 << 16;
    QByteArray bytes;
    while (bytes.size() < n) {
        const qint64 part = std::min(Step, n - bytes.size());
        const qint64 at = bytes.size();
        bytes.resize(at + part);
        read(bytes.data() + at, part);
    }
    return bytes;
}

} // namespace zet::archive
