/*
 * Implements the shared state of visible diagram controls: bounds, hint, and font and colour that
 * can be inherited from the parent control. It also builds the property-table rows that every
 * control type starts from. Font and Color walk up the parent chain while the Parent* flag is set.
 * The setters then store an own value and switch inheritance off. The font rows read and write
 * through Font and SetFont, so changing any single font part stops the control from inheriting its
 * font.
 */
#include "zet/diagram/DiagramControl.h"

#include "PropertyBuilders.h"

#include <cstdlib>

namespace zet::diagram {

namespace props {

const std::vector<NamedInteger>& CursorNames()
{
    // Maps cursor values to their identifiers. ToStreamValue writes a listed value as its name,
    // and FromStreamValue accepts the name back. Values not in the list are written as plain
    // numbers.
    static const std::vector<NamedInteger> names{
        {0, "crDefault"},     {-1, "crNone"},     {-2, "crArrow"},    {-3, "crCross"},     {-4, "crIBeam"},
        {-6, "crSizeNESW"},   {-7, "crSizeNS"},   {-8, "crSizeNWSE"}, {-9, "crSizeWE"},    {-10, "crUpArrow"},
        {-11, "crHourGlass"}, {-12, "crDrag"},    {-13, "crNoDrop"},  {-14, "crHSplit"},   {-15, "crVSplit"},
        {-16, "crMultiDrag"}, {-17, "crSQLWait"}, {-18, "crNo"},      {-19, "crAppStart"}, {-20, "crHelp"},
        {-21, "crHandPoint"}, {-22, "crSizeAll"},
    };
    return names;
}

const std::vector<NamedInteger>& CharsetNames()
{
    // Same pairing for Font.Charset, so a charset in this list is stored by name and any other
    // value in 0..255 by number.
    static const std::vector<NamedInteger> names{
        {0, "ANSI_CHARSET"},      {1, "DEFAULT_CHARSET"},    {2, "SYMBOL_CHARSET"},
        {77, "MAC_CHARSET"},      {128, "SHIFTJIS_CHARSET"}, {129, "HANGEUL_CHARSET"},
        {130, "JOHAB_CHARSET"},   {134, "GB2312_CHARSET"},   {136, "CHINESEBIG5_CHARSET"},
        {161, "GREEK_CHARSET"},   {162, "TURKISH_CHARSET"},  {163, "VIETNAMESE_CHARSET"},
        {177, "HEBREW_CHARSET"},  {178, "ARABIC_CHARSET"},   {186, "BALTIC_CHARSET"},
        {204, "RUSSIAN_CHARSET"}, {222, "THAI_CHARSET"},     {238, "EASTEUROPE_CHARSET"},
        {255, "OEM_CHARSET"},
    };
    return names;
}

} // namespace props

void DiagramControl::SetBounds(int left, int top, int width, int height)
{
    // Only a real change in position or size notifies the observer with BoundsChanged.
    if (left == left_ && top == top_ && width == width_ && height == height_)
        return;
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    Notify(Change::BoundsChanged);
}

void DiagramControl::SetShowHint(bool show)
{
    showHint_ = show;
    // An explicit ShowHint always stops the control from taking its hint setting from the parent.
    parentShowHint_ = false;
}

DiagramFont DiagramControl::Font() const
{
    if (parentFont_) {
        // Inheritance follows the parent only when that parent is itself a DiagramControl. With no
        // parent, or a parent of another kind, the control's own font_ is used even while
        // ParentFont is true.
        if (const auto* parent = dynamic_cast<const DiagramControl*>(Parent()))
            return parent->Font();
    }
    return font_;
}

void DiagramControl::SetFont(const DiagramFont& font)
{
    // Counts as a change when the effective font differs or when inheritance was on. Turning
    // inheritance off with an equal font still repaints, because later parent changes no longer
    // reach this control.
    const bool changed = font != Font() || parentFont_;
    font_ = font;
    parentFont_ = false;
    if (changed)
        Invalidate();
}

void DiagramControl::SetParentFont(bool parent)
{
    if (parent == parentFont_)
        return;
    // When inheritance is switched off, the font currently in effect is copied first, so the
    // control keeps looking the same. This has to happen before parentFont_ is cleared, or Font()
    // would return the stale own value.
    if (!parent)
        font_ = Font();
    parentFont_ = parent;
    Invalidate();
}

TColor DiagramControl::Color() const
{
    if (parentColor_) {
        if (const auto* parent = dynamic_cast<const DiagramControl*>(Parent()))
            return parent->Color();
    }
    return color_;
}

void DiagramControl::SetColor(TColor color)
{
    // Same rule as SetFont: a changed effective colour, or leaving inherited mode, repaints.
    const bool changed = color != Color() || parentColor_;
    color_ = color;
    parentColor_ = false;
    if (changed)
        Invalidate();
}

void DiagramControl::SetParentColor(bool parent)
{
    if (parent == parentColor_)
        return;
    // Keeps the inherited colour as the new own colour before inheritance is turned off.
    if (!parent)
        color_ = Color();
    parentColor_ = parent;
    Invalidate();
}

bool DiagramControl::HasPaintableSize() const
{
    // Both extents are widened to long long before abs, so negative sizes are judged by magnitude;
    // a width of -5 counts like 5.
    return std::llabs(width_) <= kMaxPaintExtent && std::llabs(height_) <= kMaxPaintExtent;
}

void DiagramControl::PaintOn(DiagramCanvas& canvas)
{
    // NormalizeSize runs first because it may resize the control (TValues sizes itself to its
    // text). The size check must see the final size.
    NormalizeSize(canvas);
    if (HasPaintableSize())
        Paint(canvas);
}

void DiagramControl::NormalizeSize(DiagramCanvas&) {}

void DiagramControl::Paint(DiagramCanvas&) const {}

void DiagramControl::AppendControlProperties(PropertyTable& table, bool widthHeightDefault65)
{
    using C = DiagramControl;
    // With the flag set, Width and Height get a default of 65. The file reader applies that
    // default before reading a record, so an omitted size means 65. Without the flag they have no
    // default and keep whatever the constructor set.
    const std::optional<int> size = widthHeightDefault65 ? std::optional<int>(65) : std::nullopt;
    table.push_back(props::Integer<C>("Tag", &C::Tag, &C::SetTag, 0));
    table.push_back(props::Integer<C>("Left", &C::Left, &C::SetLeft, std::nullopt));
    table.push_back(props::Integer<C>("Top", &C::Top, &C::SetTop, std::nullopt));
    table.push_back(props::Integer<C>("Width", &C::Width, &C::SetWidth, size));
    table.push_back(props::Integer<C>("Height", &C::Height, &C::SetHeight, size));
    table.push_back(
        props::Integer<C>("Cursor", &C::Cursor, &C::SetCursor, 0, "TCursor", props::CursorNames()));
    table.push_back(props::String<C>("Hint", &C::Hint, &C::SetHint));
}

void DiagramControl::AppendFontProperties(PropertyTable& table)
{
    auto fontPart = [](const QString& name, const QString& typeName, PropertyKind kind, auto get, auto set) {
        PropertyInfo p;
        p.name = name;
        p.typeName = typeName;
        p.kind = kind;
        p.stored = StoredRule::OwnFont;
        // Reads go through Font(), so an inheriting control reports its parent's font parts.
        p.get = [get](const DiagramObject& o) { return get(props::As<DiagramControl>(o).Font()); };
        p.set = [set](DiagramObject& o, const PropertyValue& v) {
            auto& control = props::As<DiagramControl>(o);
            // Each part is changed on a copy of the effective font and written back with SetFont.
            // Setting any part, for example Font.Name, therefore also sets ParentFont to false.
            DiagramFont font = control.Font();
            set(font, v);
            control.SetFont(font);
        };
        return p;
    };
    table.push_back(fontPart(
        "Font.Charset", "TFontCharset", PropertyKind::Integer,
        [](const DiagramFont& f) { return PropertyValue(std::int64_t{f.charset}); },
        [](DiagramFont& f, const PropertyValue& v) {
            const int charset = props::Int32Value(v);
            // Charset must fit in 0..255; anything else raises PropertyError.
            if (charset < 0 || charset > 255)
                throw PropertyError(QStringLiteral("Invalid property value"));
            f.charset = charset;
        }));
    table.back().integerNames = props::CharsetNames();
    table.push_back(fontPart(
        "Font.Color", "TColor", PropertyKind::Color,
        [](const DiagramFont& f) { return PropertyValue(std::int64_t{f.color}); },
        [](DiagramFont& f, const PropertyValue& v) { f.color = props::ColorValue(v); }));
    table.push_back(fontPart(
        "Font.Height", "Integer", PropertyKind::Integer,
        [](const DiagramFont& f) { return PropertyValue(std::int64_t{f.height}); },
        [](DiagramFont& f, const PropertyValue& v) { f.height = props::Int32Value(v); }));
    table.push_back(fontPart(
        "Font.Name", "TFontName", PropertyKind::String,
        [](const DiagramFont& f) { return PropertyValue(f.name); },
        [](DiagramFont& f, const PropertyValue& v) { f.name = StringValue(v); }));
    table.push_back(fontPart(
        "Font.Style", "TFontStyles", PropertyKind::Set,
        [](const DiagramFont& f) { return PropertyValue(std::int64_t{f.style}); },
        [](DiagramFont& f, const PropertyValue& v) {
            const std::int64_t bits = IntegerValue(v);
            // Style is a bit set over the four TFontStyle identifiers, so only 0..15 is valid. For
            // example, bold with italic is bits 0 and 1, which is 3.
            if (bits < 0 || bits > 15)
                throw PropertyError(QStringLiteral("Invalid property value"));
            f.style = static_cast<unsigned>(bits);
        }));
    table.back().identifiers = EnumIdentifiers<TFontStyle>();
    // ParentFont is added last. This matters because DiagramScrollBox takes it off the end of the
    // list. Because it also comes after the font parts in write and read order, a loaded
    // ParentFont=true overrides the false that setting the parts left behind.
    table.push_back(props::Boolean<DiagramControl>("ParentFont", &DiagramControl::ParentFont,
                                                   &DiagramControl::SetParentFont, true));
}

} // namespace zet::diagram
