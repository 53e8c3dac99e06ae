/*
 * Tests or extracts an archive. It reads the end record through VolumeReader, loads and checks the
 * central directory, then visits the members in disk and offset order. Each member's local header
 * is checked against the directory. Its data is read in chunks, inflated when deflated, counted
 * and CRC-checked, and written to a temporary file in the destination folder. That file is moved
 * to the member's name only after every check passes. Zero-size folder entries are dropped, and
 * taken names can be skipped. Any failure ends the run with a ZipFailure whose result and detail
 * run() keeps for errorDescription.
 */
#include "zet/archive/ZipReader.h"

#include "zet/common/Folders.h"

#include "VolumeReader.h"
#include "ZipFailure.h"
#include "ZipFormat.h"
#include "zet/archive/MemberName.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace zet::archive {

namespace {

// This is the read size for compressed data and the size of the inflate output buffer.
constexpr qint64 ChunkSize = 1 << 16;

// One central directory record. name is filled in only when run reaches the member.
struct Entry {
    QByteArray storedName;
    QString name;
    std::uint16_t flags = 0;
    std::uint16_t method = 0;
    std::uint16_t time = 0;
    std::uint16_t date = 0;
    std::uint32_t crc = 0;
    qint64 compressedSize = 0;
    qint64 size = 0;
    int disk = 0;
    qint64 localOffset = 0;
};

// The result is clamped to 100, and an empty whole counts as complete, so a zero-byte member
// reports 100.
int percent(qint64 part, qint64 whole)
{
    return whole <= 0 ? 100 : int(std::min<qint64>(100, part * 100 / whole));
}

// Latin-1 gives every byte a character, and control characters become '?', so error messages never
// carry raw control bytes from the archive.
QString printable(const QByteArray& stored)
{
    QString text = QString::fromLatin1(stored);
    for (QChar& c : text)
        if (c.unicode() < 0x20)
            c = QLatin1Char('?');
    return text;
}

[[noreturn]] void damaged(const QString& detail)
{
    throw ZipFailure(ZipResult::ArchiveDamaged, detail);
}

// Checks the end record before trusting it. The directory must not lie on a disk after the last.
// Fields at their maximum mean ZIP64. On the last disk the directory must end before the end
// record. Its size must hold the fixed part of every entry, so 10 entries need at least 460 bytes.
std::vector<Entry> readCentralDirectory(VolumeReader& volumes, const EndRecord& end)
{
    if (end.centralDisk > end.thisDisk)
        damaged(QStringLiteral("The central directory lies on a disk after the last one."));
    if (end.totalEntries == 0xFFFF || end.centralSize == 0xFFFFFFFF || end.centralOffset == 0xFFFFFFFF)
        throw ZipFailure(ZipResult::UnsupportedFeature, QStringLiteral("ZIP64 archive."));
    if (end.centralDisk == end.thisDisk && qint64(end.centralOffset) + end.centralSize > end.position)
        damaged(QStringLiteral("The central directory lies outside the file."));
    if (qint64(end.totalEntries) * format::CentralHeaderSize > end.centralSize)
        damaged(
            QStringLiteral("The central directory is too small for its %1 entries.").arg(end.totalEntries));

    // The whole directory is read in one call, which continues on the following disks if the
    // directory spans them.
    volumes.seek(end.centralDisk, end.centralOffset);
    const QByteArray directory = volumes.read(end.centralSize);
    std::vector<Entry> entries;
    entries.reserve(std::size_t(end.totalEntries));
    qint64 at = 0;
    for (int i = 0; i < end.totalEntries; ++i) {
        if (directory.size() - at < format::CentralHeaderSize)
            damaged(QStringLiteral("The central directory ends too early."));
        const char* p = directory.constData() + at;
        if (format::get32(p) != format::CentralHeaderSignature)
            damaged(QStringLiteral("Central directory entry %1 has no signature.").arg(i + 1));
        // A record's length is the fixed 46 bytes plus its name, extra and comment lengths, read
        // at offsets 28, 30 and 32. A 12-byte name with no extra field or comment makes 58 bytes.
        const qint64 nameSize = format::get16(p + 28);
        const qint64 recordSize =
            format::CentralHeaderSize + nameSize + format::get16(p + 30) + format::get16(p + 32);
        // Checked before mid(), so that a length field cannot reach past the directory that was
        // read.
        if (directory.size() - at < recordSize)
            damaged(QStringLiteral("The central directory ends too early."));
        Entry e;
        e.flags = format::get16(p + 8);
        e.method = format::get16(p + 10);
        e.time = format::get16(p + 12);
        e.date = format::get16(p + 14);
        e.crc = format::get32(p + 16);
        e.compressedSize = format::get32(p + 20);
        e.size = format::get32(p + 24);
        e.disk = format::get16(p + 34);
        e.localOffset = format::get32(p + 42);
        e.storedName = directory.mid(at + format::CentralHeaderSize, nameSize);
        // A field at its maximum means the real value lies in a ZIP64 extension, which this reader
        // does not parse.
        if (e.compressedSize == 0xFFFFFFFF || e.size == 0xFFFFFFFF || e.localOffset == 0xFFFFFFFF ||
            e.disk == 0xFFFF)
            throw ZipFailure(ZipResult::UnsupportedFeature,
                             QStringLiteral("ZIP64 entry %1.").arg(printable(e.storedName)));
        if (e.disk > end.thisDisk)
            damaged(QStringLiteral("%1 lies on a disk after the last one.").arg(printable(e.storedName)));
        entries.push_back(std::move(e));
        at += recordSize;
    }
    return entries;
}

// Where decompressed bytes go: a temporary file in the destination folder, or nowhere when testing.
class MemberSink {
public:
    // An empty folder means test mode: there is no file, and write discards the data. Otherwise
    // the temporary file sits in the destination folder, so commit can link or rename it within
    // the same file system.
    explicit MemberSink(const QString& folder)
    {
        if (folder.isEmpty())
            return;
        file_.emplace(folder + QStringLiteral("/.zet-unzip-XXXXXX"));
        if (!file_->open())
            throw ZipFailure(
                ZipResult::DestinationError,
                QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(folder), file_->errorString()));
    }

