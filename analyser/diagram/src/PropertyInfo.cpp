/*
 * Looks up and reads property tables and decides which properties get written out. IsStored
 * applies the stored rule, using a DiagramControl's parent flags for the Own* rules, and
 * ShouldWrite then compares the current value with the default or checks that it is non-empty. The
 * *Value helpers take one alternative out of a PropertyValue and throw PropertyError when the
 * variant holds another type.
 */
#include "zet/diagram/PropertyInfo.h"

#include "zet/diagram/DiagramControl.h"

namespace zet::diagram {

namespace {

const QString kInvalidValue = QStringLiteral("Invalid property value");

} // namespace

// Linear search ignoring case; the first entry whose name matches is returned.
const PropertyInfo* FindProperty(const PropertyTable& table, const QString& name)
{
    for (const PropertyInfo& info : table) {
        if (info.name.compare(name, Qt::CaseInsensitive) == 0)
            return &info;
    }
    return nullptr;
}

bool IsStored(const PropertyInfo& info, const DiagramObject& object)
{
    switch (info.stored) {
    case StoredRule::Always:
        return true;
    case StoredRule::Never:
        return false;
    case StoredRule::OwnFont:
    case StoredRule::OwnShowHint:
    case StoredRule::OwnColor:
        break;
    }
    // The Own* rules apply only to controls; for any other object such a property is not stored.
    const auto* control = dynamic_cast<const DiagramControl*>(&object);
    if (!control)
        return false;
    switch (info.stored) {
    case StoredRule::OwnFont:
        // Stored only when the control has its own font rather than taking its parent's.
        return !control->ParentFont();
    case StoredRule::OwnShowHint:
        return !control->ParentShowHint();
    case StoredRule::OwnColor:
        return !control->ParentColor();
    default:
        break;
    }
    return false;
}

bool ShouldWrite(const PropertyInfo& info, const DiagramObject& object)
{
    if (info.kind == PropertyKind::Event || !info.get || !IsStored(info, object))
        return false;
    const PropertyValue value = info.get(object);
    // With a default, only values that differ from it are written.
    if (info.defaultValue)
        return value != *info.defaultValue;
    switch (info.kind) {
    case PropertyKind::String:
    case PropertyKind::Reference:
        // Without a default, strings and lists are written only when non-empty, and every other
        // kind is always written.
        return !std::get<QString>(value).isEmpty();
    case PropertyKind::StringList:
        return !std::get<QStringList>(value).isEmpty();
    default:
        return true;
    }
}

std::int64_t IntegerValue(const PropertyValue& value)
{
    const auto* v = std::get_if<std::int64_t>(&value);
    if (!v)
        throw PropertyError(kInvalidValue);
    return *v;
}

bool BooleanValue(const PropertyValue& value)
{
    const auto* v = std::get_if<bool>(&value);
    if (!v)
        throw PropertyError(kInvalidValue);
    return *v;
}

QString StringValue(const PropertyValue& value)
{
    const auto* v = std::get_if<QString>(&value);
    if (!v)
        throw PropertyError(kInvalidValue);
    return *v;
}

QStringList StringListValue(const PropertyValue& value)
{
    const auto* v = std::get_if<QStringList>(&value);
    if (!v)
        throw PropertyError(kInvalidValue);
    return *v;
}

int OrdinalValue(const PropertyValue& value, qsizetype count)
{
    const std::int64_t v = IntegerValue(value);
    // Valid ordinals are 0..count-1, so a count of 0 rejects every value.
    if (v < 0 || v >= count)
        throw PropertyError(kInvalidValue);
    return static_cast<int>(v);
}

} // namespace zet::diagram
