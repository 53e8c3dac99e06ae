/*
 * Builds an archive in two passes. Each source file is first compressed into one temporary file,
 * so its compressed size, CRC and method are known before anything is written. Headers and data
 * are then copied from that file through VolumeWriter, followed by the central directory and the
 * end record. Knowing the sizes up front lets the local headers carry final values and lets begin
 * decide whether the set must span. Directories, names already taken (ignoring case) and the
 * archive itself are skipped. Progress flows through one GlobalStatus shared by build and
 * Compressor.
 */
#include "zet/archive/ZipWriter.h"

#include "VolumeWriter.h"
#include "ZipFailure.h"
#include "ZipFormat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryFile>

#include <zlib.h>

#include <algorithm>
#include <vector>

namespace zet::archive {

namespace {

// These 1 MiB buffers are used for reading sources, for deflate output and for copying into the
// volumes.
constexpr qint64 ChunkSize = 1 << 20;
// One below the 32-bit maximum, which the reader treats as a ZIP64 marker.
constexpr qint64 MaxMemberSize = 0xFFFFFFFELL;

struct Member {
    QString path;
    QString name;
    QByteArray storedName;
    std::uint16_t flags = 0;
    format::DosDateTime stamp;
    qint64 size = 0;
    // Filled by compression.
    qint64 payloadOffset = 0;
    qint64 compressedSize = 0;
    std::uint32_t crc = 0;
    std::uint16_t method = format::MethodStored;
    // Filled while writing the volumes.
    int disk = 0;
    qint64 localOffset = 0;
};

int percent(qint64 part, qint64 whole)
{
    return whole <= 0 ? 100 : int(std::min<qint64>(100, part * 100 / whole));
}

// Percent saved, clamped to 0 through 100: 1000 bytes in and 400 out gives 60, and output larger
// than input gives 0.
int ratio(qint64 in, qint64 out)
{
    return in <= 0 ? 0 : std::clamp(int(100 - out * 100 / in), 0, 100);
}

// 30 fixed bytes plus the name, written with the final CRC and sizes from compression and an empty
// extra field.
QByteArray localHeader(const Member& m)
{
    QByteArray h;
    format::put32(h, format::LocalHeaderSignature);
    format::put16(h, format::VersionNeeded);
    format::put16(h, m.flags);
    format::put16(h, m.method);
    format::put16(h, m.stamp.time);
    format::put16(h, m.stamp.date);
    format::put32(h, m.crc);
    format::put32(h, std::uint32_t(m.compressedSize));
    format::put32(h, std::uint32_t(m.size));
    format::put16(h, std::uint16_t(m.storedName.size()));
    format::put16(h, 0);
    h.append(m.storedName);
    return h;
}

// 46 fixed bytes plus the name. disk and localOffset must already be set by the volume pass.
QByteArray centralHeader(const Member& m)
{
    QByteArray h;
    format::put32(h, format::CentralHeaderSignature);
    format::put16(h, format::VersionMadeBy);
    format::put16(h, format::VersionNeeded);
    format::put16(h, m.flags);
    format::put16(h, m.method);
    format::put16(h, m.stamp.time);
    format::put16(h, m.stamp.date);
    format::put32(h, m.crc);
    format::put32(h, std::uint32_t(m.compressedSize));
    format::put32(h, std::uint32_t(m.size));
    format::put16(h, std::uint16_t(m.storedName.size()));
    format::put16(h, 0); // extra field
    format::put16(h, 0); // comment
    format::put16(h, std::uint16_t(m.disk));
    format::put16(h, 0); // internal attributes
    format::put32(h, format::DosArchiveAttribute);
    format::put32(h, std::uint32_t(m.localOffset));
    h.append(m.storedName);
    return h;
}

// Compresses the members one by one into a temporary file and reports progress.
class Compressor {
public:
    Compressor(QFile& temp, int level, const ZipEvents& events, GlobalStatus& status)
        : temp_(temp), level_(level), events_(events), status_(status), buffer_(ChunkSize, Qt::Uninitialized),
          output_(ChunkSize, Qt::Uninitialized)
    {
    }