    void write(const char* data, qint64 n)
    {
        if (file_ && file_->write(data, n) != n)
            throw ZipFailure(ZipResult::DestinationError, file_->errorString());
    }

    // Moves the finished file to its name. Returns false when the name is
    // taken and skipIfExisting is on. Neither step follows a symbolic link
    // at the destination: link() fails on any existing entry and rename()
    // replaces the entry itself.
    bool commit(const QString& destination, const QDateTime& stamp, bool skipIfExisting)
    {
        // Flushing before setting the time keeps buffered writes from landing after the stamp and
        // changing it.
        if (!file_->flush())
            throw ZipFailure(ZipResult::DestinationError, file_->errorString());
        if (stamp.isValid())
            file_->setFileTime(stamp, QFileDevice::FileModificationTime);
        // umask can only be read by setting it, so it is set to 0 and restored at once. The file
        // then gets 0666 minus the umask, like a normally created file, instead of the owner-only
        // mode of QTemporaryFile.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(file_->handle(), 0666 & ~mask);
        file_->close();
        const QByteArray from = QFile::encodeName(file_->fileName());
        const QByteArray to = QFile::encodeName(destination);
        // link() publishes the file only under a free name, and EEXIST means the name was taken
        // after run checked it. If link fails for another reason but an entry now exists, the
        // member is still skipped. Otherwise the code falls through to rename.
        if (skipIfExisting) {
            if (::link(from.constData(), to.constData()) == 0)
                return true; // the temporary name is removed with file_
            if (errno == EEXIST)
                return false;
            struct stat st {};
            if (::lstat(to.constData(), &st) == 0)
                return false;
        }
        // rename replaces whatever entry is at the destination.
        if (::rename(from.constData(), to.constData()) != 0)
            throw ZipFailure(ZipResult::DestinationError,
                             QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(destination),
                                                          QString::fromLocal8Bit(std::strerror(errno))));
        // After rename the temporary name no longer exists, so the file must not be auto-removed
        // when file_ is destroyed.
        file_->setAutoRemove(false);
        return true;
    }

private:
    std::optional<QTemporaryFile> file_;
};

// lstat is used so that a dangling symbolic link also counts as taken.
bool entryExists(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

} // namespace

ZipReader::ZipReader(QString zipFilename) : zipFilename_(std::move(zipFilename)) {}

// The stored detail is appended only when r is the result of the last run, so asking about another
// code gives the bare sentence.
QString ZipReader::errorDescription(ZipResult r) const
{
    QString text = describeResult(r);
    if (r == lastResult_ && !lastDetail_.isEmpty())
        text += QLatin1Char('\n') + lastDetail_;
    return text;
}

