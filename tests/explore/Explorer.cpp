/*
 * Drives the running program through Qt's test input to explore its administration dialogs, from a
 * seeded random generator or from a script of steps, and records every step and box answer so that
 * any session can be written out as a case and replayed. RunSession prepares a program, and
 * Session::run starts it with a self-renewing 2 ms timer whose tick looks at the active modal
 * widget and hands it to mainStep, dialogStep, answerBox or answerOther. Each running step or box
 * pushes a Frame, so ticks fired inside nested modal loops know which step owns a box and never
 * act twice on one widget. Findings come from comparing stored table rows and data files before
 * and after a step or a dialog. Step::parse, ReadCases and FormatCase read and write the text form
 * of cases.
 */
#include "Explorer.h"

#include "ProgramDriver.h"
#include "TableRows.h"

#include "zet/data/AdministratorPassword.h"
#include "zet/data/TDM_System.h"
#include "zet/dbcontrols/DataGrid.h"
#include "zet/mainwindow/MainGlobals.h"
#include "zet/mainwindow/TFrm_Main.h"
#include "zet/program/ProgramEntry.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFileDialog>
#include <QInputDialog>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QTextStream>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <functional>
#include <map>
#include <random>
#include <set>

namespace zet::explore {

using mainwindow::Frm_Main;

// ---------------------------------------------------------------- notation

namespace {

QString quoted(const QString& text)
{
    QString out = QStringLiteral("\"");
    for (const QChar c : text) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out + QLatin1Char('"');
}

// Words separated by blanks; "..." is one word (with \" and \\).
QStringList words(const QString& line)
{
    // Splits a line the way quoted() writes it. For example, click "OK" 3 gives [click, OK, 3],
    // and a quote inside an unquoted word, as in a"b, stays literal.
    QStringList out;
    qsizetype i = 0;
    while (i < line.size()) {
        while (i < line.size() && line.at(i).isSpace())
            ++i;
        if (i >= line.size())
            break;
        QString word;
        if (line.at(i) == QLatin1Char('"')) {
            ++i;
            while (i < line.size() && line.at(i) != QLatin1Char('"')) {
                if (line.at(i) == QLatin1Char('\\') && i + 1 < line.size())
                    ++i;
                word += line.at(i++);
            }
            // Skips the closing quote. When the quote is never closed, i lands past the end, which
            // ends the outer loop with the word read so far.
            ++i;
        } else {
            while (i < line.size() && !line.at(i).isSpace())
                word += line.at(i++);
        }
        out << word;
    }
    return out;
}

} // namespace

// Writes the action, then " | " and the answers joined by spaces, the form Step::parse reads back;
// each answer already carries its own quoting, as in text "New".
QString Step::toText() const
{
    QString out = action;
    if (!answers.isEmpty())
        out += QStringLiteral(" | ") + answers.join(QLatin1Char(' '));
    return out;
}

// Returns nothing for blank lines and "#" lines, so ReadCases and callers simply skip them.
std::optional<Step> Step::parse(const QString& line)
{
    const QString trimmed = line.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#')))
        return std::nullopt;
    // The answers follow the last " | " outside quotes.
    qsizetype bar = -1;
    bool inQuote = false;
    // Finds the last bar outside quotes; inside quotes a backslash skips the next character so \"
    // does not end the quote. For type "a|b" | Yes the bar found is the second one, giving action
    // type "a|b" and answers [Yes].
    for (qsizetype i = 0; i < trimmed.size(); ++i) {
        const QChar c = trimmed.at(i);
        if (c == QLatin1Char('\\') && inQuote) {
            ++i;
            continue;
        }
        if (c == QLatin1Char('"'))
            inQuote = !inQuote;
        if (!inQuote && c == QLatin1Char('|'))
            bar = i;
    }
    Step step;
    step.action = (bar < 0 ? trimmed : trimmed.left(bar)).trimmed();
    if (bar >= 0) {
        const QStringList parts = words(trimmed.mid(bar + 1));
        // A "text" answer takes the word after it and quotes it again, so text New and text "New"
        // both become text "New", the form answerOther reads with words(); a "text" with no word
        // after it stays a bare answer.
        for (qsizetype i = 0; i < parts.size(); ++i) {
            if (parts.at(i) == QStringLiteral("text") && i + 1 < parts.size()) {
                step.answers << QStringLiteral("text ") + quoted(parts.at(i + 1));
                ++i;
            } else {
                step.answers << parts.at(i);
            }
        }
    }
    return step;
}

// Reads the blocks "case <name> <flags...>" ... "end" of a file; a file that can't be opened gives
// no cases, which the Cases test asserts against.
std::vector<Case> ReadCases(const QString& path)
{
    std::vector<Case> cases;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return cases;
    QTextStream in(&file);
    Case* open = nullptr;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        const QString t = line.trimmed();
        // Outside a case only a "case " line counts; every other line is passed over.
        if (!open) {
            if (t.startsWith(QStringLiteral("case "))) {
                // The line is trimmed before the test, so at least one word follows "case ": "case
                // x pending" gives name x and flags [pending].
                QStringList w = t.mid(5).split(QLatin1Char(' '), Qt::SkipEmptyParts);
                Case c;
                c.name = w.takeFirst();
                c.flags = w;
                cases.push_back(c);
                // Cases do not nest: while one is open a "case " line is read as a step, and a
                // case without "end" takes the rest of the file. A new case is pushed only while
                // none is open, so this pointer into the vector never outlives a reallocation.
                open = &cases.back();
            }
            continue;
        }
        if (t == QStringLiteral("end")) {
            open = nullptr;
            continue;
        }
        // "#" lines inside a case go into its note, each followed by a space; FormatCase writes
        // the seed and findings this way.
        if (t.startsWith(QLatin1Char('#'))) {
            open->note += t.mid(1).trimmed() + QLatin1Char(' ');
            continue;
        }
        if (auto step = Step::parse(t))
            open->steps.push_back(*step);
    }
    return cases;
}

// One line per finding; the step shown is 1-based, while Finding::step indexes outcome.steps.
QString FormatFindings(const Outcome& outcome)
{
    QString out;
    for (const Finding& f : outcome.findings)
        out += QStringLiteral("  [%1] at step %2: %3\n").arg(f.kind).arg(f.step + 1).arg(f.detail);
    return out;
}

// Writes a block ReadCases reads back: the seed (0 for scripted replays) and each finding as note
// lines, with the detail simplified so a line break can't split it, then every step with the
// answers it was given, then "end".
QString FormatCase(const QString& name, const Outcome& outcome, std::uint64_t seed)
{
    QString out = QStringLiteral("case %1\n# seed %2").arg(name).arg(seed);
    for (const Finding& f : outcome.findings)
        out += QStringLiteral("\n# %1 at step %2: %3").arg(f.kind).arg(f.step + 1).arg(f.detail.simplified());
    out += QLatin1Char('\n');
    for (const Step& s : outcome.steps)
        out += s.toText() + QLatin1Char('\n');
    return out + QStringLiteral("end\n");
}

// ---------------------------------------------------------------- session

