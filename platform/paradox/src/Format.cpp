/*
 * Reads and writes the header of table data files and primary index files. parseHeader decodes the
 * fixed offsets, checks them against the file size and against each other, then reads the field
 * type and size pairs and, for data files, the table name, field names and sort order name.
 * headerSizeFor computes the rounded size that buildHeader needs, and buildHeader writes a Header
 * back at the same offsets. The version byte decides the level, whether data files carry the
 * extended header, and how long the table name area is.
 */
#include "Format.h"

#include "Errors.h"

#include <zet/common/CodePage.h>

namespace zet::paradox::format {

// Unknown version bytes give 0, which parseHeader rejects.
int levelFromVersion(int v)
{
    if (v == 3 || v == 4)
        return 3;
    if (v >= 5 && v <= 9)
        return 4;
    if (v == 0x0A || v == 0x0B)
        return 5;
    if (v == 0x0C)
        return 7;
    return 0;
}

// Returns the highest version byte of each level; any level not listed is written as 0x0C.
int versionForLevel(int level)
{
    switch (level) {
    case 3:
        return 0x04;
    case 4:
        return 0x09;
    case 5:
        return 0x0B;
    default:
        return 0x0C;
    }
}

bool hasExtendedHeader(int versionByte)
{
    return versionByte >= 5;
}

int tableNameLength(int versionByte)
{
    return versionByte >= 0x0C ? 261 : 79;
}

// The size shown for a field: the leader for blob types, the stored size for text, bytes and BCD,
// and 0 for types of fixed size.
int definitionSize(FieldType type, int storedSize)
{
    if (isBlobType(type))
        return storedSize - BlobDescriptorSize;
    if (type == FieldType::Alpha || type == FieldType::Bytes || type == FieldType::Bcd)
        return storedSize;
    return 0;
}

namespace {

bool knownType(int t)
{
    // Any raw byte value that is not listed falls through to false.
    switch (FieldType(t)) {
    case FieldType::Alpha:
    case FieldType::Date:
    case FieldType::Short:
    case FieldType::Long:
    case FieldType::Currency:
    case FieldType::Number:
    case FieldType::Logical:
    case FieldType::Memo:
    case FieldType::Blob:
    case FieldType::FmtMemo:
    case FieldType::Ole:
    case FieldType::Graphic:
    case FieldType::Time:
    case FieldType::Timestamp:
    case FieldType::AutoInc:
    case FieldType::Bcd:
    case FieldType::Bytes:
        return true;
    }
    return false;
}

// A zero-terminated string starting at pos that ends before limit; -1 when
// there is no terminator.
int stringEnd(const QByteArray& b, int pos, int limit)
{
    for (int i = pos; i < limit; ++i)
        if (b[i] == '\0')
            return i;
    return -1;
}

// Data files of level 4 and up carry the extended header; primary indexes
// never do.
int fieldInfoStart(const Header& h)
{
    return h.fileType != PrimaryIndex && hasExtendedHeader(h.versionByte) ? ExtendedHeaderSize
                                                                          : BaseHeaderSize;
}

} // namespace

Header parseHeader(const QByteArray& b, qint64 fileSize, const QString& file)
{
    // The fixed offsets below all lie within the base header, so it must be there before anything
    // is read.
    if (b.size() < BaseHeaderSize)
        throwCorrupt(file, QStringLiteral("the header is truncated"));
    const char* p = b.constData();
    Header h;
    h.recordSize = le16(p + 0x00);
    h.headerSize = le16(p + 0x02);
    h.fileType = std::uint8_t(p[0x04]);
    const int kb = std::uint8_t(p[0x05]);
    h.recordCount = le32(p + 0x06);
    h.usedBlocks = le16(p + 0x0A);
    h.fileBlocks = le16(p + 0x0C);
    h.firstBlock = le16(p + 0x0E);
    h.lastBlock = le16(p + 0x10);
    h.indexRoot = le16(p + 0x1E);
    h.indexLevels = std::uint8_t(p[0x20]);
    const int fieldCount = le16(p + 0x21);
    h.keyFieldCount = le16(p + 0x23);
    h.encryption = le32(p + 0x25);
    h.sortOrder = std::uint8_t(p[0x29]);
    h.restructureVersion = std::uint8_t(p[0x2D]);
    h.versionByte = std::uint8_t(p[0x39]);
    h.auxPasswords = std::uint8_t(p[0x3D]);
    h.autoInc = le32(p + 0x49);
    h.integrityByte = std::uint8_t(p[0x55]);
    // This is only the low byte; extended headers replace it with 16 bits from 0x70.
    h.changeCount = std::uint8_t(p[0x2E]);

    if (levelFromVersion(h.versionByte) == 0)
        throwCorrupt(file, QStringLiteral("the file version byte 0x%1 is not a Paradox table version")
                               .arg(h.versionByte, 2, 16, QLatin1Char('0')));
    if (h.fileType > 8)
        throwCorrupt(file, QStringLiteral("the file type %1 is unknown").arg(h.fileType));
    if (kb < 1 || kb > 32)
        throwCorrupt(file, QStringLiteral("the block size of %1 KB is not possible").arg(kb));
    h.blockSize = kb * 1024;
    const int infoStart = fieldInfoStart(h);
    // The header must hold the field information, must not be larger than the file, and must be
    // fully present in b.
    if (h.headerSize < infoStart || h.headerSize > fileSize)
        throwCorrupt(file, QStringLiteral("the header size %1 does not fit the file of %2 bytes")
                               .arg(h.headerSize)
                               .arg(fileSize));
    if (h.headerSize > b.size())
        throwCorrupt(file, QStringLiteral("the header is truncated"));
    if (fieldCount < 1 || fieldCount > 255)
        throwCorrupt(file, QStringLiteral("the field count %1 is not possible").arg(fieldCount));
    // One record must fit in a block after the block header.
    if (h.recordSize < 1 || h.recordSize > h.blockSize - BlockHeaderSize)
        throwCorrupt(file, QStringLiteral("the record size %1 does not fit a block of %2 bytes")
                               .arg(h.recordSize)
                               .arg(h.blockSize));
    if (h.keyFieldCount > fieldCount)
        throwCorrupt(file, QStringLiteral("the key has more fields (%1) than the table (%2)")
                               .arg(h.keyFieldCount)
                               .arg(fieldCount));
    // Extended data headers keep the encryption value at 0x5C. Other files keep it at 0x25, where
    // 0xFF00FF00 counts as none.
    if (h.fileType != PrimaryIndex && hasExtendedHeader(h.versionByte))
        h.encryption = le32(p + 0x5C);
    else if (h.encryption == 0xFF00FF00u)
        h.encryption = 0; // written by some tools for tables without a password
    if (h.encryption != 0)
        throw ParadoxError(
            QStringLiteral("The table file \"%1\" is password protected; protected tables are not supported.")
                .arg(QDir::toNativeSeparators(file)));
    if (h.fileType != PrimaryIndex && hasExtendedHeader(h.versionByte)) {
        h.codePage = le16(p + 0x6A);
        h.changeCount = le16(p + 0x70);
    }
    // A header counting blocks beyond the end of the file is left to the
    // readers of the blocks: other programs write such files with every
    // record inside the file.
    if (h.firstBlock > h.fileBlocks || h.lastBlock > h.fileBlocks)
        throwCorrupt(file, QStringLiteral("the first or last block lies beyond the %1 blocks of the file")
                               .arg(h.fileBlocks));
    const qint64 perBlock = (h.blockSize - BlockHeaderSize) / h.recordSize;
    // Rejects a record count that no arrangement of the file's blocks could hold at this record
    // size.
    if (qint64(h.recordCount) > perBlock * h.fileBlocks)
        throwCorrupt(file, QStringLiteral("the header counts %1 records, more than its %2 blocks can hold")
                               .arg(h.recordCount)
                               .arg(h.fileBlocks));

    const int infoEnd = infoStart + fieldCount * 2;
    if (infoEnd > h.headerSize)
        throwCorrupt(file, QStringLiteral("the field descriptions run past the header"));
    int total = 0;
    for (int i = 0; i < fieldCount; ++i) {
        const int type = std::uint8_t(p[infoStart + 2 * i]);
        const int size = std::uint8_t(p[infoStart + 2 * i + 1]);
        if (!knownType(type))
            throwCorrupt(file, QStringLiteral("field %1 has the unknown type 0x%2")
                                   .arg(i + 1)
                                   .arg(type, 2, 16, QLatin1Char('0')));
        FieldDef f;
        f.type = FieldType(type);
        f.size = size;
        const int fixed = fixedFieldSize(f.type);
        // A BCD size of up to 32 is accepted, though it is stored in 17 bytes; blob fields need at
        // least a reference, fixed-size types must match exactly, and any other type must be
        // nonzero.
        const bool bad = (f.type == FieldType::Bcd) ? size > 32
                         : isBlobType(f.type)       ? size < BlobDescriptorSize
                         : fixed != 0               ? size != fixed
                                                    : size == 0;
        if (bad)
            throwCorrupt(file, QStringLiteral("field %1 has the impossible size %2").arg(i + 1).arg(size));
        total += f.type == FieldType::Bcd ? 17 : size;
        h.fields.push_back(f);
    }
    // An index record holds the key fields and three short numbers.
    if (total + (h.fileType == PrimaryIndex ? 6 : 0) != h.recordSize)
        throwCorrupt(file, QStringLiteral("the field sizes add up to %1 bytes, not to the record size %2")
                               .arg(total)
                               .arg(h.recordSize));

    if (h.fileType == PrimaryIndex)
        return h;
    // Table name, field names, field numbers, sort order.
    int pos = infoEnd + 4 + fieldCount * 4;
    const int nameLen = tableNameLength(h.versionByte);
    if (pos + nameLen > h.headerSize)
        throwCorrupt(file, QStringLiteral("the field names are missing"));
    const int tEnd = stringEnd(b, pos, pos + nameLen);
    // A name with no terminator takes the whole name area.
    h.tableName = fromCodePage(h.codePage, p + pos, (tEnd < 0 ? pos + nameLen : tEnd) - pos);
    pos += nameLen;
    // Field names follow one another, each ended by a zero byte.
    for (auto& f : h.fields) {
        const int end = stringEnd(b, pos, h.headerSize);
        if (end < 0)
            throwCorrupt(file, QStringLiteral("the field names are missing"));
        f.name = fromCodePage(h.codePage, p + pos, end - pos);
        pos = end + 1;
    }
    // The field numbers, 2 bytes each, are skipped; a sort order name may follow, read as Latin-1.
    pos += fieldCount * 2;
    if (pos < h.headerSize) {
        const int end = stringEnd(b, pos, h.headerSize);
        if (end > pos)
            h.sortOrderName = QString::fromLatin1(p + pos, end - pos);
    }
    return h;
}

int headerSizeFor(const Header& h)
{
    // Follows the same layout as parseHeader, with names measured in code-page bytes plus their
    // terminators, and rounds up to a multiple of HeaderUnit.
    int size = fieldInfoStart(h) + int(h.fields.size()) * 2;
    if (h.fileType != PrimaryIndex) {
        size += 4 + int(h.fields.size()) * 4 + tableNameLength(h.versionByte);
        for (const auto& f : h.fields)
            size += int(toCodePage(h.codePage, f.name).size()) + 1;
        size += int(h.fields.size()) * 2 + int(h.sortOrderName.size()) + 1;
    }
    return (size + HeaderUnit - 1) / HeaderUnit * HeaderUnit;
}

QByteArray buildHeader(const Header& h)
{
    // The buffer is zero-filled, so name terminators and unused gaps need no writing; h.headerSize
    // must be at least headerSizeFor(h).
    QByteArray b(h.headerSize, '\0');
    char* p = b.data();
    const int n = int(h.fields.size());
    putLe16(p + 0x00, h.recordSize);
    putLe16(p + 0x02, h.headerSize);
    p[0x04] = char(h.fileType);
    p[0x05] = char(h.blockSize / 1024);
    putLe32(p + 0x06, h.recordCount);
    putLe16(p + 0x0A, h.usedBlocks);
    putLe16(p + 0x0C, h.fileBlocks);
    putLe16(p + 0x0E, h.firstBlock);
    putLe16(p + 0x10, h.lastBlock);
    putLe16(p + 0x1E, h.indexRoot);
    p[0x20] = char(h.indexLevels);
    putLe16(p + 0x21, n);
    putLe16(p + 0x23, h.keyFieldCount);
    p[0x29] = char(h.sortOrder);
    p[0x2D] = char(h.restructureVersion);
    // Only the low byte goes here; extended headers also get all 16 bits at 0x70.
    p[0x2E] = char(h.changeCount & 0xFF);
    p[0x39] = char(h.versionByte);
    // The block count is written a second time at 0x3A.
    putLe16(p + 0x3A, h.fileBlocks);
    p[0x3D] = char(h.auxPasswords);
    putLe32(p + 0x49, h.autoInc);
    p[0x55] = char(h.integrityByte);
    if (h.fileType != PrimaryIndex && hasExtendedHeader(h.versionByte)) {
        putLe16(p + 0x58, 0x100 | h.versionByte);
        putLe16(p + 0x5A, 0x100 | h.versionByte);
        putLe16(p + 0x64, n + 1);
        putLe16(p + 0x6A, h.codePage);
        putLe16(p + 0x70, h.changeCount);
    }
    int pos = fieldInfoStart(h);
    for (const auto& f : h.fields) {
        p[pos++] = char(f.type);
        p[pos++] = char(f.size);
    }
    if (h.fileType == PrimaryIndex)
        return b;
    pos += 4 + n * 4;
    // The name is cut so that at least one zero byte ends it within its area.
    const QByteArray name = toCodePage(h.codePage, h.tableName).left(tableNameLength(h.versionByte) - 1);
    std::memcpy(p + pos, name.constData(), size_t(name.size()));
    pos += tableNameLength(h.versionByte);
    for (const auto& f : h.fields) {
        const QByteArray fn = toCodePage(h.codePage, f.name);
        // Field names are not cut, so the room for them comes from headerSizeFor.
        std::memcpy(p + pos, fn.constData(), size_t(fn.size()));
        pos += int(fn.size()) + 1;
    }
    // Fields are numbered from 1 in their stored order.
    for (int i = 0; i < n; ++i, pos += 2)
        putLe16(p + pos, i + 1);
    const QByteArray sort = h.sortOrderName.toLatin1();
    std::memcpy(p + pos, sort.constData(), size_t(sort.size()));
    return b;
}

} // namespace zet::paradox::format