ZipResult ZipReader::unzip()
{
    return run(true);
}

ZipResult ZipReader::test()
{
    return run(false);
}

// extract chooses between unzip and test. Test reads and checks every member but writes nothing.
ZipResult ZipReader::run(bool extract)
{
    lastDetail_.clear();
    try {
        if (extract && !QFileInfo(folder_).isDir())
            throw ZipFailure(
                ZipResult::DestinationError,
                QStringLiteral("%1: the folder does not exist.").arg(QDir::toNativeSeparators(folder_)));
        // An empty folder reaches MemberSink and selects test mode.
        const QString folder = extract ? QDir(folder_).absolutePath() : QString();

        VolumeReader volumes(zipFilename_, events_);
        const EndRecord end = volumes.openLast();
        std::vector<Entry> entries = readCentralDirectory(volumes, end);
        // Sorting by disk and then offset reads the volumes forward and lets each member be
        // checked against where the previous one ended. stable_sort keeps directory order for
        // equal positions.
        std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
            return a.disk != b.disk ? a.disk < b.disk : a.localOffset < b.localOffset;
        });
        // Zero-size folder entries are dropped before counting, so they are neither counted nor
        // created.
        std::erase_if(entries, [](const Entry& e) { return isFolderName(e.storedName) && e.size == 0; });

        GlobalStatus status;
        status.filesTotal = qint64(entries.size());
        for (const Entry& e : entries)
            status.bytesTotal += e.size;
        auto report = [&] {
            status.filesPercent = percent(status.filesProcessed + status.filesSkipped, status.filesTotal);
            status.bytesPercent = percent(status.bytesProcessed + status.bytesSkipped, status.bytesTotal);
            // No ratio is computed when reading.
            status.compressionRatio = 0;
            if (events_.globalStatus)
                events_.globalStatus(status);
        };

        QByteArray input(ChunkSize, Qt::Uninitialized);
        QByteArray output(ChunkSize, Qt::Uninitialized);
        // Position where the previous member's data ended. A member starting before it overlaps.
        int endDisk = 0;
        qint64 endOffset = 0;
        for (Entry& e : entries) {
            e.name = bareMemberName(e.storedName, e.flags & format::FlagUtf8);
            if (e.name.isEmpty())
                throw ZipFailure(ZipResult::InvalidMemberName, printable(e.storedName));
            if (e.flags & format::FlagEncrypted)
                throw ZipFailure(ZipResult::UnsupportedFeature,
                                 QStringLiteral("%1 is encrypted.").arg(e.name));
            if (e.method != format::MethodStored && e.method != format::MethodDeflated)
                throw ZipFailure(ZipResult::UnsupportedFeature,
                                 QStringLiteral("%1 uses compression method %2.").arg(e.name).arg(e.method));
            // A stored member's data is its content, so its two sizes must be equal.
            if (e.method == format::MethodStored && e.compressedSize != e.size)
                damaged(QStringLiteral("%1 has inconsistent sizes.").arg(e.name));

            const QString destination = folder + QLatin1Char('/') + e.name;
            // A name that exists, exactly or in another case, is skipped before its data is read.
            // Skipped members take no part in the overlap check and leave endDisk and endOffset
            // unchanged.
            if (extract && skipIfExisting_ &&
                (entryExists(destination) || !FindFileIgnoringCase(folder, e.name).isEmpty())) {
                ++status.filesSkipped;
                status.bytesSkipped += e.size;
                report();
                continue;
            }
            // Members must not share bytes: that is how small archives unpack to huge ones.
            if (e.disk < endDisk || (e.disk == endDisk && e.localOffset < endOffset))
                damaged(QStringLiteral("%1 overlaps the file before it.").arg(e.name));

            // The local header holds the name length at offset 26 and the extra length at 28. The
            // name must match the directory entry, which catches a wrong disk in the drive, and
            // the extra field is read and discarded.
            volumes.seek(e.disk, e.localOffset);
            char header[format::LocalHeaderSize];
            volumes.read(header, format::LocalHeaderSize);
            if (format::get32(header) != format::LocalHeaderSignature)
                damaged(QStringLiteral("The header of %1 is missing (is the right disk in the drive?).")
                            .arg(e.name));
            const QByteArray localName = volumes.read(format::get16(header + 26));
            if (localName != e.storedName)
                damaged(
                    QStringLiteral("The header of %1 names another file (is the right disk in the drive?).")
                        .arg(e.name));
            volumes.read(format::get16(header + 28));

            FileStatus fs{e.name, e.size, 0, 0, e.compressedSize};
            if (events_.fileStatus)
                events_.fileStatus(fs);

            // A new sink is made for each member. If a later check throws, the unfinished
            // temporary file is left to QTemporaryFile's automatic removal.
            MemberSink sink(folder);
            z_stream z{};
            // Negative window bits select raw deflate, since ZIP members carry no zlib header.
            const bool deflated = e.method == format::MethodDeflated;
            if (deflated && inflateInit2(&z, -MAX_WBITS) != Z_OK)
                throw ZipFailure(ZipResult::ArchiveDamaged, QStringLiteral("inflate"));
            // End calls inflateEnd on every exit, including throws, but only for a deflated member
            // whose inflateInit2 succeeded.
            struct End {
                z_stream* z;
                ~End()
                {
                    if (z)
                        inflateEnd(z);
                }
            } endInflate{deflated ? &z : nullptr};

            uLong crc = crc32(0, nullptr, 0);
            qint64 produced = 0;
            bool streamEnded = !deflated;
            // Every decompressed byte passes through here. It is checked against the declared size
            // before being written, so a member cannot grow past its size, and it is then added to
            // the CRC and to progress.
            auto deliver = [&](const char* data, qint64 n) {
                produced += n;
                if (produced > e.size)
                    damaged(QStringLiteral("%1 holds more data than its size.").arg(e.name));
                crc = crc32(crc, reinterpret_cast<const Bytef*>(data), uInt(n));
                sink.write(data, n);
                fs.bytesProcessed = produced;
                fs.bytesPercent = percent(produced, e.size);
                status.bytesProcessed += n;
                status.bytesOutput += extract ? n : 0;
            };
            // Exactly compressedSize bytes are read, even after the deflate stream has ended, so
            // the volume position finishes at the end of the member.
            for (qint64 left = e.compressedSize; left > 0;) {
                const qint64 n = std::min(left, ChunkSize);
                volumes.read(input.data(), n);
                left -= n;
                if (!deflated) {
                    deliver(input.constData(), n);
                } else if (!streamEnded) {
                    z.next_in = reinterpret_cast<Bytef*>(input.data());
                    z.avail_in = uInt(n);
                    do {
                        z.next_out = reinterpret_cast<Bytef*>(output.data());
                        z.avail_out = uInt(output.size());
                        // Z_BUF_ERROR only means no progress was possible. Once no input is left,
                        // the next chunk is needed.
                        const int rc = inflate(&z, Z_NO_FLUSH);
                        if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR)
                            damaged(QStringLiteral("The compressed data of %1 is damaged.").arg(e.name));
                        deliver(output.constData(), output.size() - z.avail_out);
                        if (rc == Z_STREAM_END) {
                            streamEnded = true;
                            break;
                        }
                        if (rc == Z_BUF_ERROR && z.avail_in == 0)
                            break;
                    } while (z.avail_in > 0 || z.avail_out == 0);
                }
                if (events_.fileStatus)
                    events_.fileStatus(fs);
                report();
            }
            // This is the earliest position at which the next member may start.
            endDisk = volumes.disk();
            endOffset = volumes.offset();
            // Three checks run in turn: the deflate stream finished, the output matches the
            // declared size, and the CRC matches.
            if (!streamEnded)
                damaged(QStringLiteral("The compressed data of %1 ends too early.").arg(e.name));
            if (produced != e.size)
                damaged(QStringLiteral("%1 is shorter than its size.").arg(e.name));
            if (std::uint32_t(crc) != e.crc)
                throw ZipFailure(ZipResult::CrcMismatch, QStringLiteral("CRC error in %1.").arg(e.name));

            // A name taken between the check and commit counts as skipped. Its bytes move from
            // processed to skipped, so the totals still add up.
            if (extract &&
                !sink.commit(destination, format::fromDosDateTime(e.date, e.time), skipIfExisting_)) {
                ++status.filesSkipped;
                status.bytesSkipped += e.size;
                status.bytesProcessed -= e.size;
            } else {
                ++status.filesProcessed;
            }
            report();
        }
        // Any skipped member turns success into SkippedFiles.
        lastResult_ = status.filesSkipped > 0 ? ZipResult::SkippedFiles : ZipResult::Success;
    } catch (const ZipFailure& failure) {
        lastResult_ = failure.result();
        lastDetail_ = failure.message();
    }
    return lastResult_;
}

} // namespace zet::archive