namespace {

using Row = QString; // a row's fields as one text, for comparing rows
using Rows = std::map<QString, std::multiset<Row>>; // by table file

// Joins the fields, in the map's name order, as field=value each followed by the 0x1f separator,
// so equal rows give equal text and multisets can compare them: {A:1, B:x} gives "A=1\x1fB=x\x1f".
QString rowText(const std::map<QString, QVariant>& row)
{
    QString out;
    for (const auto& [field, value] : row)
        out += field + QLatin1Char('=') + value.toString() + QLatin1Char('\x1f');
    return out;
}

// Keeps what follows the first '=' of each part, so a value holding '=' stays whole; empty parts
// are dropped.
QStringList rowValues(const Row& row)
{
    QStringList out;
    for (const QString& part : row.split(QLatin1Char('\x1f'), Qt::SkipEmptyParts))
        out << part.mid(part.indexOf(QLatin1Char('=')) + 1);
    return out;
}

// Returns the value of the first part starting with field=, and an empty text when the field is
// absent, the same as for an empty value.
QString rowField(const Row& row, const QString& field)
{
    for (const QString& part : row.split(QLatin1Char('\x1f'), Qt::SkipEmptyParts))
        if (part.startsWith(field + QLatin1Char('=')))
            return part.mid(field.size() + 1);
    return {};
}

// Removes every '&', doubled ones too, and trims, giving the caption as shown.
QString plainCaption(QString text)
{
    return text.remove(QLatin1Char('&')).trimmed();
}

// Returns the uppercased character after the first single '&'; "&&" is a literal ampersand and is
// skipped, and a trailing '&' gives none. "Save && &Close" gives 'C'.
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

// Buttons the explorer leaves alone: help opens the help viewer, print
// reaches the printer, browse the file system.
bool avoided(const QString& caption)
{
    // An empty caption is avoided as well, so buttons known only by an icon are never clicked or
    // given letters.
    const QString c = plainCaption(caption).toLower();
    return c.isEmpty() || c.contains(QStringLiteral("help")) || c.contains(QStringLiteral("print")) ||
           c.contains(QStringLiteral("browse")) || c == QStringLiteral("?");
}

// Steps that press a button so captioned count as leaving a dialog by cancel, which turns on the
// file comparison of checkExit.
bool cancelCaption(const QString& caption)
{
    const QString c = plainCaption(caption).toLower();
    return c == QStringLiteral("cancel") || c == QStringLiteral("close");
}

// A main-menu object name and the item caption exactly as the menu holds it, ampersand and
// trailing dots and spaces included, with a relative chance of being opened.
struct DialogEntry {
    const char* menu;
    const char* caption;
    int weight;
};

// The weights sum to 18, so System Constants is opened in 3 of 18 draws.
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

// Mixes numbers a field takes, comma decimals and other text a numeric field refuses, and plain
// text; the comma values are the ones checkExit follows after a refusal.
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

// Key names in QKeySequence portable text, except Backtab, which sendChord sends itself.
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

// The widget a script names: an object name unique in the dialog, a
// button's caption with its number among the buttons so captioned, or a
// class name with its number among the shown widgets of that class.
QString widgetId(QWidget* root, QWidget* w)
{
    // The object name serves only when no other widget in the dialog bears it; otherwise the
    // numbered forms follow.
    if (!w->objectName().isEmpty() && root->findChildren<QWidget*>(w->objectName()).size() == 1)
        return w->objectName();
    // The number counts visible buttons with the same raw text, ampersand included, that come
    // before this one in findChildren order: two shown "&OK" buttons are button:&OK#0 and
    // button:&OK#1.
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
    // Counts only shown widgets of the same class before this one, so the id depends on what the
    // dialog showed when it was recorded.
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

// Inverts widgetId: counts down n over the visible matching widgets in the same order, so a replay
// finds the same widget as long as the same widgets are shown; nothing found gives null.
QWidget* findWidget(QWidget* root, const QString& id)
{
    if (id.startsWith(QStringLiteral("button:"))) {
        // The last '#' separates the number, so a caption holding '#' still parses: "button:No.
        // #1#0" gives text "No. #1" and number 0.
        const qsizetype hash = id.lastIndexOf(QLatin1Char('#'));
        const QString text = id.mid(7, hash - 7);
        int n = id.mid(hash + 1).toInt();
        for (QAbstractButton* b : root->findChildren<QAbstractButton*>())
            if (b->isVisible() && b->text() == text && n-- == 0)
                return b;
        return nullptr;
    }
    const qsizetype hash = id.lastIndexOf(QLatin1Char('#'));
    // No '#' means an object name, which must match exactly one widget.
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

// Input and waits as the window system gives them (UserInput.h).
using test::activate;
using test::keyWindow;
using test::settle;
using test::waitGone;
using test::waitUntil;

// A key chord as the window system delivers it.
void sendChord(const QString& chord)
{
    // Keys go to the window that has keyboard focus; with none, nothing is sent.
    QWindow* window = keyWindow();
    if (!window)
        return;
    // Backtab goes out as Key_Backtab with Shift held, as a Shift+Tab press arrives from the
    // window system.
    if (chord == QStringLiteral("Backtab")) {
        QTest::keyClick(window, Qt::Key_Backtab, Qt::ShiftModifier);
        return;
    }
    // Text QKeySequence can't read gives an empty sequence and the chord is dropped; only the
    // first key of a sequence is sent, so "Alt+S" sends S with Alt.
    const QKeySequence seq = QKeySequence::fromString(chord, QKeySequence::PortableText);
    if (seq.isEmpty())
        return;
    const QKeyCombination k = seq[0];
    QTest::keyClick(window, k.key(), k.keyboardModifiers());
}

// pos is in w's own coordinates; it is mapped to the top-level widget because QTest delivers mouse
// events to its QWindow.
void clickIn(QWidget* w, QPoint pos, bool twice = false)
{
    QWidget* top = w->window();
    QWindow* window = top->windowHandle();
    if (!window)
        return;
    const QPoint at = w->mapTo(top, pos);
    // The pointer moves there first so hover and enter state match a real click.
    QTest::mouseMove(window, at);
    if (twice)
        QTest::mouseDClick(window, Qt::LeftButton, Qt::NoModifier, at);
    else
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, at);
}

// Pressing a button by its accelerator shows it pressed and clicks it a
// moment later; the step lasts until the click ran.
void waitButtonsUp(QPointer<QWidget> root)
{
    // Ends at once when the dialog is gone or hidden, else once no visible button is held down,
    // with 5000 as the limit passed to waitUntil.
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

// A delete question met during a step: its text, the answer given, the stored rows just before it,
// and (below) what edited rows held, all taken by answerBox for checkQuestions.
struct Question {
    QString text;
    QString answer;
    Rows before;
    // Tables with a row being edited as the question came, and the fields
    // that row held then (with what the user typed, not yet stored).
    std::map<QString, std::map<QString, QString>> editing;
};

// A step running on a dialog (or the main window when `dialog` is null).
struct Frame {
    // One entry of frames_, pushed while a step, box or password dialog is being handled so that
    // ticks in nested modal loops see what is running.
    Frame(QWidget* on, bool main) : dialog(on), isMain(main) {}
    QPointer<QWidget> dialog;
    bool isMain = false;
    // Index into outcome_.steps of the step this frame runs; frames for boxes and the password
    // dialog keep -1, which finding and nextAnswer pass over.
    int step = -1;
    // Set when the step closes by closebox, Escape or a Cancel or Close button; a refusal followed
    // by closing this way raises no finding.
    bool cancelWay = false;
    // A visible grid was inserting a row before the step ran, so a confirmed deletion discards
    // that new row rather than a stored one.
    bool preInsert = false;
    // The number of "is not a valid" boxes answered during this step, with the refused texts in
    // refused.
    int refusals = 0;
    QStringList refused;
    std::vector<Question> questions;
};

// What became of a dialog the main window opened.
struct Opened {
    // The caption from the open step, used in finding texts.
    QString caption;
    QPointer<QWidget> dialog;
    // Set by dialogStep when a step left the top-level dialog hidden or destroyed; mainStep then
    // runs checkExit.
    bool closed = false;
    bool closedByCancel = false;
    int closingStep = -1;
    // The data files just before the closing step, taken only when that step was a cancel way.
    std::map<QString, QByteArray> beforeExit;
    QStringList refused;
    // Stored rows when the dialog was opened, the baseline for counting refused values on disk.
    Rows atOpen;
};

// One run of the program from start to exit; every random choice comes from random_, seeded by
// options.seed, so a seed repeats its session as long as the program brings up the same windows.
class Session {
public:
    Session(const SessionOptions& options, test::DemoProgram& program)
        : options_(options), program_(program), random_(options.seed)
    {
    }

    Outcome run();

private:
    // -- randomness
    int pick(int n) { return n <= 1 ? 0 : std::uniform_int_distribution<int>(0, n - 1)(random_); }
    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(random_) < p; }

    // -- driving
    void tick();
    // The next tick on a timer of its own: a timer does not fire again
    // while its own handler runs, and a step runs the modal loops of the
    // dialogs and boxes it brings up inside that handler.
    void schedule()
    {
        // It schedules the next tick before running this one, so ticks keep coming while this one
        // sits in a nested modal loop. After done_ it only ticks while a modal widget is up, to
        // answer the boxes the exit brings up.
        QTimer::singleShot(2, qApp, [this] {
            schedule();
            if (!done_ || QApplication::activeModalWidget())
                tick();
        });
    }
    // True when a frame already runs on w (null for the main window), so a tick from a nested loop
    // starts no second step there.
    bool acting(QWidget* w) const;
    void mainStep();
    void dialogStep(QWidget* dialog);
    void answerBox(QMessageBox* box);
    void answerOther(QWidget* modal);
    std::optional<Step> nextStep(QWidget* dialog);
    Step randomStep(QWidget* dialog);
    Step exitStep(QWidget* dialog, int attempt);
    bool execute(const Step& step, QWidget* dialog);
    QString nextAnswer(const QString& generated);
    void pushStep(Step step)
    {
        // Replayed answers are given as boxes come up, and recorded as given.
        scripted_.push_back(std::exchange(step.answers, {}));
        // A step and its scripted answers share one index, so scripted_[i] holds the answers still
        // to give for outcome_.steps[i].
        outcome_.steps.push_back(step);
    }
    void enterAdministration();

    // -- checks
    Rows configRows() const;
    std::map<QString, std::map<QString, QString>> editedRows() const;
    std::map<QString, QByteArray> files() const;
    void finding(const QString& kind, const QString& detail);
    void checkQuestions(const Frame& frame);
    void checkExit(const Opened& opened);
    void checkStoredRows();
    void log(const QString& text);

    SessionOptions options_;
    test::DemoProgram& program_;
    std::mt19937_64 random_;
    Outcome outcome_;
    // The steps and boxes now running, innermost last.
    std::vector<Frame> frames_;
    std::vector<QStringList> scripted_;
    // Random steps still to run per dialog; 0 means not yet drawn.
    std::map<QWidget*, int> budget_;
    // Exit steps tried so far per dialog, which exitStep uses to fall back to closebox.
    std::map<QWidget*, int> exitAttempts_;
    // The dialog the running open step brought up, reset once the click that opened it returns.
    std::optional<Opened> opened_;
    // How many dialogs a random session opens before exit, 2 to 4.
    int dialogsPlanned_ = 0;
    int dialogsOpened_ = 0;
    // The next script step to run.
    std::size_t scriptAt_ = 0;
    bool administration_ = false;
    bool exiting_ = false;
    bool done_ = false;
    QElapsedTimer sinceStep_;
    // Legend texts stored before administration was entered, which the legend length check passes
    // over.
    std::set<QString> shippedLegends_;
    int reportAt_ = -1; // the step findings are reported at, when not the running one
};

// Prints only in verbose sessions.
void Session::log(const QString& text)
{
    if (options_.verbose)
        std::fprintf(stderr, "explore: %s\n", qPrintable(text));
}

// The step a finding belongs to is reportAt_ when set, else the innermost frame with a step, else
// the last step recorded. A box answered during step 5 is thus reported at step 5, though its own
// frame holds -1.
void Session::finding(const QString& kind, const QString& detail)
{
    int step = reportAt_;
    for (auto it = frames_.rbegin(); it != frames_.rend() && step < 0; ++it)
        step = it->step;
    if (step < 0)
        step = int(outcome_.steps.size()) - 1;
    outcome_.findings.push_back({kind, detail, step});
    log(QStringLiteral("FINDING [%1] %2").arg(kind, detail));
}

// Looks for a main-window frame when w is null and for a frame on w otherwise.
bool Session::acting(QWidget* w) const
{
    for (const Frame& f : frames_)
        if ((w == nullptr && f.isMain) || (w && f.dialog == w))
            return true;
    return false;
}

// Reads each table's file from disk, not from the open datasets, keyed by file name; a table
// without a file is skipped.
Rows Session::configRows() const
{
    Rows rows;
    if (!data::DM_System)
        return rows;
    data::TDM_System& dm = *data::DM_System;
    for (db::Table* t : {&dm.Tab_Units, &dm.Tab_VarConfig, &dm.Tab_VarGroup, &dm.Tab_ScreenSystem, &dm.Tab_PlantOp,
                         &dm.Tab_SystemConst, &dm.Tab_Options, &dm.Tab_Calibration, &dm.Tab_XYPlotConfig,
                         &dm.Tab_HBKeyValues, &dm.Tab_HBUnits, &dm.Tab_TrendConfig, &dm.Tab_TrendPlotConfig}) {
        const QString path = t->tablePath();
        if (path.isEmpty() || !QFile::exists(path))
            continue;
        // The entry is made before the rows are read, so a table that throws ends up as an empty
        // set rather than stopping the session.
        try {
            auto& set = rows[QFileInfo(path).fileName()];
            for (const auto& row : test::AllRows(path))
                set.insert(rowText(row));
        } catch (const std::exception&) {
        }
    }
    return rows;
}

// Collects the fields of each open dataset in Edit state, with what was typed and not yet posted;
// null fields become empty text. Keys are file names to line up with configRows.
std::map<QString, std::map<QString, QString>> Session::editedRows() const
{
    std::map<QString, std::map<QString, QString>> out;
    if (!data::DM_System)
        return out;
    data::TDM_System& dm = *data::DM_System;
    for (db::Table* t : {&dm.Tab_Units, &dm.Tab_VarConfig, &dm.Tab_VarGroup, &dm.Tab_ScreenSystem, &dm.Tab_PlantOp,
                         &dm.Tab_SystemConst, &dm.Tab_Options, &dm.Tab_Calibration, &dm.Tab_XYPlotConfig,
                         &dm.Tab_HBKeyValues, &dm.Tab_HBUnits, &dm.Tab_TrendConfig, &dm.Tab_TrendPlotConfig}) {
        if (!t->active() || t->state() != db::DataSetState::Edit)
            continue;
        auto& fields = out[QFileInfo(t->tablePath()).fileName()];
        for (int i = 0; i < t->fieldCount(); ++i)
            fields[t->field(i).fieldName()] = t->field(i).isNull() ? QString() : t->field(i).asVariant().toString();
    }
    return out;
}

// Reads the raw bytes of every file in the data directory; names are lowered only for the suffix
// test.
std::map<QString, QByteArray> Session::files() const
{
    std::map<QString, QByteArray> out;
    const QDir dir(program_.layout.dataDir());
    for (const QFileInfo& info : dir.entryInfoList(QDir::Files)) {
        const QString name = info.fileName().toLower();
        // .lck and .net files are left out, so they take no part in the comparison a cancel gets.
        if (name.endsWith(QStringLiteral(".lck")) || name.endsWith(QStringLiteral(".net")))
            continue;
        QFile f(info.filePath());
        if (f.open(QIODevice::ReadOnly))
            out[info.fileName()] = f.readAll();
    }
    return out;
}

// Every stored row passes what the dialogs check at OK.
void Session::checkStoredRows()
{
    if (!data::DM_System)
        return;
    data::TDM_System& dm = *data::DM_System;
    // Maps each variable group to its number of columns.
    std::map<QString, int> columns;
    try {
        for (const auto& g : test::AllRows(dm.Tab_VarGroup.tablePath()))
            columns[g.at(QStringLiteral("VarGroup")).toString()] = g.at(QStringLiteral("NumColumns")).toInt();
        for (const auto& plot : test::AllRows(dm.Tab_XYPlotConfig.tablePath())) {
            const QString id = plot.at(QStringLiteral("PlotID")).toString();
            const QString x = plot.at(QStringLiteral("XVarGroup")).toString();
            const QString y = plot.at(QStringLiteral("YVarGroup")).toString();
            // A plot whose X and Y groups are both named and known but differ in column count is a
            // finding.
            if (!x.isEmpty() && !y.isEmpty() && columns.count(x) && columns.count(y) && columns[x] != columns[y])
                finding(QStringLiteral("xy-columns"),
                        QStringLiteral("plot \"%1\" stored with X group \"%2\" (%3 columns) and Y group \"%4\" (%5 columns)")
                            .arg(id, x)
                            .arg(columns[x])
                            .arg(y)
                            .arg(columns[y]));
            // Any legend field longer than 10 characters counts, unless the text was already
            // stored before administration was entered.
            for (const auto& [field, value] : plot) {
                // Texts the installation came with are not the dialog's doing.
                if (field.endsWith(QStringLiteral("LegendText")) && value.toString().size() > 10 &&
                    !shippedLegends_.count(value.toString()))
                    finding(QStringLiteral("legend-length"),
                            QStringLiteral("plot \"%1\" %2 holds %3 characters (\"%4\")")
                                .arg(id, field)
                                .arg(value.toString().size())
                                .arg(value.toString()));
            }
        }
    } catch (const std::exception& e) {
        // A row missing one of the fields named here throws from at(), which is reported as
        // unreadable.
        finding(QStringLiteral("unreadable"), QString::fromLocal8Bit(e.what()));
    }
}

// The rows a confirmed deletion may take: those the question names.
void Session::checkQuestions(const Frame& frame)
{
    const Rows after = configRows();
    std::vector<std::pair<QString, Row>> gone;
    // The snapshot of the first question is the baseline, so rows gone through any of the step's
    // questions are judged together.
    for (const auto& [table, rows] : frame.questions.front().before) {
        std::multiset<Row> left = after.count(table) ? after.at(table) : std::multiset<Row>{};
        for (const Row& r : rows) {
            auto it = left.find(r);
            if (it != left.end())
                left.erase(it);
            else
                gone.emplace_back(table, r);
        }
    }
    if (gone.empty())
        return;
    // A question naming one row, by text after the colon or by plot name.
    static const QRegularExpression oneRow(
        QStringLiteral("^(?:Are you sure you want to delete the (?:line|unit|variable) : (.*)|"
                       "Are you sure you want to delete the setup for plot (.*) \\?)$"),
        QRegularExpression::DotMatchesEverythingOption);
    // A question covering many rows: a page with all its lines, or a group with its variables.
    static const QRegularExpression manyRows(
        QStringLiteral("^(?:Are you sure you want to delete the tab (.*) and all its lines\\?|"
                       "Do you also want to delete all variables attached to the group: (.*)\\?)$"),
        QRegularExpression::DotMatchesEverythingOption);
    // Each allowance excuses up to `rows` gone rows that match it; 1 << 20 stands for no limit.
    struct Allowance {
        QString name;
        bool anyName = false; // any one row
        int rows = 0;         // how many rows it may take
        QString field;        // the field that holds the name, when known
        // The row being edited that the name names (by what was typed into
        // it): its table and fields.
        QString editedTable;
        std::map<QString, QString> edited;
    };
    // A stored row is the edited one when it differs from it in no more
    // fields than a user types into before asking.
    const auto isEdited = [](const Row& row, const std::map<QString, QString>& edited) {
        int differ = 0;
        for (const auto& [field, value] : edited)
            differ += rowField(row, field) != value ? 1 : 0;
        return differ <= 2;
    };
    std::vector<Allowance> allowed;
    // Only answers that let rows go count: Yes, or No to the group question, which detaches the
    // group's variables and so rewrites their rows.
    for (const Question& q : frame.questions) {
        const bool group = q.text.startsWith(QStringLiteral("Do you also"));
        if (q.answer != QStringLiteral("Yes") && !(group && q.answer == QStringLiteral("No")))
            continue;
        // "Delete record?" names no row, so it allows any one row, and none when the grid stood on
        // a new row.
        if (q.text == QStringLiteral("Delete record?")) {
            // The row the grid stood on; none when it stood on a new row.
            if (!frame.preInsert)
                allowed.push_back({{}, true, 1, {}, {}, {}});
            continue;
        }
        if (const auto m = oneRow.match(q.text); m.hasMatch()) {
            // The name comes from whichever alternative of the pattern matched.
            const QString name = (m.capturedStart(1) >= 0 ? m.captured(1) : m.captured(2)).trimmed();
            // A row being edited is named by what was typed into it.
            QString editedTable;
            std::map<QString, QString> edited;
            // When a field of an edited row holds the named text, that row's stored form, which
            // still has the old values, is allowed too.
            for (const auto& [table, fields] : q.editing)
                for (const auto& [field, value] : fields)
                    if (!name.isEmpty() && value.trimmed().compare(name, Qt::CaseInsensitive) == 0) {
                        editedTable = table;
                        edited = fields;
                    }
            if (!name.isEmpty())
                allowed.push_back({name, false, 1, {}, editedTable, edited});
            else if (!frame.preInsert)
                allowed.push_back({{}, true, 1, {}, {}, {}});
            continue;
        }
        // A page allows every row whose Tab field is the name, a group every row whose VarGroup
        // field is; the field test is in the matching loop below.
        if (const auto m = manyRows.match(q.text); m.hasMatch()) {
            // A page: its rows; a group: its row and its variables (deleted,
            // or on No detached).
            allowed.push_back({(m.capturedStart(1) >= 0 ? m.captured(1) : m.captured(2)).trimmed(), false, 1 << 20,
                               m.capturedStart(1) >= 0 ? QStringLiteral("Tab") : QStringLiteral("VarGroup"), {}, {}});
            continue;
        }
        allowed.push_back({{}, true, 1 << 20, {}, {}, {}}); // a question the explorer does not know: no judgement
    }
    // Each gone row uses up the first allowance it matches, in question order; a row matching none
    // is a finding.
    for (const auto& [table, row] : gone) {
        bool ok = false;
        for (Allowance& a : allowed) {
            if (a.rows <= 0)
                continue;
            // With a field set, only that field decides; after that any value of the row equal to
            // the name matches. "delete the unit : bar" excuses one gone row holding "bar" in any
            // field, case and blanks aside.
            bool matches = a.anyName || (a.editedTable == table && isEdited(row, a.edited));
            if (!a.field.isEmpty())
                matches = rowField(row, a.field).trimmed().compare(a.name, Qt::CaseInsensitive) == 0;
            for (const QString& value : rowValues(row))
                if (!a.name.isEmpty() && value.trimmed().compare(a.name, Qt::CaseInsensitive) == 0)
                    matches = true;
            if (matches) {
                --a.rows;
                ok = true;
                break;
            }
        }
        if (ok)
            continue;
        // The finding lists every question of the step with its answer, and the row shortened to
        // 300 characters.
        QStringList asked;
        for (const Question& q : frame.questions)
            asked << QStringLiteral("\"%1\" %2").arg(q.text.simplified(), q.answer);
        QString shown = row;
        shown.replace(QLatin1Char('\x1f'), QStringLiteral("; "));
        finding(QStringLiteral("lost-row"),
                QStringLiteral("%1: a stored row is gone that no answered question named (%2%3): %4")
                    .arg(table, asked.join(QStringLiteral(", ")),
                         frame.preInsert ? QStringLiteral("; the grid stood on a new row") : QString(),
                         shown.left(300)));
    }
}

// Runs once the dialog the open step brought up has closed; findings are put at the step that
// closed it, and the scope guard clears reportAt_ again.
void Session::checkExit(const Opened& opened)
{
    reportAt_ = opened.closingStep;
    const auto reset = qScopeGuard([this] { reportAt_ = -1; });
    // After a cancel way, any data file added, changed or removed since just before that step is a
    // finding.
    if (opened.closedByCancel) {
        const auto now = files();
        QStringList changed;
        for (const auto& [name, bytes] : now) {
            auto it = opened.beforeExit.find(name);
            if (it == opened.beforeExit.end() || it->second != bytes)
                changed << name;
        }
        for (const auto& [name, bytes] : opened.beforeExit)
            if (!now.count(name))
                changed << name + QStringLiteral(" (removed)");
        if (!changed.isEmpty())
            finding(QStringLiteral("cancel-changed"),
                    QStringLiteral("%1 left by %2 changed %3")
                        .arg(plainCaption(opened.caption), outcome_.steps[std::size_t(opened.closingStep)].action,
                             changed.join(QStringLiteral(", "))));
    }
    // Any of these tables still in edit or insert state once the dialog closed is a finding.
    if (data::DM_System) {
        data::TDM_System& dm = *data::DM_System;
        for (db::Table* t : {&dm.Tab_Units, &dm.Tab_VarConfig, &dm.Tab_VarGroup, &dm.Tab_ScreenSystem,
                             &dm.Tab_PlantOp, &dm.Tab_SystemConst, &dm.Tab_Options, &dm.Tab_XYPlotConfig,
                             &dm.Tab_HBKeyValues, &dm.Tab_HBUnits, &dm.Tab_TrendConfig, &dm.Tab_TrendPlotConfig}) {
            if (t->state() == db::DataSetState::Edit || t->state() == db::DataSetState::Insert)
                finding(QStringLiteral("pending-edit"),
                        QStringLiteral("%1 closed with %2 still in %3 state")
                            .arg(plainCaption(opened.caption), t->name(),
                                 t->state() == db::DataSetState::Edit ? QStringLiteral("edit")
                                                                       : QStringLiteral("insert")));
        }
    }
    // A comma decimal refused by a field is not on disk as the number it
    // reads as in either convention.
    if (!opened.refused.isEmpty()) {
        const Rows now = configRows();
        for (const QString& refused : opened.refused) {
            if (!refused.contains(QLatin1Char(',')))
                continue;
            // "2,75" reads as "2.75" or "275"; the finding comes when values equal to either occur
            // more often in a table than when the dialog opened.
            const QStringList readings{QString(refused).replace(QLatin1Char(','), QLatin1Char('.')),
                                       QString(refused).remove(QLatin1Char(','))};
            for (const auto& [table, rows] : now) {
                const auto count = [&readings](const std::multiset<Row>& set) {
                    int n = 0;
                    for (const Row& r : set)
                        for (const QString& v : rowValues(r))
                            n += readings.contains(v) ? 1 : 0;
                    return n;
                };
                const int before = opened.atOpen.count(table) ? count(opened.atOpen.at(table)) : 0;
                if (count(rows) > before)
                    finding(QStringLiteral("refused-stored"),
                            QStringLiteral("%1 holds %2 after the field refused \"%3\"")
                                .arg(table, readings.join(QStringLiteral(" or ")), refused));
            }
        }
    }
    // Every exit ends with the stored-row checks as well.
    checkStoredRows();
}

// -- driving

void Session::tick()
{
    // After the session is done only message boxes are answered.
    if (done_ && !qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
        return;
    // With no step for a minute it prints the case so far and ends the process with code 3 at
    // once, since a loop that never returns would keep run() from ever reporting.
    if (sinceStep_.elapsed() > 60000) {
        finding(QStringLiteral("stuck"), QStringLiteral("nothing happened for a minute"));
        std::fprintf(stderr, "%s\n%s", qPrintable(FormatFindings(outcome_)),
                     qPrintable(FormatCase(QStringLiteral("stuck"), outcome_, options_.seed)));
        std::fflush(stderr);
        std::_Exit(3);
    }
    QWidget* top = QApplication::activeModalWidget();
    // A modal widget not yet shown, or on its way out, is left for a later tick.
    if (top && !top->isVisible())
        return;
    if (acting(top))
        return;
    if (!top) {
        mainStep();
        return;
    }
    if (auto* box = qobject_cast<QMessageBox*>(top)) {
        answerBox(box);
        return;
    }
    if (qobject_cast<QInputDialog*>(top) || qobject_cast<QColorDialog*>(top) || qobject_cast<QFileDialog*>(top)) {
        answerOther(top);
        return;
    }
    // The password dialog gets the password RunSession wrote, then Return; its frame holds no
    // step, so nothing is recorded and answers go to no step.
    if (top->objectName() == QStringLiteral("Frm_PasswordDlg")) {
        frames_.emplace_back(top, false);
        activate(top);
        for (const char c : {'k', 'e', 'l', 'v', 'i', 'n'})
            QTest::keyClick(keyWindow(), c);
        sendChord(QStringLiteral("Return"));
        waitGone(top);
        frames_.pop_back();
        return;
    }
    dialogStep(top);
}

// Shift+Alt+F9 on the main window asks for administration mode; the password dialog it brings up
// is answered by tick. Success is judged by the administration menu becoming visible.
void Session::enterAdministration()
{
    activate(Frm_Main);
    QTest::keyClick(Frm_Main->windowHandle(), Qt::Key_F9, Qt::ShiftModifier | Qt::AltModifier);
    settle();
    // The main window may be gone after settle.
    if (!Frm_Main)
        return;

    QMenu* admin = Frm_Main->menu(QStringLiteral("Mnu_Administration"));
    administration_ = admin && admin->menuAction()->isVisible();
    if (!administration_)
        finding(QStringLiteral("setup"), QStringLiteral("administration mode could not be entered"));
}

void Session::mainStep()
{
    if (!Frm_Main || !Frm_Main->isVisible())
        return;
    // The main frame makes acting(nullptr) true, so ticks inside the open step's dialogs don't
    // start another main step.
    frames_.emplace_back(nullptr, true);
    const auto pop = qScopeGuard([this] { frames_.pop_back(); });
    // The first main step records the legend texts stored so far and enters administration; if
    // that fails, the session ends with a setup finding.
    if (!administration_) {
        if (data::DM_System)
            for (const auto& plot : test::AllRows(data::DM_System->Tab_XYPlotConfig.tablePath()))
                for (const auto& [field, value] : plot)
                    if (field.endsWith(QStringLiteral("LegendText")))
                        shippedLegends_.insert(value.toString());
        enterAdministration();
        if (!administration_) {
            done_ = true;
            QApplication::quit();
        }
        return;
    }
    // An open popup such as a menu is closed first, and that is the whole step.
    if (QWidget* popup = QApplication::activePopupWidget()) {
        popup->close();
        return;
    }
    activate(Frm_Main);
    std::optional<Step> step;
    // A script runs its steps in order and then exits; a random session opens dialogs until
    // dialogsPlanned_ and then exits.
    if (options_.script) {
        if (scriptAt_ < options_.script->size())
            step = (*options_.script)[scriptAt_++];
        else
            step = Step{QStringLiteral("exit"), {}};
    } else if (dialogsOpened_ < dialogsPlanned_) {
        int total = 0;
        for (const auto& d : dialogs())
            total += d.weight;
        // A weighted draw: pick(18) giving 7 passes 3 and 3 and stops at Input Groups with 1 left,
        // below its weight 2.
        int at = pick(total);
        for (const auto& d : dialogs()) {
            if (at < d.weight) {
                step = Step{QStringLiteral("open %1 %2").arg(QString::fromLatin1(d.menu),
                                                             quoted(QString::fromLatin1(d.caption))),
                            {}};
                break;
            }
            at -= d.weight;
        }
    } else {
        step = Step{QStringLiteral("exit"), {}};
    }
    const QStringList w = words(step->action);
    if (w.isEmpty())
        return;
    // A script step for a dialog, reached at the main window, is counted as a divergence and
    // dropped; scriptAt_ has already moved past it.
    if (w.front() != QStringLiteral("open") && w.front() != QStringLiteral("exit")) {
        // A script step for a dialog that is not open.
        outcome_.divergences << step->action;
        return;
    }
    pushStep(*step);
    frames_.back().step = int(outcome_.steps.size()) - 1;
    sinceStep_.restart();
    log(QStringLiteral("%1. %2").arg(outcome_.steps.size()).arg(step->action));
    // exiting_ and done_ are set before the click, because the exit runs its boxes inside that
    // click and later ticks must still answer them; quit serves when the menu item is not found.
    if (w.front() == QStringLiteral("exit")) {
        exiting_ = true;
        done_ = true;
        if (!test::clickMainMenu("Mnu_File", "&Exit"))
            QApplication::quit();
        return;
    }
    // An open step needs both a menu and a caption.
    if (w.size() < 3)
        return;
    ++dialogsOpened_;
    // The stored rows are taken before the click as the baseline for refused values.
    opened_ = Opened{w.at(2), {}, false, false, -1, {}, {}, configRows()};
    const QByteArray menu = w.at(1).toLatin1();
    const QByteArray caption = w.at(2).toLatin1();
    // A menu or item not found counts as a divergence.
    if (!test::clickMainMenu(menu.constData(), caption.constData())) {
        outcome_.divergences << step->action;
        opened_.reset();
        return;
    }
    // The dialog ran its modal loop inside the click and is gone now.
    settle();
    // A dialog closed by a recorded step gets all exit checks; otherwise only the stored rows are
    // checked.
    if (opened_ && opened_->closed)
        checkExit(*opened_);
    else
        checkStoredRows();
    opened_.reset();
}

// In a script, while the next step belongs to the main window, the dialog still up gets exit steps
// (attempt 6 and on, so closebox) without taking the script step. In a random session a new dialog
// draws a budget of 3 to 45 steps, or 1 to 12 for one opened from another dialog.
std::optional<Step> Session::nextStep(QWidget* dialog)
{
    if (options_.script) {
        if (scriptAt_ < options_.script->size()) {
            const Step s = (*options_.script)[scriptAt_];
            const QStringList w = words(s.action);
            if (!w.isEmpty() && (w.front() == QStringLiteral("open") || w.front() == QStringLiteral("exit"))) {
                // The script has left this dialog; so does the replay.
                return exitStep(dialog, exitAttempts_[dialog]++ + 6);
            }
            ++scriptAt_;
            return s;
        }
        return exitStep(dialog, exitAttempts_[dialog]++ + 6);
    }
    int& left = budget_[dialog];
    if (left == 0) {
        const bool topLevel = opened_ && opened_->dialog == dialog;
        // A budget of n gives n - 1 random steps: 3 becomes 2, then 1, then 0, and the third step
        // is an exit.
        left = topLevel ? 3 + pick(43) : 1 + pick(12);
    }
    if (--left > 0)
        return randomStep(dialog);
    // Kept at 1, the next --left gives 0 again, so each later step on this dialog is an exit
    // attempt.
    left = 1; // stays at the exit
    return exitStep(dialog, exitAttempts_[dialog]++);
}

// The first six attempts pick among Escape, Return, closebox and a click or Alt+letter on each
// enabled, visible OK, Cancel or Close button; from the sixth on it is always closebox.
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

// Draws one step for the dialog from what it shows now.
Step Session::randomStep(QWidget* dialog)
{
    // An open popup is closed with Escape before anything else.
    if (QApplication::activePopupWidget())
        return Step{QStringLiteral("key Escape"), {}};
    std::vector<QWidget*> buttons, edits, grids, combos, tabs, areas;
    std::vector<QChar> letters;
    for (QWidget* w : dialog->findChildren<QWidget*>()) {
        // Only widgets whose window is the dialog itself are candidates, not those of popups or
        // other windows.
        if (!w->isVisible() || w->window() != dialog)
            continue;
        if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            // An avoided button gives neither a click nor its letter.
            if (avoided(b->text()))
                continue;
            if (const QChar m = mnemonic(b->text()); !m.isNull())
                letters.push_back(m);
            if (b->isEnabled())
                buttons.push_back(w);
        } else if (auto* l = qobject_cast<QLabel*>(w)) {
            // A label's letter counts only when the label has a buddy to move focus to.
            if (const QChar m = mnemonic(l->text()); !m.isNull() && l->buddy())
                letters.push_back(m);
        } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
            // The edit inside a combo box is left to the pick step.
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
            areas.push_back(w);
        }
    }
    // The categories, out of 100: type 20, key 22, Alt letter 16, button 7, edit 6, cell 10, pick
    // 10, tab 2, area 6, closebox 1. An empty category is drawn again, and type, key and closebox
    // always give a step, so the loop ends.
    for (;;) {
        const int category = pick(100);
        if (category < 20) {
            return Step{QStringLiteral("type ") + quoted(typedPool()[pick(int(typedPool().size()))]), {}};
        } else if (category < 42) {
            return Step{QStringLiteral("key ") + keyPool()[pick(int(keyPool().size()))], {}};
        } else if (category < 58) {
            if (letters.empty())
                continue;
            return Step{QStringLiteral("key Alt+") + letters[std::size_t(pick(int(letters.size())))], {}};
        } else if (category < 65) {
            if (buttons.empty())
                continue;
            return Step{QStringLiteral("click ") + quoted(widgetId(dialog, buttons[std::size_t(pick(int(buttons.size())))])),
                        {}};
        } else if (category < 71) {
            if (edits.empty())
                continue;
            return Step{QStringLiteral("click ") + quoted(widgetId(dialog, edits[std::size_t(pick(int(edits.size())))])),
                        {}};
        } else if (category < 81) {
            if (grids.empty())
                continue;
            auto* grid = static_cast<QTableView*>(grids[std::size_t(pick(int(grids.size())))]);
            // The row drawn runs up to rowCount, and rowCount itself means the empty space below
            // the last row.
            const int rows = grid->model() ? grid->model()->rowCount() : 0;
            std::vector<int> columns;
            for (int c = 0; grid->model() && c < grid->model()->columnCount(); ++c)
                if (!grid->isColumnHidden(c))
                    columns.push_back(c);
            if (columns.empty())
                continue;
            return Step{QStringLiteral("cell %1 %2 %3")
                            .arg(quoted(widgetId(dialog, grid)))
                            .arg(pick(rows + 1))
                            .arg(columns[std::size_t(pick(int(columns.size())))]),
                        {}};
        } else if (category < 91) {
            if (combos.empty())
                continue;
            auto* combo = static_cast<QComboBox*>(combos[std::size_t(pick(int(combos.size())))]);
            // "click" appears twice, so it is drawn in half the cases.
            static const char* modes[] = {"click", "click", "keys", "escape"};
            // The index runs up to count, one past the last entry; execute clamps it, and an empty
            // list gets Escape.
            return Step{QStringLiteral("pick %1 %2 %3")
                            .arg(quoted(widgetId(dialog, combo)))
                            .arg(pick(std::max(1, combo->count() + 1)))
                            .arg(QString::fromLatin1(modes[pick(4)])),
                        {}};
        } else if (category < 93) {
            if (tabs.empty())
                continue;
            auto* bar = static_cast<QTabBar*>(tabs[std::size_t(pick(int(tabs.size())))]);
            return Step{QStringLiteral("tab %1 %2").arg(quoted(widgetId(dialog, bar))).arg(pick(bar->count())), {}};
        } else if (category < 99) {
            if (areas.empty())
                continue;
            QWidget* area = areas[std::size_t(pick(int(areas.size())))];
            return Step{QStringLiteral("%1 %2 %3 %4")
                            .arg(chance(0.8) ? QStringLiteral("clickat") : QStringLiteral("dclick"),
                                 quoted(widgetId(dialog, area)))
                            .arg(pick(area->width()))
                            .arg(pick(area->height())),
                        {}};
        } else {
            return Step{QStringLiteral("closebox"), {}};
        }
    }
}

// Runs one step on the dialog and records what the checks need: whether it left by cancel, whether
// a grid was inserting, and whether the dialog closed.
void Session::dialogStep(QWidget* dialog)
{
    frames_.emplace_back(dialog, false);
    const auto pop = qScopeGuard([this] { frames_.pop_back(); });
    // The first dialog seen while the open step has none yet is taken as the dialog it opened.
    if (opened_ && !opened_->dialog)
        opened_->dialog = dialog;
    activate(dialog);
    const std::optional<Step> step = nextStep(dialog);
    if (!step)
        return;
    pushStep(*step);
    Frame& frame = frames_.back();
    frame.step = int(outcome_.steps.size()) - 1;
    sinceStep_.restart();
    log(QStringLiteral("%1. [%2] %3")
            .arg(outcome_.steps.size())
            .arg(dialog->windowTitle(), step->action));

    // What the step may mean for the checks.
    const QStringList w = words(step->action);
    // Whether the step is a cancel way is judged before it runs, while its button can still be
    // found.
    bool cancelWay = w.value(0) == QStringLiteral("closebox") ||
                     (w.value(0) == QStringLiteral("key") && w.value(1) == QStringLiteral("Escape"));
    if (w.value(0) == QStringLiteral("click"))
        if (auto* b = qobject_cast<QAbstractButton*>(findWidget(dialog, w.value(1))))
            cancelWay = cancelCaption(b->text());
    // For Alt+X each visible button with that letter sets the flag in turn, so the last one
    // decides.
    if (w.value(0) == QStringLiteral("key") && w.value(1).startsWith(QStringLiteral("Alt+")) && w.value(1).size() == 5)
        for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>())
            if (b->isVisible() && mnemonic(b->text()) == w.value(1).at(4))
                cancelWay = cancelCaption(b->text());
    frame.cancelWay = cancelWay;
    for (auto* grid : dialog->findChildren<dbcontrols::DataGrid*>())
        if (grid->isVisible() && grid->table() && grid->table()->state() == db::DataSetState::Insert)
            frame.preInsert = true;
    const bool topLevel = opened_ && opened_->dialog == dialog;
    std::map<QString, QByteArray> before;
    // The files are read just before a cancel step of the top-level dialog, as the baseline
    // checkExit compares against.
    if (topLevel && cancelWay)
        before = files();

