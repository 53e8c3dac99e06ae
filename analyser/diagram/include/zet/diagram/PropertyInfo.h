#pragma once

#include "zet/common/Error.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <variant>
#include <vector>

namespace zet::diagram {

class DiagramObject;

// The published properties of a diagram class: the one description that the
// component stream (diagram file, undo records, clipboard text), the element
// dialogs and the designer walk. A class's table lists its properties in
// published order, inherited ones first and a redeclared property in its
// inherited place; that order is the order in which a stream writes them.
//
// Value kinds and how a PropertyValue holds them:
//   Integer      std::int64_t (32-bit range); integerNames lists standard names
//                (cursors such as crDrag, charsets such as DEFAULT_CHARSET)
//                that a stream writes as identifiers
//   Enumeration  std::int64_t ordinal; identifiers[ordinal] is its name
//   Set          std::int64_t bit mask, bit n = identifiers[n]; written as the
//                member names in ordinal order
//   Boolean      bool
//   String       QString
//   Color        std::int64_t holding the 32-bit TColor ($00BBGGRR or
//                $80000000 + system colour index); named colours are written
//                by name
//   StringList   QStringList; a stream writes it as the nested list property
//                "<name>.Strings"
//   Reference    QString naming a component ("PopupMenu_Object" or
//                "Frm_HeatBalance.PopupMenu_Object"); empty when unset
//   Event        std::monostate; the diagram never assigns handlers, so an
//                event is listed for its place only, with no getter or setter
// Nested object properties are listed one by one with a dotted path
// ("Font.Charset", "Font.Color", ...), in the order a stream writes them.
//
// A reader assigns the stored properties through the setters in stream
// order; a property absent from a record keeps the value the constructor
// gave it, except Width and Height of the element classes that declare the
// default 65, which take that default.
enum class PropertyKind { Integer, Enumeration, Set, Boolean, String, Color, StringList, Reference, Event };

using PropertyValue = std::variant<std::monostate, bool, std::int64_t, QString, QStringList>;

// The class's stored condition, checked before the default comparison.
enum class StoredRule {
    Always,      // no condition of its own
    Never,       // events: written only with an assigned handler, never in a diagram
    OwnFont,     // the Font.* properties: only when "ParentFont" is False
    OwnShowHint, // only when the control's own parent-hint flag is off
    OwnColor,    // only when the control does not take its parent's colour
};

struct NamedInteger {
    std::int64_t value;
    QString name;
};

// Thrown by setters for a value of the wrong kind or out of range; message()
// is the class library's reason text ("Invalid property value").
class PropertyError : public Error {
public:
    using Error::Error;
};

struct PropertyInfo {
    QString name;     // "Left", or a dotted path for a nested property ("Font.Color")
    QString typeName; // "Integer", "Boolean", "String", "TColor", "TCursor", "TMediaType", "TStrings", ...
    PropertyKind kind = PropertyKind::Integer;
    QStringList identifiers;                // Enumeration, Set
    std::vector<NamedInteger> integerNames; // Integer
    // The declared default. Without one an integer, enumeration, Boolean or
    // colour is always written; strings and references are written when not
    // empty, string lists when they hold a line, sets when not empty.
    std::optional<PropertyValue> defaultValue;
    StoredRule stored = StoredRule::Always;
    std::function<PropertyValue(const DiagramObject&)> get;
    // Goes through the element's setter, so it invalidates as a direct call
    // would. Throws PropertyError for a value of the wrong kind or range.
    std::function<void(DiagramObject&, const PropertyValue&)> set;
};

using PropertyTable = std::vector<PropertyInfo>;

// The property of that name (compared without regard to case, as the class
// library does), or nullptr.
const PropertyInfo* FindProperty(const PropertyTable& table, const QString& name);

// The class's stored condition for this object.
bool IsStored(const PropertyInfo& info, const DiagramObject& object);

// Whether a component stream writes the property for this object: stored,
// and different from the declared default (or, without a default, by the
// kind's rule above).
bool ShouldWrite(const PropertyInfo& info, const DiagramObject& object);

// Value checks for setters; each throws PropertyError.
std::int64_t IntegerValue(const PropertyValue& value);
bool BooleanValue(const PropertyValue& value);
QString StringValue(const PropertyValue& value);
QStringList StringListValue(const PropertyValue& value);
int OrdinalValue(const PropertyValue& value, qsizetype count);

} // namespace zet::diagram
