/*
 * Finds controls in a window whose text or content needs more pixels than they have, and sibling
 * controls that overlap. FitProblems first delivers pending layout requests, then Checker walks
 * the widget tree from the window. Each visible widget that is not part of a compound control goes
 * to the check for its type, which compares a size from font metrics, style metrics or size hints
 * with the widget's geometry and appends a line to out. WindowFitWatch, installed as an event
 * filter, gathers the windows of Show events, checks them on the next event loop pass, and keeps
 * each problem once in first-found order.
 */
#include "FitCheck.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionViewItem>
#include <QTabBar>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>

namespace zet::test {

namespace {

// Strips mnemonic ampersands: each doubled ampersand is parked as U+0001, the single ones are
// removed, then the parked ones are restored, so 'Save && &Exit' becomes 'Save & Exit'.
QString plain(QString text)
{
    text.replace(QLatin1String("&&"), QString(QChar(0x1)));
    text.remove(QLatin1Char('&'));
    text.replace(QChar(0x1), QLatin1Char('&'));
    return text;
}

// True when w or any ancestor below window has a name starting with qt_, or when an ancestor other
// than w itself is a spin box or combo box. The window itself is never tested.
bool isInternal(const QWidget* w, const QWidget* window)
{
    for (const QWidget* p = w; p && p != window; p = p->parentWidget()) {
        if (p->objectName().startsWith(QLatin1String("qt_")))
            return true;
        // The edit inside a spin box or combo box is part of it.
        if (p != w && (qobject_cast<const QAbstractSpinBox*>(p) || qobject_cast<const QComboBox*>(p)))
            return true;
    }
    return false;
}

// Builds 'Class name "text" at x,y wxh'. An unnamed widget is placed instead by its parent's class
// and name, after ' in '.
QString describe(const QWidget* w, const QString& text)
{
    QString name = w->objectName().isEmpty() ? QString() : QStringLiteral(" %1").arg(w->objectName());
    if (name.isEmpty() && w->parentWidget())
        name = QStringLiteral(" in %1 %2")
                   .arg(QString::fromLatin1(w->parentWidget()->metaObject()->className()),
                        w->parentWidget()->objectName());
    const QRect g = w->geometry();
    return QStringLiteral("%1%2 \"%3\" at %4,%5 %6x%7")
        .arg(QString::fromLatin1(w->metaObject()->className()), name, text)
        .arg(g.x())
        .arg(g.y())
        .arg(g.width())
        .arg(g.height());
}

// Diagram elements lie over each other as the drawing wants.
bool inDrawing(const QWidget* w)
{
    // Tests w itself and each of its ancestors, so the view's own widget counts as well.
    for (const QWidget* p = w; p; p = p->parentWidget())
        if (p->inherits("zet::diagram::DiagramView"))
            return true;
    return false;
}

// Lines drawn across each other make a table's rules.
bool isRule(const QWidget* w)
{
    const auto* frame = qobject_cast<const QFrame*>(w);
    return frame && (frame->frameShape() == QFrame::HLine || frame->frameShape() == QFrame::VLine);
}

// Holds the window being checked and the problem lines found so far. Every check appends to out,
// either through lacks or directly.
struct Checker {
    QWidget* window;
    QStringList out;

    QString windowName() const
    {
        // Uses the caption, or the class name when the window has none.
        return window->windowTitle().isEmpty() ? QString::fromLatin1(window->metaObject()->className())
                                               : window->windowTitle();
    }

    void lacks(const QWidget* w, const QString& text, int need, int has)
    {
        out << QStringLiteral("%1: %2 needs %3 px, has %4")
                   .arg(windowName(), describe(w, text))
                   .arg(need)
                   .arg(has);
    }

    void label(QLabel* l)
    {
        // A picture label or an empty one has no text to fit.
        if (l->text().isEmpty() || (!l->pixmap().isNull()))
            return;
        const QString text = l->text();
        if (text.contains(QChar(0x2026)) && !l->toolTip().isEmpty())
            return; // elided, whole in the tool tip
        // A wrapping label needs height, not width: the height its text takes at the current
        // width, with one pixel of slack.
        if (l->wordWrap()) {
            const int need = l->heightForWidth(l->width());
            if (need > l->height() + 1)
                lacks(l, text, need, l->height());
            return;
        }
        // The least a label's text needs (its wish may be wider).
        const int need = l->minimumSizeHint().width();
        if (need > l->width())
            lacks(l, text, need, l->width());
    }

