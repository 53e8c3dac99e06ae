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

// ---- BlockCounts -----------------------------------------------------------

void BlockCounts::rebuild(const std::vector<int>& c)
{
    const int n = int(c.size());
    tree_.assign(size_t(n) + 1, 0);
    for (int i = 1; i <= n; ++i) {
        tree_[size_t(i)] += c[size_t(i - 1)];
        const int j = i + (i & -i);
        if (j <= n)
            tree_[size_t(j)] += tree_[size_t(i)];
    }
    top_ = 1;
    while (top_ * 2 <= n)
        top_ *= 2;
}

void BlockCounts::append(int count)
{
    if (tree_.empty())
        tree_.push_back(0);
    const int i = int(tree_.size());
    // Node i covers (i - lowbit(i), i]: the new count plus the blocks before it in that range.
    tree_.push_back(count + before(i - 1) - before(i - (i & -i)));
    while (top_ * 2 <= i)
        top_ *= 2;
}

void BlockCounts::add(int block, int delta)
{
    for (int i = block + 1; i < int(tree_.size()); i += i & -i)
        tree_[size_t(i)] += delta;
}

int BlockCounts::before(int block) const
{
    int s = 0;
    for (int i = block; i > 0; i -= i & -i)
        s += tree_[size_t(i)];
    return s;
}

std::pair<int, int> BlockCounts::locate(int position) const
{
    int idx = 0;
    int rest = position;
    for (int step = top_; step > 0; step /= 2) {
        const int next = idx + step;
        if (next < int(tree_.size()) && tree_[size_t(next)] <= rest) {
            idx = next;
            rest -= tree_[size_t(next)];
        }
    }
    return {idx, rest};
}

// ---- helpers ---------------------------------------------------------------

QString companionPath(const QString& dbPath, const QString& ext)
{
    const QFileInfo fi(dbPath);
    return zet::ResolveFileIgnoringCase(fi.path(), fi.completeBaseName() + QLatin1Char('.') + ext);
}

