/*
 * Base for tank controls: it holds the text lines shown inside the tank, its media-type colours
 * and the property entries shared by tank types. Changes to the lines are compared as joined text.
 * PaintLines centres the lines in whatever body area the subclass passes in.
 */
#include "zet/diagram/TCustomTank.h"

#include "PropertyBuilders.h"

namespace zet::diagram {

namespace {

// Each line gets a CRLF terminator, so lists that split the same text differently compare equal:
// {"a","b"} and {"a\r\nb"} both give "a\r\nb\r\n". An empty list gives an empty string, while a
// list holding one empty line does not.
QString ListText(const QStringList& lines)
{
    QString text;
    for (const QString& line : lines) {
        text += line;
        text += QStringLiteral("\r\n");
    }
    return text;
}

} // namespace

bool SameListText(const QStringList& a, const QStringList& b)
{
    return ListText(a) == ListText(b);
}

TCustomTank::TCustomTank()
{
    SetBounds(0, 0, 65, 65);
    TCylinder::SetDirection(TDirection::diVertical);
    SetColorPair(TMediaType::mtGeneric);
}

// When the text is unchanged, the lines are neither reassigned nor invalidated, so no repaint is
// requested.
void TCustomTank::SetLines(const QStringList& lines)
{
    if (SameListText(lines, lines_))
        return;
    lines_ = lines;
    Invalidate();
}

void TCustomTank::SetMediaType(TMediaType type)
{
    SetColorPair(type);
    Assign(tankMediaType_, type);
}

void TCustomTank::AppendTankProperties(PropertyTable& table)
{
    using C = TCustomTank;
    AppendCylinderProperties(table);
    AppendFontProperties(table);
    // ShowHint carries its own stored rule instead of the one props::Boolean sets.
    PropertyInfo showHint = props::Boolean<DiagramControl>("ShowHint", &DiagramControl::ShowHint,
                                                           &DiagramControl::SetShowHint, std::nullopt);
    showHint.stored = StoredRule::OwnShowHint;
    table.push_back(showHint);
    table.push_back(props::StringList<C>("Lines", &C::Lines, &C::SetLines));
    table.push_back(
        props::Enumeration<C, TMediaType>("MediaType", "TMediaType", &C::MediaType, &C::SetMediaType));
}

void TCustomTank::PaintLines(DiagramCanvas& canvas, int bodyTop, int bodyHeight) const
{
    canvas.SetFont(Font(), 0);
    const int lineHeight = canvas.TextHeight(QStringLiteral("Aj"));
    // Capping the count keeps count * lineHeight within int for the centring sum; the loop below
    // still draws every line.
    const int count = static_cast<int>(std::min<qsizetype>(lines_.size(), 100000));
    // For example, body top 0, body height 60 and three lines of height 14 give top = 0 + 30 + 2 -
    // 21 = 11.
    int top = bodyTop + bodyHeight / 2 + 2 - (count * lineHeight) / 2;
    const int middle = Width() / 2;
    for (const QString& line : lines_) {
        canvas.TextOut(middle - canvas.TextWidth(line) / 2, top, line);
        top += lineHeight;
    }
}

} // namespace zet::diagram