    void button(QAbstractButton* b)
    {
        const QString text = plain(b->text());
        if (text.isEmpty())
            return;
        // A tool button that shows only its picture has its text as a tip.
        if (auto* tool = qobject_cast<QToolButton*>(b);
            tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly)
            return;
        int need = 0;
        // Check boxes and radio buttons take their whole size hint, which includes the indicator
        // beside the text.
        if (qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b)) {
            need = b->sizeHint().width();
        } else {
            // The text is drawn inside the button's frame.
            const int frame = b->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, b);
            // For example, a 60 px text with a 2 px frame needs 66 px, and with a 16 px icon it
            // needs 86 px.
            need = b->fontMetrics().horizontalAdvance(text) + 2 * frame + 2;
            if (!b->icon().isNull())
                need += b->iconSize().width() + 4;
        }
        if (need > b->width())
            lacks(b, text, need, b->width());
    }

    void group(QGroupBox* g)
    {
        if (g->title().isEmpty())
            return;
        QFont font = g->font();
        // The title width plus 16 px, and 20 px more for a check box: a 100 px title needs 116 px,
        // or 136 px when checkable.
        const int need =
            QFontMetrics(font).horizontalAdvance(plain(g->title())) + 16 + (g->isCheckable() ? 20 : 0);
        if (need > g->width())
            lacks(g, g->title(), need, g->width());
    }

