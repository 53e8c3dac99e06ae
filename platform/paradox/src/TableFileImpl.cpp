/*
 * Opens a Paradox table's data file and builds its in-memory chain of blocks. writeNew checks a
 * definition and writes a new file that holds only a header. load parses the header, lays out the
 * fields with setupLayout, then follows the block chain through walkChain, reading through a
 * WindowReader. From each block, chain keeps only its number, links, record count and first key.
 * BlockCounts, a Fenwick tree over those counts, turns a record position into a block and an
 * offset, and load resets the cache, free block numbers, dirty flags and blob file together.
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
#include <atomic>
#include <cstring>
#include <unistd.h>

namespace zet::paradox {

using namespace format;

// ---- BlockCounts -----------------------------------------------------------

void BlockCounts::rebuild(const std::vector<int>& c)
{
    // Builds the tree in linear time with index 0 unused: node i first takes block i-1's count,
    // then adds its whole sum to its parent i + lowbit(i), so each parent is complete before the
    // loop reaches it.
    const int n = int(c.size());
    tree_.assign(size_t(n) + 1, 0);
    for (int i = 1; i <= n; ++i) {
        tree_[size_t(i)] += c[size_t(i - 1)];
        const int j = i + (i & -i);
        if (j <= n)
            tree_[size_t(j)] += tree_[size_t(i)];
    }
    // top_ becomes the largest power of two not above n, the first step for locate; with no blocks
    // it stays 1.
    top_ = 1;
    while (top_ * 2 <= n)
        top_ *= 2;
}

void BlockCounts::append(int count)
{
    // Index 0 is the unused root slot, so an empty tree needs it before its first real node.
    if (tree_.empty())
        tree_.push_back(0);
    // The new block takes tree index i, the current size. Example: i = 6 covers 1-based blocks 5
    // and 6, so it stores count plus before(5) - before(4), which is block 5's count.
    const int i = int(tree_.size());
    // Node i covers (i - lowbit(i), i]: the new count plus the blocks before it in that range.
    tree_.push_back(count + before(i - 1) - before(i - (i & -i)));
    // top_ grows with the tree so locate still starts from the highest useful step.
    while (top_ * 2 <= i)
        top_ *= 2;
}

void BlockCounts::add(int block, int delta)
{
    // block is 0-based; its tree index is block + 1, and each node covering it, found by adding
    // the low bit, takes the delta.
    for (int i = block + 1; i < int(tree_.size()); i += i & -i)
        tree_[size_t(i)] += delta;
}

int BlockCounts::before(int block) const
{
    // Sums blocks 0 to block-1 by stripping the low bit each step; before(0) is 0.
    int s = 0;
    for (int i = block; i > 0; i -= i & -i)
        s += tree_[size_t(i)];
    return s;
}

std::pair<int, int> BlockCounts::locate(int position) const
{
    // Binary lifting: idx climbs to the largest tree index whose prefix sum is at most position,
    // which is the 0-based block holding it, and rest is the remainder. Example: counts 3, 0, 4
    // give tree 3, 3, 4 and top_ 2; locate(3) takes step 2 (3 <= 3, rest 0), refuses step 1 (4 >
    // 0) and returns {2, 0}, skipping the empty block 1. A position at or past the total yields
    // idx equal to the block count.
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
    // Same folder and complete base name as the data file with the given extension, resolved
    // ignoring letter case.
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
    // Fields are packed in header order with no padding; offsets gets one entry more than the
    // fields, the record size, so field i spans offsets[i] to offsets[i+1].
    int off = 0;
    for (const auto& f : h.fields) {
        FieldDef d{f.name, f.type, definitionSize(f.type, f.size)};
        t.def.fields.push_back(d);
        t.offsets.push_back(off);
        // A BCD field's header size holds its decimals, yet it always takes 17 bytes in the
        // record.
        off += f.type == FieldType::Bcd ? 17 : f.size;
    }
    t.offsets.push_back(off);
    t.recordSize = off;
    t.def.keyFieldCount = h.keyFieldCount;
    // Key fields come first, so the key is the byte span up to the first non-key field.
    t.keySize = t.offsets[size_t(h.keyFieldCount)];
    t.def.level = levelFromVersion(h.versionByte);
    t.def.blockSize = h.blockSize;
    t.def.strictIntegrity = (h.integrityByte & 0x01) != 0;
    t.def.codePage = h.codePage;
    // Whole records per block after the block header; any remainder of the block is unused.
    t.perBlock = (h.blockSize - BlockHeaderSize) / t.recordSize;
}

void walkChain(const Header& h, const QByteArray& bytes, int recordSize, const ChainVisitor& take,
               const QString& file, std::vector<LoadProblem>* problems)
{
    // The whole file is already in bytes, so the reader ignores the length and points into it.
    const BlockReader read = [&](qint64 offset, qint64) { return bytes.constData() + offset; };
    walkChain(h, bytes.size(), read, recordSize, take, file, problems);
}

void walkChain(const Header& h, qint64 fileSize, const BlockReader& read, int recordSize,
               const ChainVisitor& take, const QString& file, std::vector<LoadProblem>* problems)
{
    // With no problems list a fault goes to throwCorrupt; with one it is recorded and the walk
    // decides whether to go on.
    auto fault = [&](const QString& what) {
        if (!problems)
            throwCorrupt(file, what);
        problems->push_back({what});
    };
    const int perBlock = (h.blockSize - BlockHeaderSize) / recordSize;
    // Other programs leave files whose last blocks are missing although the
    // header counts them: only blocks that are really read must be there.
    auto roomOf = [&](int b) {
        // Block b is 1-based and starts after the header. Room is the whole records that fit in
        // the bytes present, capped at perBlock, or -1 when not even the block header is there.
        const qint64 start = h.headerSize + qint64(b - 1) * h.blockSize;
        const qint64 room = std::min<qint64>(h.blockSize, fileSize - start) - BlockHeaderSize;
        return room < 0 ? -1 : int(std::min<qint64>(perBlock, room / recordSize));
    };
    // Indexed by block number 1 to fileBlocks; slot 0 stays unused since a 0 link ends the chain.
    std::vector<char> visited(size_t(h.fileBlocks) + 1, 0);
    int b = h.firstBlock;
    int prev = 0;
    qint64 total = 0;
    bool broken = false;
    if (b == 0 && h.recordCount > 0)
        fault(QStringLiteral("the header counts %1 records but names no first block").arg(h.recordCount));
    // Before reading, each pass checks the link against the block count, a revisit (a loop) and
    // the end of file, and on any of these sets broken and stops.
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
        // Block header: next and previous block numbers, then a signed value equal to (records -
        // 1) * recordSize, so -recordSize means an empty block. Example: with 30-byte records, 60
        // means 3 records.
        const int next = le16(p);
        const int back = le16(p + 2);
        const int ads = std::int16_t(le16(p + 4));
        // When problems are collected, a wrong back link is recorded and the walk goes on.
        if (back != prev) {
            fault(QStringLiteral("block %1 links back to block %2 instead of block %3")
                      .arg(b)
                      .arg(back)
                      .arg(prev));
            if (!problems)
                break;
        }
        // A count that is not a whole number of records or overfills a block is passed as n = -1,
        // still with room, and adds nothing to the total.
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
        // prev stays the last block visited, which the end check compares with lastBlock.
        prev = b;
        b = next;
    }
    // A broken chain was already reported, so only a walk that ended at a zero link is checked
    // against lastBlock.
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
            // Only a non-negative, whole-record count within a block is taken, so empty blocks are
            // not salvaged; the count is capped by the bytes present.
            if (ads >= 0 && ads % recordSize == 0 && ads / recordSize + 1 <= perBlock) {
                const int count = std::min(room, ads / recordSize + 1);
                total += count;
                take(n, le16(p), le16(p + 2), p + BlockHeaderSize, count, room);
            }
        }
    }
    // Checked after salvage, so salvaged records count toward the total.
    if (total != qint64(h.recordCount))
        fault(QStringLiteral("the header counts %1 records but the blocks hold %2")
                  .arg(h.recordCount)
                  .arg(total));
}

void TableFileImpl::rebuildCounts()
{
    std::vector<int> c;
    c.reserve(chain.size());
    // count is rebuilt from chain as well, so it equals the sum held in counts.
    count = 0;
    for (const auto& b : chain) {
        c.push_back(b.count(recordSize));
        count += c.back();
    }
    counts.rebuild(c);
}

// ---- create / load ---------------------------------------------------------

bool readAt(int fd, char* to, qint64 length, qint64 offset)
{
    // pread may return fewer bytes than asked, so it loops; 0 (end of file) or an error returns
    // false with to partly filled. fd's file offset is not moved.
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

// The window holds at least one block, and the read-ahead starts at one block.
WindowReader::WindowReader(int fd, qint64 fileSize, qint64 blockSize, qint64 maxWindow)
    : fd_(fd), fileSize_(fileSize), unit_(blockSize), max_(std::max(blockSize, maxWindow)), ahead_(blockSize)
{
}

const char* WindowReader::read(qint64 offset, qint64 length)
{
    // A hit needs the whole range inside the current window.
    if (offset >= start_ && offset + length <= end_)
        return buffer_.constData() + (offset - start_);
    // A read that starts exactly at the window's end doubles the read-ahead up to max_; any other
    // offset starts again at one block. Example: 2048-byte blocks with a 64-block maximum read
    // 2048, 4096, 8192 and so on up to 131072 bytes.
    ahead_ = offset == end_ ? std::min(ahead_ * 2, max_) : unit_;
    // Stays within the file unless length asks for more; the buffer only grows, and a resize makes
    // earlier pointers invalid.
    const qint64 want = std::max(length, std::min(ahead_, fileSize_ - offset));
    if (buffer_.size() < want)
        buffer_.resize(qsizetype(want));
    // Cleared first, so a failed read leaves no window that a later call would take as a hit.
    start_ = end_ = -1;
    if (!readAt(fd_, buffer_.data(), want, offset))
        return nullptr;
    start_ = offset;
    end_ = offset + want;
    return buffer_.constData();
}

// Only a table that load opened read-write removes its idle journal, and not when keepJournal is
// set.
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
    // Only levels 3, 4, 5 and 7 pass; above level 4, blocks of 8, 16 and 32 KiB are also allowed.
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
        // Each name is compared case-insensitively with every earlier one, so "Name" and "NAME"
        // clash.
        for (size_t j = 0; j < i; ++j)
            if (def.fields[j].name.compare(f.name, Qt::CaseInsensitive) == 0)
                fail(QStringLiteral("the field name \"%1\" is used twice").arg(f.name));
        // A type is known when it has a fixed size, is a blob, or is Alpha or Bytes, whose sizes
        // come from the definition.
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
        // Key fields are the first keyFieldCount fields, and none may be a blob.
        if (int(i) < def.keyFieldCount && isBlobType(f.type))
            fail(QStringLiteral("the blob field \"%1\" cannot be part of the key").arg(f.name));
        h.fields.push_back(FieldDef{f.name, f.type, headerSizeByte(f)});
        recordSize += storedFieldSize(f);
    }
    // A record must fit one block after its header, so each block holds at least one record.
    if (recordSize > def.blockSize - BlockHeaderSize)
        fail(QStringLiteral("a record of %1 bytes does not fit a block of %2 bytes")
                 .arg(recordSize)
                 .arg(def.blockSize));
    // Recovery runs first, so the existence test sees the table as recovery leaves it.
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
    // At most 0xFFFF bytes; load reads no more than 0x10000 header bytes.
    if (h.headerSize > 0xFFFF)
        fail(QStringLiteral("the field names do not fit the header"));

    QFile f(path);
    // NewOnly fails if the file appeared in the meantime, so an existing file is not overwritten.
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
        fail(QStringLiteral("the file cannot be created (%1)").arg(f.errorString()));
    const QByteArray bytes = buildHeader(h);
    // A short write removes the new file, so no partial header is left.
    if (f.write(bytes) != bytes.size()) {
        f.remove();
        fail(QStringLiteral("the file cannot be written (%1)").arg(f.errorString()));
    }
    f.close();
    // The MB blob file is made only for tables with a blob field, and load requires it for them.
    const bool hasBlobs = std::any_of(def.fields.begin(), def.fields.end(),
                                      [](const FieldDef& fd) { return isBlobType(fd.type); });
    if (hasBlobs)
        BlobFile::createEmpty(companionPath(path, QStringLiteral("MB")));
}

void TableFileImpl::load(const QString& requested, TableFile::Mode m)
{
    // An interrupted change is handled before reading; read-only with a write-protected folder,
    // the load fails instead.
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
    // At most 0x10000 bytes, enough for any header writeNew allows; parseHeader is also given the
    // real file size.
    QByteArray head(int(std::min<qint64>(fileSize, 0x10000)), Qt::Uninitialized);
    if (!readAt(file->handle(), head.data(), head.size(), 0))
        throwTableError(path, QStringLiteral("the file cannot be read"));
    header = parseHeader(head, fileSize, path);
    if (header.fileType != KeyedDb && header.fileType != UnkeyedDb)
        throwCorrupt(path, QStringLiteral("it is not a table data file"));
    setupLayout(*this);
    // Keys are compared as raw bytes, so a blob field within them counts as corruption.
    for (int i = 0; i < def.keyFieldCount; ++i)
        if (isBlobType(def.fields[size_t(i)].type))
            throwCorrupt(path, QStringLiteral("a blob field is part of the key"));
    std::vector<Block> fresh;
    // Marks every block number the chain visits, empty blocks included, so they are not listed as
    // free afterwards.
    std::vector<char> used(size_t(header.fileBlocks) + 1, 0);
    // A chain in file order is read in runs of up to 64 blocks.
    WindowReader window(file->handle(), fileSize, header.blockSize, 64 * qint64(header.blockSize));
    // A failed read throws, so walkChain never receives nullptr.
    const BlockReader read = [&](qint64 offset, qint64 length) -> const char* {
        const char* p = window.read(offset, length);
        if (!p)
            throwTableError(path, QStringLiteral("the file cannot be read"));
        return p;
    };
    QByteArray lastKey(keySize, '\0');
    bool haveKey = false;
    // With no problems list, any chain fault throws and ends the load.
    walkChain(
        header, fileSize, read, recordSize,
        [&](int number, int next, int prev, const char* recs, int n, int) {
            used[size_t(number)] = 1;
            if (n <= 0)
                return;
            // A key out of order would make every look-up behind it miss.
            if (keySize > 0) {
                // Keys must rise strictly by memcmp across the whole chain; an equal key is
                // rejected too, even one that starts a block with the bytes that ended the block
                // before.
                bool ordered = !haveKey || std::memcmp(lastKey.constData(), recs, size_t(keySize)) < 0;
                for (int i = 1; ordered && i < n; ++i) {
                    const char* rec = recs + qsizetype(i) * recordSize;
                    ordered = std::memcmp(rec - recordSize, rec, size_t(keySize)) < 0;
                }
                if (!ordered)
                    throwCorrupt(path, QStringLiteral("its records are not in key order in block %1").arg(number));
                // This block's last key bounds the next block's first record.
                std::memcpy(lastKey.data(), recs + qsizetype(n - 1) * recordSize, size_t(keySize));
                haveKey = true;
            }
            // The records themselves are not kept (data stays empty), only the first key and the
            // links.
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
    // One counter for every table in the process, so each load gets a new, larger stamp.
    static std::atomic<std::uint64_t> loads{0};
    loadStamp = ++loads;
    // A header may count blocks the file does not hold (other programs
    // leave such files): only blocks that exist or are in use are kept.
    const qint64 present = (fileSize - header.headerSize + header.blockSize - 1) / header.blockSize;
    int highest = 0;
    for (int n = 1; n <= header.fileBlocks; ++n)
        if (used[size_t(n)])
            highest = n;
    // The header's count, capped at the blocks present but never below the highest block in use.
    fileBlocks = int(std::min<qint64>(header.fileBlocks, std::max<qint64>(present, highest)));
    freeNumbers.clear();
    // Unused numbers in descending order, so the lowest ends up at the back.
    for (int n = fileBlocks; n >= 1; --n)
        if (!used[size_t(n)])
            freeNumbers.push_back(std::uint16_t(n));
    rebuildCounts();
    diskHeader = head.left(header.headerSize);
    secondaryChecked = false;
    changes = header.changeCount;
    const bool hasBlobs = std::any_of(def.fields.begin(), def.fields.end(),
                                      [](const FieldDef& fd) { return isBlobType(fd.type); });
    // Any previous blob file is dropped; only a table with a blob field opens one.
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
    frontInsertBlock = 0;
    // Same as the member's starting value, so no chain index counts as read last.
    lastRead = size_t(-2);
}


} // namespace zet::paradox
