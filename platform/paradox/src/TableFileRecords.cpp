/*
 * Converts table records between their stored bytes and Record values, and keeps the table's chain
 * of fixed-size blocks in key order as records are inserted and erased. Field i spans the bytes
 * from offsets[i] to offsets[i + 1]. A blob field keeps a descriptor in its last
 * BlobDescriptorSize bytes and its data in the blob file, or inline when there is none. Reads go
 * through blockRecords, which serves held blocks from memory and others from a small
 * least-recently-used cache, checking the file against what the table last saw. Changes hold a
 * block, edit its bytes, call blockChanged and update counts; released blob descriptors are queued
 * in pendingReleases.
 */
#include "TableFileImpl.h"

#include "Codec.h"
#include "Journal.h"
#include "PrimaryIndex.h"
#include "Errors.h"

#include <zet/common/CodePage.h>
#include <zet/common/Folders.h>
#include <zet/paradox/Family.h>

#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <zet/paradox/Recovery.h>

#include <algorithm>
#include <cstring>
#include <unistd.h>

namespace zet::paradox {

using namespace format;

// ---- records ---------------------------------------------------------------

Record TableFileImpl::decodeRecord(const char* rec, QString* problem, QString* unusual) const
{
    Record r(def.fields.size());
    for (size_t i = 0; i < def.fields.size(); ++i) {
        const FieldDef& f = def.fields[i];
        const char* p = rec + offsets[i];
        // The width of a field is the gap between neighbouring offsets: with offsets 0, 4, 12,
        // field 1 is 8 bytes.
        const int size = offsets[i + 1] - offsets[i];
        QString why;
        bool ok = true;
        if (isBlobType(f.type)) {
            // leader is the part of a blob field before its descriptor.
            const int leader = size - BlobDescriptorSize;
            // An all-zero blob field is read as empty without asking the blob file.
            if (std::all_of(p, p + size, [](char c) { return c == 0; }))
                continue;
            QByteArray data;
            const char* ref = p + leader;
            // The descriptor is inline only when its first four bytes are zero and its length fits
            // the leader: with a 10-byte leader and a stored length of 6, the first 6 bytes are
            // the value.
            if (!blobs && le32(ref) == 0 && le32(ref + 4) <= std::uint32_t(leader)) {
                // Kept whole in the record: no blob file needed.
                data = QByteArray(p, int(le32(ref + 4)));
            } else if (!blobs) {
                ok = false;
                why = QStringLiteral("the blob file is missing");
            } else {
                ok = blobs->read(p, leader, p + leader, data, why);
            }
            if (ok) {
                if (data.isEmpty())
                    continue;
                // Memo text is decoded with the table's code page, graphics through
                // codec::graphicFromBlob, and other blob types are kept as raw bytes.
                if (f.type == FieldType::Memo || f.type == FieldType::FmtMemo)
                    r[i] = def.codePage == 1252 ? fromCp1252(data) : fromCodePage(def.codePage, data);
                else if (f.type == FieldType::Graphic)
                    r[i] = codec::graphicFromBlob(data);
                else
                    r[i] = data;
            }
        } else {
            // codec::decode writes the value into r[i] and reports whether the bytes were valid,
            // unusual or plain.
            const codec::Decoded d = codec::decode(f.type, size, f.size, def.codePage, p, r[i]);
            ok = d != codec::Decoded::Invalid;
            if (!ok)
                why = QStringLiteral("the stored bytes are no valid value of its type");
            else if (d == codec::Decoded::Unusual && unusual && unusual->isEmpty())
                *unusual = QStringLiteral("field \"%1\": the stored bytes are read as other programs read them, "
                                          "not as a value of its type is written")
                               .arg(f.name);
        }
        // Without a problem pointer a bad field throws; otherwise only the first problem is kept,
        // the field becomes null and decoding goes on with the other fields.
        if (!ok) {
            const QString text = QStringLiteral("field \"%1\": %2").arg(f.name, why);
            if (!problem)
                throwCorrupt(path, text);
            if (problem->isEmpty())
                *problem = text;
            r[i] = std::monostate{};
        }
    }
    return r;
}

QByteArray TableFileImpl::encodeRecord(const Record& r) const
{
    if (r.size() != def.fields.size())
        throwTableError(path,
                        QStringLiteral("a record of %1 values does not match the %2 fields of the table")
                            .arg(r.size())
                            .arg(def.fields.size()));
    // Blob fields stay zero here; storeBlobs fills them in later.
    QByteArray rec(recordSize, '\0');
    for (size_t i = 0; i < def.fields.size(); ++i) {
        const FieldDef& f = def.fields[i];
        if (isBlobType(f.type))
            continue;
        codec::encode(f.type, offsets[i + 1] - offsets[i], f.size, def.codePage, r[i], rec.data() + offsets[i],
                      f.name);
    }
    return rec;
}

// Encodes a key prefix in the same layout as the start of a record, so that lowerBound can compare
// it with memcmp. One value up to keyFieldCount values are accepted; keyLen covers only the fields
// given, e.g. 2 values with offsets 0, 4, 12 give keyLen 12.
QByteArray TableFileImpl::encodeKey(const Record& keyValues, int& keyLen) const
{
    if (def.keyFieldCount == 0)
        throwTableError(path, QStringLiteral("the table has no primary key"));
    if (keyValues.empty() || keyValues.size() > size_t(def.keyFieldCount))
        throwTableError(path, QStringLiteral("a key of %1 values does not match the %2 key fields")
                                  .arg(keyValues.size())
                                  .arg(def.keyFieldCount));
    keyLen = offsets[keyValues.size()];
    QByteArray key(keyLen, '\0');
    for (size_t i = 0; i < keyValues.size(); ++i) {
        const FieldDef& f = def.fields[i];
        codec::encode(f.type, offsets[i + 1] - offsets[i], f.size, def.codePage, keyValues[i],
                      key.data() + offsets[i], f.name);
    }
    return key;
}

// Fills the blob fields of rec from r. Text is encoded with the table's code page, byte values go
// in as they are (graphics converted when non-empty), a null value stores empty data, and any
// other type throws. old is the record's previous bytes, or null for a new record.
void TableFileImpl::storeBlobs(const Record& r, char* rec, const char* old)
{
    for (size_t i = 0; i < def.fields.size(); ++i) {
        const FieldDef& f = def.fields[i];
        if (!isBlobType(f.type))
            continue;
        const int size = offsets[i + 1] - offsets[i];
        const int leader = size - BlobDescriptorSize;
        char* p = rec + offsets[i];
        QByteArray data;
        if (auto s = std::get_if<QString>(&r[i]))
            data = def.codePage == 1252 ? toCp1252(*s) : toCodePage(def.codePage, *s);
        else if (auto b = std::get_if<QByteArray>(&r[i]))
            data = f.type == FieldType::Graphic && !b->isEmpty() ? codec::graphicToBlob(*b) : *b;
        else if (!isNull(r[i]))
            throw ParadoxError(
                QStringLiteral("The value for field \"%1\" is not a text or binary data.").arg(f.name));
        // An unchanged value keeps the old descriptor bytes and writes nothing; a changed one
        // queues the old descriptor for release before the new data is written.
        if (old) {
            const char* o = old + offsets[i];
            QByteArray prev;
            QString why;
            if (blobs->read(o, leader, o + leader, prev, why) && prev == data) {
                std::memcpy(p, o, size_t(size));
                continue;
            }
            pendingReleases.emplace_back(o + leader, BlobDescriptorSize);
        }
        if (!blobs)
            throwTableError(path, QStringLiteral("the blob file is missing"));
        blobs->write(data, p, leader, p + leader);
    }
}

// Queues the descriptor of every blob field of rec, which sits in the last BlobDescriptorSize
// bytes of the field.
void TableFileImpl::releaseBlobs(const char* rec)
{
    for (size_t i = 0; i < def.fields.size(); ++i)
        if (isBlobType(def.fields[i].type))
            pendingReleases.emplace_back(rec + offsets[i + 1] - BlobDescriptorSize, BlobDescriptorSize);
}

// Returns the position of the first record whose key prefix is not less than key, or count when
// there is none.
int TableFileImpl::lowerBound(const char* key, int keyLen) const
{
    // The last block whose first record sorts before key holds the bound,
    // or it is the start of the following block.
    int lo = 0;
    int hi = int(chain.size());
    // Finds the first block whose first key is not less than key; with first keys 10, 20, 30 and
    // key 25, lo becomes 2 and block 1 is searched.
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (std::memcmp(chain[size_t(mid)].firstKey.constData(), key, size_t(keyLen)) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    // A key not after the first block's first key sorts before every record.
    if (lo == 0)
        return 0;
    const char* records = blockRecords(size_t(lo - 1));
    int a = 0;
    int z = chain[size_t(lo - 1)].records;
    while (a < z) {
        const int mid = (a + z) / 2;
        if (std::memcmp(records + qsizetype(mid) * recordSize, key, size_t(keyLen)) < 0)
            a = mid + 1;
        else
            z = mid;
    }
    // When a reaches the block's record count, the result is the start of the following block.
    return counts.before(lo - 1) + a;
}

const char* TableFileImpl::recordAt(int position) const
{
    // counts.locate maps a table position to a block index and a record offset within it.
    const auto [b, o] = counts.locate(position);
    return blockRecords(size_t(b)) + qsizetype(o) * recordSize;
}

const char* TableFileImpl::blockRecords(size_t i) const
{
    const Block& b = chain[i];
    // A held block keeps only its records, without the block header.
    if (b.held())
        return b.data.constData();
    // Most reads are of the block read just before.
    if (lastHit < cache.size() && cache[lastHit].number == b.number) {
        cache[lastHit].used = ++cacheClock;
        lastRead = i;
        return cache[lastHit].records.constData() + BlockHeaderSize;
    }
    for (size_t k = 0; k < cache.size(); ++k)
        if (cache[k].number == b.number) {
            cache[k].used = ++cacheClock;
            lastRead = i;
            lastHit = k;
            return cache[k].records.constData() + BlockHeaderSize;
        }
    // Going through the chain in order (a scan): the blocks that follow this
    // one in the chain and in the file come with it, in one read.
    size_t last = i;
    // Read-ahead happens only when this block follows the one read last; it stops at a block that
    // is not next in the file, is held or is already cached, or after ReadAhead blocks.
    if (i == lastRead + 1)
        while (last + 1 < chain.size() && last + 1 - i < ReadAhead) {
            const Block& n = chain[last + 1];
            if (n.number != chain[last].number + 1 || n.held() ||
                std::any_of(cache.begin(), cache.end(), [&](const CachedBlock& c) { return c.number == n.number; }))
                break;
            ++last;
        }
    // Block numbers start at 1: with headerSize 2048 and blockSize 2048, block 3 starts at byte
    // 6144.
    const qint64 start = header.headerSize + qint64(b.number - 1) * header.blockSize;
    // The read covers whole blocks up to the last one, then only the header and used records of
    // the last.
    const qint64 length = qint64(chain[last].number - b.number) * header.blockSize + BlockHeaderSize +
                          qint64(chain[last].records) * recordSize;
    if (takeReadLock && !takeReadLock())
        throwTableError(path, QStringLiteral("another program is changing it; try again"));
    // The guard releases the read lock on every exit, throws included.
    const auto release = qScopeGuard([&] {
        if (releaseReadLock)
            releaseReadLock();
    });
    // The file as this table last saw it (the header of its last flush,
    // each block's links and count), or another program changed it since.
    const qsizetype headLength = std::min<qsizetype>(diskHeader.size(), 0x80);
    char head[0x80];
    if (readBuffer.size() < length)
        readBuffer.resize(qsizetype(length));
    if (!file || !readAt(file->handle(), head, headLength, 0) ||
        !readAt(file->handle(), readBuffer.data(), length, start))
        throwTableError(path, QStringLiteral("the file cannot be read"));
    if (std::memcmp(head, diskHeader.constData(), size_t(headLength)) != 0)
        throw ChangedUnderneath(QStringLiteral("Table \"%1\": another program changed it while it was read.")
                                    .arg(tableDisplayName(path)));
    for (size_t k = i; k <= last; ++k) {
        const Block& blk = chain[k];
        const char* p = readBuffer.constData() + qsizetype(blk.number - b.number) * header.blockSize;
        // Each block header holds its next and previous links and, at byte 4, the offset of its
        // last record: 3 records of 20 bytes give 40.
        if (le16(p) != blk.diskNext || le16(p + 2) != blk.diskPrev ||
            std::int16_t(le16(p + 4)) != (blk.records - 1) * recordSize)
            throw ChangedUnderneath(QStringLiteral("Table \"%1\": another program changed it while it was read.")
                                        .arg(tableDisplayName(path)));
    }
    // Into the least recently used slots; the block asked for last, so that
    // it is the most recent.
    const char* result = nullptr;
    // Goes from the last block down to i, so that block i is stored last, is the most recent and
    // is the pointer returned.
    for (size_t k = last + 1; k-- > i;) {
        const Block& blk = chain[k];
        CachedBlock* slot = nullptr;
        if (cache.size() < CacheBlocks) {
            slot = &cache.emplace_back();
        } else {
            slot = &*std::min_element(cache.begin(), cache.end(),
                                      [](const CachedBlock& x, const CachedBlock& y) { return x.used < y.used; });
        }
        // Only the block header and its used records are copied, not the unused rest of the block.
        const qsizetype bytes = BlockHeaderSize + qsizetype(blk.records) * recordSize;
        slot->number = blk.number;
        slot->records.resize(bytes);
        std::memcpy(slot->records.data(),
                    readBuffer.constData() + qsizetype(blk.number - b.number) * header.blockSize, size_t(bytes));
        slot->used = ++cacheClock;
        result = slot->records.constData() + BlockHeaderSize;
        lastHit = size_t(slot - cache.data());
    }
    lastRead = i;
    return result;
}

// Copies a block's records into memory so that it can be changed; from then on blockRecords serves
// it from b.data.
QByteArray& TableFileImpl::holdBlock(size_t i)
{
    Block& b = chain[i];
    if (!b.held())
        b.data = QByteArray(blockRecords(i), qsizetype(b.records) * recordSize);
    return b.data;
}

// Must follow every change to a held block: the record count and first key are taken again from
// its bytes.
void TableFileImpl::blockChanged(size_t i)
{
    Block& b = chain[i];
    b.dirty = true;
    b.records = int(b.data.size() / recordSize);
    b.firstKey = b.data.left(keySize);
}

// Freed block numbers are reused, last freed first, before the file is made longer.
std::uint16_t TableFileImpl::newBlockNumber()
{
    if (!freeNumbers.empty()) {
        const std::uint16_t n = freeNumbers.back();
        freeNumbers.pop_back();
        return n;
    }
    if (fileBlocks >= MaxBlockNumber)
        throwTableError(
            path, QStringLiteral("the table is full for its block size of %1 bytes").arg(header.blockSize));
    return std::uint16_t(++fileBlocks);
}

// Inserts an encoded record so that it becomes the record at position; a position at or past count
// appends it.
void TableFileImpl::insertAt(int position, const QByteArray& rec)
{
    if (chain.empty()) {
        Block nb;
        nb.number = newBlockNumber();
        nb.data = rec;
        chain.push_back(std::move(nb));
        blockChanged(0);
        counts.append(1);
        ++count;
        headerDirty = indexDirty = true;
        // A following insert at the start of this block counts as a descending run.
        frontInsertBlock = chain.front().number;
        return;
    }
    int b = 0;
    int o = 0;
    if (position >= count) {
        b = int(chain.size()) - 1;
        o = chain.back().count(recordSize);
    } else {
        std::tie(b, o) = counts.locate(position);
    }
    const int n = chain[size_t(b)].records;
    // Records going in at the start of the block that took the one before
    // at its start as well: keys coming in descending order.
    const bool descending = o == 0 && chain[size_t(b)].number == frontInsertBlock;
    // Only the insert just before this one can mark a descending run.
    frontInsertBlock = 0;
    // A block with room takes the record in place.
    if (n < perBlock) {
        holdBlock(size_t(b)).insert(qsizetype(o) * recordSize, rec);
        blockChanged(size_t(b));
        counts.add(b, 1);
        ++count;
        if (o == 0)
            frontInsertBlock = chain[size_t(b)].number;
    } else if (o == n && b == int(chain.size()) - 1) {
        Block nb;
        nb.number = newBlockNumber();
        nb.data = rec;
        frontInsertBlock = nb.number;
        chain.push_back(std::move(nb));
        blockChanged(chain.size() - 1);
        counts.append(1);
        ++count;
    } else if (descending) {
        // As keys in key order fill the last block and go on in a new one,
        // a descending run leaves the full block as it is and goes on in a
        // new block before it.
        Block nb;
        nb.number = newBlockNumber();
        nb.data = rec;
        frontInsertBlock = nb.number;
        chain.insert(chain.begin() + b, std::move(nb));
        // The new block now sits at index b, in front of the full one.
        blockChanged(size_t(b));
        rebuildCounts();
    } else {
        // A full block is split in half: with perBlock 10 and o 7, records 5 to 9 move to a new
        // block and the record goes in at its offset 2.
        const int mid = n / 2;
        Block nb;
        nb.number = newBlockNumber();
        QByteArray& cur = holdBlock(size_t(b));
        nb.data = cur.mid(qsizetype(mid) * recordSize);
        cur.truncate(qsizetype(mid) * recordSize);
        if (o <= mid)
            cur.insert(qsizetype(o) * recordSize, rec);
        else
            nb.data.insert(qsizetype(o - mid) * recordSize, rec);
        if (o == 0)
            frontInsertBlock = chain[size_t(b)].number;
        blockChanged(size_t(b));
        chain.insert(chain.begin() + b + 1, std::move(nb));
        blockChanged(size_t(b) + 1);
        // Counts are rebuilt whenever the chain gains or loses a block.
        rebuildCounts();
    }
    headerDirty = indexDirty = true;
}

void TableFileImpl::eraseAt(int position)
{
    const auto [b, o] = counts.locate(position);
    QByteArray& data = holdBlock(size_t(b));
    // Blob descriptors are queued while the record's bytes are still in place, before remove
    // shifts the next record over them.
    releaseBlobs(data.constData() + qsizetype(o) * recordSize);
    data.remove(qsizetype(o) * recordSize, recordSize);
    blockChanged(size_t(b));
    Block& blk = chain[size_t(b)];
    // An emptied block leaves the chain; its number goes to blanked and can be reused.
    if (blk.data.isEmpty()) {
        blanked.push_back(blk.number);
        freeNumbers.push_back(blk.number);
        chain.erase(chain.begin() + b);
        rebuildCounts();
    } else {
        counts.add(b, -1);
        --count;
    }
    headerDirty = indexDirty = true;
}

void TableFileImpl::checkWritable() const
{
    // Throws when the table was opened read-only.
    if (mode == TableFile::Mode::ReadOnly)
        throwTableError(path, QStringLiteral("the table is open for reading only"));
}


} // namespace zet::paradox
