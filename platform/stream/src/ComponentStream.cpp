/*
 * Encodes and decodes ObjectRecord trees in the binary component format, plus the resource-file
 * header around it. The Value factories and equality build and compare property values. Writing
 * recurses through putRecord and putValue, choosing the smallest integer type and short or long
 * strings. Reading goes through a ByteReader, so every length is bounded by the data, and
 * readRecord and readValue carry a depth counter that stops deep nesting at MaxNestingDepth.
 * writeResourceFile leaves its size field blank and patches it once the stream is written.
 */
#include "zet/stream/ComponentStream.h"

#include "ByteReader.h"

#include "zet/common/CodePage.h"

#include <limits>

namespace zet::stream {

// ---- Value and record helpers ----------------------------------------------

Value Value::fromInteger(std::int64_t v)
{
    Value x;
    x.kind = Kind::Integer;
    x.integer = v;
    return x;
}

Value Value::fromIdent(const QString& v)
{
    Value x;
    x.kind = Kind::Ident;
    x.text = v;
    return x;
}

Value Value::fromString(const QString& v)
{
    Value x;
    x.kind = Kind::String;
    x.text = v;
    return x;
}

Value Value::fromBoolean(bool v)
{
    Value x;
    x.kind = Kind::Boolean;
    x.boolean = v;
    return x;
}

Value Value::fromSet(const QStringList& v)
{
    Value x;
    x.kind = Kind::Set;
    x.members = v;
    return x;
}

Value Value::fromList(std::vector<Value> v)
{
    Value x;
    x.kind = Kind::List;
    x.items = std::move(v);
    return x;
}

Value Value::fromStrings(const QStringList& lines)
{
    std::vector<Value> items;
    items.reserve(static_cast<size_t>(lines.size()));
    for (const QString& l : lines)
        items.push_back(fromString(l));
    return fromList(std::move(items));
}

Value Value::fromBinary(const QByteArray& v)
{
    Value x;
    x.kind = Kind::Binary;
    x.bytes = v;
    return x;
}

bool Value::operator==(const Value& o) const
{
    // Only the field that matches the kind is compared; leftover data in the other fields is
    // ignored.
    if (kind != o.kind)
        return false;
    switch (kind) {
    case Kind::Integer:
        return integer == o.integer;
    case Kind::Ident:
    case Kind::String:
        return text == o.text;
    case Kind::Boolean:
        return boolean == o.boolean;
    case Kind::Set:
        return members == o.members;
    case Kind::List:
        return items == o.items;
    case Kind::Binary:
        return bytes == o.bytes;
    }
    // Reached only with a kind outside the enumeration.
    return false;
}

const Property* ObjectRecord::find(const QString& propertyName) const
{
    // Case-insensitive, and the first match wins when a name repeats.
    for (const auto& p : properties)
        if (p.name.compare(propertyName, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

// ---- Writing ---------------------------------------------------------------

namespace {

void putU8(QByteArray& out, std::uint8_t v)
{
    out.append(static_cast<char>(v));
}

void putLE(QByteArray& out, std::uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.append(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void putShortString(QByteArray& out, const QString& s)
{
    QByteArray b = toCp1252(s);
    // Names and identifiers longer than 255 bytes are cut to 255 bytes, since a single byte holds
    // the length.
    if (b.size() > 255)
        b.truncate(255);
    putU8(out, static_cast<std::uint8_t>(b.size()));
    out.append(b);
}

void putValue(QByteArray& out, const Value& v)
{
    switch (v.kind) {
    case Value::Kind::Integer:
        // Example: 100 takes Int8, 200 takes Int16 (C8 00) and 70000 takes Int32.
        if (v.integer >= -128 && v.integer <= 127) {
            putU8(out, static_cast<std::uint8_t>(ValueType::Int8));
            putLE(out, static_cast<std::uint32_t>(v.integer), 1);
        } else if (v.integer >= -32768 && v.integer <= 32767) {
            putU8(out, static_cast<std::uint8_t>(ValueType::Int16));
            putLE(out, static_cast<std::uint32_t>(v.integer), 2);
        } else {
            putU8(out, static_cast<std::uint8_t>(ValueType::Int32));
            // Values outside the 32-bit range keep only their low 32 bits.
            putLE(out, static_cast<std::uint32_t>(static_cast<std::int32_t>(v.integer)), 4);
        }
        break;
    case Value::Kind::Ident:
        putU8(out, static_cast<std::uint8_t>(ValueType::Ident));
        putShortString(out, v.text);
        break;
    case Value::Kind::String: {
        const QByteArray b = toCp1252(v.text);
        if (b.size() <= 255) {
            putU8(out, static_cast<std::uint8_t>(ValueType::String));
            putU8(out, static_cast<std::uint8_t>(b.size()));
        } else {
            putU8(out, static_cast<std::uint8_t>(ValueType::LString));
            putLE(out, static_cast<std::uint32_t>(b.size()), 4);
        }
        out.append(b);
        break;
    }
    case Value::Kind::Boolean:
        putU8(out, static_cast<std::uint8_t>(v.boolean ? ValueType::True : ValueType::False));
        break;
    case Value::Kind::Set:
        putU8(out, static_cast<std::uint8_t>(ValueType::Set));
        for (const QString& m : v.members)
            putShortString(out, m);
        // The zero reads back as an empty name, and that is what ends the set.
        putU8(out, 0);
        break;
    case Value::Kind::List:
        putU8(out, static_cast<std::uint8_t>(ValueType::List));
        for (const Value& item : v.items)
            putValue(out, item);
        // The zero is ValueType::Null, which ends the list.
        putU8(out, 0);
        break;
    case Value::Kind::Binary:
        putU8(out, static_cast<std::uint8_t>(ValueType::Binary));
        putLE(out, static_cast<std::uint32_t>(v.bytes.size()), 4);
        out.append(v.bytes);
        break;
    }
}

void putRecord(QByteArray& out, const ObjectRecord& r)
{
    if (r.flags != 0) {
        // Only the low four bits of flags are stored; the high nibble marks the byte as a prefix.
        putU8(out, static_cast<std::uint8_t>(0xF0 | (r.flags & 0x0F)));
        if (r.flags & FlagChildPos)
            putValue(out, Value::fromInteger(r.childPosition));
    }
    putShortString(out, r.className);
    putShortString(out, r.name);
    for (const Property& p : r.properties) {
        putShortString(out, p.name);
        putValue(out, p.value);
    }
    // A record has its properties, a zero, its children, and a zero.
    putU8(out, 0);
    for (const ObjectRecord& c : r.children)
        putRecord(out, c);
    putU8(out, 0);
}

// ---- Reading ---------------------------------------------------------------

std::int64_t readInteger(ByteReader& in, ValueType t)
{
    switch (t) {
    case ValueType::Int8:
        return in.i8();
    case ValueType::Int16:
        return in.i16();
    case ValueType::Int32:
        return in.i32();
    default:
        // fail never returns, so this path needs no return value.
        in.fail(QStringLiteral("an integer was expected"));
    }
}

Value readValue(ByteReader& in, int depth)
{
    if (depth > MaxNestingDepth)
        in.fail(QStringLiteral("the values are nested too deeply"));
    // Remembers where the type byte was so errors point at the start of the value.
    const qsizetype at = in.offset();
    const auto t = static_cast<ValueType>(in.u8());
    switch (t) {
    case ValueType::Int8:
    case ValueType::Int16:
    case ValueType::Int32:
        return Value::fromInteger(readInteger(in, t));
    case ValueType::String:
        return Value::fromString(in.shortString());
    case ValueType::Ident:
        return Value::fromIdent(in.shortString());
    case ValueType::False:
        return Value::fromBoolean(false);
    case ValueType::True:
        return Value::fromBoolean(true);
    case ValueType::LString: {
        const std::int32_t n = in.i32();
        // The declared length is checked against the bytes left before anything is read.
        if (n < 0 || n > in.left())
            in.failAt(at, QStringLiteral("a long string is longer than the data left"));
        return Value::fromString(fromCp1252(in.bytes(n)));
    }
    case ValueType::Binary: {
        const std::int32_t n = in.i32();
        if (n < 0 || n > in.left())
            in.failAt(at, QStringLiteral("binary data is longer than the data left"));
        return Value::fromBinary(in.bytes(n));
    }
    case ValueType::Set: {
        QStringList members;
        for (;;) {
            const QString m = in.shortString();
            // An empty name is the terminator, so a set cannot hold an empty member.
            if (m.isEmpty())
                break;
            members << m;
        }
        return Value::fromSet(members);
    }
    case ValueType::List: {
        std::vector<Value> items;
        // The zero is only peeked here and consumed after the loop.
        while (in.peek() != 0)
            items.push_back(readValue(in, depth + 1));
        in.u8();
        return Value::fromList(std::move(items));
    }
    default:
        break;
    }
    in.failAt(at, QStringLiteral("value type %1 is not supported").arg(static_cast<int>(t)));
}

ObjectRecord readRecord(ByteReader& in, int depth)
{
    if (depth > MaxNestingDepth)
        in.fail(QStringLiteral("the objects are nested too deeply"));
    ObjectRecord r;
    // A byte with all four high bits set is a flags prefix rather than a class name length.
    if ((in.peek() & 0xF0) == 0xF0) {
        r.flags = in.u8() & 0x0F;
        if (r.flags & FlagChildPos) {
            // The child position carries its own type byte; anything but an integer type fails.
            const auto t = static_cast<ValueType>(in.u8());
            r.childPosition = static_cast<int>(readInteger(in, t));
        }
    }
    const qsizetype classAt = in.offset();
    r.className = in.shortString();
    if (r.className.isEmpty())
        in.failAt(classAt, QStringLiteral("an object has no class name"));
    r.name = in.shortString();
    while (in.peek() != 0) {
        Property p;
        p.name = in.shortString();
        p.value = readValue(in, depth + 1);
        r.properties.push_back(std::move(p));
    }
    in.u8();
    while (in.peek() != 0)
        r.children.push_back(readRecord(in, depth + 1));
    in.u8();
    return r;
}

} // namespace

void appendComponent(QByteArray& out, const ObjectRecord& root)
{
    out.append("TPF0", 4);
    putRecord(out, root);
}

QByteArray writeComponent(const ObjectRecord& root)
{
    QByteArray out;
    appendComponent(out, root);
    return out;
}

ObjectRecord readComponent(const QByteArray& data, qsizetype& offset)
{
    // Needs four bytes of signature at a non-negative offset; otherwise the error reports that
    // offset.
    if (offset < 0 || data.size() - offset < 4 || data.mid(offset, 4) != "TPF0")
        throw StreamError(QStringLiteral("Invalid stream format"), offset);
    ByteReader in(data, offset + 4);
    ObjectRecord r = readRecord(in, 0);
    // Moves the caller's offset past the record so consecutive components can be read one after
    // another.
    offset = in.offset();
    return r;
}

ObjectRecord readComponent(const QByteArray& data)
{
    qsizetype offset = 0;
    return readComponent(data, offset);
}

QByteArray writeResourceFile(const ObjectRecord& root)
{
    QByteArray out;
    putU8(out, 0xFF);
    putLE(out, 10, 2);
    // Upper-cased and cut to 63 bytes before the terminating zero.
    QByteArray name = toCp1252(root.className.toUpper()).left(63);
    out.append(name);
    putU8(out, 0);
    putLE(out, 0x1030, 2);
    // Written as zero first; the real size is known only once the stream has been appended.
    const qsizetype sizeAt = out.size();
    putLE(out, 0, 4);
    const qsizetype start = out.size();
    appendComponent(out, root);
    const auto size = static_cast<std::uint32_t>(out.size() - start);
    for (int i = 0; i < 4; ++i)
        out[sizeAt + i] = static_cast<char>((size >> (8 * i)) & 0xFF);
    return out;
}

ObjectRecord readResourceFile(const QByteArray& data)
{
    // Checks the FF marker and the two-byte type 10.
    if (data.size() < 3 || static_cast<std::uint8_t>(data[0]) != 0xFF || data[1] != 10 || data[2] != 0)
        throw StreamError(QStringLiteral("Invalid stream format"), 0);
    // The name ends with a zero byte within the first 79 bytes of the file.
    const qsizetype limit = std::min<qsizetype>(data.size(), 79);
    qsizetype zero = -1;
    for (qsizetype i = 3; i < limit; ++i)
        if (data[i] == 0) {
            zero = i;
            break;
        }
    if (zero < 0 || zero + 7 > data.size())
        throw StreamError(QStringLiteral("Invalid stream format"), 3);
    // The stream begins seven bytes after the zero: the zero itself, two flag bytes and four size
    // bytes. A zero at 9 puts the stream at 16; the size field is not checked.
    qsizetype offset = zero + 7;
    return readComponent(data, offset);
}

} // namespace zet::stream
