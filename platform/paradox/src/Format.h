#pragma once

// Byte layout of the Paradox table family as this layer reads and writes it
// (described in FORMAT.md next to this folder).

#include <zet/paradox/TableDef.h>

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstring>

namespace zet::paradox::format {

// File type byte of the header.
enum FileType : std::uint8_t { KeyedDb = 0, PrimaryIndex = 1, UnkeyedDb = 2 };

constexpr int BaseHeaderSize = 0x58;
constexpr int ExtendedHeaderSize = 0x78;
constexpr int BlockHeaderSize = 6;
constexpr int HeaderUnit = 0x800;
constexpr int BlobDescriptorSize = 10;
constexpr int BlobChunk = 4096;
constexpr int MaxBlockNumber = 0xFFFF;

inline std::uint16_t le16(const char* p)
{
    return std::uint16_t(std::uint8_t(p[0]) | std::uint8_t(p[1]) << 8);
}
inline std::uint32_t le32(const char* p)
{
    return std::uint32_t(le16(p)) | std::uint32_t(le16(p + 2)) << 16;
}
inline void putLe16(char* p, std::uint32_t v)
{
    p[0] = char(v & 0xFF);
    p[1] = char((v >> 8) & 0xFF);
}
inline void putLe32(char* p, std::uint32_t v)
{
    putLe16(p, v & 0xFFFF);
    putLe16(p + 2, v >> 16);
}

// File version byte <-> table level.
int levelFromVersion(int versionByte); // 0 when unknown
int versionForLevel(int level);
bool hasExtendedHeader(int versionByte);
int tableNameLength(int versionByte);

// The parsed header of a .DB or .PX file.
struct Header {
    int recordSize = 0;
    int headerSize = 0;
    int fileType = 0;
    int blockSize = 0; // bytes
    std::uint32_t recordCount = 0;
    int usedBlocks = 0;
    int fileBlocks = 0;
    int firstBlock = 0;
    int lastBlock = 0;
    int indexRoot = 0;
    int indexLevels = 0;
    int keyFieldCount = 0;
    int versionByte = 0x0C;
    int sortOrder = 0;
    int restructureVersion = 0;
    int auxPasswords = 0;
    std::uint32_t encryption = 0;
    std::uint32_t autoInc = 0;
    int codePage = 1252;
    std::uint8_t integrityByte = 0;
    std::uint16_t changeCount = 0;
    std::vector<FieldDef> fields; // sizes as stored in the record
    QString tableName;
    QString sortOrderName = QStringLiteral("ascii");
};

// Parses and checks the header from the start of a file; throws ParadoxError
// naming `fileName` when it is truncated or inconsistent. fileSize is the
// whole file's size.
Header parseHeader(const QByteArray& bytes, qint64 fileSize, const QString& fileName);
// The header area (headerSize bytes) for h. Field names are written only for
// data files.
QByteArray buildHeader(const Header& h);
// headerSize needed for the fields of h (a multiple of HeaderUnit).
int headerSizeFor(const Header& h);

// Stored-size <-> definition size (blob fields keep 10 bytes after the part
// held in the record).
int definitionSize(FieldType type, int storedSize);
// Size byte of the header for a field of a definition (BCD: its decimals).
int headerSizeByte(const FieldDef& f);
// Record bytes of the fixed-size types; 0 for alpha, bytes, blobs.
int fixedFieldSize(FieldType type);

} // namespace zet::paradox::format
