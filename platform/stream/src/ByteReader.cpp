/*
 * Bounds-checked little-endian reads over a byte array that the caller owns and must keep alive.
 * Each read first calls need(), which throws StreamError with the current offset when too few
 * bytes remain. pos_ moves only after a successful check, and errors from the component decoder go
 * through fail and failAt.
 */
#include "ByteReader.h"

#include "zet/common/CodePage.h"

namespace zet::stream {

void ByteReader::need(qsizetype n) const
{
    // The negative test rejects bad counts such as a sign-extended length before they can index
    // the data.
    if (n < 0 || n > left())
        failAt(pos_, QStringLiteral("the data ends early"));
}

void ByteReader::fail(const QString& what) const
{
    failAt(pos_, what);
}

void ByteReader::failAt(qsizetype offset, const QString& what) const
{
    throw StreamError(QStringLiteral("Stream read error at offset %1: %2").arg(offset).arg(what), offset);
}

std::uint8_t ByteReader::peek() const
{
    need(1);
    // peek checks but does not advance, so callers can test for a terminating zero and then
    // consume it.
    return static_cast<std::uint8_t>(data_[pos_]);
}

std::uint8_t ByteReader::u8()
{
    need(1);
    return static_cast<std::uint8_t>(data_[pos_++]);
}

std::uint16_t ByteReader::u16()
{
    need(2);
    const auto* p = reinterpret_cast<const unsigned char*>(data_.constData() + pos_);
    pos_ += 2;
    // Example: the bytes 34 12 give 0x1234.
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::int16_t ByteReader::i16()
{
    return static_cast<std::int16_t>(u16());
}

std::int32_t ByteReader::i32()
{
    need(4);
    const auto* p = reinterpret_cast<const unsigned char*>(data_.constData() + pos_);
    pos_ += 4;
    // Assembled in unsigned arithmetic so the shift into the top byte is well defined; the final
    // cast gives the signed value.
    const std::uint32_t v = static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                            (static_cast<std::uint32_t>(p[2]) << 16) |
                            (static_cast<std::uint32_t>(p[3]) << 24);
    return static_cast<std::int32_t>(v);
}

QByteArray ByteReader::bytes(qsizetype n)
{
    need(n);
    QByteArray out = data_.mid(pos_, n);
    pos_ += n;
    return out;
}

QString ByteReader::shortString()
{
    // The length byte limits a short string to 255 bytes; zero gives an empty string.
    const qsizetype n = u8();
    need(n);
    QString s = fromCp1252(data_.constData() + pos_, n);
    pos_ += n;
    return s;
}

} // namespace zet::stream
