/*
 * Converts diagram object trees to and from the stream's ObjectRecord form, using each object's
 * property table to name, read and write values. Writing walks the tree depth-first and keeps only
 * the properties ShouldWrite accepts. Reading creates each class through the registry, applies
 * record properties in order, then adds the children. File load and save, and the element text
 * used by ElementsToText/ElementsFromText, sit on top of these records. Every reading error
 * reaches callers as DiagramFileError, prefixed with the file name when there is one.
 */
#include "zet/diagram/DiagramFile.h"

#include "zet/common/AtomicFile.h"
#include "zet/common/Colors.h"
#include "zet/diagram/DiagramClassRegistry.h"
#include "zet/stream/ComponentStream.h"
#include "zet/stream/ComponentText.h"

#include <QFile>

#include <array>

namespace zet::diagram {

namespace {

using stream::ObjectRecord;
using stream::Value;

// Suffix the stream puts on string-list property names, as in "Lines.Strings".
const QString kStrings = QStringLiteral(".Strings");

// The colours a stream writes by name; every other value is written as a number.
bool StandardColorName(TColor color, QString& name)
{
    static const std::array<TColor, 42> named = {
        clBlack,        clMaroon,      clGreen,         clOlive,
        clNavy,         clPurple,      clTeal,          clGray,
        clSilver,       clRed,         clLime,          clYellow,
        clBlue,         clFuchsia,     clAqua,          clWhite,
        clScrollBar,    clBackground,  clActiveCaption, clInactiveCaption,
        clMenu,         clWindow,      clWindowFrame,   clMenuText,
        clWindowText,   clCaptionText, clActiveBorder,  clInactiveBorder,
        clAppWorkSpace, clHighlight,   clHighlightText, clBtnFace,
        clBtnShadow,    clGrayText,    clBtnText,       clInactiveCaptionText,
        clBtnHighlight, cl3DDkShadow,  cl3DLight,       clInfoText,
        clInfoBk,       clNone};
    // Only these 42 colours are written as identifiers; any other colour is written as a number.
    for (const TColor c : named)
        if (c == color) {
            name = ColorToString(color);
            return true;
        }
    return false;
}

Value ToStreamValue(const PropertyInfo& info, const PropertyValue& v)
{
    switch (info.kind) {
    case PropertyKind::Integer: {
        const std::int64_t n = std::get<std::int64_t>(v);
        // An integer that has a name is written as an identifier, so Cursor 0 is stored as
        // crDefault.
        for (const auto& named : info.integerNames)
            if (named.value == n)
                return Value::fromIdent(named.name);
        return Value::fromInteger(n);
    }
    case PropertyKind::Enumeration: {
        const auto ordinal = std::get<std::int64_t>(v);
        // An ordinal outside the identifier list becomes an empty identifier, because
        // QStringList::value returns an empty string out of range.
        return Value::fromIdent(info.identifiers.value(static_cast<qsizetype>(ordinal)));
    }
    case PropertyKind::Set: {
        const auto bits = std::get<std::int64_t>(v);
        QStringList members;
        // Each set bit becomes the identifier at that position, so Font.Style 5 is written as
        // [fsBold, fsUnderline]. Bits beyond the list are dropped.
        for (qsizetype i = 0; i < info.identifiers.size(); ++i)
            if (bits & (std::int64_t{1} << i))
                members << info.identifiers.at(i);
        return Value::fromSet(members);
    }
    case PropertyKind::Boolean:
        return Value::fromBoolean(std::get<bool>(v));
    case PropertyKind::String:
        return Value::fromString(std::get<QString>(v));
    case PropertyKind::Color: {
        const auto color = static_cast<TColor>(std::get<std::int64_t>(v));
        QString name;
        if (StandardColorName(color, name))
            return Value::fromIdent(name);
        // Unnamed colours are written as signed 32-bit integers.
        return Value::fromInteger(static_cast<std::int32_t>(color));
    }
    case PropertyKind::StringList:
        return Value::fromStrings(std::get<QStringList>(v));
    case PropertyKind::Reference:
        return Value::fromIdent(std::get<QString>(v));
    case PropertyKind::Event:
        break;
    }
    // Event properties, and any kind not handled above, produce an empty identifier.
    return Value::fromIdent(QString());
}

[[noreturn]] void InvalidValue()
{
    throw PropertyError(QStringLiteral("Invalid property value"));
}

PropertyValue FromStreamValue(const PropertyInfo& info, const Value& v)
{
    using K = Value::Kind;
    switch (info.kind) {
    // InvalidValue never returns, so no case below falls through into the next one.
    case PropertyKind::Integer:
        if (v.kind == K::Integer)
            return v.integer;
        // An integer property also accepts one of its names, matched case-insensitively.
        if (v.kind == K::Ident)
            for (const auto& named : info.integerNames)
                if (named.name.compare(v.text, Qt::CaseInsensitive) == 0)
                    return named.value;
        InvalidValue();
    case PropertyKind::Enumeration:
        // Enumerations accept only identifiers. The result is the position in the identifier list,
        // so reordering the list in DiagramTypes changes what stored files mean.
        if (v.kind == K::Ident)
            for (qsizetype i = 0; i < info.identifiers.size(); ++i)
                if (info.identifiers.at(i).compare(v.text, Qt::CaseInsensitive) == 0)
                    return std::int64_t{i};
        InvalidValue();
    case PropertyKind::Set: {
        if (v.kind != K::Set)
            InvalidValue();
        std::int64_t bits = 0;
        for (const QString& m : v.members) {
            qsizetype i = 0;
            // Each member must match an identifier case-insensitively. The index must also stay
            // below 63 so that the shift fits a signed 64-bit value. A repeated member just sets
            // the same bit again, and an empty set gives 0.
            while (i < info.identifiers.size() && info.identifiers.at(i).compare(m, Qt::CaseInsensitive) != 0)
                ++i;
            if (i >= info.identifiers.size() || i >= 63)
                InvalidValue();
            bits |= std::int64_t{1} << i;
        }
        return bits;
    }
    case PropertyKind::Boolean:
        if (v.kind == K::Boolean)
            return v.boolean;
        InvalidValue();
    case PropertyKind::String:
        if (v.kind == K::String)
            return v.text;
        InvalidValue();
    case PropertyKind::Color:
        if (v.kind == K::Integer)
            return static_cast<std::int64_t>(static_cast<TColor>(static_cast<std::int32_t>(v.integer)));
        if (v.kind == K::Ident)
            if (const auto c = StringToColor(v.text))
                return static_cast<std::int64_t>(*c);
        InvalidValue();
    case PropertyKind::StringList: {
        // A string list must be a stream list whose items are all strings; one non-string item
        // rejects the whole property.
        if (v.kind != K::List)
            InvalidValue();
        QStringList lines;
        for (const Value& item : v.items) {
            if (item.kind != K::String)
                InvalidValue();
            lines << item.text;
        }
        return lines;
    }
    case PropertyKind::Reference:
        if (v.kind == K::Ident)
            return v.text;
        InvalidValue();
    case PropertyKind::Event:
        break;
    }
    InvalidValue();
}

void AssignProperties(const ObjectRecord& record, DiagramObject& object)
{
    const PropertyTable& table = object.Properties();
    // Width and Height declared with a default are that default when the
    // record leaves them out, whatever the constructor chose.
    for (const char* size : {"Width", "Height"}) {
        const PropertyInfo* info = FindProperty(table, QLatin1String(size));
        if (info && info->defaultValue && info->set)
            info->set(object, *info->defaultValue);
    }
    for (const stream::Property& p : record.properties) {
        QString name = p.name;
        const PropertyInfo* info = FindProperty(table, name);
        // A record may name a string list with the ".Strings" suffix. "Lines.Strings" falls back
        // to "Lines", but only if that property really is a string list.
        if (!info && name.endsWith(kStrings, Qt::CaseInsensitive)) {
            info = FindProperty(table, name.left(name.size() - kStrings.size()));
            if (info && info->kind != PropertyKind::StringList)
                info = nullptr;
        }
        try {
            // Unknown, read-only and event properties are all reported as missing.
            if (!info || !info->set || info->kind == PropertyKind::Event)
                throw PropertyError(QStringLiteral("Property does not exist"));
            info->set(object, FromStreamValue(*info, p.value));
        } catch (const PropertyError& e) {
            // Property errors are rewritten to name the record and the property as stored, for
            // example "Error reading Pipe1.Color: Invalid property value".
            throw DiagramFileError(
                QStringLiteral("Error reading %1.%2: %3").arg(record.name, p.name, e.message()));
        }
    }
}

std::unique_ptr<DiagramObject> Create(const QString& className)
{
    auto object = DiagramClassRegistry::Instance().Create(className);
    if (!object)
        throw DiagramFileError(QStringLiteral("Class %1 not found").arg(className));
    return object;
}

void ReadChildren(const ObjectRecord& record, DiagramObject& parent)
{
    // Recurses through CreateFromRecord, so grandchildren are built before their parent is
    // attached to its own parent.
    for (const ObjectRecord& child : record.children)
        parent.AddChild(CreateFromRecord(child));
}

QString WithFile(const QString& fileName, const QString& message)
{
    // With an empty file name the message is left unprefixed.
    return fileName.isEmpty() ? message : QStringLiteral("%1: %2").arg(fileName, message);
}

const QStringList& ElementClasses()
{
    // Classes allowed as pasted elements. The scroll box and the frame are registered or readable,
    // but they are not accepted here.
    static const QStringList names = {"TPipe",    "TBend",  "TThreeWayBranch", "TFourWayBranch", "TTank",
                                      "TTurbine", "TValve", "TPump",           "TValues"};
    return names;
}

} // namespace

ObjectRecord ToObjectRecord(const DiagramObject& object)
{
    ObjectRecord r;
    r.className = object.ClassName();
    r.name = object.Name();
    for (const PropertyInfo& info : object.Properties()) {
        if (!ShouldWrite(info, object))
            continue;
        QString name = info.name;
        // String lists are written under the suffixed name that AssignProperties strips again.
        if (info.kind == PropertyKind::StringList)
            name += kStrings;
        r.properties.push_back({name, ToStreamValue(info, info.get(object))});
    }
    for (const auto& child : object.Children())
        r.children.push_back(ToObjectRecord(*child));
    return r;
}

std::unique_ptr<DiagramObject> CreateFromRecord(const ObjectRecord& record)
{
    auto object = Create(record.className);
    // The name is set before any property, so error messages and observers already see it.
    object->SetName(record.name);
    AssignProperties(record, *object);
    ReadChildren(record, *object);
    return object;
}

void AssignFromRecord(const ObjectRecord& record, DiagramObject& object)
{
    object.SetName(record.name);
    // Reapplies the name and properties to an existing object and leaves its children untouched.
    AssignProperties(record, object);
}

QByteArray WriteDiagram(const TFrame2& frame)
{
    ObjectRecord root = ToObjectRecord(frame);
    // Marks the root record inline before handing it to the stream writer.
    root.flags = stream::FlagInline;
    return stream::writeResourceFile(root);
}

std::unique_ptr<TFrame2> ReadDiagram(const QByteArray& data, const QString& fileName)
{
    try {
        const ObjectRecord root = stream::readResourceFile(data);
        // The root is always built as a TFrame2, whatever class name the root record carries.
        auto frame = std::make_unique<TFrame2>();
        frame->SetName(root.name);
        AssignProperties(root, *frame);
        ReadChildren(root, *frame);
        return frame;
    } catch (const stream::StreamError& e) {
        throw DiagramFileError(WithFile(fileName, e.message()));
    } catch (const DiagramFileError& e) {
        throw DiagramFileError(WithFile(fileName, e.message()));
    }
}

void SaveDiagramFile(const TFrame2& frame, const QString& path)
{
    const QByteArray bytes = WriteDiagram(frame);
    QString why;
    // Atomic writing reports its failure reason through why, which goes into the message.
    if (!WriteFileAtomically(path, bytes, &why))
        throw DiagramFileError(QStringLiteral("Cannot write %1: %2").arg(path, why));
}

std::unique_ptr<TFrame2> LoadDiagramFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DiagramFileError(QStringLiteral("Cannot open %1: %2").arg(path, file.errorString()));
    // A diagram is small; anything beyond this is not one of ours.
    constexpr qint64 limit = 64 * 1024 * 1024;
    // 64 MiB, that is 67,108,864 bytes, is the largest file accepted. The check runs before
    // readAll, so a bigger file is never read into memory.
    if (file.size() > limit)
        throw DiagramFileError(QStringLiteral("%1: the file is too large for a diagram").arg(path));
    return ReadDiagram(file.readAll(), path);
}

QString ElementsToText(const std::vector<const DiagramObject*>& elements)
{
    QString text;
    for (const DiagramObject* e : elements)
        text += stream::objectToText(ToObjectRecord(*e));
    return text;
}

std::vector<std::unique_ptr<DiagramObject>> ElementsFromText(const QString& text)
{
    std::vector<stream::ObjectRecord> records;
    try {
        records = stream::textToObjects(text);
    } catch (const stream::StreamError& e) {
        throw DiagramFileError(e.message());
    }
    // Every record is checked before any object is created, so one bad record leaves nothing
    // half-built. Element records with children are refused.
    for (const ObjectRecord& r : records) {
        if (!ElementClasses().contains(r.className, Qt::CaseInsensitive))
            throw DiagramFileError(QStringLiteral("Class %1 not found").arg(r.className));
        if (!r.children.empty())
            throw DiagramFileError(
                QStringLiteral("Error reading %1: an element holds no other objects").arg(r.name));
    }
    std::vector<std::unique_ptr<DiagramObject>> out;
    for (const ObjectRecord& r : records)
        out.push_back(CreateFromRecord(r));
    return out;
}

} // namespace zet::diagram