    // Records where the member starts in the temporary file, then deflates it unless the level is
    // 0. Deflated output that is not smaller than the input is discarded by truncating back to
    // payloadOffset, and the source is copied again as stored. A 500-byte file that deflates to
    // 510 bytes is stored as 500.
    void pack(Member& m)
    {
        QFile source(m.path);
        if (!source.open(QIODevice::ReadOnly))
            throw ZipFailure(
                ZipResult::SourceFileError,
                QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(m.path), source.errorString()));
        m.payloadOffset = temp_.size();
        FileStatus fs{m.name, m.size, 0, 0, 0};
        if (events_.fileStatus)
            events_.fileStatus(fs);
        bool stored = level_ == 0;
        if (!stored) {
            deflateInto(m, source, fs);
            // Using >= also stores a member whose compression saves nothing, including an empty
            // file.
            stored = m.compressedSize >= m.size;
        } else {
            copyInto(m, source, &fs);
        }
        if (stored && m.method != format::MethodStored) {
            // The second copy gets no FileStatus because its bytes were already counted as
            // progress during deflation.
            if (!temp_.resize(m.payloadOffset) || !temp_.seek(m.payloadOffset) || !source.seek(0))
                throw ZipFailure(ZipResult::TempFileError, temp_.errorString());
            copyInto(m, source, nullptr);
        }
        ++status_.filesProcessed;
        status_.filesPercent = percent(status_.filesProcessed, status_.filesTotal);
        fs.compressedSize = m.compressedSize;
        fs.bytesProcessed = m.size;
        fs.bytesPercent = 100;
        if (events_.fileStatus)
            events_.fileStatus(fs);
        report();
    }

private:
    // Returns 0 at end of file and throws on a read error.
    qint64 readChunk(QFile& source, const Member& m)
    {
        const qint64 n = source.read(buffer_.data(), ChunkSize);
        if (n < 0)
            throw ZipFailure(
                ZipResult::SourceFileError,
                QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(m.path), source.errorString()));
        return n;
    }

    void putTemp(const char* data, qint64 n)
    {
        if (temp_.write(data, n) != n)
            throw ZipFailure(ZipResult::TempFileError, temp_.errorString());
    }

    void progress(FileStatus& fs, qint64 n)
    {
        fs.bytesProcessed += n;
        fs.bytesPercent = percent(fs.bytesProcessed, fs.size);
        status_.bytesProcessed += n;
        status_.bytesPercent = percent(status_.bytesProcessed, status_.bytesTotal);
        if (events_.fileStatus)
            events_.fileStatus(fs);
        report();
    }

    void report()
    {
        // The ratio compares the bytes read with the output so far: bytes already in volumes plus
        // compressed bytes in the temporary file.
        status_.compressionRatio = ratio(status_.bytesProcessed, status_.bytesOutput + compressedSoFar_);
        if (events_.globalStatus)
            events_.globalStatus(status_);
    }

    // The size is checked on the bytes actually read, since a file can grow after build took its
    // size.
    static void checkSize(const Member& m, qint64 size)
    {
        if (size > MaxMemberSize)
            throw ZipFailure(ZipResult::FileTooLarge, QDir::toNativeSeparators(m.path));
    }

