#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <cstdint>
#include <variant>
#include <vector>

namespace zet::paradox {

// Field type codes as stored in the table header.
enum class FieldType : std::uint8_t {
    Alpha = 0x01,
    Date = 0x02,
    Short = 0x03,
    Long = 0x04,
    Currency = 0x05,
    Number = 0x06,
    Logical = 0x09,
    Memo = 0x0C,
    Blob = 0x0D,
    FmtMemo = 0x0E,
    Ole = 0x0F,
    Graphic = 0x10,
    Time = 0x14,
    Timestamp = 0x15,
    AutoInc = 0x16,
    Bcd = 0x17,
    Bytes = 0x18
};

// size: the length of an alpha or bytes field, the part of a memo/blob kept in
// the record (0 to 240), the number of decimals of a BCD field; ignored for
// the fixed-size types.
struct FieldDef {
    QString name;
    FieldType type = FieldType::Alpha;
    int size = 0;

    bool operator==(const FieldDef&) const = default;
};

struct TableDef {
    std::vector<FieldDef> fields;
    int keyFieldCount = 0; // the first N fields form the primary key; 0 = unkeyed
    int level = 7;         // 3, 4, 5 or 7
    int blockSize = 2048;  // bytes: 1024, 2048, 3072, 4096, 8192, 16384 or 32768
    bool strictIntegrity = false;
    int codePage = 1252;

    bool operator==(const TableDef&) const = default;
};

// One field value. Null (monostate) is distinct from 0 and false. An alpha
// field stores an empty text as null (the file format has one form for both).
//  Alpha, Memo, FmtMemo        -> QString
//  Short, Long, AutoInc        -> std::int64_t
//  Number, Currency, Bcd       -> double
//  Logical                     -> bool
//  Date / Time / Timestamp     -> QDate / QTime / QDateTime
// Stored date-times are local wall-clock values: they are read back in the
// system time zone (equal to the same local QDateTime), and on writing a
// QDateTime's date() and time() are stored as they are.
//  Blob, Ole, Graphic, Bytes   -> QByteArray
using Value =
    std::variant<std::monostate, QString, std::int64_t, double, bool, QDate, QTime, QDateTime, QByteArray>;
using Record = std::vector<Value>;

inline bool isNull(const Value& v)
{
    return std::holds_alternative<std::monostate>(v);
}

// True for the types whose data lives in the blob file (.MB).
bool isBlobType(FieldType type);
// Bytes the field takes in the record; 0 for an unknown type.
int storedFieldSize(const FieldDef& field);
// The lowest table level that can hold the type (3, 4 or 5).
int minimumLevelFor(FieldType type);

} // namespace zet::paradox
