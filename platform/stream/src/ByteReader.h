#pragma once

#include "zet/stream/StreamError.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace zet::stream {

// A bounded little-endian reader: every read checks the bytes left and throws
// StreamError with the offset when the data ends early.
class ByteReader {
public:
    ByteReader(const QByteArray& data, qsizetype offset) : data_(data), pos_(offset) {}

    qsizetype offset() const { return pos_; }
    qsizetype left() const { return data_.size() - pos_; }
    bool atEnd() const { return pos_ >= data_.size(); }

    std::uint8_t peek() const;
    std::uint8_t u8();
    std::int8_t i8() { return static_cast<std::int8_t>(u8()); }
    std::int16_t i16();
    std::uint16_t u16();
    std::int32_t i32();
    QByteArray bytes(qsizetype n);
    QString shortString(); // length byte + code page 1252 characters

    [[noreturn]] void fail(const QString& what) const;
    [[noreturn]] void failAt(qsizetype offset, const QString& what) const;

private:
    void need(qsizetype n) const;

    const QByteArray& data_;
    qsizetype pos_;
};

} // namespace zet::stream
