/*
 * Converts field values to and from the bytes of a table record. Integers and doubles are stored
 * big-endian with their sign handling altered so that the raw bytes sort in value order. decode
 * treats any all-zero field as null, sends BCD to its own digit reader and every other type to
 * decodeOther; encode zero-fills the field and then writes the value, throwing ParadoxError with
 * the field name when the value is of the wrong kind or out of range. Dates count days from a
 * fixed day zero, timestamps count milliseconds from it, and the graphic helpers add or strip the
 * 8-byte picture header.
 */
#include "Codec.h"

#include <zet/common/CodePage.h>
#include <zet/paradox/ParadoxError.h>

#include <QRegularExpression>
#include <QTimeZone>

#include <bit>
#include <cmath>
#include <cstring>

namespace zet::paradox::codec {

namespace {

constexpr qint64 JulianDayOfDayZero = 1721425; // 31 December of year 0
// The bound is applied in both directions, for decoding and for encoding dates and timestamps.
constexpr qint64 MaxDays = 3652059 * 2;        // generous bound for stored dates
constexpr double MsPerDay = 86400000.0;

// Reads n bytes (at most 8) as a big-endian unsigned number; for example, bytes 01 02 give 0x0102.
std::uint64_t be(const char* p, int n)
{
    std::uint64_t v = 0;
    for (int i = 0; i < n; ++i)
        v = v << 8 | std::uint8_t(p[i]);
    return v;
}

void putBe(char* p, int n, std::uint64_t v)
{
    for (int i = n - 1; i >= 0; --i, v >>= 8)
        p[i] = char(v & 0xFF);
}

bool allZero(const char* p, int n)
{
    for (int i = 0; i < n; ++i)
        if (p[i] != 0)
            return false;
    return true;
}

// Stored doubles have the top bit set when positive and are fully complemented when negative. For
// example, 1.0 (0x3FF0...) is stored as 0xBFF0..., and -1.0 (0xBFF0...) is stored as 0x400F...
double decodeDouble(const char* p)
{
    std::uint64_t b = be(p, 8);
    if (b & (std::uint64_t(1) << 63))
        b ^= std::uint64_t(1) << 63;
    else
        b = ~b;
    return std::bit_cast<double>(b);
}

void encodeDouble(char* p, double d)
{
    std::uint64_t b = std::bit_cast<std::uint64_t>(d);
    if (b & (std::uint64_t(1) << 63))
        b = ~b;
    else
        b ^= std::uint64_t(1) << 63;
    putBe(p, 8, b);
}

// The stored integer is two's complement with its sign bit flipped. For n=2, stored 0x8005 becomes
// v=0x0005, and (0x0005^0x8000)-0x8000 = 5. Stored 0x7FFF becomes 0xFFFF, which gives -1.
std::int64_t decodeInt(const char* p, int n)
{
    const std::uint64_t sign = std::uint64_t(1) << (8 * n - 1);
    const std::uint64_t v = be(p, n) ^ sign;
    // Sign-extend from n bytes.
    return std::int64_t(v ^ sign) - std::int64_t(sign);
}

void encodeInt(char* p, int n, std::int64_t v)
{
    const std::uint64_t sign = std::uint64_t(1) << (8 * n - 1);
    // putBe keeps only the low n bytes. For example, -1 with n=2 is written as 7F FF.
    putBe(p, n, std::uint64_t(v) ^ sign);
}

[[noreturn]] void wrongValue(const QString& field, const QString& what)
{
    throw ParadoxError(QStringLiteral("The value for field \"%1\" %2.").arg(field, what));
}

// Accepts an integer, a bool (as 1 or 0), or a finite double within about ±9.2e18, which is
// rounded by nearbyint. Any other kind of value throws.
std::int64_t toInteger(const Value& v, const QString& field)
{
    if (auto i = std::get_if<std::int64_t>(&v))
        return *i;
    if (auto d = std::get_if<double>(&v)) {
        if (!std::isfinite(*d) || std::fabs(*d) > 9.2e18)
            wrongValue(field, QStringLiteral("is not a whole number in range"));
        return std::int64_t(std::nearbyint(*d));
    }
    if (auto b = std::get_if<bool>(&v))
        return *b ? 1 : 0;
    wrongValue(field, QStringLiteral("is not a number"));
}

// Unlike toInteger, a bool is not accepted here.
double toDouble(const Value& v, const QString& field)
{
    if (auto d = std::get_if<double>(&v))
        return *d;
    if (auto i = std::get_if<std::int64_t>(&v))
        return double(*i);
    wrongValue(field, QStringLiteral("is not a number"));
}

// 32 digits in nibbles after the sign-and-decimals byte; the last
// `decimals` of them (bits 0-5 of that byte) are the fraction. Negative values
// store each digit as 15 minus the digit. The digits are read as decimal
// text, so the double is the one nearest to the stored number.
// Other programs leave values this layer never writes; they are read as
// other Paradox readers read them: a decimals count beyond 32 gives no
// value, and a nibble that is no digit ends the number there.
Decoded decodeBcd(const char* p, Value& out)
{
    const auto b0 = std::uint8_t(p[0]);
    // Bit 7 set means positive, and the low 6 bits give the decimals; bit 6 is ignored when
    // reading.
    const bool positive = b0 & 0x80;
    const int decimals = b0 & 0x3F;
    if (decimals > 32) {
        out = std::monostate{};
        return Decoded::Unusual;
    }
    Decoded result = Decoded::Valid;
    QByteArray text;
    text.reserve(36);
    if (!positive)
        text += '-';
    bool digits = false;
    for (int i = 0; i < 32; ++i) {
        // Even digits come from the high nibble and odd digits from the low nibble of bytes 1 to
        // 16.
        int nib = (std::uint8_t(p[1 + i / 2]) >> (i % 2 ? 0 : 4)) & 0x0F;
        if (!positive)
            nib = 0x0F - nib;
        if (nib > 9) {
            result = Decoded::Unusual;
            break;
        }
        // The point goes before digit 32-decimals. With 2 decimals, digits ...001250 read as
        // ...0012.50. With 0 decimals, no point is added.
        if (i == 32 - decimals)
            text += '.';
        text += char('0' + nib);
        digits = true;
    }
    // Happens only when the first nibble is no digit; the value is then 0 and the result is
    // Unusual.
    if (!digits) {
        out = 0.0;
        return result;
    }
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok)
        return Decoded::Invalid;
    // Turns a parsed -0 into +0.
    out = value == 0 ? 0.0 : value;
    return result;
}

void encodeBcd(char* p, int decimals, double d, const QString& field)
{
    if (!std::isfinite(d))
        wrongValue(field, QStringLiteral("is not a finite number"));
    decimals = std::clamp(decimals, 0, 32);
    // Digits as text, rounded to the field's decimals; leading zeros of the
    // integer part take no digit places.
    QString text = QString::number(std::fabs(d), 'f', decimals).remove(QLatin1Char('.'));
    // Strips leading zeros but keeps one, so 0.5 with 2 decimals gives "050", then "50".
    while (text.size() > 1 && text.startsWith(QLatin1Char('0')))
        text.remove(0, 1);
    if (text.size() > 32)
        wrongValue(field, QStringLiteral("has too many digits"));
    // Values that round to zero are stored as positive: -0.001 with 2 decimals gives "0", so it is
    // not marked negative.
    const bool negative = d < 0 && text.contains(QRegularExpression(QStringLiteral("[1-9]")));
    const QString digits = text.rightJustified(32, QLatin1Char('0'));
    std::memset(p, 0, 17);
    // Bit 6 is always set on write and masked off on read. For example, -12.5 with 2 decimals
    // gives byte 0x42, and its digits ...1250 are complemented to nibbles E D A F, ending in bytes
    // 0xED 0xAF.
    p[0] = char((negative ? 0x00 : 0x80) | 0x40 | decimals);
    for (int i = 0; i < 32; ++i) {
        int nib = digits[i].unicode() - '0';
        if (negative)
            nib = 0x0F - nib;
        p[1 + i / 2] = char(std::uint8_t(p[1 + i / 2]) | (nib << (i % 2 ? 0 : 4)));
    }
}

// Date-times are local wall-clock values. The system zone is looked up once:
// building a local QDateTime through the C library costs several times more.
const QTimeZone& systemZone()
{
    // A function-local static is built once, on the first call, and its initialisation is
    // thread-safe.
    static const QTimeZone zone = QTimeZone::systemTimeZone();
    return zone;
}

} // namespace

