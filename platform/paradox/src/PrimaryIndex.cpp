/*
 * Builds and reads the primary index (.PX) of a keyed table as a tree of fixed-size blocks.
 * indexHeader() derives the index header from the table's header: the key fields, the table's
 * block size, and entries made of key bytes followed by three big-endian shorts (block, record
 * count, zero). buildPrimaryIndex() writes the leaf level first and each upper level after it, so
 * the root is always the last block. readPrimaryIndex() starts at that root and walks down depth
 * first, checking every block number and entry count before it uses them.
 */
#include "PrimaryIndex.h"

#include "Errors.h"
#include "TableFileImpl.h"

#include <QFile>

#include <cstdio>
#include <cstring>
#include <unistd.h>

#include <algorithm>
#include <functional>

namespace zet::paradox {

using namespace format;

namespace {

void putShort(char* p, int v)
{
    // Flipping the sign bit and storing the high byte first makes signed values sort by their
    // bytes: -1 becomes 7F FF and 0 becomes 80 00, so memcmp on keys orders them as numbers.
    const auto u = std::uint16_t(std::uint16_t(std::int16_t(v)) ^ 0x8000);
    p[0] = char(u >> 8);
    p[1] = char(u & 0xFF);
}

int getShort(const char* p)
{
    // Undoes putShort(): the bytes 80 01 give 0x0001 after the flip, so 1.
    const auto u = std::uint16_t((std::uint8_t(p[0]) << 8 | std::uint8_t(p[1])) ^ 0x8000);
    return std::int16_t(u);
}

Header indexHeader(const Header& table)
{
    Header h;
    h.fileType = PrimaryIndex;
    h.blockSize = table.blockSize;
    h.versionByte = table.versionByte;
    h.codePage = table.codePage;
    h.sortOrder = table.sortOrder;
    h.keyFieldCount = table.keyFieldCount;
    int keySize = 0;
    for (int i = 0; i < table.keyFieldCount; ++i) {
        h.fields.push_back(table.fields[size_t(i)]);
        // A Bcd key field takes 17 bytes whatever its declared size; every other field takes its
        // declared size.
        keySize += table.fields[size_t(i)].type == FieldType::Bcd ? 17 : table.fields[size_t(i)].size;
    }
    // Six bytes follow the key: the block number, the record count and a zero short.
    h.recordSize = keySize + 6;
    h.headerSize = headerSizeFor(h);
    return h;
}

} // namespace

QByteArray buildPrimaryIndex(const Header& table, const std::vector<IndexEntry>& leaves)
{
    std::vector<IndexLeaf> views;
    views.reserve(leaves.size());
    // The views point into the entries' keys, which stay alive for the whole call.
    for (const IndexEntry& e : leaves)
        views.push_back(IndexLeaf{e.key.constData(), e.block, e.records});
    return buildPrimaryIndex(table, views);
}

QByteArray buildPrimaryIndex(const Header& table, const std::vector<IndexLeaf>& leaves)
{
    Header h = indexHeader(table);
    const int entrySize = h.recordSize;
    // At least two entries per block, so each upper level has fewer entries than the one below and
    // the loop ends.
    const int perBlock = std::max(2, (h.blockSize - BlockHeaderSize) / entrySize);
    // Room for the header, which is written once the levels are known.
    QByteArray body;
    body.reserve(h.headerSize + qsizetype(leaves.size() / size_t(perBlock) + 4) * h.blockSize * 2);
    body.resize(h.headerSize);
    int blocks = 0;
    int rootEntries = 0;
    std::vector<IndexLeaf> upper;
    std::vector<IndexLeaf> next;
    // level points first at the caller's leaves and later at next; every key pointer in an upper
    // level is a copy of a leaf's pointer, so all keys are read from the caller's data.
    const std::vector<IndexLeaf>* level = &leaves;
    int levels = 0;
    while (!level->empty()) {
        ++levels;
        upper.clear();
        const int n = int(level->size());
        const int levelBlocks = (n + perBlock - 1) / perBlock;
        // Blocks are numbered from 1 across all levels, in the order they are written.
        const int firstHere = blocks + 1;
        for (int k = 0; k < levelBlocks; ++k) {
            const int number = firstHere + k;
            const int from = k * perBlock;
            const int to = std::min(n, from + perBlock);
            const qsizetype at = body.size();
            body.resize(at + h.blockSize);
            char* p = body.data() + at;
            std::memset(p, 0, size_t(h.blockSize));
            // The forward and backward links join only the blocks of the same level; 0 ends the
            // chain.
            putLe16(p, k + 1 < levelBlocks ? number + 1 : 0);
            putLe16(p + 2, k > 0 ? number - 1 : 0);
            // The block header holds the offset of the last entry, (count - 1) * entrySize: 3
            // entries of 20 bytes store 40.
            putLe16(p + 4, std::uint32_t(std::uint16_t(std::int16_t((to - from - 1) * entrySize))));
            int sum = 0;
            for (int e = from; e < to; ++e) {
                const IndexLeaf& leaf = (*level)[size_t(e)];
                char* q = p + BlockHeaderSize + (e - from) * entrySize;
                std::memcpy(q, leaf.key, size_t(entrySize - 6));
                putShort(q + entrySize - 6, leaf.block);
                // Counts above 32767 are clipped because putShort stores 16 bits; the unclipped
                // sum still goes up to the parent.
                putShort(q + entrySize - 4, std::min(leaf.records, 32767));
                putShort(q + entrySize - 2, 0);
                sum += leaf.records;
            }
            rootEntries = to - from;
            // The parent entry takes the first key of the block.
            upper.push_back(IndexLeaf{(*level)[size_t(from)].key, number, sum});
        }
        blocks += levelBlocks;
        // A level that fits in one block is the root.
        if (levelBlocks == 1)
            break;
        next.swap(upper);
        level = &next;
    }
    // The header's chain is the root level: readers walk it from there down.
    h.recordCount = std::uint32_t(blocks > 0 ? rootEntries : 0);
    h.fileBlocks = blocks;
    h.usedBlocks = blocks;
    h.firstBlock = blocks;
    h.lastBlock = blocks;
    h.indexRoot = blocks;
    h.indexLevels = levels;
    const QByteArray head = buildHeader(h);
    // The header was sized beforehand; at most headerSize bytes of it are copied.
    std::memcpy(body.data(), head.constData(), size_t(std::min(head.size(), qsizetype(h.headerSize))));
    return body;
}

std::vector<IndexEntry> readPrimaryIndex(const QByteArray& bytes, const Header& table, const QString& file)
{
    const Header h = parseHeader(bytes, bytes.size(), file);
    if (h.fileType != PrimaryIndex)
        throwCorrupt(file, QStringLiteral("it is not a primary index"));
    // The file's key layout is checked against the one the table would produce now.
    const Header expected = indexHeader(table);
    if (h.recordSize != expected.recordSize || h.keyFieldCount != table.keyFieldCount ||
        int(h.fields.size()) != int(expected.fields.size()))
        throwCorrupt(file, QStringLiteral("its key does not match the table"));
    std::vector<IndexEntry> out;
    if (h.fileBlocks == 0)
        return out;
    // Levels are capped at 16, which also bounds the recursion depth.
    if (h.indexRoot < 1 || h.indexRoot > h.fileBlocks || h.indexLevels < 1 || h.indexLevels > 16)
        throwCorrupt(file, QStringLiteral("the index root or level count is impossible"));
    const int entrySize = h.recordSize;
    const int perBlock = (h.blockSize - BlockHeaderSize) / entrySize;
    // Each visit spends one unit, so blocks that point back at each other run the budget out and
    // throw instead of recursing forever.
    int budget = h.fileBlocks * 2 + 16;
    std::function<void(int, int)> walk = [&](int block, int level) {
        if (--budget < 0)
            throwCorrupt(file, QStringLiteral("the index blocks form a loop"));
        if (block < 1 || block > h.fileBlocks)
            throwCorrupt(file,
                         QStringLiteral("an index entry points to block %1, beyond the file").arg(block));
        if (h.headerSize + qint64(block) * h.blockSize > bytes.size())
            throwCorrupt(file, QStringLiteral("index block %1 lies beyond the end of the file").arg(block));
        const char* p = bytes.constData() + h.headerSize + qint64(block - 1) * h.blockSize;
        // Reads the last-entry offset that buildPrimaryIndex() stores; it must be a whole,
        // non-negative multiple of the entry size that fits in the block.
        const int ads = std::int16_t(le16(p + 4));
        if (ads < 0 || ads % entrySize != 0 || ads / entrySize + 1 > perBlock)
            throwCorrupt(file, QStringLiteral("index block %1 holds an impossible entry count").arg(block));
        const int n = ads / entrySize + 1;
        for (int e = 0; e < n; ++e) {
            const char* q = p + BlockHeaderSize + e * entrySize;
            IndexEntry entry{QByteArray(q, entrySize - 6), getShort(q + entrySize - 6),
                             getShort(q + entrySize - 4)};
            // Only level-1 entries point to data blocks; higher entries lead one level down, so
            // the output comes out in key order.
            if (level == 1)
                out.push_back(entry);
            else
                walk(entry.block, level - 1);
        }
    };
    walk(h.indexRoot, h.indexLevels);
    return out;
}

} // namespace zet::paradox
