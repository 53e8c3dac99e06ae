#pragma once

#include <QFont>
#include <QRect>

class QHeaderView;
class QWidget;

namespace zet::ui {

// Forms give their positions, sizes and column widths in design pixels: the
// pixels of a form laid out for a design font whose average character is 6
// pixels wide and whose lines are 13 pixels high. A form shown in another
// font has every design pixel scaled by the ratio of that font to the design
// font: horizontal measures by the ratio of the average character widths,
// vertical measures by the ratio of the line heights.
class FormScale {
public:
    static constexpr double DesignCharWidth = 6.0;
    static constexpr double DesignLineHeight = 13.0;

    FormScale() = default;
    FormScale(double x, double y) : x_(x), y_(y) {}
    // The scale of forms shown in `font`.
    static FormScale forFont(const QFont& font);
    // The scale of `widget`'s font.
    static FormScale of(const QWidget* widget);

    double xRatio() const { return x_; }
    double yRatio() const { return y_; }
    bool isIdentity() const;

    int x(int designPixels) const;
    int y(int designPixels) const;
    QRect rect(const QRect& design) const;
    QSize size(const QSize& design) const;
    // Design pixels back from scaled ones (a column width the user dragged).
    int designX(int pixels) const;

private:
    double x_ = 1.0;
    double y_ = 1.0;
};

// Scales a window's design geometry to its font, once (later calls do
// nothing): the window's size (a fixed size stays fixed, but never smaller
// than its layout asks for; a size that was fitted to the content is fitted
// again), every explicit minimum, maximum and fixed size below it, the
// position and size of every child placed by hand (not by a layout), and the
// column widths of its table and tree views. Child windows are left to their
// own call. The programs' application object calls it for every window as
// the window is first shown, so a form's constructor works in design pixels
// only.
void ScaleFormToFont(QWidget* window);

// After the font of a scaled window changed (the desktop's font, or one the
// program set): its geometry follows by the ratio of the new scale to the
// one it has.
void FollowFontChange(QWidget* window);

// The same for a subtree built after its window was first shown (pages built
// at run time): every widget below `root` that was not scaled yet.
void ScaleChildrenToFont(QWidget* root);

// Marks a widget that places what is in it itself: a drawing whose elements
// keep the drawing's own coordinates, a page built at run time in pixels of
// the font in use. ScaleFormToFont leaves it and everything in it alone.
void KeepOwnGeometry(QWidget* widget);

// Marks a view whose column widths its own code scales, so that
// ScaleFormToFont leaves them alone.
void SetColumnsScaledByOwner(QWidget* view);

} // namespace zet::ui