qint64 dateToDays(const QDate& d)
{
    return d.toJulianDay() - JulianDayOfDayZero;
}

QDate daysToDate(qint64 days)
{
    return QDate::fromJulianDay(days + JulianDayOfDayZero);
}

namespace {

bool decodeOther(FieldType type, int size, int codePage, const char* p, Value& out)
{
    switch (type) {
    case FieldType::Alpha: {
        // Text ends at the first zero byte, or fills the whole field when there is none.
        const void* z = std::memchr(p, 0, size_t(size));
        const int n = z ? int(static_cast<const char*>(z) - p) : size;
        out = codePage == 1252 ? fromCp1252(p, n) : fromCodePage(codePage, p, n);
        return true;
    }
    case FieldType::Short:
        out = decodeInt(p, 2);
        return true;
    case FieldType::Long:
    case FieldType::AutoInc:
        out = decodeInt(p, 4);
        return true;
    case FieldType::Number:
    case FieldType::Currency:
        out = decodeDouble(p);
        return true;
    case FieldType::Logical: {
        const auto b = std::uint8_t(p[0]);
        // The value 0 never reaches here, because all-zero fields are null already; only 0x80
        // (false) and 0x81 (true) are valid.
        if (b != 0x80 && b != 0x81)
            return false;
        out = b == 0x81;
        return true;
    }
    case FieldType::Date: {
        const std::int64_t days = decodeInt(p, 4);
        if (days < -MaxDays || days > MaxDays)
            return false;
        out = daysToDate(days);
        return true;
    }
    case FieldType::Time: {
        const std::int64_t ms = decodeInt(p, 4);
        if (ms < 0 || ms >= 86400000)
            return false;
        out = QTime::fromMSecsSinceStartOfDay(int(ms));
        return true;
    }
    case FieldType::Timestamp: {
        const double ms = decodeDouble(p);
        if (!std::isfinite(ms) || std::fabs(ms) > MaxDays * MsPerDay)
            return false;
        // floor moves times before day zero into the previous day with a positive time of day. For
        // example, ms=-1000 gives days -1 and 86399000 ms, which is 23:59:59. The clamp catches
        // rounding up to a whole day.
        const double days = std::floor(ms / MsPerDay);
        const auto msOfDay = std::int64_t(std::llround(ms - days * MsPerDay));
        QDate date = daysToDate(qint64(days));
        QTime time = QTime::fromMSecsSinceStartOfDay(int(std::clamp<std::int64_t>(msOfDay, 0, 86399999)));
        out = QDateTime(date, time, systemZone());
        return true;
    }
    case FieldType::Bytes:
        out = QByteArray(p, size);
        return true;
    default:
        return false;
    }
}

} // namespace

