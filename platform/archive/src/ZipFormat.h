/*
 * Constants and little-endian helpers for the ZIP records that the writer builds and the reader
 * parses, plus conversion between QDateTime and the MS-DOS date and time fields. put16 and put32
 * append the least significant byte first, and get16 and get32 read the same order from raw bytes,
 * so a value round-trips through them. The date conversion clamps to the range the DOS fields can
 * hold.
 */
#pragma once

#include <QByteArray>
#include <QDateTime>

#include <cstdint>

// Record layouts of the ZIP format as far as this layer writes and reads them
// (see ../FORMAT.md).
namespace zet::archive::format {

constexpr std::uint32_t LocalHeaderSignature = 0x04034b50;
constexpr std::uint32_t CentralHeaderSignature = 0x02014b50;
constexpr std::uint32_t EndRecordSignature = 0x06054b50;
constexpr std::uint32_t SpanningSignature = 0x08074b50;

// These are the fixed parts of each record, which come before its variable-length name, extra and
// comment fields.
constexpr int LocalHeaderSize = 30;
constexpr int CentralHeaderSize = 46;
constexpr int EndRecordSize = 22;
// This is the largest value a 16-bit length field can hold.
constexpr int MaxCommentSize = 0xFFFF;

constexpr std::uint16_t MethodStored = 0;
constexpr std::uint16_t MethodDeflated = 8;

constexpr std::uint16_t FlagEncrypted = 0x0001;
constexpr std::uint16_t FlagUtf8 = 0x0800;

constexpr std::uint16_t VersionNeeded = 20; // 2.0: deflate
constexpr std::uint16_t VersionMadeBy = 20; // host 0 (MS-DOS attributes), 2.0
constexpr std::uint32_t DosArchiveAttribute = 0x20;

// Example: put16 of 0x1234 appends 0x34 and then 0x12.
inline void put16(QByteArray& out, std::uint16_t v)
{
    out.append(char(v & 0xFF));
    out.append(char((v >> 8) & 0xFF));
}

inline void put32(QByteArray& out, std::uint32_t v)
{
    put16(out, std::uint16_t(v & 0xFFFF));
    put16(out, std::uint16_t(v >> 16));
}

inline std::uint16_t get16(const char* p)
{
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    // The cast to unsigned char keeps bytes of 0x80 and above from sign-extending into the result.
    return std::uint16_t(u[0] | (u[1] << 8));
}

inline std::uint32_t get32(const char* p)
{
    return std::uint32_t(get16(p)) | (std::uint32_t(get16(p + 2)) << 16);
}

// MS-DOS date and time (local time, two-second steps, 1980 to 2107).
struct DosDateTime {
    std::uint16_t time = 0;
    std::uint16_t date = (1 << 5) | 1; // 1980-01-01
};

inline DosDateTime toDosDateTime(const QDateTime& stamp)
{
    DosDateTime d;
    const QDateTime local = stamp.toLocalTime();
    const QDate day = local.date();
    // An invalid date, or one before 1980, gives the default 1980-01-01 00:00:00.
    if (!day.isValid() || day.year() < 1980)
        return d;
    // Dates after 2107 clamp to the latest value the fields can hold, 2107-12-31 23:59:58: a year
    // field of 127 and a seconds field of 29, counted in steps of two.
    if (day.year() > 2107)
        return DosDateTime{std::uint16_t((23 << 11) | (59 << 5) | 29),
                           std::uint16_t((127 << 9) | (12 << 5) | 31)};
    const QTime t = local.time();
    // Seconds are halved into 5 bits, so 13:45:37 is stored as 13, 45 and 18 and reads back as
    // 13:45:36.
    d.time = std::uint16_t((t.hour() << 11) | (t.minute() << 5) | (t.second() / 2));
    // The year is stored as an offset from 1980 in the top 7 bits, so 1980 + 44 stores 44,
    // followed by a 4-bit month and a 5-bit day.
    d.date = std::uint16_t(((day.year() - 1980) << 9) | (day.month() << 5) | day.day());
    return d;
}

// Invalid when the fields do not form a date and time.
inline QDateTime fromDosDateTime(std::uint16_t date, std::uint16_t time)
{
    // The month is masked to 4 bits and the day to 5, so a month or day of zero gives an invalid
    // QDate and an invalid result.
    const QDate day(1980 + (date >> 9), (date >> 5) & 0x0F, date & 0x1F);
    const QTime t((time >> 11) & 0x1F, (time >> 5) & 0x3F, (time & 0x1F) * 2);
    if (!day.isValid() || !t.isValid())
        return {};
    return QDateTime(day, t);
}

} // namespace zet::archive::format
