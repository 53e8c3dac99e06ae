/*
 * Tests whether the first bytes of a file carry plausible Paradox table header fields.
 */
#include "zet/restructure/TableSignature.h"

#include <cstdint>

namespace zet::restructure {

namespace {
constexpr qsizetype BaseHeaderSize = 0x58;
constexpr qsizetype VersionByteAt = 0x39;
} // namespace

bool LooksLikeParadoxTable(QByteArrayView head)
{
    // This length check also keeps every index read below within head.
    if (head.size() < BaseHeaderSize)
        return false;
    const auto byte = [&](qsizetype at) { return static_cast<std::uint8_t>(head[at]); };
    // Little-endian 16-bit value: bytes 0x20 and 0x01 give 288.
    const int recordSize = byte(0) | (byte(1) << 8);
    const int fileType = byte(4); // 0: keyed table, 2: table without a key
    const int blockKb = byte(5);
    const int version = byte(VersionByteAt); // 3 to 12 for levels 3 to 7
    const bool knownBlock =
        blockKb == 1 || blockKb == 2 || blockKb == 4 || blockKb == 8 || blockKb == 16 || blockKb == 32;
    return recordSize > 0 && (fileType == 0 || fileType == 2) && knownBlock && version >= 3 && version <= 12;
}

} // namespace zet::restructure