Decoded decode(FieldType type, int size, int /*decimals*/, int codePage, const char* p, Value& out)
{
    // Every type treats all-zero bytes as null. BCD is always checked over its 17 stored bytes
    // whatever its size, and its decimals come from its own first byte, so the parameter is
    // unused.
    if (allZero(p, type == FieldType::Bcd ? 17 : size)) {
        out = std::monostate{};
        return Decoded::Valid;
    }
    if (type == FieldType::Bcd)
        return decodeBcd(p, out);
    return decodeOther(type, size, codePage, p, out) ? Decoded::Valid : Decoded::Invalid;
}

QByteArray graphicFromBlob(const QByteArray& blob)
{
    // The header is recognised by bytes 01 00 00 01, followed by a little-endian length. A length
    // shorter than the rest takes only that many bytes; a longer one leaves the blob as it is.
    if (blob.size() >= GraphicHeaderSize && be(blob.constData(), 2) == 0x0100 &&
        be(blob.constData() + 2, 2) == 0x0001) {
        const auto size = std::uint32_t(std::uint8_t(blob[4]) | std::uint8_t(blob[5]) << 8 |
                                        std::uint8_t(blob[6]) << 16 | std::uint32_t(std::uint8_t(blob[7])) << 24);
        if (size <= std::uint32_t(blob.size() - GraphicHeaderSize))
            return blob.mid(GraphicHeaderSize, qsizetype(size));
    }
    return blob;
}

QByteArray graphicToBlob(const QByteArray& picture)
{
    // Bytes that carry the header already (copied from another table) keep it.
    if (const QByteArray inner = graphicFromBlob(picture);
        inner.size() != picture.size() && inner.size() == picture.size() - GraphicHeaderSize)
        return picture;
    QByteArray blob(GraphicHeaderSize, '\0');
    // These two bytes, with the two zeros, form the 01 00 00 01 that graphicFromBlob checks.
    blob[0] = 1;
    blob[3] = 1;
    const auto size = std::uint32_t(picture.size());
    for (int i = 0; i < 4; ++i)
        blob[4 + i] = char(size >> (8 * i) & 0xFF);
    return blob + picture;
}

