// How each step of the script notation reaches the program: keys to the
// focus window, clicks, pointer moves and wheel turns to a top-level
// window at a position, as the window system delivers them; and what the
// explorer can tell of where the focus and the pointer are.

#include "Session.h"

#include "UserInput.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QWheelEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QWindow>

#include <cstdlib>

namespace zet::explore {

using test::keyWindow;
using test::settle;
using test::waitUntil;

// Builds the id that findWidget reads back. An object name is used when it is unique under root. A
// button with text becomes "button:text#n", where n counts the visible buttons with the same text
// that come earlier in root's child order. Any other widget becomes "class#n", counted the same
// way among visible widgets of its class. Example: the third visible button labelled OK gets
// "button:OK#2".
QString widgetId(QWidget* root, QWidget* w)
{
    if (!w->objectName().isEmpty() && root->findChildren<QWidget*>(w->objectName()).size() == 1)
        return w->objectName();
    if (auto* b = qobject_cast<QAbstractButton*>(w); b && !b->text().isEmpty()) {
        int n = 0;
        for (QAbstractButton* other : root->findChildren<QAbstractButton*>()) {
            if (other == b)
                break;
            if (other->isVisible() && other->text() == b->text())
                ++n;
        }
        return QStringLiteral("button:%1#%2").arg(b->text()).arg(n);
    }
    const QString cls = QString::fromLatin1(w->metaObject()->className());
    int n = 0;
    for (QWidget* other : root->findChildren<QWidget*>()) {
        if (other == w)
            break;
        if (other->isVisible() && QString::fromLatin1(other->metaObject()->className()) == cls)
            ++n;
    }
    return QStringLiteral("%1#%2").arg(cls).arg(n);
}

// Reverses widgetId against the widgets currently visible, so an id is only good while the same
// widgets are showing. Returns null when nothing matches.
QWidget* findWidget(QWidget* root, const QString& id)
{
    if (id.startsWith(QStringLiteral("button:"))) {
        const qsizetype hash = id.lastIndexOf(QLatin1Char('#'));
        // The text runs from after "button:" (7 characters) to the last '#', so text that itself
        // contains '#' still parses.
        const QString text = id.mid(7, hash - 7);
        int n = id.mid(hash + 1).toInt();
        for (QAbstractButton* b : root->findChildren<QAbstractButton*>())
            if (b->isVisible() && b->text() == text && n-- == 0)
                return b;
        return nullptr;
    }
    const qsizetype hash = id.lastIndexOf(QLatin1Char('#'));
    // An id with no '#' is taken as an object name, and it must match exactly one widget.
    if (hash < 0) {
        const auto named = root->findChildren<QWidget*>(id);
        return named.size() == 1 ? named.front() : nullptr;
    }
    const QString cls = id.left(hash);
    int n = id.mid(hash + 1).toInt();
    for (QWidget* w : root->findChildren<QWidget*>())
        if (w->isVisible() && QString::fromLatin1(w->metaObject()->className()) == cls && n-- == 0)
            return w;
    return nullptr;
}

// Sends one key press and release to the window that has key focus. Nothing is sent when there is
// no such window or the chord does not parse.
void sendChord(const QString& chord)
{
    QWindow* window = keyWindow();
    if (!window)
        return;
    if (chord == QStringLiteral("Backtab")) {
        // Backtab is sent with Shift held.
        QTest::keyClick(window, Qt::Key_Backtab, Qt::ShiftModifier);
        return;
    }
    const QKeySequence seq = QKeySequence::fromString(chord, QKeySequence::PortableText);
    if (seq.isEmpty())
        return;
    // Only the first combination of a sequence is sent. "Ctrl+K, Ctrl+C" sends Ctrl+K alone.
    const QKeyCombination k = seq[0];
    QTest::keyClick(window, k.key(), k.keyboardModifiers());
}

// Waits, up to the 5000 limit, until no visible button under root is held down. It stops waiting
// at once if root has been deleted (the QPointer becomes null) or hidden.
void waitButtonsUp(QPointer<QWidget> root)
{
    waitUntil(
        [root] {
            if (!root || !root->isVisible())
                return true;
            for (QAbstractButton* b : root->findChildren<QAbstractButton*>())
                if (b->isVisible() && b->isDown())
                    return false;
            return true;
        },
        5000);
}

namespace {

// Where the pointer was last put: its window and the point in it.
QPointer<QWidget> pointerWindow;
// Kept by movePointer and read by widgetUnderPointer, so that a step can find out where the last
// pointer step left the pointer.
QPoint pointerAt;

// Converts pos from w's coordinates to its top-level window's coordinates and returns the result.
// The position is recorded even when the window has no native handle.
QPoint movePointer(QWidget* w, QPoint pos)
{
    QWidget* top = w->window();
    const QPoint at = w->mapTo(top, pos);
    if (QWindow* window = top->windowHandle())
        QTest::mouseMove(window, at);
    pointerWindow = top;
    pointerAt = at;
    return at;
}

// Without a native window no click happens, and the pointer position is not recorded either.
void clickIn(QWidget* w, QPoint pos, bool twice = false)
{
    QWindow* window = w->window()->windowHandle();
    if (!window)
        return;
    const QPoint at = movePointer(w, pos);
    if (twice)
        QTest::mouseDClick(window, Qt::LeftButton, Qt::NoModifier, at);
    else
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, at);
}

// The wheel as the window system turns it: to the window at the pointer,
// which hands it to the widget there (and on to its parents).
void turnWheel(QWidget* w, QPoint pos, int notches)
{
    QWindow* window = w->window()->windowHandle();
    if (!window || notches == 0)
        return;
    const QPoint at = movePointer(w, pos);
    const QPoint global = window->mapToGlobal(at);
    for (int i = 0; i < std::abs(notches); ++i) {
        // Each notch is a separate event of 120 units, up for a positive count and down for a
        // negative one. The event is sent to the QWindow, so Qt delivers it to the widget under
        // the point.
        QWheelEvent wheel(QPointF(at), QPointF(global), QPoint(), QPoint(0, notches > 0 ? 120 : -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(window, &wheel);
        settle();
        // Stops once w is hidden, for example when a turn closes the part that held it.
        if (!w->isVisible())
            break;
    }
}

// Walks from w up through its parents, checking each by class name.
bool isDesigner(const QWidget* w)
{
    for (; w; w = w->parentWidget())
        if (w->inherits("zet::diagram::DiagramView"))
            return true;
    return false;
}
} // namespace

// Returns the deepest child at the recorded point, or the window itself when no child is there.
// Returns null if that window is gone or hidden.
QWidget* widgetUnderPointer()
{
    if (!pointerWindow || !pointerWindow->isVisible())
        return nullptr;
    QWidget* at = pointerWindow->childAt(pointerAt);
    return at ? at : pointerWindow.data();
}

bool pointerOverDesigner(QWidget* dialog)
{
    QWidget* w = widgetUnderPointer();
    return w && w->window() == dialog && isDesigner(w);
}

// The search starts at the focus widget's parent, so a focused view on its own does not count;
// only a widget inside an item view does.
bool cellEditorOpen()
{
    QWidget* focus = QApplication::focusWidget();
    for (QWidget* w = focus ? focus->parentWidget() : nullptr; w; w = w->parentWidget())
        if (qobject_cast<QAbstractItemView*>(w))
            return true;
    return false;
}

// Accepts the focus either on a combo box or on its direct child, such as the line edit of an
// editable one. Returns null while the combo's list is showing or a cell editor has the focus.
QComboBox* focusedClosedList()
{
    QWidget* focus = QApplication::focusWidget();
    auto* combo = qobject_cast<QComboBox*>(focus);
    if (!combo && focus)
        combo = qobject_cast<QComboBox*>(focus->parentWidget());
    if (!combo || combo->view()->isVisible() || cellEditorOpen())
        return nullptr;
    return combo;
}

// Returns false when the step cannot apply: its target is missing or hidden, the widget is the
// wrong type, or the verb is unknown. Otherwise it returns true, even when the step changed
// nothing.
bool Session::execute(const Step& step, QWidget* dialog)
{
    const QStringList w = words(step.action);
    const QString verb = w.value(0);
    if (verb == QStringLiteral("key")) {
        sendChord(w.value(1));
        return true;
    }
    if (verb == QStringLiteral("type")) {
        // One key per character, taken as Latin-1. Typing stops as soon as the dialog is hidden or
        // another modal window takes over, so the remaining keys do not reach that other window.
        for (const QChar c : w.value(1)) {
            if (QWindow* window = keyWindow())
                QTest::keyClick(window, c.toLatin1());
            if (!dialog->isVisible() || QApplication::activeModalWidget() != dialog)
                break;
        }
        return true;
    }
    if (verb == QStringLiteral("other"))
        return runOtherUser(w);
    if (verb == QStringLiteral("closebox")) {
        if (QWindow* window = dialog->windowHandle()) {
            // A close request goes to the dialog's window as the window system would send it;
            // nothing is pressed.
            QCloseEvent close;
            QCoreApplication::sendEvent(window, &close);
        }
        return true;
    }
    QWidget* target = findWidget(dialog, w.value(1));
    if (!target || !target->isVisible())
        return false;
    if (verb == QStringLiteral("click")) {
        clickIn(target, target->rect().center());
        return true;
    }
    if (verb == QStringLiteral("clickat") || verb == QStringLiteral("dclick") || verb == QStringLiteral("point") ||
        verb == QStringLiteral("wheel")) {
        // The coordinates are clamped to the last pixel of the target. On a widget 100 wide, an x
        // of 250 becomes 99. There is no lower bound.
        const QPoint at(std::min(w.value(2).toInt(), target->width() - 1), std::min(w.value(3).toInt(), target->height() - 1));
        if (verb == QStringLiteral("point")) {
            movePointer(target, at);
        } else if (verb == QStringLiteral("wheel")) {
            auto* combo = qobject_cast<QComboBox*>(target);
            const QString was = combo ? combo->currentText() : QString();
            turnWheel(target, at, w.value(4).toInt());
            if (combo)
                log(QStringLiteral("   list \"%1\" -> \"%2\"").arg(was, combo->currentText()));
        }
        else
            clickIn(target, at, verb == QStringLiteral("dclick"));
        return true;
    }
    if (verb == QStringLiteral("listkey")) {
        auto* combo = qobject_cast<QComboBox*>(target);
        if (!combo)
            return false;
        if (!combo->hasFocus()) {
            // A click gives the focus; on a list that opens, Esc closes it
            // again with the entry as it was.
            clickIn(combo, combo->isEditable() ? QPoint(4, combo->height() / 2) : combo->rect().center());
            // If the click opened the list within 300, Escape closes it again with the entry
            // unchanged.
            if (waitUntil([combo] { return combo->view()->isVisible(); }, 300))
                sendChord(QStringLiteral("Escape"));
            waitUntil([combo] { return !combo->view()->isVisible(); }, 2000);
        }
        // If the combo still lacks the focus, this is logged and the step still counts as done.
        if (!combo->hasFocus()) {
            log(QStringLiteral("   the list did not take the focus"));
            return true;
        }
        const QString was = combo->currentText();
        const QString key = w.value(2);
        // A single character is sent as that key. Anything longer is parsed as a chord, such as
        // "Down".
        if (key.size() == 1) {
            if (QWindow* window = keyWindow())
                QTest::keyClick(window, key.at(0).toLatin1());
        } else {
            sendChord(key);
        }
        log(QStringLiteral("   list \"%1\" -> \"%2\"").arg(was, combo->currentText()));
        return true;
    }
    if (verb == QStringLiteral("cell")) {
        auto* grid = qobject_cast<QTableView*>(target);
        if (!grid || !grid->model())
            return false;
        const int row = w.value(2).toInt();
        const int column = w.value(3).toInt();
        // A row at or past the row count is reached by clicking 3 pixels above the bottom edge of
        // the viewport.
        if (row >= grid->model()->rowCount()) {
            // Below the last row.
            QWidget* viewport = grid->viewport();
            clickIn(viewport, QPoint(viewport->width() / 2, viewport->height() - 3));
            return true;
        }
        const QModelIndex index = grid->model()->index(row, column);
        // The cell is scrolled into view first, so its rectangle can be found and clicked.
        grid->scrollTo(index);
        const QRect rect = grid->visualRect(index);
        // An index with no valid rectangle is treated as a step that cannot apply.
        if (!rect.isValid())
            return false;
        clickIn(grid->viewport(), rect.center());
        return true;
    }
    if (verb == QStringLiteral("tab")) {
        auto* bar = qobject_cast<QTabBar*>(target);
        const int index = w.value(2).toInt();
        // An index at or past the tab count cannot apply.
        if (!bar || index >= bar->count())
            return false;
        clickIn(bar, bar->tabRect(index).center());
        return true;
    }
    if (verb == QStringLiteral("pick")) {
        auto* combo = qobject_cast<QComboBox*>(target);
        if (!combo)
            return false;
        // A click opens the list: on the arrow of an editable one.
        clickIn(combo, combo->isEditable() ? QPoint(combo->width() - 6, combo->height() / 2) : combo->rect().center());
        QAbstractItemView* view = combo->view();
        if (!waitUntil([view] { return view->isVisible(); }, 2000))
            return true; // the list did not open (read-only or empty)
        const QString mode = w.value(3);
        const int count = combo->model()->rowCount(combo->rootModelIndex());
        // The wanted row is clamped to the last entry. For an empty list it becomes -1, and that
        // case is handled with Escape.
        const int wanted = std::min(w.value(2).toInt(), count - 1);
        if (mode == QStringLiteral("escape") || wanted < 0) {
            sendChord(QStringLiteral("Escape"));
        } else if (mode == QStringLiteral("keys")) {
            // Keys move from the current row, or from row 0 when there is none. From row 1 to a
            // wanted row of 4, that is three Down presses, then Return.
            const int from = std::max(0, view->currentIndex().row());
            for (int i = from; i < wanted; ++i)
                sendChord(QStringLiteral("Down"));
            for (int i = from; i > wanted; --i)
                sendChord(QStringLiteral("Up"));
            sendChord(QStringLiteral("Return"));
        } else {
            // Clicks the entry directly, at its centre mapped into the popup window's coordinates.
            const QModelIndex index = combo->model()->index(wanted, combo->modelColumn(), combo->rootModelIndex());
            view->scrollTo(index);
            QWidget* popup = view->window();
            const QPoint at = view->viewport()->mapTo(popup, view->visualRect(index).center());
            // The list takes a release only once the pointer moved over it.
            QTest::qWait(QApplication::doubleClickInterval() + 20);
            QTest::mouseMove(popup->windowHandle(), at);
            QTest::mouseClick(popup->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
        }
        // If the list is still open after the pick, Escape closes it, so the next step does not
        // find an open popup.
        if (!waitUntil([view] { return !view->isVisible(); }, 2000))
            sendChord(QStringLiteral("Escape"));
        return true;
    }
    // Any other verb is unknown, and the step does not apply.
    return false;
}

} // namespace zet::explore
