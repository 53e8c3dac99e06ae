// The explorer's input vocabulary: what a step may do to a dialog, chosen
// at random from what the dialog shows and from what it is in the middle of.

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

namespace {

// Buttons the explorer leaves alone: help opens the help viewer, print
// reaches the printer, browse the file system.
bool avoided(const QString& caption)
{
    // Ampersands are stripped and case is folded before matching, so "&Help", "He&lp" and "HELP"
    // all count. A button with no text, or with only "?", is also left alone.
    const QString c = plainCaption(caption).toLower();
    return c.isEmpty() || c.contains(QStringLiteral("help")) || c.contains(QStringLiteral("print")) ||
           c.contains(QStringLiteral("browse")) || c == QStringLiteral("?");
}

// Type steps draw uniformly from this pool. Every edit can therefore receive numbers that parse,
// comma decimals, broken numbers, plain words, an apostrophe, a lone blank or a line longer than
// any field.
const QStringList& typedPool()
{
    static const QStringList all{
        // values a numeric field takes
        QStringLiteral("12.5"), QStringLiteral("7"), QStringLiteral("-3"), QStringLiteral("0"),
        QStringLiteral("250"), QStringLiteral("0.001"), QStringLiteral("3.7"),
        // values a numeric field refuses
        QStringLiteral("1,5"), QStringLiteral("2,75"), QStringLiteral("abc"), QStringLiteral("12a"),
        QStringLiteral("1e"), QStringLiteral("-"),
        // text
        QStringLiteral("Pump A"), QStringLiteral("x"), QStringLiteral("New"), QStringLiteral("O'Neil"),
        QStringLiteral("Group 7"), QStringLiteral(" "),
        QStringLiteral("Long text that runs past the width of every field of the table 1234567890"),
    };
    return all;
}

// Key steps draw uniformly from these chord names. Escape and Return are among them, so a random
// step may press a dialog's cancel or default key as well as exitStep's steps.
const QStringList& keyPool()
{
    static const QStringList all{
        QStringLiteral("Tab"),        QStringLiteral("Backtab"), QStringLiteral("Return"),
        QStringLiteral("Escape"),     QStringLiteral("Up"),      QStringLiteral("Down"),
        QStringLiteral("Left"),       QStringLiteral("Right"),   QStringLiteral("Ins"),
        QStringLiteral("Del"),        QStringLiteral("Ctrl+Del"), QStringLiteral("F2"),
        QStringLiteral("Home"),       QStringLiteral("End"),     QStringLiteral("Backspace"),
        QStringLiteral("Ctrl+A"),     QStringLiteral("PgDown"),  QStringLiteral("Space"),
        QStringLiteral("Ctrl+Z"),     QStringLiteral("Ctrl+C"),  QStringLiteral("Ctrl+V"),
    };
    return all;
}

// Down is listed twice, so it is drawn 2 times in 7 and each other key 1 time in 7. This tilts
// list steps toward moving forward through the entries.
const QStringList& listKeys()
{
    static const QStringList all{QStringLiteral("Up"),   QStringLiteral("Down"),   QStringLiteral("Down"),
                                 QStringLiteral("PgUp"), QStringLiteral("PgDown"), QStringLiteral("Home"),
                                 QStringLiteral("End")};
    return all;
}

// Texts typed straight after Insert or New: what a user puts on a new line.
const QStringList& newLineTexts()
{
    static const QStringList all{QStringLiteral("Line one"), QStringLiteral("First line"), QStringLiteral("Pump A"),
                                 QStringLiteral("Group 7"), QStringLiteral("ZPage"), QStringLiteral("12.5")};
    return all;
}

} // namespace

// Every ampersand is removed, including both halves of an escaped "&&", and then the outer blanks,
// so "&Graphic XY Plot..... " becomes "Graphic XY Plot.....". The parameter is a copy, so the
// caller's text is unchanged.
QString plainCaption(QString text)
{
    return text.remove(QLatin1Char('&')).trimmed();
}

// Returns the upper-cased character after the first single ampersand and skips "&&" pairs, so
// "Save && &exit" gives 'E'. A lone '&' at the end has nothing after it, so the bound i + 1 < size
// stops first and a null QChar is returned; callers test isNull.
QChar mnemonic(const QString& text)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('&'))
            continue;
        if (text.at(i + 1) == QLatin1Char('&')) {
            ++i;
            continue;
        }
        return text.at(i + 1).toUpper();
    }
    return {};
}