    void tabs(QTabBar* bar)
    {
        for (int i = 0; i < bar->count(); ++i) {
            // Hidden tabs have no rectangle to compare.
            if (!bar->isTabVisible(i))
                continue;
            // Each tab needs its text plus the style's horizontal tab padding, and any icon with 4
            // px more, within the width the bar gave that tab.
            const int space = bar->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, bar);
            int need = bar->fontMetrics().horizontalAdvance(plain(bar->tabText(i))) + space;
            if (!bar->tabIcon(i).isNull())
                need += bar->iconSize().width() + 4;
            const int has = bar->tabRect(i).width();
            if (has < need)
                lacks(bar, plain(bar->tabText(i)), need, has);
        }
    }

    void header(QHeaderView* h)
    {
        // A hidden header, or one with no model, has no titles to measure.
        if (!h->isVisible() || !h->model())
            return;
        const int margin = h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
        for (int i = 0; i < h->count(); ++i) {
            if (h->isSectionHidden(i) || h->sectionSize(i) <= 0)
                continue;
            const QString title = h->model()->headerData(i, h->orientation(), Qt::DisplayRole).toString();
            if (title.isEmpty())
                continue;
            // The title is measured as the model gives it, with the header margin added on both
            // sides.
            const int need = h->fontMetrics().horizontalAdvance(title) + 2 * margin;
            if (need > h->sectionSize(i))
                lacks(h, title, need, h->sectionSize(i));
        }
    }

    // The texts of the cells in view at their opening: a text cut while the
    // grid has room to show it whole, or cut in a column the user cannot
    // widen, is a failure. A text elided with its whole in the tool tip is
    // readable.
    void cells(QAbstractItemView* view, QHeaderView* h)
    {
        QAbstractItemModel* model = view->model();
        if (!h || !model || !view->isVisible())
            return;
        // room is the width the grid shows, and used is the total width of all its sections.
        const int room = view->viewport()->width();
        const int used = h->length();
        // At most 200 rows are examined; rows out of view are skipped below anyway.
        const int lastRow = std::min(model->rowCount(view->rootIndex()), 200);
        // The option mirrors how the view paints its items, so the delegate's size hint gives the
        // width the text would really take.
        QStyleOptionViewItem option;
        option.initFrom(view->viewport());
        option.font = view->font();
        option.fontMetrics = view->fontMetrics();
        option.textElideMode = view->textElideMode();
        option.decorationSize = view->iconSize().isValid() ? view->iconSize() : QSize(16, 16);
        option.showDecorationSelected = true;
        for (int row = 0; row < lastRow; ++row) {
            for (int column = 0; column < h->count(); ++column) {
                if (h->isSectionHidden(column) || h->sectionSize(column) <= 0)
                    continue;
                const QModelIndex index = model->index(row, column, view->rootIndex());
                const QRect cell = view->visualRect(index);
                // Cells scrolled out of view or starting below the viewport are not seen at
                // opening.
                if (cell.isEmpty() || cell.top() >= view->viewport()->height())
                    continue;
                const QString text = index.data(Qt::DisplayRole).toString();
                if (text.isEmpty())
                    continue;
                // A tool tip only excuses the cell when the view elides, so that the cut text
                // visibly ends in an ellipsis.
                if (!index.data(Qt::ToolTipRole).toString().isEmpty() &&
                    view->textElideMode() != Qt::ElideNone)
                    continue;
                option.rect = cell;
                const int need = view->itemDelegateForIndex(index)->sizeHint(option, index).width();
                if (need <= cell.width())
                    continue;
                // Widening this column to need must keep the total within the viewport. With 500
                // px in view, 400 px used, an 80 px cell and a need of 150, 400 - 80 + 150 = 470
                // fits, so the cut counts as a failure.
                const bool hasRoom = used - cell.width() + need <= room;
                // A column the user cannot widen fails even without room, and its line is marked
                // (fixed) when there is no room.
                const bool fixed = h->sectionResizeMode(column) == QHeaderView::Fixed;
                if (hasRoom || fixed) {
                    const QString title = model->headerData(column, Qt::Horizontal).toString();
                    out << QStringLiteral("%1: %2 cell %3,%4 (\"%5\") \"%6\" needs %7 px, has %8%9")
                               .arg(windowName(), describe(view, QString()))
                               .arg(row)
                               .arg(column)
                               .arg(title, text)
                               .arg(need)
                               .arg(cell.width())
                               .arg(hasRoom ? QString() : QStringLiteral(" (fixed)"));
                }
            }
        }
    }

    // Grids read whole, with room for all their columns: every column in
    // view at opening.
    void wholeGrid(QAbstractItemView* view, QHeaderView* h)
    {
        // Only these named grids must show every column; others may scroll sideways.
        static const QStringList whole = {QStringLiteral("DB_ImportLog"),
                                          QStringLiteral("DBGrid_SystemConst")};
        if (!h || !whole.contains(view->objectName()))
            return;
        const int room = view->viewport()->width();
        for (int i = 0; i < h->count(); ++i) {
            if (h->isSectionHidden(i) || h->sectionSize(i) <= 0)
                continue;
            // A column ends out of view when its right edge lies more than 1 px past the viewport
            // width.
            const int right = h->sectionViewportPosition(i) + h->sectionSize(i);
            if (right > room + 1)
                out << QStringLiteral("%1: %2 column %3 (\"%4\") ends at %5 px, out of the %6 px in view")
                           .arg(windowName(), describe(view, QString()))
                           .arg(i)
                           .arg(h->model()->headerData(i, h->orientation()).toString())
                           .arg(right)
                           .arg(room);
        }
    }

    void edit(QLineEdit* e)
    {
        const QString text = e->text();
        // Texts that are empty, longer than 40 characters or not shown as typed are not measured.
        if (text.isEmpty() || text.size() > 40 || e->echoMode() != QLineEdit::Normal)
            return;
        const QMargins m = e->textMargins();
        // The need is the text width plus the edit's left and right text margins and a fixed 8 px.
        const int need = e->fontMetrics().horizontalAdvance(text) + m.left() + m.right() + 8;
        if (need > e->width())
            lacks(e, text, need, e->width());
    }

    void spin(QAbstractSpinBox* s)
    {
        // The spin box's own minimum size hint covers its shown value and its buttons.
        const int need = s->minimumSizeHint().width();
        if (need > s->width())
            lacks(s, s->text(), need, s->width());
    }

    void combo(QComboBox* c)
    {
        // The style is asked for the edit field and arrow rectangles, with an option built like
        // the combo's own.
        QStyleOptionComboBox option;
        option.initFrom(c);
        option.editable = c->isEditable();
        option.currentText = c->currentText();
        const QRect field =
            c->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, c);
        const QRect arrow =
            c->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, c);
        const int text = c->fontMetrics().horizontalAdvance(c->currentText()) + 4;
        // Fails when the field is narrower than the text plus 4 px, when the arrow is under 8 px
        // wide, or when the arrow lies outside the combo. The need reported widens the combo by
        // the field's shortfall: a 100 px combo with a 70 px field and 90 px text needs 120 px.
        if (field.width() < text || arrow.width() < 8 || !c->rect().contains(arrow))
            lacks(c, c->currentText(), c->width() - field.width() + text, c->width());
    }

    void overlaps(QWidget* parent)
    {
        // A tool box keeps its pages in frames of its own, one shown.
        if (parent->inherits("QToolBox"))
            return;
        // Keeps only siblings a user sees as separate controls: no windows, hidden or empty
        // widgets, compound parts, rules or diagram elements.
        QList<QWidget*> shown;
        for (QObject* o : parent->children()) {
            auto* w = qobject_cast<QWidget*>(o);
            if (!w || w->isWindow() || !w->isVisibleTo(window) || isInternal(w, window) ||
                w->geometry().isEmpty() || isRule(w) || inDrawing(w))
                continue;
            // A picture laid under the controls on purpose; an empty label
            // shows nothing to cover.
            if (auto* l = qobject_cast<QLabel*>(w); l && (!l->pixmap().isNull() || l->text().isEmpty()))
                continue;
            shown << w;
        }
        // Every pair is compared once. Sharing an edge or a single pixel row or column is allowed;
        // only an overlap of more than 1 px both ways counts.
        for (int i = 0; i < shown.size(); ++i)
            for (int j = i + 1; j < shown.size(); ++j) {
                const QRect both = shown[i]->geometry().intersected(shown[j]->geometry());
                if (both.width() > 1 && both.height() > 1)
                    out << QStringLiteral("%1: %2 overlaps %3")
                               .arg(window->windowTitle(), describe(shown[i], QString()),
                                    describe(shown[j], QString()));
            }
    }

    void walk(QWidget* w)
    {
        // The window itself is always checked, while any other hidden widget or nested window is
        // skipped along with its whole subtree.
        if (w != window && (!w->isVisibleTo(window) || w->isWindow()))
            return;
        if (!isInternal(w, window)) {
            // The first matching type decides, so a widget gets at most one of these checks.
            if (auto* l = qobject_cast<QLabel*>(w))
                label(l);
            else if (auto* b = qobject_cast<QAbstractButton*>(w))
                button(b);
            else if (auto* t = qobject_cast<QTabBar*>(w))
                tabs(t);
            else if (auto* e = qobject_cast<QLineEdit*>(w))
                edit(e);
            else if (auto* s = qobject_cast<QAbstractSpinBox*>(w))
                spin(s);
            else if (auto* c = qobject_cast<QComboBox*>(w))
                combo(c);
            // Grids also get their header and cell checks, and only a table view gets the
            // whole-grid check.
            if (auto* table = qobject_cast<QTableView*>(w)) {
                header(table->horizontalHeader());
                cells(table, table->horizontalHeader());
                wholeGrid(table, table->horizontalHeader());
            } else if (auto* tree = qobject_cast<QTreeView*>(w)) {
                header(tree->header());
                cells(tree, tree->header());
            }
            // The children of w are compared with each other for overlap.
            overlaps(w);
        }
        // Children of a spin box, combo box or qt_ widget are still walked, but isInternal then
        // skips their checks.
        for (QObject* o : w->children())
            if (auto* child = qobject_cast<QWidget*>(o))
                walk(child);
    }
};

} // namespace

