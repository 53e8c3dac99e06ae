/*
 * Builds PropertyInfo entries whose get and set lambdas call a class's member functions through
 * member pointers, converting between the typed values and the PropertyValue variant. Setters
 * check the variant's alternative and range and throw PropertyError on a mismatch, and each
 * builder that takes a default stores it as a PropertyValue.
 */
#pragma once

#include "zet/common/Colors.h"
#include "zet/diagram/DiagramObject.h"
#include "zet/diagram/DiagramTypes.h"

#include <limits>

// Builders for the per-class property tables; getters and setters go
// through the class's own member functions.
namespace zet::diagram::props {

// Unchecked downcast: the object passed to a property's get or set must really be a C.
template <class C> const C& As(const DiagramObject& o)
{
    return static_cast<const C&>(o);
}
template <class C> C& As(DiagramObject& o)
{
    return static_cast<C&>(o);
}

inline int Int32Value(const PropertyValue& value)
{
    const std::int64_t v = IntegerValue(value);
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        throw PropertyError(QStringLiteral("Invalid property value"));
    return static_cast<int>(v);
}

inline TColor ColorValue(const PropertyValue& value)
{
    const std::int64_t v = IntegerValue(value);
    // Accepts anything that fits either a signed or an unsigned 32-bit value; negatives wrap
    // through uint32, so -1 becomes 0xFFFFFFFF.
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::uint32_t>::max())
        throw PropertyError(QStringLiteral("Invalid property value"));
    return static_cast<TColor>(static_cast<std::uint32_t>(v));
}

template <class C>
PropertyInfo Integer(const QString& name, int (C::*get)() const, void (C::*set)(int), std::optional<int> def,
                     QString typeName = QStringLiteral("Integer"), std::vector<NamedInteger> names = {})
{
    PropertyInfo p;
    p.name = name;
    p.typeName = std::move(typeName);
    p.kind = PropertyKind::Integer;
    p.integerNames = std::move(names);
    if (def)
        p.defaultValue = PropertyValue(std::int64_t{*def});
    // The value is widened to int64 on read and narrowed with a range check on write, so
    // out-of-range ints are rejected rather than truncated.
    p.get = [get](const DiagramObject& o) { return PropertyValue(std::int64_t{(As<C>(o).*get)()}); };
    p.set = [set](DiagramObject& o, const PropertyValue& v) { (As<C>(o).*set)(Int32Value(v)); };
    return p;
}

template <class C>
PropertyInfo Boolean(const QString& name, bool (C::*get)() const, void (C::*set)(bool),
                     std::optional<bool> def)
{
    PropertyInfo p;
    p.name = name;
    p.typeName = QStringLiteral("Boolean");
    p.kind = PropertyKind::Boolean;
    if (def)
        p.defaultValue = PropertyValue(*def);
    p.get = [get](const DiagramObject& o) { return PropertyValue((As<C>(o).*get)()); };
    p.set = [set](DiagramObject& o, const PropertyValue& v) { (As<C>(o).*set)(BooleanValue(v)); };
    return p;
}

template <class C>
PropertyInfo String(const QString& name, const QString& (C::*get)() const, void (C::*set)(const QString&))
{
    PropertyInfo p;
    p.name = name;
    p.typeName = QStringLiteral("String");
    p.kind = PropertyKind::String;
    p.get = [get](const DiagramObject& o) { return PropertyValue((As<C>(o).*get)()); };
    p.set = [set](DiagramObject& o, const PropertyValue& v) { (As<C>(o).*set)(StringValue(v)); };
    return p;
}

template <class C>
PropertyInfo Reference(const QString& name, const QString& (C::*get)() const, void (C::*set)(const QString&))
{
    // Built and checked like a String property; only the type name and kind differ.
    PropertyInfo p = String(name, get, set);
    p.typeName = QStringLiteral("TPopupMenu");
    p.kind = PropertyKind::Reference;
    return p;
}

template <class C>
PropertyInfo Color(const QString& name, TColor (C::*get)() const, void (C::*set)(TColor),
                   std::optional<TColor> def, StoredRule stored = StoredRule::Always)
{
    PropertyInfo p;
    p.name = name;
    p.typeName = QStringLiteral("TColor");
    p.kind = PropertyKind::Color;
    p.stored = stored;
    if (def)
        p.defaultValue = PropertyValue(std::int64_t{*def});
    p.get = [get](const DiagramObject& o) { return PropertyValue(std::int64_t{(As<C>(o).*get)()}); };
    p.set = [set](DiagramObject& o, const PropertyValue& v) { (As<C>(o).*set)(ColorValue(v)); };
    return p;
}

template <class C, class E>
PropertyInfo Enumeration(const QString& name, const QString& typeName, E (C::*get)() const, void (C::*set)(E),
                         std::optional<E> def = std::nullopt)
{
    PropertyInfo p;
    p.name = name;
    p.typeName = typeName;
    p.kind = PropertyKind::Enumeration;
    p.identifiers = EnumIdentifiers<E>();
    if (def)
        p.defaultValue = PropertyValue(static_cast<std::int64_t>(*def));
    p.get = [get](const DiagramObject& o) {
        return PropertyValue(static_cast<std::int64_t>((As<C>(o).*get)()));
    };
    // The ordinal must lie in 0..count-1 for E's identifier list; with three identifiers, 3 or -1
    // throws before the cast to E.
    p.set = [set](DiagramObject& o, const PropertyValue& v) {
        (As<C>(o).*set)(static_cast<E>(OrdinalValue(v, EnumIdentifiers<E>().size())));
    };
    return p;
}

template <class C>
PropertyInfo StringList(const QString& name, const QStringList& (C::*get)() const,
                        void (C::*set)(const QStringList&))
{
    PropertyInfo p;
    p.name = name;
    p.typeName = QStringLiteral("TStrings");
    p.kind = PropertyKind::StringList;
    p.get = [get](const DiagramObject& o) { return PropertyValue((As<C>(o).*get)()); };
    p.set = [set](DiagramObject& o, const PropertyValue& v) { (As<C>(o).*set)(StringListValue(v)); };
    return p;
}

// Has no getter or setter and is never stored; it only names the event in the table.
inline PropertyInfo Event(const QString& name)
{
    PropertyInfo p;
    p.name = name;
    p.typeName = QStringLiteral("TNotifyEvent");
    p.kind = PropertyKind::Event;
    p.stored = StoredRule::Never;
    return p;
}

const std::vector<NamedInteger>& CursorNames();
const std::vector<NamedInteger>& CharsetNames();

} // namespace zet::diagram::props