// Compares whole captions after plainCaption and lower-casing, so "&Cancel" and "CLOSE" count
// while "Cancel all" does not.
bool cancelCaption(const QString& caption)
{
    const QString c = plainCaption(caption).toLower();
    return c == QStringLiteral("cancel") || c == QStringLiteral("close");
}

// Each entry holds a menu's object name, an item caption written with its ampersand and padding,
// and a number. There are nine Administration items and one File item.
const std::vector<DialogEntry>& dialogs()
{
    static const std::vector<DialogEntry> all{
        {"Mnu_Administration", "&System Constants ...", 3},
        {"Mnu_Administration", "&Graphic XY Plot..... ", 3},
        {"Mnu_Administration", "&Input Groups ...", 2},
        {"Mnu_Administration", "&Results ...", 1},
        {"Mnu_Administration", "&Variables ...", 2},
        {"Mnu_Administration", "&Unit ...", 1},
        {"Mnu_Administration", "&Long Trend ...", 1},
        {"Mnu_Administration", "&Plant Operation ...", 1},
        {"Mnu_Administration", "&Heat Balance ...", 2},
        {"Mnu_File", "&Options", 2},
    };
    return all;
}

// This is a prefix test after plainCaption and lower-casing: "&Insert line", "New..." and "Add"
// count, and "Re-add" does not.
bool insertCaption(const QString& caption)
{
    const QString c = plainCaption(caption).toLower();
    return c.startsWith(QStringLiteral("insert")) || c.startsWith(QStringLiteral("new")) ||
           c.startsWith(QStringLiteral("add")) || c.startsWith(QStringLiteral("append"));
}

// Once attempt reaches 6, only the close request is offered, so a dialog that keeps ignoring keys
// and clicks still gets one. Before that, the way out is drawn uniformly from Escape, Return,
// closebox, and a click plus an Alt mnemonic for each visible, enabled OK, Cancel or Close button.
// A dialog with "&OK" and "&Cancel" therefore offers seven ways, each with chance 1/7.
Step Session::exitStep(QWidget* dialog, int attempt)
{
    if (attempt >= 6)
        return Step{QStringLiteral("closebox"), {}};
    std::vector<QString> ways{QStringLiteral("key Escape"), QStringLiteral("key Return"), QStringLiteral("closebox")};
    for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>()) {
        if (!b->isVisible() || !b->isEnabled())
            continue;
        const QString c = plainCaption(b->text()).toLower();
        if (c == QStringLiteral("ok") || c == QStringLiteral("cancel") || c == QStringLiteral("close")) {
            ways.push_back(QStringLiteral("click ") + quoted(widgetId(dialog, b)));
            if (const QChar m = mnemonic(b->text()); !m.isNull())
                ways.push_back(QStringLiteral("key Alt+") + m);
        }
    }
    return Step{ways[std::size_t(pick(int(ways.size())))], {}};
}

// What the dialog is in the middle of asks for its own follow-ups: text
// on a line just inserted, Esc or Enter in an open cell editor or over a
// designer, keys on a list that has the focus.
std::optional<Step> Session::followUp(QWidget* dialog)
{
    // This is checked first, so straight after an insert the next step is a new-line text with
    // chance 0.7. The remaining 0.3 falls through to the other follow-ups and then to randomStep's
    // draw.
    if (afterInsert_ && chance(0.7))
        return Step{QStringLiteral("type ") + quoted(newLineTexts()[pick(int(newLineTexts().size()))]), {}};
    // Escape is chosen 0.6 of the time and Return 0.4, so open editors are abandoned more often
    // than committed.
    if ((cellEditorOpen() || pointerOverDesigner(dialog)) && chance(0.3))
        return Step{chance(0.6) ? QStringLiteral("key Escape") : QStringLiteral("key Return"), {}};
    // Only a closed list inside this dialog counts; a focused list in some other window gets no
    // follow-up here.
    if (QComboBox* list = focusedClosedList(); list && list->window() == dialog && chance(0.3))
        return Step{QStringLiteral("listkey %1 %2").arg(quoted(widgetId(dialog, list)), listKeys()[pick(int(listKeys().size()))]),
                    {}};
    return std::nullopt;
}

