/*
 * Converts a form's measures in design pixels to those of its current font and applies them to a
 * window and the widgets in it. forFont turns the average width of the 52 ASCII letters and the
 * rounded-up line height into a horizontal and a vertical ratio against DesignCharWidth and
 * DesignLineHeight. x, y, size and rect multiply design pixels by those ratios and round the
 * result. ScaleFormToFont scales a window once, marks it and stores its ratios as dynamic
 * properties. FollowFontChange later rescales by the quotient of the new and the stored ratios, so
 * it only acts after ScaleFormToFont has run.
 */
#include "zet/ui/FormScale.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QLayout>
#include <QLineEdit>
#include <QTabBar>
#include <QTableView>
#include <QTreeView>
#include <QWidget>

#include <cmath>

namespace zet::ui {

namespace {

// Dynamic property names: a widget already scaled, a view whose columns its owner sizes, a widget
// left at its own geometry, and the window's stored ratios.
const char* const ScaledProperty = "zetFontScaled";
const char* const OwnColumnsProperty = "zetColumnsScaledByOwner";
const char* const OwnGeometryProperty = "zetOwnGeometry";
const char* const ScaleXProperty = "zetFontScaleX";
const char* const ScaleYProperty = "zetFontScaleY";

int scaled(int design, double ratio)
{
    // Rounds half away from zero: a design width of 75 at ratio 1.25 gives 93.75, so 94.
    return int(std::lround(double(design) * ratio));
}

bool isScaled(const QWidget* w)
{
    return w->property(ScaledProperty).toBool();
}

// The parts of a composite widget (a view's headers and scroll bars, the
// edit of a spin box, a tab bar's buttons ...) are placed and sized by it.
bool isPartOfComposite(const QWidget* w)
{
    // A name starting with qt_ counts as a composite's part, whatever its parent.
    if (w->objectName().startsWith(QLatin1String("qt_")))
        return true;
    const QWidget* parent = w->parentWidget();
    return parent &&
           (qobject_cast<const QAbstractScrollArea*>(parent) ||
            qobject_cast<const QAbstractSpinBox*>(parent) || qobject_cast<const QComboBox*>(parent) ||
            qobject_cast<const QTabBar*>(parent) || qobject_cast<const QLineEdit*>(parent));
}

bool layoutHolds(const QLayout* layout, const QWidget* w)
{
    // Searches nested layouts too, so a widget in a sub-layout of the parent's layout counts as
    // placed by it.
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() == w)
            return true;
        if (const QLayout* inner = item->layout(); inner && layoutHolds(inner, w))
            return true;
    }
    return false;
}

bool placedByLayout(const QWidget* w)
{
    const QWidget* parent = w->parentWidget();
    return parent && parent->layout() && layoutHolds(parent->layout(), w);
}

void scaleConstraints(QWidget* w, const FormScale& s)
{
    const QSize min = w->minimumSize();
    const QSize max = w->maximumSize();
    // Only a minimum that was set is scaled; a zero side scales to zero and stays unconstrained.
    if (min.width() > 0 || min.height() > 0)
        w->setMinimumSize(s.x(min.width()), s.y(min.height()));
    // A side at QWIDGETSIZE_MAX has no limit and is kept as it is, so it stays unlimited.
    if (max.width() < QWIDGETSIZE_MAX || max.height() < QWIDGETSIZE_MAX)
        w->setMaximumSize(max.width() < QWIDGETSIZE_MAX ? s.x(max.width()) : QWIDGETSIZE_MAX,
                          max.height() < QWIDGETSIZE_MAX ? s.y(max.height()) : QWIDGETSIZE_MAX);
}