QString tableDisplayName(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

void setupLayout(TableFileImpl& t)
{
    const Header& h = t.header;
    t.def.fields.clear();
    t.offsets.clear();
    int off = 0;
    for (const auto& f : h.fields) {
        FieldDef d{f.name, f.type, definitionSize(f.type, f.size)};
        t.def.fields.push_back(d);
        t.offsets.push_back(off);
        off += f.type == FieldType::Bcd ? 17 : f.size;
    }
    t.offsets.push_back(off);
    t.recordSize = off;
    t.def.keyFieldCount = h.keyFieldCount;
    t.keySize = t.offsets[size_t(h.keyFieldCount)];
    t.def.level = levelFromVersion(h.versionByte);
    t.def.blockSize = h.blockSize;
    t.def.strictIntegrity = (h.integrityByte & 0x01) != 0;
    t.def.codePage = h.codePage;
    t.perBlock = (h.blockSize - BlockHeaderSize) / t.recordSize;
}

void walkChain(const Header& h, const QByteArray& bytes, int recordSize, const ChainVisitor& take,
               const QString& file, std::vector<LoadProblem>* problems)
{
    const BlockReader read = [&](qint64 offset, qint64) { return bytes.constData() + offset; };
    walkChain(h, bytes.size(), read, recordSize, take, file, problems);
}

void walkChain(const Header& h, qint64 fileSize, const BlockReader& read, int recordSize,
               const ChainVisitor& take, const QString& file, std::vector<LoadProblem>* problems)
{
    auto fault = [&](const QString& what) {
        if (!problems)
            throwCorrupt(file, what);
        problems->push_back({what});
    };
    const int perBlock = (h.blockSize - BlockHeaderSize) / recordSize;
    // Other programs leave files whose last blocks are missing although the
    // header counts them: only blocks that are really read must be there.
    auto roomOf = [&](int b) {
        const qint64 start = h.headerSize + qint64(b - 1) * h.blockSize;
        const qint64 room = std::min<qint64>(h.blockSize, fileSize - start) - BlockHeaderSize;
        return room < 0 ? -1 : int(std::min<qint64>(perBlock, room / recordSize));
    };
    std::vector<char> visited(size_t(h.fileBlocks) + 1, 0);
    int b = h.firstBlock;
    int prev = 0;
    qint64 total = 0;
    bool broken = false;
    if (b == 0 && h.recordCount > 0)
        fault(QStringLiteral("the header counts %1 records but names no first block").arg(h.recordCount));
    while (b != 0) {
        if (b > h.fileBlocks) {
            fault(QStringLiteral("block %1 links to block %2, beyond the %3 blocks of the file")
                      .arg(prev)
                      .arg(b)
                      .arg(h.fileBlocks));
            broken = true;
            break;
        }
        if (visited[size_t(b)]) {
            fault(QStringLiteral("the block chain loops back to block %1").arg(b));
            broken = true;
            break;
        }
        visited[size_t(b)] = 1;
        const int room = roomOf(b);
        if (room < 0) {
            fault(QStringLiteral("block %1 lies beyond the end of the file").arg(b));
            broken = true;
            break;
        }
        const qint64 start = h.headerSize + qint64(b - 1) * h.blockSize;
        const char* p = read(start, std::min<qint64>(h.blockSize, fileSize - start));
        const int next = le16(p);
        const int back = le16(p + 2);
        const int ads = std::int16_t(le16(p + 4));
        if (back != prev) {
            fault(QStringLiteral("block %1 links back to block %2 instead of block %3")
                      .arg(b)
                      .arg(back)
                      .arg(prev));
            if (!problems)
                break;
        }
        if (ads < -recordSize || ads % recordSize != 0 || ads / recordSize + 1 > perBlock) {
            fault(QStringLiteral("block %1 holds an impossible record count").arg(b));
            take(b, next, back, p + BlockHeaderSize, -1, room);
        } else if (ads / recordSize + 1 > room) {
            fault(QStringLiteral("block %1 is cut off by the end of the file").arg(b));
            total += room;
            take(b, next, back, p + BlockHeaderSize, room, room);
        } else {
            const int n = ads / recordSize + 1;
            total += n;
            take(b, next, back, p + BlockHeaderSize, n, room);
        }
        prev = b;
        b = next;
    }
    if (!broken && h.recordCount > 0 && prev != h.lastBlock)
        fault(QStringLiteral("the block chain ends at block %1, not at the last block %2 the header names")
                  .arg(prev)
                  .arg(h.lastBlock));
    if (broken && problems) {
        // Salvage: blocks the broken chain no longer reaches, in file order.
        for (int n = 1; n <= h.fileBlocks; ++n) {
            const int room = roomOf(n);
            if (visited[size_t(n)] || room < 0)
                continue;
            const qint64 start = h.headerSize + qint64(n - 1) * h.blockSize;
            const char* p = read(start, std::min<qint64>(h.blockSize, fileSize - start));
            const int ads = std::int16_t(le16(p + 4));
            if (ads >= 0 && ads % recordSize == 0 && ads / recordSize + 1 <= perBlock) {
                const int count = std::min(room, ads / recordSize + 1);
                total += count;
                take(n, le16(p), le16(p + 2), p + BlockHeaderSize, count, room);
            }
        }
    }
    if (total != qint64(h.recordCount))
        fault(QStringLiteral("the header counts %1 records but the blocks hold %2")
                  .arg(h.recordCount)
                  .arg(total));
}

void TableFileImpl::rebuildCounts()
{
    std::vector<int> c;
    c.reserve(chain.size());
    count = 0;
    for (const auto& b : chain) {
        c.push_back(b.count(recordSize));
        count += c.back();
    }
    counts.rebuild(c);
}

// ---- create / load ---------------------------------------------------------

namespace {

bool readAt(int fd, char* to, qint64 length, qint64 offset)
{
    while (length > 0) {
        const ssize_t n = ::pread(fd, to, size_t(length), off_t(offset));
        if (n <= 0)
            return false;
        to += n;
        length -= n;
        offset += n;
    }
    return true;
}

} // namespace

TableFileImpl::~TableFileImpl()
{
    // The journal file is kept idle between flushes (its name is then on
    // disk already); it goes with the table.
    if (file && mode == TableFile::Mode::ReadWrite && !keepJournal)
        removeIdleJournal(path);
}

void TableFileImpl::writeNew(const QString& path, const TableDef& def, const QString& tableName)
{
    const auto fail = [&](const QString& what) { throwTableError(path, what); };
    if (def.level != 3 && def.level != 4 && def.level != 5 && def.level != 7)
        fail(QStringLiteral("level %1 is not a Paradox table level").arg(def.level));
    const std::vector<int> sizes = def.level <= 4
                                       ? std::vector<int>{1024, 2048, 3072, 4096}
                                       : std::vector<int>{1024, 2048, 3072, 4096, 8192, 16384, 32768};
    if (std::find(sizes.begin(), sizes.end(), def.blockSize) == sizes.end())
        fail(QStringLiteral("a block size of %1 bytes is not allowed at level %2")
                 .arg(def.blockSize)
                 .arg(def.level));
    if (def.fields.empty() || def.fields.size() > 255)
        fail(QStringLiteral("a table has 1 to 255 fields"));
    if (def.keyFieldCount < 0 || def.keyFieldCount > int(def.fields.size()))
        fail(QStringLiteral("the key has more fields than the table"));
    if (def.strictIntegrity && def.level < 4)
        fail(QStringLiteral("strict integrity needs level 4 or higher"));
    Header h;
    int recordSize = 0;
    for (size_t i = 0; i < def.fields.size(); ++i) {
        const FieldDef& f = def.fields[i];
        if (f.name.trimmed().isEmpty() || f.name.size() > 25)
            fail(QStringLiteral("field %1 needs a name of 1 to 25 characters").arg(i + 1));
        for (size_t j = 0; j < i; ++j)
            if (def.fields[j].name.compare(f.name, Qt::CaseInsensitive) == 0)
                fail(QStringLiteral("the field name \"%1\" is used twice").arg(f.name));
        if (fixedFieldSize(f.type) == 0 && !isBlobType(f.type) && f.type != FieldType::Alpha &&
            f.type != FieldType::Bytes)
            fail(QStringLiteral("field \"%1\" has an unknown type").arg(f.name));
        if (minimumLevelFor(f.type) > def.level)
            fail(QStringLiteral("field \"%1\" has a type that level %2 cannot hold")
                     .arg(f.name)
                     .arg(def.level));
        if ((f.type == FieldType::Alpha || f.type == FieldType::Bytes) && (f.size < 1 || f.size > 255))
            fail(QStringLiteral("field \"%1\" needs a size of 1 to 255").arg(f.name));
        if (isBlobType(f.type) && (f.size < 0 || f.size > 240))
            fail(QStringLiteral("field \"%1\" keeps 0 to 240 bytes in the record").arg(f.name));
        if (f.type == FieldType::Bcd && (f.size < 0 || f.size > 32))
            fail(QStringLiteral("field \"%1\" needs 0 to 32 decimals").arg(f.name));
        if (int(i) < def.keyFieldCount && isBlobType(f.type))
            fail(QStringLiteral("the blob field \"%1\" cannot be part of the key").arg(f.name));
        h.fields.push_back(FieldDef{f.name, f.type, headerSizeByte(f)});
        recordSize += storedFieldSize(f);
    }
    if (recordSize > def.blockSize - BlockHeaderSize)
        fail(QStringLiteral("a record of %1 bytes does not fit a block of %2 bytes")
                 .arg(recordSize)
                 .arg(def.blockSize));
    recoverTable(path);
    if (tableExists(path))
        fail(QStringLiteral("the table exists already"));
    h.recordSize = recordSize;
    h.fileType = def.keyFieldCount > 0 ? KeyedDb : UnkeyedDb;
    h.blockSize = def.blockSize;
    h.keyFieldCount = def.keyFieldCount;
    h.versionByte = versionForLevel(def.level);
    h.codePage = def.codePage;
    h.integrityByte = def.strictIntegrity ? 1 : 0;
    h.tableName = tableName;
    h.headerSize = headerSizeFor(h);
    if (h.headerSize > 0xFFFF)
        fail(QStringLiteral("the field names do not fit the header"));

    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
        fail(QStringLiteral("the file cannot be created (%1)").arg(f.errorString()));
    const QByteArray bytes = buildHeader(h);
    if (f.write(bytes) != bytes.size()) {
        f.remove();
        fail(QStringLiteral("the file cannot be written (%1)").arg(f.errorString()));
    }
    f.close();
    const bool hasBlobs = std::any_of(def.fields.begin(), def.fields.end(),
                                      [](const FieldDef& fd) { return isBlobType(fd.type); });
    if (hasBlobs)
        BlobFile::createEmpty(companionPath(path, QStringLiteral("MB")));
}

void TableFileImpl::load(const QString& requested, TableFile::Mode m)
{
    if (needsRecovery(requested)) {
        if (m == TableFile::Mode::ReadOnly && !QFileInfo(QFileInfo(requested).absolutePath()).isWritable())
            throwTableError(requested, QStringLiteral("a change to it was interrupted and cannot be undone "
                                                      "because its folder is write-protected"));
        recoverTable(requested);
    }
    const QString found = findTableFile(requested);
    if (found.isEmpty())
        throw ParadoxError(
            QStringLiteral("The table file \"%1\" does not exist.").arg(tableDisplayName(requested)));
    path = found;
    mode = m;
    file = std::make_unique<QFile>(path);
    if (!file->open(mode == TableFile::Mode::ReadOnly ? QIODevice::ReadOnly
                                                      : QIODevice::ReadWrite | QIODevice::Unbuffered))
        throwTableError(path, QStringLiteral("the file cannot be opened (%1)").arg(file->errorString()));
    // Read block by block: only the chain's shape and each block's first key
    // stay in memory.
    const qint64 fileSize = file->size();
    QByteArray head(int(std::min<qint64>(fileSize, 0x10000)), Qt::Uninitialized);
    if (!readAt(file->handle(), head.data(), head.size(), 0))
        throwTableError(path, QStringLiteral("the file cannot be read"));
    header = parseHeader(head, fileSize, path);
    if (header.fileType != KeyedDb && header.fileType != UnkeyedDb)
        throwCorrupt(path, QStringLiteral("it is not a table data file"));
    setupLayout(*this);
    for (int i = 0; i < def.keyFieldCount; ++i)
        if (isBlobType(def.fields[size_t(i)].type))
            throwCorrupt(path, QStringLiteral("a blob field is part of the key"));
    std::vector<Block> fresh;
    std::vector<char> used(size_t(header.fileBlocks) + 1, 0);
    QByteArray buffer(header.blockSize, '\0');
    const int fd = file->handle();
    const BlockReader read = [&](qint64 offset, qint64 length) -> const char* {
        if (!readAt(fd, buffer.data(), length, offset))
            throwTableError(path, QStringLiteral("the file cannot be read"));
        return buffer.constData();
    };
    QByteArray lastKey(keySize, '\0');
    bool haveKey = false;
    walkChain(
        header, fileSize, read, recordSize,
        [&](int number, int next, int prev, const char* recs, int n, int) {
            used[size_t(number)] = 1;
            if (n <= 0)
                return;
            // A key out of order would make every look-up behind it miss.
            for (int i = 0; keySize > 0 && i < n; ++i) {
                const char* rec = recs + qsizetype(i) * recordSize;
                if (haveKey && std::memcmp(lastKey.constData(), rec, size_t(keySize)) >= 0)
                    throwCorrupt(path, QStringLiteral("its records are not in key order in block %1").arg(number));
                std::memcpy(lastKey.data(), rec, size_t(keySize));
                haveKey = true;
            }
            Block blk;
            blk.firstKey = QByteArray(recs, keySize);
            blk.number = std::uint16_t(number);
            blk.diskNext = std::uint16_t(next);
            blk.diskPrev = std::uint16_t(prev);
            blk.records = n;
            blk.dirty = false;
            fresh.push_back(std::move(blk));
        },
        path, nullptr);
    chain = std::move(fresh);
    cache.clear();
    // A header may count blocks the file does not hold (other programs
    // leave such files): only blocks that exist or are in use are kept.
    const qint64 present = (fileSize - header.headerSize + header.blockSize - 1) / header.blockSize;
    int highest = 0;
    for (int n = 1; n <= header.fileBlocks; ++n)
        if (used[size_t(n)])
            highest = n;
    fileBlocks = int(std::min<qint64>(header.fileBlocks, std::max<qint64>(present, highest)));
    freeNumbers.clear();
    for (int n = fileBlocks; n >= 1; --n)
        if (!used[size_t(n)])
            freeNumbers.push_back(std::uint16_t(n));
    rebuildCounts();
    diskHeader = head.left(header.headerSize);
    secondaryChecked = false;
    changes = header.changeCount;
    const bool hasBlobs = std::any_of(def.fields.begin(), def.fields.end(),
                                      [](const FieldDef& fd) { return isBlobType(fd.type); });
    blobs.reset();
    if (hasBlobs) {
        const QString mb = companionPath(path, QStringLiteral("MB"));
        if (!QFileInfo(mb).isFile())
            throwTableError(path,
                            QStringLiteral("its blob file \"%1\" is missing").arg(tableDisplayName(mb)));
        blobs = std::make_unique<BlobFile>(mb, mode == TableFile::Mode::ReadWrite);
        committedBlobSize = QFileInfo(mb).size();
    }
    headerDirty = indexDirty = false;
    blanked.clear();
    pendingReleases.clear();
}

// ---- records ---------------------------------------------------------------

Record TableFileImpl::decodeRecord(const char* rec, QString* problem) const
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
                    r[i] = fromCp1252(data);
                else
                    r[i] = data;
            }
        } else {
            ok = codec::decode(f.type, size, f.size, p, r[i]);
            if (!ok)
                why = QStringLiteral("the stored bytes are no valid value of its type");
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
        codec::encode(f.type, offsets[i + 1] - offsets[i], f.size, r[i], rec.data() + offsets[i], f.name);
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
        codec::encode(f.type, offsets[i + 1] - offsets[i], f.size, keyValues[i], key.data() + offsets[i],
                      f.name);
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
            data = toCp1252(*s);
        else if (auto b = std::get_if<QByteArray>(&r[i]))
            data = *b;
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

// ---- flush -----------------------------------------------------------------

namespace {

// One write of a flush: new bytes for a place in one file of the family.
struct Change {
    JournalFile::Code file;
    qint64 offset;
    QByteArray bytes;
};

QByteArray readRange(QFile& f, qint64 offset, qint64 size)
{
    if (size <= 0 || !f.seek(offset))
        return {};
    return f.read(size);
}

void writeOrThrow(QFile& f, qint64 pos, const QByteArray& data, const QString& path)
{
    if (!f.seek(pos) || f.write(data) != data.size())
        throwTableError(path, QStringLiteral("the file cannot be written (%1)").arg(f.errorString()));
}

} // namespace

QByteArray TableFileImpl::primaryIndexBytes() const
{
    std::vector<IndexLeaf> leaves;
    leaves.reserve(chain.size());
    for (const Block& b : chain)
        leaves.push_back(IndexLeaf{b.firstKey.constData(), b.number, b.records});
    return buildPrimaryIndex(header, leaves);
}

void TableFileImpl::dropSecondaryFiles()
{
    // Secondary indexes and validity files of other programs hold record
    // positions and settings this layer does not keep up to date: they go
    // with the first change, so no stale index stays beside the table.
    if (secondaryChecked)
        return;
    secondaryChecked = true;
    static const QRegularExpression stale(QStringLiteral("^(VAL|X[0-9A-F]{2}|Y[0-9A-F]{2}|XG[0-9A-F]|YG[0-9A-F])$"),
                                          QRegularExpression::CaseInsensitiveOption);
    for (const QString& f : familyFiles(path))
        if (stale.match(QFileInfo(f).suffix()).hasMatch()) {
            observeWrite("drop-secondary");
            if (!QFile::remove(f))
                throwTableError(path, QStringLiteral("its out-of-date index \"%1\" cannot be removed")
                                          .arg(QDir::toNativeSeparators(f)));
        }
}

void TableFileImpl::flush(bool toDisk)
{
    std::vector<std::pair<std::uint16_t, const Block*>> writes;
    for (size_t i = 0; i < chain.size(); ++i) {
        Block& b = chain[i];
        const std::uint16_t next = i + 1 < chain.size() ? chain[i + 1].number : 0;
        const std::uint16_t prev = i > 0 ? chain[i - 1].number : 0;
        if (b.dirty || b.diskNext != next || b.diskPrev != prev)
            writes.emplace_back(b.number, &b);
    }
    if (writes.empty() && blanked.empty() && !headerDirty && !indexDirty) {
        // Nothing new: what an earlier flush left unsynced goes to disk now.
        if (toDisk && unsynced) {
            ::fdatasync(file->handle());
            syncPath(companionPath(path, QStringLiteral("PX")));
            if (blobs)
                blobs->sync();
            unsynced = false;
        }
        return;
    }
    checkWritable();
    dropSecondaryFiles();
    // Blocks that are only relinked are rewritten whole: read them while
    // the file still holds them as loaded.
    for (auto& [number, b] : writes)
        holdBlock(size_t(b - chain.data()));

    // 1. Everything the flush will write, in memory.
    std::vector<Change> edits;
    const qint64 bs = header.blockSize;
    std::vector<char> inChain(size_t(fileBlocks) + 1, 0);
    for (const auto& b : chain)
        inChain[b.number] = 1;
    QByteArray empty(int(bs), '\0');
    putLe16(empty.data() + 4, std::uint32_t(std::uint16_t(std::int16_t(-recordSize))));
    for (std::uint16_t n : blanked)
        if (n <= fileBlocks && !inChain[n])
            edits.push_back({JournalFile::Data, header.headerSize + qint64(n - 1) * bs, empty});
    std::sort(writes.begin(), writes.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QByteArray run;
    int runStart = 0;
    auto flushRun = [&]() {
        if (!run.isEmpty())
            edits.push_back({JournalFile::Data, header.headerSize + qint64(runStart - 1) * bs, run});
        run.clear();
    };
    for (size_t i = 0; i < chain.size(); ++i) {
        // next/prev as they will be on disk
        Block& b = chain[i];
        b.diskNext = i + 1 < chain.size() ? chain[i + 1].number : 0;
        b.diskPrev = i > 0 ? chain[i - 1].number : 0;
    }
    for (const auto& [number, b] : writes) {
        if (!run.isEmpty() && (number != runStart + run.size() / bs || run.size() >= 8 * 1024 * 1024))
            flushRun();
        if (run.isEmpty())
            runStart = number;
        const qsizetype at = run.size();
        run.resize(at + bs);
        char* p = run.data() + at;
        std::memset(p, 0, size_t(bs));
        putLe16(p, b->diskNext);
        putLe16(p + 2, b->diskPrev);
        putLe16(p + 4, std::uint32_t(std::uint16_t(std::int16_t((b->count(recordSize) - 1) * recordSize))));
        std::memcpy(p + BlockHeaderSize, b->data.constData(), size_t(b->data.size()));
    }
    flushRun();
    Header next = header;
    next.recordCount = std::uint32_t(count);
    next.usedBlocks = int(chain.size());
    next.fileBlocks = fileBlocks;
    next.firstBlock = chain.empty() ? 0 : chain.front().number;
    next.lastBlock = chain.empty() ? 0 : chain.back().number;
    next.changeCount = std::uint16_t(changes + 1);
    const QByteArray head = buildHeader(next);
    edits.push_back({JournalFile::Data, 0, head});
    const qint64 dbEnd = std::max(file->size(), header.headerSize + qint64(fileBlocks) * bs);

    const bool writeIndex = indexDirty && def.keyFieldCount > 0;
    const QString px = companionPath(path, QStringLiteral("PX"));
    QFile pxFile(px);
    const bool pxExisted = pxFile.exists();
    QByteArray newPx;
    QByteArray oldPx;
    if (writeIndex) {
        newPx = primaryIndexBytes();
        if (pxExisted) {
            if (!pxFile.open(QIODevice::ReadOnly))
                throwTableError(px, QStringLiteral("the primary index cannot be read (%1)").arg(pxFile.errorString()));
            oldPx = pxFile.readAll();
            pxFile.close();
        }
        // Runs of differing block-size pieces, each written (and saved) in one go.
        qsizetype runFrom = -1;
        for (qsizetype at = 0; at <= newPx.size(); at += bs) {
            const qsizetype len = std::min<qsizetype>(bs, newPx.size() - at);
            const bool differs = len > 0 && (at + len > oldPx.size() ||
                                             std::memcmp(newPx.constData() + at, oldPx.constData() + at, size_t(len)) != 0);
            if (differs && runFrom < 0)
                runFrom = at;
            if (!differs && runFrom >= 0) {
                edits.push_back({JournalFile::Index, runFrom, newPx.mid(runFrom, at - runFrom)});
                runFrom = -1;
            }
        }
        if (runFrom >= 0)
            edits.push_back({JournalFile::Index, runFrom, newPx.mid(runFrom)});
    }
    std::vector<qint64> freeMarks;
    if (blobs)
        for (const QByteArray& ref : pendingReleases) {
            const qint64 at = blobs->freeMarkOffset(ref.constData());
            if (at >= 0) {
                freeMarks.push_back(at);
                edits.push_back({JournalFile::Blob, at, QByteArray(1, '\x04')});
            }
        }

    // 2. The journal: what those places hold now.
    std::vector<JournalFile> journal;
    bool blobsChanged = false;
    {
        JournalFile db;
        db.code = JournalFile::Data;
        db.size = file->size();
        db.newSize = dbEnd;
        // Blocks beyond the old end need no saving: the rollback cuts them off.
        for (const Change& c : edits)
            if (c.file == JournalFile::Data && c.offset < db.size)
                db.saved.emplace_back(c.offset, readRange(*file, c.offset, std::min<qint64>(c.bytes.size(), db.size - c.offset)));
        for (const Change& c : edits)
            if (c.file == JournalFile::Data)
                db.written.push_back({c.offset, c.bytes.size(), crc32(c.bytes)});
        journal.push_back(std::move(db));
    }
    if (writeIndex) {
        JournalFile ix;
        ix.code = JournalFile::Index;
        ix.existed = pxExisted;
        ix.size = oldPx.size();
        for (const Change& c : edits)
            if (c.file == JournalFile::Index && c.offset < oldPx.size())
                ix.saved.emplace_back(c.offset, oldPx.mid(c.offset, c.bytes.size()));
        if (newPx.size() < oldPx.size())
            ix.saved.emplace_back(newPx.size(), oldPx.mid(newPx.size()));
        ix.newSize = newPx.size();
        for (const Change& c : edits)
            if (c.file == JournalFile::Index)
                ix.written.push_back({c.offset, c.bytes.size(), crc32(c.bytes)});
        journal.push_back(std::move(ix));
    }
    if (blobs) {
        JournalFile mb;
        mb.code = JournalFile::Blob;
        mb.size = committedBlobSize;
        mb.newSize = blobs->size();
        for (qint64 at : freeMarks) {
            mb.saved.emplace_back(at, blobs->readAt(at, 1));
            mb.written.push_back({at, 1, crc32(QByteArray(1, '\x04'))});
        }
        // Blobs appended since the last flush are in the file already.
        if (mb.newSize > committedBlobSize)
            mb.written.push_back({committedBlobSize, mb.newSize - committedBlobSize,
                                  crc32(blobs->readAt(committedBlobSize, mb.newSize - committedBlobSize))});
        blobsChanged = !freeMarks.empty() || mb.newSize != committedBlobSize;
        journal.push_back(std::move(mb));
    }
    writeJournal(path, journal, toDisk);

    // 3. The changes in place.
    if (file->size() < dbEnd) {
        observeWrite("db-extend");
        if (!file->resize(dbEnd))
            throwTableError(path, QStringLiteral("the file cannot be extended (%1)").arg(file->errorString()));
    }
    for (const Change& c : edits) {
        if (c.file != JournalFile::Data)
            continue;
        observeWrite(c.offset == 0 ? "db-header" : "db-block");
        writeOrThrow(*file, c.offset, c.bytes, path);
    }
    if (writeIndex) {
        if (!pxFile.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
            throwTableError(px, QStringLiteral("the primary index cannot be written (%1)").arg(pxFile.errorString()));
        for (const Change& c : edits)
            if (c.file == JournalFile::Index) {
                observeWrite("px");
                writeOrThrow(pxFile, c.offset, c.bytes, px);
            }
        if (pxFile.size() != newPx.size()) {
            observeWrite("px-resize");
            if (!pxFile.resize(newPx.size()))
                throwTableError(px, QStringLiteral("the primary index cannot be written (%1)").arg(pxFile.errorString()));
        }
    }
    for (const Change& c : edits)
        if (c.file == JournalFile::Blob) {
            observeWrite("mb");
            blobs->patch(c.offset, c.bytes);
        }
    file->flush();
    if (toDisk) {
        // Each file once, its data only (a grown file's length with it).
        observeWrite("db-sync");
        if (::fdatasync(file->handle()) != 0)
            throwTableError(path, QStringLiteral("the file cannot be written to disk"));
        if (writeIndex) {
            observeWrite("px-sync");
            if (::fdatasync(pxFile.handle()) != 0)
                throwTableError(px, QStringLiteral("the file cannot be written to disk"));
        } else if (unsynced) {
            syncPath(px);
        }
        if (blobs && (blobsChanged || unsynced)) {
            observeWrite("mb-sync");
            blobs->sync();
        }
    }
    pxFile.close();
    // Complete: every write is on disk (with toDisk) before the journal is
    // retired.
    retireJournal(path);
    unsynced = !toDisk;

    // 4. The flush is complete.
    header = next;
    ++changes;
    diskHeader = head;
    // What was written is read from the file again when next used.
    for (const auto& [number, b] : writes) {
        Block* w = const_cast<Block*>(b);
        w->dirty = false;
        w->data = QByteArray();
    }
    cache.clear();
    blanked.clear();
    pendingReleases.clear();
    headerDirty = indexDirty = false;
    if (blobs)
        committedBlobSize = blobs->size();
}

} // namespace zet::paradox
