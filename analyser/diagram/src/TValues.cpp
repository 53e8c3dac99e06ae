/*
 * A framed text box that shows one string per line, laid out in rows or, with tdVertical, in
 * columns drawn with a rotated font. Paint fills the box with Color(), draws the chosen frame and
 * then the lines. When autosize_ is set, NormalizeSize resizes the box to fit the lines, using the
 * same font and line height as Paint. A list change repaints only when its text really differs.
 */
#include "zet/diagram/TValues.h"

#include "zet/diagram/TCustomTank.h"

#include "PropertyBuilders.h"

#include <algorithm>

namespace zet::diagram {

TValues::TValues()
{
    SetBounds(0, 0, 65, 65);
    lines_ = QStringList{QStringLiteral("Line1")};
    SetColor(clBtnFace);
}

const PropertyTable& TValues::Properties() const
{
    static const PropertyTable table = [] {
        using C = TValues;
        PropertyTable t;
        AppendControlProperties(t, false);
        t.push_back(props::Boolean<C>("Autosize", &C::Autosize, &C::SetAutosize, std::nullopt));
        t.push_back(props::Enumeration<C, TTextDirection>("TextDirection", "TTextDirection",
                                                          &C::TextDirection, &C::SetTextDirection));
        t.push_back(props::Enumeration<C, TTextFrame>("Frame", "TTextFrame", &C::Frame, &C::SetFrame));
        t.push_back(props::String<C>("VarGroup", &C::VarGroup, &C::SetVarGroup));
        t.push_back(props::StringList<C>("Lines", &C::Lines, &C::SetLines));
        t.push_back(props::StringList<C>("Lables", &C::Lables, &C::SetLables));
        t.push_back(props::StringList<C>("Variables", &C::Variables, &C::SetVariables));
        AppendFontProperties(t);
        // Color is stored under the OwnColor rule, with clWindow as its default.
        t.push_back(props::Color<DiagramControl>("Color", &DiagramControl::Color, &DiagramControl::SetColor,
                                                 clWindow, StoredRule::OwnColor));
        t.push_back(props::Event("OnClick"));
        t.push_back(props::Event("OnDblClick"));
        t.push_back(props::Reference<DiagramControl>("PopupMenu", &DiagramControl::PopupMenu,
                                                     &DiagramControl::SetPopupMenu));
        return t;
    }();
    return table;
}

void TValues::AssignList(QStringList& member, const QStringList& value)
{
    // Equal text leaves the member untouched and avoids a repaint.
    if (SameListText(member, value))
        return;
    member = value;
    Invalidate();
}

void TValues::SelectFont(DiagramCanvas& canvas) const
{
    // Vertical text passes 900 as the font's second argument. NormalizeSize and Paint both select
    // the font here, so measurement and drawing agree.
    canvas.SetFont(Font(), textDirection_ == TTextDirection::tdVertical ? 900 : 0);
}

void TValues::NormalizeSize(DiagramCanvas& canvas)
{
    if (!autosize_)
        return;
    SelectFont(canvas);
    // The height of "Aj", with a tall letter and a descender, serves as the line pitch.
    const int lineHeight = canvas.TextHeight(QStringLiteral("Aj"));
    int widest = 0;
    for (const QString& line : lines_)
        widest = std::max(widest, canvas.TextWidth(line));
    // The count is capped at 100000 so n * lineHeight cannot overflow int. Example: 3 lines,
    // lineHeight 13 and widest 50 give along 56 and across 45, so a horizontal box becomes 56 by
    // 45.
    const int n = static_cast<int>(std::min<qsizetype>(lines_.size(), 100000));
    const int across = n * lineHeight + 6;
    const int along = widest + 6;
    int width = textDirection_ == TTextDirection::tdHorizontal ? along : across;
    int height = textDirection_ == TTextDirection::tdHorizontal ? across : along;
    // Neither side drops below one line height, so an empty list still gives a lineHeight square.
    SetBounds(Left(), Top(), std::max(width, lineHeight), std::max(height, lineHeight));
}

namespace {

// A one-pixel three-dimensional frame on box, which then moves one pixel
// inward on each side.
void Frame3D(DiagramCanvas& canvas, Box& box, TColor topLeft, TColor bottomRight)
{
    const int right = box.right - 1;
    const int bottom = box.bottom - 1;
    canvas.SetPen(topLeft, 1, PenStyle::Solid);
    canvas.Polyline({{box.left, bottom}, {box.left, box.top}, {right, box.top}});
    canvas.SetPen(bottomRight, 1, PenStyle::Solid);
    canvas.Polyline({{right, box.top}, {right, bottom}, {box.left - 1, bottom}});
    // Shrinking the box lets a second call draw its frame just inside the first, which the two
    // bevel frames rely on.
    box = {box.left + 1, box.top + 1, box.right - 1, box.bottom - 1};
}

} // namespace

void TValues::Paint(DiagramCanvas& canvas) const
{
    SelectFont(canvas);
    const int lineHeight = canvas.TextHeight(QStringLiteral("Aj"));
    const int w = Width();
    const int h = Height();

    canvas.SetBrush(Color(), BrushStyle::Solid);
    canvas.FillRect({0, 0, w, h});
    canvas.SetPen(clBlack, 1, PenStyle::Solid);
    Box client{0, 0, w, h};
    // tfSingle draws a plain rectangle with the black pen and leaves client unshrunk.
    switch (frame_) {
    case TTextFrame::tfNone:
        break;
    case TTextFrame::tfSingle:
        canvas.Rectangle(client);
        break;
    case TTextFrame::tfSunken:
        Frame3D(canvas, client, clBlack, clWhite);
        break;
    case TTextFrame::tfRaised:
        Frame3D(canvas, client, clWhite, clBlack);
        break;
    case TTextFrame::tfBevelRaised:
        Frame3D(canvas, client, clWhite, clBlack);
        Frame3D(canvas, client, clBlack, clWhite);
        break;
    case TTextFrame::tfBevelSunken:
        Frame3D(canvas, client, clBlack, clWhite);
        Frame3D(canvas, client, clWhite, clBlack);
        break;
    }

    // Rows (or columns) start 3 pixels in from the edge and advance by lineHeight. Vertical text
    // is anchored at the bottom, at y = h - 3.
    int offset = 3;
    for (const QString& line : lines_) {
        if (textDirection_ == TTextDirection::tdHorizontal)
            canvas.TextRect({3, offset, w - 3, offset + lineHeight}, 3, offset, line);
        else
            canvas.TextRect({offset, 3, offset + lineHeight, h - 3}, offset, h - 3, line);
        // Stops once the offset passes 1000000, so adding lineHeight cannot overflow on a huge
        // list.
        if (offset > 1000000)
            break;
        offset += lineHeight;
    }
}

} // namespace zet::diagram