void encode(FieldType type, int size, int decimals, int codePage, const Value& v, char* p,
            const QString& field)
{
    // Zero-filling first means a null value leaves the all-zero bytes that decode reads as null.
    std::memset(p, 0, size_t(type == FieldType::Bcd ? 17 : size));
    if (isNull(v))
        return;
    switch (type) {
    case FieldType::Alpha: {
        const QString* s = std::get_if<QString>(&v);
        if (!s)
            wrongValue(field, QStringLiteral("is not a text"));
        const QByteArray bytes = codePage == 1252 ? toCp1252(*s) : toCodePage(codePage, *s);
        // Text that is too long is cut to the field size without a terminator; decode then reads
        // the full field.
        std::memcpy(p, bytes.constData(), size_t(std::min<qsizetype>(bytes.size(), size)));
        return;
    }
    case FieldType::Short: {
        const std::int64_t i = toInteger(v, field);
        // -32768 is excluded because its stored form would be 00 00, which reads back as null;
        // Long excludes -2147483648 for the same reason.
        if (i < -32767 || i > 32767)
            wrongValue(field, QStringLiteral("lies outside -32767 to 32767"));
        encodeInt(p, 2, i);
        return;
    }
    case FieldType::Long:
    case FieldType::AutoInc: {
        const std::int64_t i = toInteger(v, field);
        if (i < -2147483647 || i > 2147483647)
            wrongValue(field, QStringLiteral("lies outside the range of a long integer"));
        encodeInt(p, 4, i);
        return;
    }
    case FieldType::Number:
    case FieldType::Currency:
        encodeDouble(p, toDouble(v, field));
        return;
    case FieldType::Bcd:
        encodeBcd(p, decimals, toDouble(v, field), field);
        return;
    case FieldType::Logical: {
        bool b = false;
        if (auto pb = std::get_if<bool>(&v))
            b = *pb;
        else
            b = toInteger(v, field) != 0;
        p[0] = char(b ? 0x81 : 0x80);
        return;
    }
    case FieldType::Date: {
        QDate d;
        if (auto pd = std::get_if<QDate>(&v))
            d = *pd;
        else if (auto pdt = std::get_if<QDateTime>(&v))
            d = pdt->date();
        else
            wrongValue(field, QStringLiteral("is not a date"));
        if (!d.isValid() || std::llabs(dateToDays(d)) > MaxDays)
            wrongValue(field, QStringLiteral("is not a valid date"));
        encodeInt(p, 4, dateToDays(d));
        return;
    }
    case FieldType::Time: {
        QTime t;
        if (auto pt = std::get_if<QTime>(&v))
            t = *pt;
        else if (auto pdt = std::get_if<QDateTime>(&v))
            t = pdt->time();
        else
            wrongValue(field, QStringLiteral("is not a time"));
        if (!t.isValid())
            wrongValue(field, QStringLiteral("is not a valid time"));
        encodeInt(p, 4, t.msecsSinceStartOfDay());
        return;
    }
    case FieldType::Timestamp: {
        QDateTime dt;
        if (auto pdt = std::get_if<QDateTime>(&v))
            dt = *pdt;
        else if (auto pd = std::get_if<QDate>(&v))
            dt = QDateTime(*pd, QTime(0, 0));
        else
            wrongValue(field, QStringLiteral("is not a date and time"));
        if (!dt.isValid() || std::llabs(dateToDays(dt.date())) > MaxDays)
            wrongValue(field, QStringLiteral("is not a valid date and time"));
        // Uses the value's own date and time fields without zone conversion; a QDate counts as
        // midnight. For example, day 1 at 00:00:01 is stored as 86400000+1000 = 86401000.
        encodeDouble(p, double(dateToDays(dt.date())) * MsPerDay + double(dt.time().msecsSinceStartOfDay()));
        return;
    }
    case FieldType::Bytes: {
        const QByteArray* b = std::get_if<QByteArray>(&v);
        if (!b)
            wrongValue(field, QStringLiteral("is not a byte string"));
        // Bytes that are too long throw, while text that is too long is cut.
        if (b->size() > size)
            wrongValue(field, QStringLiteral("is longer than %1 bytes").arg(size));
        std::memcpy(p, b->constData(), size_t(b->size()));
        return;
    }
    default:
        wrongValue(field, QStringLiteral("cannot be stored in a field of this type"));
    }
}

} // namespace zet::paradox::codec