    // Reads until a zero-length read, which switches to Z_FINISH. deflate is called again while it
    // fills the whole output buffer, since a full buffer may leave output pending.
    void deflateInto(Member& m, QFile& source, FileStatus& fs)
    {
        z_stream z{};
        if (deflateInit2(&z, level_, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
            throw ZipFailure(ZipResult::TempFileError, QStringLiteral("deflate"));
        struct End {
            z_stream& z;
            ~End() { deflateEnd(&z); }
        } end{z};
        uLong crc = crc32(0, nullptr, 0);
        qint64 size = 0;
        qint64 out = 0;
        int flush = Z_NO_FLUSH;
        do {
            const qint64 n = readChunk(source, m);
            size += n;
            checkSize(m, size);
            crc = crc32(crc, reinterpret_cast<const Bytef*>(buffer_.constData()), uInt(n));
            flush = n == 0 ? Z_FINISH : Z_NO_FLUSH;
            z.next_in = reinterpret_cast<Bytef*>(buffer_.data());
            z.avail_in = uInt(n);
            do {
                z.next_out = reinterpret_cast<Bytef*>(output_.data());
                z.avail_out = uInt(output_.size());
                deflate(&z, flush);
                const qint64 produced = output_.size() - z.avail_out;
                putTemp(output_.constData(), produced);
                out += produced;
            } while (z.avail_out == 0);
            if (n > 0)
                progress(fs, n);
        } while (flush != Z_FINISH);
        m.size = size;
        m.crc = std::uint32_t(crc);
        m.compressedSize = out;
        m.method = format::MethodDeflated;
        // compressedSoFar_ feeds the running ratio, and copyInto takes this amount back out if the
        // member falls back to stored.
        compressedSoFar_ += out;
    }

    void copyInto(Member& m, QFile& source, FileStatus* fs)
    {
        uLong crc = crc32(0, nullptr, 0);
        qint64 size = 0;
        for (qint64 n; (n = readChunk(source, m)) > 0;) {
            size += n;
            checkSize(m, size);
            crc = crc32(crc, reinterpret_cast<const Bytef*>(buffer_.constData()), uInt(n));
            putTemp(buffer_.constData(), n);
            if (fs)
                progress(*fs, n);
        }
        // Removes the deflated size counted earlier, so the member is not counted twice.
        if (m.method == format::MethodDeflated)
            compressedSoFar_ -= m.compressedSize;
        m.size = size;
        m.crc = std::uint32_t(crc);
        m.compressedSize = size;
        m.method = format::MethodStored;
        compressedSoFar_ += size;
    }

    QFile& temp_;
    int level_;
    const ZipEvents& events_;
    GlobalStatus& status_;
    QByteArray buffer_;
    QByteArray output_;
    qint64 compressedSoFar_ = 0;
};

} // namespace

ZipWriter::ZipWriter(QString zipFilename) : zipFilename_(std::move(zipFilename)) {}

void ZipWriter::setCompressionLevel(int level)
{
    // Level 0 stores every member, and levels 1 to 9 are passed to deflate.
    level_ = std::clamp(level, 0, 9);
}

// The stored detail is appended only for the result of the last zip.
QString ZipWriter::errorDescription(ZipResult r) const
{
    QString text = describeResult(r);
    if (r == lastResult_ && !lastDetail_.isEmpty())
        text += QLatin1Char('\n') + lastDetail_;
    return text;
}

// build returns NothingToDo, SkippedFiles or Success normally, and failures arrive as ZipFailure.
ZipResult ZipWriter::zip()
{
    lastDetail_.clear();
    try {
        lastResult_ = build();
    } catch (const ZipFailure& failure) {
        lastResult_ = failure.result();
        lastDetail_ = failure.message();
    }
    return lastResult_;
}

ZipResult ZipWriter::build()
{
    if (zipFilename_.isEmpty())
        throw ZipFailure(ZipResult::ArchiveWriteError, QStringLiteral("No ZIP file name was given."));
    if (files_.isEmpty())
        return ZipResult::NothingToDo;

    GlobalStatus status;
    std::vector<Member> members;
    QSet<QString> names;
    const QString target = QFileInfo(zipFilename_).absoluteFilePath();
    for (const QString& path : files_) {
        const QFileInfo info(path);
        if (!info.exists())
            throw ZipFailure(
                ZipResult::SourceFileError,
                QStringLiteral("%1: the file does not exist.").arg(QDir::toNativeSeparators(path)));
        // Names are compared in lower case, so of two files whose bare names differ only in case,
        // only the first enters the archive.
        const QString key = info.fileName().toLower();
        if (!info.isFile() || names.contains(key) || info.absoluteFilePath() == target) {
            ++status.filesSkipped;
            status.bytesSkipped += info.isFile() ? info.size() : 0;
            continue;
        }
        if (info.size() > MaxMemberSize)
            throw ZipFailure(ZipResult::FileTooLarge, QDir::toNativeSeparators(path));
        names.insert(key);
        Member m;
        m.path = path;
        m.name = info.fileName();
        bool ascii = true;
        // ASCII names are stored as they are, and other names as UTF-8 with the UTF-8 flag set.
        for (QChar c : m.name)
            ascii = ascii && c.unicode() < 0x80;
        m.storedName = ascii ? m.name.toLatin1() : m.name.toUtf8();
        m.flags = ascii ? 0 : format::FlagUtf8;
        m.stamp = format::toDosDateTime(info.lastModified());
        m.size = info.size();
        status.bytesTotal += m.size;
        members.push_back(std::move(m));
    }
    status.filesTotal = qint64(members.size());
    if (members.empty())
        return ZipResult::NothingToDo; // no archive is written, so not a success
    // The entry counts in the end record are 16-bit.
    if (members.size() > 0xFFFF)
        throw ZipFailure(ZipResult::FileTooLarge, QStringLiteral("More than 65535 files."));

    // The temporary file is removed when temp goes out of scope, after the volumes are written.
    QTemporaryFile temp((tempFolder_.isEmpty() ? QDir::tempPath() : tempFolder_) +
                        QStringLiteral("/zet-zip-XXXXXX.tmp"));
    if (!temp.open())
        throw ZipFailure(ZipResult::TempFileError, temp.errorString());

    Compressor compressor(temp, level_, events_, status);
    for (Member& m : members)
        compressor.pack(m);

    // The exact archive size without the spanning signature: for each member two headers, the name
    // twice and the data, plus one end record with no comment. One member with an 8-byte name and
    // 100 bytes of data gives 22 + 30 + 46 + 16 + 100 = 214.
    qint64 totalSize = format::EndRecordSize;
    for (const Member& m : members)
        totalSize +=
            format::LocalHeaderSize + format::CentralHeaderSize + 2 * m.storedName.size() + m.compressedSize;

    // The archive is held to the same limit as a member, since directory offsets and sizes are
    // 32-bit.
    if (totalSize > MaxMemberSize)
        throw ZipFailure(ZipResult::FileTooLarge, QStringLiteral("The ZIP file would reach 4 GB."));

    VolumeWriter out(zipFilename_, capacity_, events_);
    out.begin(totalSize, spanning_);
    QByteArray chunk(ChunkSize, Qt::Uninitialized);
    for (Member& m : members) {
        const QByteArray header = localHeader(m);
        // Reserving the whole header keeps it on one volume. disk and offset are taken after
        // reserve because reserve may have moved to the next disk.
        out.reserve(header.size());
        m.disk = out.disk();
        m.localOffset = out.offset();
        out.write(header);
        if (!temp.seek(m.payloadOffset))
            throw ZipFailure(ZipResult::TempFileError, temp.errorString());
        for (qint64 left = m.compressedSize; left > 0;) {
            const qint64 n = temp.read(chunk.data(), std::min(left, ChunkSize));
            if (n <= 0)
                throw ZipFailure(ZipResult::TempFileError, temp.errorString());
            // Member data may run across volumes.
            out.writeSpanning(chunk.constData(), n);
            left -= n;
        }
        status.bytesOutput = out.bytesWritten();
        status.compressionRatio = ratio(status.bytesProcessed, status.bytesOutput);
        if (events_.globalStatus)
            events_.globalStatus(status);
    }

    // The directory starts where its first header lands after reserve. Each header stays whole,
    // but the directory as a whole may span disks.
    int centralDisk = -1;
    qint64 centralOffset = 0;
    qint64 centralSize = 0;
    std::vector<int> centralDisks;
    for (const Member& m : members) {
        const QByteArray header = centralHeader(m);
        out.reserve(header.size());
        if (centralDisk < 0) {
            centralDisk = out.disk();
            centralOffset = out.offset();
        }
        centralDisks.push_back(out.disk());
        out.write(header);
        centralSize += header.size();
    }
    // The end record stays whole on the last disk, and entriesOnLastDisk counts the directory
    // headers written to that disk.
    out.reserve(format::EndRecordSize);
    const int lastDisk = out.disk();
    const auto entriesOnLastDisk = std::count(centralDisks.begin(), centralDisks.end(), lastDisk);
    QByteArray end;
    format::put32(end, format::EndRecordSignature);
    format::put16(end, std::uint16_t(lastDisk));
    format::put16(end, std::uint16_t(centralDisk));
    format::put16(end, std::uint16_t(entriesOnLastDisk));
    format::put16(end, std::uint16_t(members.size()));
    format::put32(end, std::uint32_t(centralSize));
    format::put32(end, std::uint32_t(centralOffset));
    // This field is the comment length, which is 0.
    format::put16(end, 0);
    out.write(end);
    // Commits the last volume. A failed commit arrives as ArchiveWriteError.
    out.finish();

    status.bytesOutput = out.bytesWritten();
    status.compressionRatio = ratio(status.bytesProcessed, status.bytesOutput);
    if (events_.globalStatus)
        events_.globalStatus(status);
    // The result is SkippedFiles if any input was passed over in the first loop, otherwise
    // Success.
    return status.filesSkipped > 0 ? ZipResult::SkippedFiles : ZipResult::Success;
}

} // namespace zet::archive
