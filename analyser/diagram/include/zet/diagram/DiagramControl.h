#pragma once

#include "zet/common/Colors.h"
#include "zet/diagram/DiagramCanvas.h"
#include "zet/diagram/DiagramFont.h"
#include "zet/diagram/DiagramObject.h"

namespace zet::diagram {

enum class TDragMode : std::uint8_t { dmManual, dmAutomatic };

// A control of the diagram: the class library's control properties that the
// diagram uses. Position and size are kept as stored, negative or zero ones
// included; whoever shows the control clamps them for the screen.
class DiagramControl : public DiagramObject {
public:
    int Tag() const { return tag_; }
    void SetTag(int tag) { tag_ = tag; }

    int Left() const { return left_; }
    int Top() const { return top_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    void SetLeft(int left) { SetBounds(left, top_, width_, height_); }
    void SetTop(int top) { SetBounds(left_, top, width_, height_); }
    void SetWidth(int width) { SetBounds(left_, top_, width, height_); }
    void SetHeight(int height) { SetBounds(left_, top_, width_, height); }
    void SetBounds(int left, int top, int width, int height);

    int Cursor() const { return cursor_; }
    void SetCursor(int cursor) { cursor_ = cursor; }
    int DragCursor() const { return dragCursor_; }
    void SetDragCursor(int cursor) { dragCursor_ = cursor; }
    TDragMode DragMode() const { return dragMode_; }
    void SetDragMode(TDragMode mode) { dragMode_ = mode; }
    const QString& Hint() const { return hint_; }
    void SetHint(const QString& hint) { hint_ = hint; }

    // Setting ShowHint clears ParentShowHint.
    bool ShowHint() const { return showHint_; }
    void SetShowHint(bool show);
    bool ParentShowHint() const { return parentShowHint_; }
    void SetParentShowHint(bool parent) { parentShowHint_ = parent; }

    // The font the control draws with: its parent's while ParentFont is
    // True. Changing the font (or one of its parts) clears ParentFont.
    DiagramFont Font() const;
    void SetFont(const DiagramFont& font);
    bool ParentFont() const { return parentFont_; }
    void SetParentFont(bool parent);

    // Same scheme for the colour.
    TColor Color() const;
    void SetColor(TColor color);
    bool ParentColor() const { return parentColor_; }
    void SetParentColor(bool parent);

    // Name of the popup menu component; empty for none.
    const QString& PopupMenu() const { return popupMenu_; }
    void SetPopupMenu(const QString& reference) { popupMenu_ = reference; }

    // Draws the control: first the size normalisation that the stored
    // behaviour does while painting (a pipe's thickness, an auto-sized value
    // box), then the picture. Never throws for odd sizes; a control whose
    // width or height lies beyond +-kMaxPaintExtent (only a damaged file holds
    // such a size) is not drawn, so that no coordinate overflows.
    void PaintOn(DiagramCanvas& canvas);
    static constexpr int kMaxPaintExtent = 1 << 16;
    bool HasPaintableSize() const;

    // The size normalisation alone; may change Width and Height.
    virtual void NormalizeSize(DiagramCanvas& canvas);
    // The picture alone, at the current size.
    virtual void Paint(DiagramCanvas& canvas) const;

protected:
    DiagramControl() = default;
    // Stores the value and invalidates only when it differs.
    template <typename T> void Assign(T& member, const T& value)
    {
        if (member == value)
            return;
        member = value;
        Invalidate();
    }
    // The properties every control publishes first: Tag, Left, Top, Width,
    // Height (with the declared default 65 when widthHeightDefault65), Cursor
    // and Hint.
    static void AppendControlProperties(PropertyTable& table, bool widthHeightDefault65);
    // Font.Charset .. Font.Style, then ParentFont.
    static void AppendFontProperties(PropertyTable& table);

private:
    int tag_ = 0;
    int left_ = 0;
    int top_ = 0;
    int width_ = 0;
    int height_ = 0;
    int cursor_ = 0;
    int dragCursor_ = -12;
    TDragMode dragMode_ = TDragMode::dmManual;
    QString hint_;
    bool showHint_ = false;
    bool parentShowHint_ = true;
    DiagramFont font_;
    bool parentFont_ = true;
    TColor color_ = clWindow;
    bool parentColor_ = true;
    QString popupMenu_;
};

} // namespace zet::diagram
