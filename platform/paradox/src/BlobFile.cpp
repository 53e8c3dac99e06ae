/*
 * Keeps the blob values of a table's records: data no longer than the record's leader stays in the
 * record, and longer data is also appended to the blob file as a single-blob block that starts on
 * a chunk boundary. The record's reference packs the block offset and an index byte into its first
 * 4 bytes and the length into the next 4. Reading accepts these single-blob blocks and also type 3
 * blocks, which hold up to 64 small entries. The file is opened on first use by openFile and then
 * reused by every method. release and freeMarkOffset locate the same type byte; patch, readAt and
 * size give raw access, and sync pushes written data to disk.
 */
#include "BlobFile.h"

#include "Errors.h"
#include "Format.h"

#include <unistd.h>

namespace zet::paradox {

using namespace format;

namespace {
// Layout of a single-blob header as write fills it: type byte, 16-bit chunk count, 32-bit length,
// then 16 bits written as 1.
constexpr int SingleHeader = 9;
// The header of a type 3 block before its entry table; each entry gives its start and its length,
// both counted in 16-byte paragraphs.
constexpr int SubHeader = 12;
constexpr int SubEntry = 5;
} // namespace

BlobFile::BlobFile(QString path, bool writable) : path_(std::move(path)), writable_(writable) {}

void BlobFile::createEmpty(const QString& path)
{
    QFile f(path);
    // NewOnly makes creation fail when any file of that name exists, so an existing blob file is
    // never overwritten.
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
        throwTableError(path, QStringLiteral("the blob file cannot be created (%1)").arg(f.errorString()));
    // The header chunk is all zeros except the 16-bit value 1 at offset 1, the place where write
    // keeps a block's chunk count.
    QByteArray head(BlobChunk, '\0');
    putLe16(head.data() + 1, 1);
    if (f.write(head) != head.size())
        throwTableError(path, QStringLiteral("the blob file cannot be written (%1)").arg(f.errorString()));
}

void BlobFile::openFile()
{
    // The handle is kept open for the object's lifetime, so only the first call pays for the open.
    if (file_)
        return;
    file_ = std::make_unique<QFile>(path_);
    if (!file_->open(writable_ ? QIODevice::ReadWrite | QIODevice::Unbuffered : QIODevice::ReadOnly)) {
        const QString why = file_->errorString();
        // The failed handle is dropped before throwing, so the next call tries to open again
        // instead of using it.
        file_.reset();
        throwTableError(path_, QStringLiteral("the blob file cannot be opened (%1)").arg(why));
    }
}

bool BlobFile::read(const char* leader, int leaderLen, const char* ref, QByteArray& out, QString& problem)
{
    const std::uint32_t offset = le32(ref);
    const std::uint32_t length = le32(ref + 4);
    // An all-zero reference is what write leaves for empty data; it reads back as an empty array.
    if (length == 0 && offset == 0) {
        out = QByteArray(leader, leaderLen).left(0);
        return true;
    }
    // Offset 0 with a length means the whole blob fits in the leader. For example, leaderLen 10
    // and length 7 return the first 7 leader bytes.
    if (offset == 0) {
        if (length > std::uint32_t(leaderLen)) {
            problem = QStringLiteral("a blob of %1 bytes is said to be kept in a record part of %2 bytes")
                          .arg(length)
                          .arg(leaderLen);
            return false;
        }
        out = QByteArray(leader, int(length));
        return true;
    }
    openFile();
    const qint64 fileSize = file_->size();
    // The offset's high 24 bits address the block and its low byte selects the blob. For example,
    // 0x00003005 gives block 0x3000 and entry 5, while a low byte of 0xFF means the block holds
    // one blob.
    const qint64 block = qint64(offset & 0xFFFFFF00u);
    const int index = int(offset & 0xFF);
    // Other programs leave the last block of the file short of a whole
    // chunk; the data it holds must be there.
    if (block <= 0 || block % BlobChunk != 0 || block + SubHeader > fileSize) {
        problem = QStringLiteral("a blob reference points outside the blob file");
        return false;
    }
    // Caps the length before anything is read or allocated from it.
    if (length > std::uint32_t(fileSize)) {
        problem = QStringLiteral("a blob is said to be longer than the blob file");
        return false;
    }
    char head[SubHeader + 256 * SubEntry];
    file_->seek(block);
    if (file_->read(head, SubHeader) != SubHeader) {
        problem = QStringLiteral("the blob file cannot be read");
        return false;
    }
    const int type = std::uint8_t(head[0]);
    const int chunks = le16(head + 1);
    if (index == 0xFF) {
        // For a single blob, the stored type and length must match the reference. The chunks may
        // reach at most one chunk past the file end, because that is the short last block. The
        // data plus its 9-byte header must fit in the chunks: for example, 5000 bytes need 5009
        // and so two 4 KB chunks.
        if (type != 2 || le32(head + 3) != length || chunks < 1 ||
            block + qint64(chunks) * BlobChunk > fileSize + BlobChunk ||
            qint64(length) + SingleHeader > qint64(chunks) * BlobChunk) {
            problem = QStringLiteral("a blob reference does not match its block in the blob file");
            return false;
        }
        file_->seek(block + SingleHeader);
        // A short read is not caught here; the size check at the end rejects it.
        out = file_->read(length);
    } else {
        if (type != 3 || index > 63) {
            problem = QStringLiteral("a blob reference does not match its block in the blob file");
            return false;
        }
        file_->seek(block);
        // The entry table and the data of a type 3 block both lie within this one chunk.
        const QByteArray blk = file_->read(BlobChunk);
        if (blk.size() != BlobChunk) {
            problem = QStringLiteral("the blob file is truncated");
            return false;
        }
        const char* e = blk.constData() + SubHeader + index * SubEntry;
        const int start = std::uint8_t(e[0]) * 16;
        const int paras = std::uint8_t(e[1]);
        // A start of 0 would point into the sub-header. For example, e[0]=2 and e[1]=3 give start
        // 32 and allow at most 48 bytes.
        if (start == 0 || length > std::uint32_t(paras) * 16 || start + qint64(length) > BlobChunk) {
            problem = QStringLiteral("a blob reference does not match its block in the blob file");
            return false;
        }
        out = blk.mid(start, int(length));
    }
    if (out.size() != qsizetype(length)) {
        problem = QStringLiteral("the blob file is truncated");
        return false;
    }
    return true;
}

void BlobFile::write(const QByteArray& data, char* leader, int leaderLen, char* ref)
{
    // Both are cleared first, so empty data leaves the all-zero reference that read takes as an
    // empty blob.
    std::memset(leader, 0, size_t(leaderLen));
    std::memset(ref, 0, BlobDescriptorSize);
    if (data.isEmpty())
        return;
    // The leader always gets the first bytes. When the data fits there, the offset stays 0, which
    // read's in-record case expects.
    std::memcpy(leader, data.constData(), size_t(std::min<qsizetype>(leaderLen, data.size())));
    putLe32(ref + 4, std::uint32_t(data.size()));
    if (data.size() <= leaderLen)
        return;
    openFile();
    const qint64 size = file_->size();
    // Appends at the next chunk boundary at or above the file size; with 4 KB chunks, a size of
    // 10000 puts the block at 12288.
    const qint64 block = (size + BlobChunk - 1) / BlobChunk * BlobChunk;
    // Chunks for the data plus its header, rounded up: 5000 bytes give 5009, so 2 chunks.
    const qint64 chunks = (data.size() + SingleHeader + BlobChunk - 1) / BlobChunk;
    // The block offset must stay below 0xFFFFFF00, because its low byte carries the index; the
    // chunk count must fit its 16-bit field.
    if (block + chunks * BlobChunk > 0xFFFFFF00LL || chunks > 0xFFFF)
        throwTableError(path_, QStringLiteral("the blob file is full"));
    QByteArray blk(int(chunks * BlobChunk), '\0');
    blk[0] = 2;
    putLe16(blk.data() + 1, std::uint32_t(chunks));
    putLe32(blk.data() + 3, std::uint32_t(data.size()));
    putLe16(blk.data() + 7, 1);
    std::memcpy(blk.data() + SingleHeader, data.constData(), size_t(data.size()));
    if (!file_->seek(block) || file_->write(blk) != blk.size())
        throwTableError(path_,
                        QStringLiteral("the blob file cannot be written (%1)").arg(file_->errorString()));
    // The low byte 0xFF marks the reference as owning a single-blob block.
    putLe32(ref, std::uint32_t(block) | 0xFF);
    putLe16(ref + 8, 1);
}

void BlobFile::release(const char* ref)
{
    const std::uint32_t offset = le32(ref);
    // Only references to single-blob blocks own space; in-record blobs and type 3 entries are left
    // alone.
    if (offset == 0 || (offset & 0xFF) != 0xFF)
        return;
    openFile();
    const qint64 block = offset & 0xFFFFFF00u;
    char head[SingleHeader];
    // Errors are ignored. A block whose type is no longer 2, such as one already marked free, is
    // untouched, so a second release does nothing.
    if (!file_->seek(block) || file_->read(head, SingleHeader) != SingleHeader || head[0] != 2)
        return;
    // Type 4 marks the block free; only the type byte is rewritten and the file does not shrink.
    head[0] = 4;
    file_->seek(block);
    file_->write(head, 1);
}

qint64 BlobFile::freeMarkOffset(const char* ref)
{
    // Uses the same checks as release, so the returned offset is exactly the byte release would
    // write; a caller can patch it there instead.
    const std::uint32_t offset = le32(ref);
    if (offset == 0 || (offset & 0xFF) != 0xFF)
        return -1;
    openFile();
    const qint64 block = offset & 0xFFFFFF00u;
    char head[SingleHeader];
    if (!file_->seek(block) || file_->read(head, SingleHeader) != SingleHeader || head[0] != 2)
        return -1;
    return block;
}

void BlobFile::patch(qint64 offset, const QByteArray& bytes)
{
    openFile();
    if (!file_->seek(offset) || file_->write(bytes) != bytes.size())
        throwTableError(path_,
                        QStringLiteral("the blob file cannot be written (%1)").arg(file_->errorString()));
}

QByteArray BlobFile::readAt(qint64 offset, qint64 size)
{
    openFile();
    // Returns an empty array when the seek fails; the read itself may return fewer bytes than
    // asked.
    if (!file_->seek(offset))
        return {};
    return file_->read(size);
}

qint64 BlobFile::size()
{
    openFile();
    return file_->size();
}

void BlobFile::sync()
{
    if (!file_)
        return;
    // Flushes Qt's buffer first, then asks the system to put the file data on disk; neither result
    // is checked.
    file_->flush();
    ::fdatasync(file_->handle());
}

} // namespace zet::paradox