void scaleColumns(QWidget* w, const FormScale& s)
{
    auto* view = qobject_cast<QAbstractItemView*>(w);
    if (!view || view->property(OwnColumnsProperty).toBool())
        return;
    QHeaderView* header = nullptr;
    if (auto* table = qobject_cast<QTableView*>(view))
        header = table->horizontalHeader();
    else if (auto* tree = qobject_cast<QTreeView*>(view))
        header = tree->header();
    if (!header)
        return;
    // Only fixed and interactive sections hold widths in design pixels; stretched and fitted
    // sections are sized by the header itself.
    for (int i = 0; i < header->count(); ++i)
        if (header->sectionResizeMode(i) == QHeaderView::Interactive ||
            header->sectionResizeMode(i) == QHeaderView::Fixed)
            header->resizeSection(i, s.x(header->sectionSize(i)));
}

void scaleChild(QWidget* w, const FormScale& s)
{
    // Marked first so that a later pass with all set to false skips it.
    w->setProperty(ScaledProperty, true);
    scaleConstraints(w, s);
    // A widget in its parent's layout gets its place from that layout, which scaleWindow
    // invalidates later; only freely placed widgets have their geometry scaled.
    if (!placedByLayout(w)) {
        const QRect g = w->geometry();
        // Only a position or size that was set explicitly is a design measure; e.g. a child moved
        // to (10, 20), at ratios 1.5 and 1.2, goes to (15, 24).
        const QPoint pos = w->testAttribute(Qt::WA_Moved) ? QPoint(s.x(g.x()), s.y(g.y())) : g.topLeft();
        const QSize size = w->testAttribute(Qt::WA_Resized) ? s.size(g.size()) : g.size();
        if (pos != g.topLeft() || size != g.size())
            w->setGeometry(QRect(pos, size));
    }
    scaleColumns(w, s);
}

// Every widget of the subtree that belongs to root's window, parents first:
// those not scaled yet, or all of them (a change of font).
void scaleSubtree(QWidget* root, const FormScale& s, bool all)
{
    for (QObject* o : root->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        // Child windows and widgets marked by KeepOwnGeometry are skipped together with their
        // subtree, because continue also skips the recursion below.
        if (!w || w->isWindow() || w->property(OwnGeometryProperty).toBool())
            continue;
        // A composite's parts are not scaled themselves, but their children are still walked.
        if ((all || !isScaled(w)) && !isPartOfComposite(w))
            scaleChild(w, s);
        scaleSubtree(w, s, all);
    }
}

// Scales the window and everything in it by `s`, from the measures it has.
void scaleWindow(QWidget* window, const FormScale& s, bool all)
{
    const QSize min = window->minimumSize();
    const QSize max = window->maximumSize();
    // The window's measures are read before its subtree changes, because afterwards its size hint
    // no longer matches its design size; a window whose minimum equals its maximum is fixed and is
    // measured by that minimum.
    const bool fixed = min == max && !min.isEmpty();
    // A size taken from the layout's wish is taken from it again.
    const bool fitted = window->layout() && (fixed ? min : window->size()) == window->sizeHint();
    const bool resized = window->testAttribute(Qt::WA_Resized);
    const QSize oldSize = fixed ? min : window->size();

    scaleSubtree(window, s, all);
    // Every layout measures anew: their caches hold the design measures.
    for (QWidget* w : window->findChildren<QWidget*>())
        w->updateGeometry();
    for (QLayout* layout : window->findChildren<QLayout*>())
        layout->invalidate();

    if (fixed) {
        window->setMinimumSize(0, 0);
        window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        // A fitted window takes its new hint, otherwise its old size is scaled, e.g. 400x300 at
        // 1.25 and 1.1 gives 500x330; both are then widened to the layout's total hint.
        QSize size = fitted ? window->sizeHint() : s.size(oldSize);
        if (window->layout())
            size = size.expandedTo(window->layout()->totalSizeHint());
        window->setFixedSize(size);
        return;
    }
    // A free window's limits are still in design pixels here, so they are scaled like a child's.
    scaleConstraints(window, s);
    // A window that was never resized and is hidden is left for its layout to size.
    if (fitted)
        window->resize(window->sizeHint());
    else if (resized || window->isVisible())
        window->resize(s.size(oldSize).expandedTo(window->minimumSizeHint()));
}

} // namespace