QStringList FitProblems(QWidget* window)
{
    // As the user sees it once the layouts have settled.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (QLayout* layout = window->layout())
        layout->activate();
    Checker checker{window, {}};
    checker.walk(window);
    return checker.out;
}

WindowFitWatch::WindowFitWatch(QObject* parent) : QObject(parent) {}

void WindowFitWatch::check(QWidget* window)
{
    // Hidden windows, popups and tool tips are not checked.
    if (!window->isVisible() || (window->windowFlags() & Qt::Popup) == Qt::Popup ||
        window->windowType() == Qt::ToolTip)
        return;
    // Qt's own dialogs (printing, files, message boxes) size themselves.
    if (window->metaObject()->className()[0] == 'Q')
        return;
    // Each window is recorded by class and caption, even when it has no problems.
    seen_.insert(QStringLiteral("%1 \"%2\"")
                     .arg(QString::fromLatin1(window->metaObject()->className()), window->windowTitle()));
    // A problem found again on a later show is kept only once, in the order it was first found.
    // problemSet_ gives the quick lookup, and problems_ keeps the order.
    for (const QString& problem : FitProblems(window))
        if (!problemSet_.contains(problem)) {
            problemSet_.insert(problem);
            problems_ << problem;
        }
}

void WindowFitWatch::checkAll()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        check(window);
}

QStringList WindowFitWatch::windowsSeen() const
{
    // The set has no order, so the copy is sorted to give a stable list.
    QStringList seen(seen_.begin(), seen_.end());
    seen.sort();
    return seen;
}

bool WindowFitWatch::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        // Any widget's show queues its top-level window. Several shows before control returns to
        // the event loop share a single timer.
        pending_.insert(static_cast<QWidget*>(watched)->window());
        if (!queued_) {
            queued_ = true;
            QTimer::singleShot(0, this, [this] {
                queued_ = false;
                // pending_ is emptied before checking, so shows that happen during the checks
                // queue a new batch.
                const QSet<QWidget*> windows = std::exchange(pending_, {});
                // Pending pointers are only matched against the live top-level list, so a window
                // destroyed after it was queued is never dereferenced.
                for (QWidget* window : QApplication::topLevelWidgets())
                    if (windows.contains(window))
                        check(window);
            });
        }
    }
    // The event always goes on to its target.
    return false;
}

} // namespace zet::test