    // The step may destroy the dialog; the guard turns null when it does.
    QPointer<QWidget> guard = dialog;
    if (!execute(*step, dialog))
        outcome_.divergences << step->action;
    waitButtonsUp(guard);
    settle();

    // The step's frame now holds the questions and refusals answerBox gathered while execute ran.
    Frame& done = frames_.back();
    if (!done.questions.empty())
        checkQuestions(done);
    const bool closed = !guard || !guard->isVisible();
    // The dialog closed by a step that was no cancel, after a value was refused in that same step.
    if (closed && done.refusals > 0 && !done.cancelWay)
        finding(QStringLiteral("refused-closed"),
                QStringLiteral("\"%1\" closed after the refused value \"%2\" (%3)")
                    .arg(guard ? guard->windowTitle() : QStringLiteral("dialog"), done.refused.join(QStringLiteral("\", \"")),
                         step->action));
    if (closed && topLevel && opened_) {
        opened_->closed = true;
        opened_->closedByCancel = cancelWay;
        opened_->closingStep = done.step;
        opened_->beforeExit = std::move(before);
    }
}

// Performs a step; false means it named a widget that is not there, not shown, or of the wrong
// kind, which dialogStep counts as a divergence.
bool Session::execute(const Step& step, QWidget* dialog)
{
    const QStringList w = words(step.action);
    const QString verb = w.value(0);
    if (verb == QStringLiteral("key")) {
        sendChord(w.value(1));
        return true;
    }
    if (verb == QStringLiteral("type")) {
        // Characters go one at a time; typing stops once the dialog is no longer the active modal,
        // for example when a refusal box came up, so the rest goes nowhere.
        for (const QChar c : w.value(1)) {
            if (QWindow* window = keyWindow())
                QTest::keyClick(window, c.toLatin1());
            if (!dialog->isVisible() || QApplication::activeModalWidget() != dialog)
                break;
        }
        return true;
    }
    if (verb == QStringLiteral("closebox")) {
        // A close event on the window, as from the title bar's close button.
        if (QWindow* window = dialog->windowHandle()) {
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
    if (verb == QStringLiteral("clickat") || verb == QStringLiteral("dclick")) {
        // The point is clamped to the widget, so a recorded point still lands inside when the
        // widget has shrunk.
        const QPoint at(std::min(w.value(2).toInt(), target->width() - 1), std::min(w.value(3).toInt(), target->height() - 1));
        clickIn(target, at, verb == QStringLiteral("dclick"));
        return true;
    }
    if (verb == QStringLiteral("cell")) {
        auto* grid = qobject_cast<QTableView*>(target);
        if (!grid || !grid->model())
            return false;
        const int row = w.value(2).toInt();
        const int column = w.value(3).toInt();
        // 3 pixels above the viewport's bottom, past the rows when there are few of them.
        if (row >= grid->model()->rowCount()) {
            // Below the last row.
            QWidget* viewport = grid->viewport();
            clickIn(viewport, QPoint(viewport->width() / 2, viewport->height() - 3));
            return true;
        }
        // Scrolling first gives the cell a rectangle in view; a cell that still has none makes the
        // step a divergence.
        const QModelIndex index = grid->model()->index(row, column);
        grid->scrollTo(index);
        const QRect rect = grid->visualRect(index);
        if (!rect.isValid())
            return false;
        clickIn(grid->viewport(), rect.center());
        return true;
    }
    if (verb == QStringLiteral("tab")) {
        auto* bar = qobject_cast<QTabBar*>(target);
        const int index = w.value(2).toInt();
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
        // Up to 2000 for the list to open; when it doesn't, the step still counts as done.
        QAbstractItemView* view = combo->view();
        if (!waitUntil([view] { return view->isVisible(); }, 2000))
            return true; // the list did not open (read-only or empty)
        const QString mode = w.value(3);
        const int count = combo->model()->rowCount(combo->rootModelIndex());
        // The index is clamped to the last entry; an empty list gives -1 and Escape.
        const int wanted = std::min(w.value(2).toInt(), count - 1);
        if (mode == QStringLiteral("escape") || wanted < 0) {
            sendChord(QStringLiteral("Escape"));
        } else if (mode == QStringLiteral("keys")) {
            // From the current row it presses Down or Up once per row: from 0 to 3 that is three
            // Downs, then Return.
            const int from = std::max(0, view->currentIndex().row());
            for (int i = from; i < wanted; ++i)
                sendChord(QStringLiteral("Down"));
            for (int i = from; i > wanted; --i)
                sendChord(QStringLiteral("Up"));
            sendChord(QStringLiteral("Return"));
        } else {
            const QModelIndex index = combo->model()->index(wanted, combo->modelColumn(), combo->rootModelIndex());
            view->scrollTo(index);
            QWidget* popup = view->window();
            const QPoint at = view->viewport()->mapTo(popup, view->visualRect(index).center());
            // The list takes a release only once the pointer moved over it.
            QTest::qWait(QApplication::doubleClickInterval() + 20);
            QTest::mouseMove(popup->windowHandle(), at);
            QTest::mouseClick(popup->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
        }
        // A list still open after the choice is closed with Escape.
        if (!waitUntil([view] { return !view->isVisible(); }, 2000))
            sendChord(QStringLiteral("Escape"));
        return true;
    }
    return false;
}

QString Session::nextAnswer(const QString& generated)
{
    // The answers belong to the innermost step that is running.
    for (auto it = frames_.rbegin(); it != frames_.rend(); ++it) {
        // Frames of boxes and the password dialog hold no step and are passed over.
        if (it->step < 0)
            continue;
        const std::size_t at = std::size_t(it->step);
        QString answer = generated;
        // A scripted answer is used when one is left, else the generated one; either way it is
        // appended to the step's recorded answers. A step recorded with [Yes, No] answers its
        // first box Yes, its second No, and later ones as generated.
        if (at < scripted_.size() && !scripted_[at].isEmpty())
            answer = scripted_[at].takeFirst();
        outcome_.steps[at].answers << answer;
        return answer;
    }
    return generated;
}

void Session::answerBox(QMessageBox* box)
{
    frames_.emplace_back(box, false);
    const auto pop = qScopeGuard([this] { frames_.pop_back(); });
    activate(box);
    const QString text = box->text();
    const auto buttons = box->standardButtons();
    QString generated;
    // With Yes and Cancel: 4 in 10 Yes, 3 No, 3 Cancel. With Yes alone: 60% Yes. Otherwise 80% Ok,
    // else Escape.
    if (buttons.testFlag(QMessageBox::Yes) && buttons.testFlag(QMessageBox::Cancel)) {
        const int p = pick(10);
        generated = p < 4 ? QStringLiteral("Yes") : p < 7 ? QStringLiteral("No") : QStringLiteral("Cancel");
    } else if (buttons.testFlag(QMessageBox::Yes)) {
        generated = chance(0.6) ? QStringLiteral("Yes") : QStringLiteral("No");
    } else {
        generated = chance(0.8) ? QStringLiteral("Ok") : QStringLiteral("Escape");
    }
    // Which frame the box belongs to: the innermost running dialog step.
    Frame* owner = nullptr;
    // Starts past the box's own frame and skips the main frame, so boxes raised by an open or exit
    // step have no owner and feed no check.
    for (auto it = frames_.rbegin() + 1; it != frames_.rend(); ++it)
        if (it->step >= 0 && !it->isMain) {
            owner = &*it;
            break;
        }
    const QString answer = nextAnswer(generated);
    log(QStringLiteral("   box \"%1\" -> %2").arg(text.simplified(), answer));
    const QString plain = QString(text).replace(QLatin1Char('\n'), QLatin1Char('\r'));
    if (owner) {
        // The refused value is the text between the leading single quotes; without them the
        // capture is empty.
        if (text.contains(QStringLiteral("is not a valid"))) {
            ++owner->refusals;
            static const QRegularExpression quotedValue(QStringLiteral("^'(.*)' is not a valid"));
            owner->refused << quotedValue.match(text).captured(1);
            if (opened_)
                opened_->refused << quotedValue.match(text).captured(1);
        }
        // Delete questions are recorded with the stored and edited rows as they are before the
        // answer is given.
        if (text.contains(QStringLiteral("delete"), Qt::CaseInsensitive) || text == QStringLiteral("Delete record?"))
            owner->questions.push_back({text, answer, configRows(), editedRows()});
    }
    QAbstractButton* wanted = nullptr;
    if (answer == QStringLiteral("Yes"))
        wanted = box->button(QMessageBox::Yes);
    else if (answer == QStringLiteral("No"))
        wanted = box->button(QMessageBox::No);
    else if (answer == QStringLiteral("Cancel"))
        wanted = box->button(QMessageBox::Cancel);
    // The chosen button is pressed by its letter; without one, No, Cancel and Escape send Escape,
    // while Yes and Ok send Return, which presses the default button.
    const QChar key = wanted ? mnemonic(wanted->text()) : QChar();
    if (!key.isNull())
        sendChord(QString(key));
    else if (answer == QStringLiteral("Escape") || answer == QStringLiteral("No") || answer == QStringLiteral("Cancel"))
        sendChord(QStringLiteral("Escape"));
    else
        sendChord(QStringLiteral("Return"));
    QPointer<QMessageBox> guard = box;
    // A box still up after the wait is a finding, and is then ended with Cancel so the session can
    // go on.
    if (!waitGone(box)) {
        finding(QStringLiteral("box-stuck"), QStringLiteral("the box \"%1\" did not take its answer").arg(text.simplified()));
        if (guard)
            guard->done(QMessageBox::Cancel);
    }
}

// An input dialog gets, in 3 of 4 cases, one of a few texts, the empty one clearing the field; a
// color dialog gets Ok or Escape at even odds; a file dialog always gets Escape.
void Session::answerOther(QWidget* modal)
{
    frames_.emplace_back(modal, false);
    const auto pop = qScopeGuard([this] { frames_.pop_back(); });
    activate(modal);
    QString generated = QStringLiteral("Escape");
    if (qobject_cast<QInputDialog*>(modal)) {
        static const QStringList names{QStringLiteral("Plot 9"), QStringLiteral("New"), QStringLiteral("O'Neil"),
                                       QStringLiteral("x"), QString()};
        if (chance(0.75))
            generated = QStringLiteral("text ") + quoted(names[pick(int(names.size()))]);
    } else if (qobject_cast<QColorDialog*>(modal)) {
        generated = chance(0.5) ? QStringLiteral("Ok") : QStringLiteral("Escape");
    }
    const QString answer = nextAnswer(generated);
    log(QStringLiteral("   %1 -> %2").arg(QString::fromLatin1(modal->metaObject()->className()), answer));
    if (answer.startsWith(QStringLiteral("text "))) {
        // Ctrl+A selects the text already there, so typing replaces it.
        sendChord(QStringLiteral("Ctrl+A"));
        const QString typed = words(answer).value(1);
        for (const QChar c : typed)
            if (QWindow* window = keyWindow())
                QTest::keyClick(window, c.toLatin1());
        sendChord(QStringLiteral("Return"));
    } else if (answer == QStringLiteral("Ok")) {
        sendChord(QStringLiteral("Return"));
    } else {
        sendChord(QStringLiteral("Escape"));
    }
    QPointer<QWidget> guard = modal;
    // A dialog that stays open is a finding and is rejected to end its loop.
    if (!waitGone(modal) && guard) {
        finding(QStringLiteral("box-stuck"), QStringLiteral("%1 did not close").arg(QString::fromLatin1(guard->metaObject()->className())));
        if (auto* d = qobject_cast<QDialog*>(guard.data()))
            d->reject();
    }
}

Outcome Session::run()
{
    // Drawn first, so a seed fixes the number of dialogs before anything else takes from random_.
    dialogsPlanned_ = 2 + pick(3);
    frames_.reserve(64);
    sinceStep_.start();
    // Static, because QApplication needs argc and argv to stay valid as long as it runs.
    static int argc = 1;
    static char name[] = "ZET";
    static char* argv[] = {name, nullptr};
    // The callback starts the ticks and a 180000 ms limit; when it passes, the session ends with a
    // stuck finding if it had not ended already.
    outcome_.exitCode = program::RunZet(argc, argv, [this] {
        schedule();
        QTimer::singleShot(120000 + 60000, qApp, [this] {
            if (!done_) {
                finding(QStringLiteral("stuck"), QStringLiteral("the session did not end"));
                done_ = true;
            }
            QApplication::quit();
        });
    });
    // Without the exit step, the program ended on its own.
    if (!exiting_)
        finding(QStringLiteral("ended"), QStringLiteral("the program ended before the session did"));
    // Frees the data module before the next session builds its own.
    data::FreeDataModule();
    return outcome_;
}

} // namespace

// Each session gets a fresh program; the administrator password is written to its registry file
// first, so the password that tick types is accepted.
Outcome RunSession(const SessionOptions& options)
{
    test::DemoProgram program;
    data::WriteAdministratorPassword(program.layout.registryFile(), data::AdministratorPasswordSpellings("kelvin"),
                                     data::AdminPasswordMinIterations);
    Session session(options, program);
    return session.run();
}

} // namespace zet::explore