FormScale FormScale::forFont(const QFont& font)
{
    const QFontMetricsF metrics(font);
    static const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // The mean advance of the letters serves as the character width.
    const double charWidth = metrics.horizontalAdvance(letters) / double(letters.size());
    // The height is rounded up first, so 15.2 counts as 16.
    return {charWidth / DesignCharWidth, std::ceil(metrics.height()) / DesignLineHeight};
}

FormScale FormScale::of(const QWidget* widget)
{
    return forFont(widget->font());
}

bool FormScale::isIdentity() const
{
    // Ratios within 1% of 1 count as identity, so a nearly equal font triggers no scaling.
    return std::abs(x_ - 1.0) < 0.01 && std::abs(y_ - 1.0) < 0.01;
}

int FormScale::x(int designPixels) const
{
    return scaled(designPixels, x_);
}

int FormScale::y(int designPixels) const
{
    return scaled(designPixels, y_);
}

QRect FormScale::rect(const QRect& design) const
{
    return {x(design.x()), y(design.y()), x(design.width()), y(design.height())};
}

QSize FormScale::size(const QSize& design) const
{
    return {x(design.width()), y(design.height())};
}

int FormScale::designX(int pixels) const
{
    // The inverse of x, rounded; a ratio of zero or less returns the pixels unchanged instead of
    // dividing by it.
    return x_ > 0 ? int(std::lround(double(pixels) / x_)) : pixels;
}

void ScaleFormToFont(QWidget* window)
{
    // The scaled mark makes each later polish or show of the same window do nothing.
    if (!window || isScaled(window) || window->property(OwnGeometryProperty).toBool())
        return;
    // Menus, drop-down lists and tool tips size themselves to their texts.
    if (window->windowType() == Qt::Popup || window->windowType() == Qt::ToolTip)
        return;
    // The mark and the ratios are stored even for an identity scale, so that FollowFontChange has
    // a base to compare against.
    window->setProperty(ScaledProperty, true);
    const FormScale s = FormScale::of(window);
    window->setProperty(ScaleXProperty, s.xRatio());
    window->setProperty(ScaleYProperty, s.yRatio());
    if (!s.isIdentity())
        scaleWindow(window, s, false);
}

void FollowFontChange(QWidget* window)
{
    if (!window || !isScaled(window))
        return;
    const FormScale now = FormScale::of(window);
    const double oldX = window->property(ScaleXProperty).toDouble();
    const double oldY = window->property(ScaleYProperty).toDouble();
    // Without stored ratios, or with ratios of zero, the window is not rescaled, which also keeps
    // the divisions below from dividing by zero.
    if (oldX <= 0 || oldY <= 0)
        return;
    // Widgets already hold scaled measures, so only the change is applied: going from 1.2 to 1.5
    // scales by 1.25.
    const FormScale step(now.xRatio() / oldX, now.yRatio() / oldY);
    if (step.isIdentity())
        return;
    window->setProperty(ScaleXProperty, now.xRatio());
    window->setProperty(ScaleYProperty, now.yRatio());
    // With all set to true, widgets already marked as scaled are scaled again by the step.
    scaleWindow(window, step, true);
}

void ScaleChildrenToFont(QWidget* root)
{
    if (!root)
        return;
    // Scales the children not yet marked, using root's current font rather than any stored ratio;
    // root itself is neither scaled nor marked.
    const FormScale s = FormScale::of(root);
    if (!s.isIdentity())
        scaleSubtree(root, s, false);
}

void KeepOwnGeometry(QWidget* widget)
{
    // The window walk skips this widget and its subtree; on a window, ScaleFormToFont skips it as
    // well.
    widget->setProperty(OwnGeometryProperty, true);
}

void SetColumnsScaledByOwner(QWidget* view)
{
    view->setProperty(OwnColumnsProperty, true);
}

} // namespace zet::ui
