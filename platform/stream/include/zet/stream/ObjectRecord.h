#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

// The class library's component stream as plain data: an object tree of
// class names, object names, property values and children. Writers of
// components (the heat-balance diagram, the designer's undo records and
// clipboard) turn their objects into ObjectRecords and back; this library
// only encodes and decodes them, binary ("TPF0") and as text
// ("object ... end").
namespace zet::stream {

// Type bytes of the binary encoding.
enum class ValueType : std::uint8_t {
    Null = 0, // end of a list
    List = 1,
    Int8 = 2,
    Int16 = 3,
    Int32 = 4,
    Extended = 5,
    String = 6,
    Ident = 7,
    False = 8,
    True = 9,
    Binary = 10,
    Set = 11,
    LString = 12,
};

struct Value {
    enum class Kind { Integer, Ident, String, Boolean, Set, List, Binary };

    Kind kind = Kind::Integer;
    std::int64_t integer = 0; // Integer (32-bit range)
    QString text;             // Ident, String
    bool boolean = false;     // Boolean
    QStringList members;      // Set
    std::vector<Value> items; // List
    QByteArray bytes;         // Binary

    static Value fromInteger(std::int64_t v);
    static Value fromIdent(const QString& v);
    static Value fromString(const QString& v);
    static Value fromBoolean(bool v);
    static Value fromSet(const QStringList& v);
    static Value fromList(std::vector<Value> v);
    static Value fromStrings(const QStringList& lines); // a list of strings
    static Value fromBinary(const QByteArray& v);

    bool operator==(const Value& other) const;
};

struct Property {
    QString name; // possibly a dotted path ("Font.Name", "Lines.Strings")
    Value value;
    bool operator==(const Property& other) const = default;
};

// Flags of the optional record prefix byte ($F0 | flags).
enum RecordFlag : std::uint8_t { FlagInherited = 1, FlagChildPos = 2, FlagInline = 4 };

struct ObjectRecord {
    std::uint8_t flags = 0; // 0: no prefix byte
    int childPosition = 0;  // with FlagChildPos
    QString className;
    QString name;
    std::vector<Property> properties;
    std::vector<ObjectRecord> children;

    const Property* find(const QString& propertyName) const;
    bool operator==(const ObjectRecord& other) const = default;
};

} // namespace zet::stream
