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
        const int size = offsets[i + 1] - offsets[i];
        QString why;
        bool ok = true;
        if (isBlobType(f.type)) {
            const int leader = size - BlobDescriptorSize;
            if (std::all_of(p, p + size, [](char c) { return c == 0; }))
                continue;
            QByteArray data;
            if (!blobs) {
                ok = false;
                why = QStringLiteral("the blob file is missing");
            } else {
                ok = blobs->read(p, leader, p + leader, data, why);
            }
            if (ok) {
                if (data.isEmpty())
                    continue;
                if (f.type == FieldType::Memo || f.type == FieldType::FmtMemo)
                    r[i] = def.codePage == 1252 ? fromCp1252(data) : fromCodePage(def.codePage, data);
                else if (f.type == FieldType::Graphic)
                    r[i] = codec::graphicFromBlob(data);
                else
                    r[i] = data;
            }
        } else {
            const codec::Decoded d = codec::decode(f.type, size, f.size, def.codePage, p, r[i]);
            ok = d != codec::Decoded::Invalid;
            if (!ok)
                why = QStringLiteral("the stored bytes are no valid value of its type");
            else if (d == codec::Decoded::Unusual && unusual && unusual->isEmpty())
                *unusual = QStringLiteral("field \"%1\": the stored bytes are read as other programs read them, "
                                          "not as a value of its type is written")
                               .arg(f.name);
        }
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

void TableFileImpl::releaseBlobs(const char* rec)
{
    for (size_t i = 0; i < def.fields.size(); ++i)
        if (isBlobType(def.fields[i].type))
            pendingReleases.emplace_back(rec + offsets[i + 1] - BlobDescriptorSize, BlobDescriptorSize);
}

int TableFileImpl::lowerBound(const char* key, int keyLen) const
{
    // The last block whose first record sorts before key holds the bound,
    // or it is the start of the following block.
    int lo = 0;
    int hi = int(chain.size());
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (std::memcmp(chain[size_t(mid)].firstKey.constData(), key, size_t(keyLen)) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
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
    return counts.before(lo - 1) + a;
}

const char* TableFileImpl::recordAt(int position) const
{
    const auto [b, o] = counts.locate(position);
    return blockRecords(size_t(b)) + qsizetype(o) * recordSize;
}

const char* TableFileImpl::blockRecords(size_t i) const
{
    const Block& b = chain[i];
    if (b.held())
        return b.data.constData();
    for (CachedBlock& c : cache)
        if (c.number == b.number) {
            c.used = ++cacheClock;
            return c.records.constData() + BlockHeaderSize;
        }
    const qint64 start = header.headerSize + qint64(b.number - 1) * header.blockSize;
    const qint64 length = BlockHeaderSize + qint64(b.records) * recordSize;
    QByteArray bytes(qsizetype(length), Qt::Uninitialized);
    if (takeReadLock && !takeReadLock())
        throwTableError(path, QStringLiteral("another program is changing it; try again"));
    const auto release = qScopeGuard([&] {
        if (releaseReadLock)
            releaseReadLock();
    });
    // The file as this table last saw it (the header of its last flush,
    // this block's links and count), or another program changed it since.
    const qsizetype headLength = std::min<qsizetype>(diskHeader.size(), 0x80);
    char head[0x80];
    if (!file || !readAt(file->handle(), head, headLength, 0) || !readAt(file->handle(), bytes.data(), length, start))
        throwTableError(path, QStringLiteral("the file cannot be read"));
    const char* p = bytes.constData();
    if (std::memcmp(head, diskHeader.constData(), size_t(headLength)) != 0 || le16(p) != b.diskNext ||
        le16(p + 2) != b.diskPrev || std::int16_t(le16(p + 4)) != (b.records - 1) * recordSize)
        throw ChangedUnderneath(QStringLiteral("Table \"%1\": another program changed it while it was read.")
                                    .arg(tableDisplayName(path)));
    CachedBlock* slot = nullptr;
    if (cache.size() < CacheBlocks) {
        slot = &cache.emplace_back();
    } else {
        slot = &*std::min_element(cache.begin(), cache.end(),
                                  [](const CachedBlock& x, const CachedBlock& y) { return x.used < y.used; });
    }
    slot->number = b.number;
    slot->records = std::move(bytes);
    slot->used = ++cacheClock;
    return slot->records.constData() + BlockHeaderSize;
}

QByteArray& TableFileImpl::holdBlock(size_t i)
{
    Block& b = chain[i];
    if (!b.held())
        b.data = QByteArray(blockRecords(i), qsizetype(b.records) * recordSize);
    return b.data;
}

void TableFileImpl::blockChanged(size_t i)
{
    Block& b = chain[i];
    b.dirty = true;
    b.records = int(b.data.size() / recordSize);
    b.firstKey = b.data.left(keySize);
}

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
    if (n < perBlock) {
        holdBlock(size_t(b)).insert(qsizetype(o) * recordSize, rec);
        blockChanged(size_t(b));
        counts.add(b, 1);
        ++count;
    } else if (o == n && b == int(chain.size()) - 1) {
        Block nb;
        nb.number = newBlockNumber();
        nb.data = rec;
        chain.push_back(std::move(nb));
        blockChanged(chain.size() - 1);
        counts.append(1);
        ++count;
    } else {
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
        blockChanged(size_t(b));
        chain.insert(chain.begin() + b + 1, std::move(nb));
        blockChanged(size_t(b) + 1);
        rebuildCounts();
    }
    headerDirty = indexDirty = true;
}

void TableFileImpl::eraseAt(int position)
{
    const auto [b, o] = counts.locate(position);
    QByteArray& data = holdBlock(size_t(b));
    releaseBlobs(data.constData() + qsizetype(o) * recordSize);
    data.remove(qsizetype(o) * recordSize, recordSize);
    blockChanged(size_t(b));
    Block& blk = chain[size_t(b)];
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
    if (mode == TableFile::Mode::ReadOnly)
        throwTableError(path, QStringLiteral("the table is open for reading only"));
}


} // namespace zet::paradox