Step Session::randomStep(QWidget* dialog)
{
    // An open popup, such as a list or menu left open by an earlier step, is closed before
    // anything else. While it is open, Qt sends keys and clicks to it rather than to the dialog.
    if (QApplication::activePopupWidget())
        return Step{QStringLiteral("key Escape"), {}};
    if (std::optional<Step> step = followUp(dialog))
        return *step;
    std::vector<QWidget*> buttons, edits, grids, combos, tabs, areas, any;
    std::vector<QChar> letters;
    // Only visible widgets whose window is this dialog are sorted, each into at most one kind.
    // Buttons are kept out of any, so wheel steps never target a button.
    for (QWidget* w : dialog->findChildren<QWidget*>()) {
        if (!w->isVisible() || w->window() != dialog)
            continue;
        if (w->isEnabled() && !qobject_cast<QAbstractButton*>(w) && w->width() > 2 && w->height() > 2)
            any.push_back(w);
        if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            // An avoided button is dropped before its mnemonic is taken, so its Alt key is never
            // pressed. A disabled button still gives its mnemonic, so Alt keys for unavailable
            // actions are tried too.
            if (avoided(b->text()))
                continue;
            if (const QChar m = mnemonic(b->text()); !m.isNull())
                letters.push_back(m);
            if (b->isEnabled())
                buttons.push_back(w);
        } else if (auto* l = qobject_cast<QLabel*>(w)) {
            // A label's mnemonic moves focus to its buddy, so the label counts only when a buddy
            // is set.
            if (const QChar m = mnemonic(l->text()); !m.isNull() && l->buddy())
                letters.push_back(m);
        } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
            // A line edit whose parent is a combo box is that box's own editor, and it is left to
            // pick and listkey steps.
            if (e->isEnabled() && !qobject_cast<QComboBox*>(e->parentWidget()))
                edits.push_back(w);
        } else if (qobject_cast<QTableView*>(w)) {
            if (w->isEnabled())
                grids.push_back(w);
        } else if (qobject_cast<QComboBox*>(w)) {
            if (w->isEnabled())
                combos.push_back(w);
        } else if (qobject_cast<QTabBar*>(w)) {
            if (w->isEnabled())
                tabs.push_back(w);
        } else if (!qobject_cast<QAbstractItemView*>(w) && w->width() * w->height() >= 40000 &&
                   w->children().size() > 0 && w->objectName() != QStringLiteral("qt_scrollarea_viewport")) {
            // Any remaining widget that has children, covers at least 40000 square pixels (200 by
            // 200, say), and is neither an item view nor a scroll area's viewport becomes an area
            // for clicks, double clicks and pointer moves.
            areas.push_back(w);
        }
    }
    const auto one = [this](const std::vector<QWidget*>& from) { return from[std::size_t(pick(int(from.size())))]; };
    for (;;) {
        // The 100 values are split into shares: below 18 typing, then keys 19, Alt mnemonics 13,
        // button clicks 7, edit clicks 5, cells 9, picks 8, wheel 6, list keys 6, tabs 2 and areas
        // 6, with the last value for the close request. A share with nothing to act on is drawn
        // again, so its weight moves to the others. Typing and keys need no widget, so the loop
        // always ends.
        const int category = pick(100);
        if (category < 18) {
            return Step{QStringLiteral("type ") + quoted(typedPool()[pick(int(typedPool().size()))]), {}};
        } else if (category < 37) {
            return Step{QStringLiteral("key ") + keyPool()[pick(int(keyPool().size()))], {}};
        } else if (category < 50) {
            if (letters.empty())
                continue;
            return Step{QStringLiteral("key Alt+") + letters[std::size_t(pick(int(letters.size())))], {}};
        } else if (category < 57) {
            if (buttons.empty())
                continue;
            return Step{QStringLiteral("click ") + quoted(widgetId(dialog, one(buttons))), {}};
        } else if (category < 62) {
            if (edits.empty())
                continue;
            return Step{QStringLiteral("click ") + quoted(widgetId(dialog, one(edits))), {}};
        } else if (category < 71) {
            if (grids.empty())
                continue;
            auto* grid = static_cast<QTableView*>(one(grids));
            // A grid without a model counts as having no rows or columns, so the empty column
            // check sends the draw round again.
            const int rows = grid->model() ? grid->model()->rowCount() : 0;
            std::vector<int> columns;
            for (int c = 0; grid->model() && c < grid->model()->columnCount(); ++c)
                if (!grid->isColumnHidden(c))
                    columns.push_back(c);
            if (columns.empty())
                continue;
            // The row is drawn from 0 to rows inclusive. With 5 rows, row 5 (one past the last
            // data row) is possible, reaching below the data as a user might.
            return Step{QStringLiteral("cell %1 %2 %3")
                            .arg(quoted(widgetId(dialog, grid)))
                            .arg(pick(rows + 1))
                            .arg(columns[std::size_t(pick(int(columns.size())))]),
                        {}};
        } else if (category < 79) {
            if (combos.empty())
                continue;
            auto* combo = static_cast<QComboBox*>(one(combos));
            static const char* modes[] = {"click", "click", "keys", "escape"};
            // "click" is listed twice, so half the picks are by click, a quarter by arrows and
            // Return, and a quarter end in Escape. The item runs from 0 to count inclusive, so
            // with 3 items the value 3, beyond the last, can come up.
            return Step{QStringLiteral("pick %1 %2 %3")
                            .arg(quoted(widgetId(dialog, combo)))
                            .arg(pick(std::max(1, combo->count() + 1)))
                            .arg(QString::fromLatin1(modes[pick(4)])),
                        {}};
        } else if (category < 85) {
            // The wheel over a closed list half the time, else over whatever
            // is there.
            QWidget* target = !combos.empty() && chance(0.5) ? one(combos) : any.empty() ? nullptr : one(any);
            if (!target)
                continue;
            // The wheel turns one to three notches, up or down with even chance; a draw of 1 with
            // a negative sign gives -2, two notches down.
            const int notches = (1 + pick(3)) * (chance(0.5) ? 1 : -1);
            return Step{QStringLiteral("wheel %1 %2 %3 %4")
                            .arg(quoted(widgetId(dialog, target)))
                            .arg(pick(target->width()))
                            .arg(pick(target->height()))
                            .arg(notches),
                        {}};
        } else if (category < 91) {
            if (combos.empty())
                continue;
            QString key = listKeys()[pick(int(listKeys().size()))];
            auto* combo = static_cast<QComboBox*>(one(combos));
            // With chance 0.35, and only if the list has entries, a letter replaces the key. Of
            // those draws, 0.8 take the first character of a random trimmed entry (" Pump A" gives
            // 'P'), and the rest take a random letter from a to z. A character that is neither a
            // letter nor a digit becomes "B".
            if (chance(0.35) && combo->count() > 0) {
                // A letter: most often the first of an entry.
                const QString entry = combo->itemText(pick(combo->count())).trimmed();
                key = chance(0.8) && !entry.isEmpty() ? QString(entry.at(0)) : QString(QChar(u'a' + pick(26)));
                if (!key.at(0).isLetterOrNumber())
                    key = QStringLiteral("B");
            }
            return Step{QStringLiteral("listkey %1 %2").arg(quoted(widgetId(dialog, combo)), key), {}};
        } else if (category < 93) {
            if (tabs.empty())
                continue;
            auto* bar = static_cast<QTabBar*>(one(tabs));
            return Step{QStringLiteral("tab %1 %2").arg(quoted(widgetId(dialog, bar))).arg(pick(bar->count())), {}};
        } else if (category < 99) {
            if (areas.empty())
                continue;
            QWidget* area = one(areas);
            // Out of ten draws, 7 are clicks, 2 are double clicks and 1 is a pointer move, each at
            // a uniform point inside the area.
            const int how = pick(10);
            return Step{QStringLiteral("%1 %2 %3 %4")
                            .arg(how < 7   ? QStringLiteral("clickat")
                                 : how < 9 ? QStringLiteral("dclick")
                                           : QStringLiteral("point"),
                                 quoted(widgetId(dialog, area)))
                            .arg(pick(area->width()))
                            .arg(pick(area->height())),
                        {}};
        } else {
            // Only one value of the hundred reaches here, so about one step in a hundred is a
            // close request.
            return Step{QStringLiteral("closebox"), {}};
        }
    }
}

} // namespace zet::explore
