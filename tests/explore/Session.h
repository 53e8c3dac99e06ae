#pragma once

// The explorer's inside, shared by its parts: the script notation's words
// (Script.cpp), the input vocabulary (Inputs.cpp) and its delivery as a
// user's input (Delivery.cpp), the checks made after each way out
// (Invariants.cpp, TypedTexts.cpp), the second user (SecondUser.cpp) and the
// session that drives the program and replays scripts (Session.cpp).

#include "Explorer.h"

#include "ProgramDriver.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>

#include <map>
#include <optional>
#include <random>
#include <set>
#include <vector>

class QMessageBox;

namespace zet::db {
class Table;
}

namespace zet::explore {

// -- notation (Script.cpp)

QString quoted(const QString& text);
// Words separated by blanks; "..." is one word (with \" and \\).
QStringList words(const QString& line);

// -- stored rows, for comparing (Invariants.cpp)

using Row = QString; // a row's fields as one text, for comparing rows
using Rows = std::map<QString, std::multiset<Row>>; // by table file

QString rowText(const std::map<QString, QVariant>& row);
QStringList rowValues(const Row& row);
QString rowField(const Row& row, const QString& field);

// -- widgets and input (Inputs.cpp, Delivery.cpp)

QString plainCaption(QString text);
QChar mnemonic(const QString& text);
bool cancelCaption(const QString& caption);

struct DialogEntry {
    const char* menu;
    const char* caption;
    int weight;
};
// The dialogs a session opens from the main window, with their odds.
const std::vector<DialogEntry>& dialogs();

// The widget a script names: an object name unique in the dialog, a
// button's caption with its number among the buttons so captioned, or a
// class name with its number among the shown widgets of that class.
QString widgetId(QWidget* root, QWidget* w);
QWidget* findWidget(QWidget* root, const QString& id);

// A key chord as the window system delivers it, to the focus window.
void sendChord(const QString& chord);
// The widget under the pointer where the explorer last put it.
QWidget* widgetUnderPointer();
// The pointer is over a designer's diagram in `dialog`.
bool pointerOverDesigner(QWidget* dialog);
// The focus is in an editor open on a cell of a grid or list.
bool cellEditorOpen();
// The list that has the focus while closed, if any.
class QComboBox* focusedClosedList();
// A button that adds a line or a page.
bool insertCaption(const QString& caption);

// Pressing a button by its accelerator shows it pressed and clicks it a
// moment later; this waits until the click ran.
void waitButtonsUp(QPointer<QWidget> root);

// -- a session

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
    Frame(QWidget* on, bool main) : dialog(on), isMain(main) {}
    QPointer<QWidget> dialog;
    bool isMain = false;
    int step = -1;
    bool cancelWay = false;
    bool escapeInside = false; // Esc in an open editor or over a designer
    bool preInsert = false;
    int refusals = 0;
    QStringList refused;
    std::vector<Question> questions;
};

// A text typed by a `type` step, and where the user saw it go: the table
// and field of the focused cell or field (none when the focus was on a
// hidden column or on no cell) and the key of the row typed on (empty on a
// new row or a table without a key).
struct Typed {
    QString text;
    QString table; // file name; empty when the focus was on no data-aware control
    QString field; // empty: a hidden column or no cell
    QStringList visible; // then the fields of the grid's shown columns, where the text may go
    bool lookup = false;
    QStringList key;
    int step = -1;
};

// The fields that tell a row: the key fields; on a table without a key its
// first text field (a name, as the constants have).
std::vector<int> IdentityFields(const db::Table& table);
QStringList IdentityOf(const db::Table& table); // the current row's, as texts

// A stored row read from disk by a reader of its own, with its key (its
// identity fields' texts).
struct StoredRow {
    std::map<QString, QVariant> fields;
    QStringList key; // the key fields' texts, in order
};
// A stored value holds a typed text: the same (as a number, where both
// are), or, for a text longer than the field, its start.
bool holds(const QString& stored, const QString& typed);
std::vector<StoredRow> ReadStored(const QString& path, int* keyFields = nullptr,
                                  QStringList* keyNames = nullptr, bool* keyed = nullptr);
// A stored row as one text, every field: on a table without a key the rows
// that are the same record.
QString RecordText(const StoredRow& row);

// A change the second user made, by key.
struct OtherChange {
    QString table; // file name
    QString op;    // insert, delete, change
    QStringList key;
    int dialog = 0; // the session's how-manieth dialog it came in
};

// What became of a dialog the main window opened.
struct Opened {
    QString caption;
    QPointer<QWidget> dialog;
    bool closed = false;
    bool closedByCancel = false;
    int closingStep = -1;
    std::map<QString, QByteArray> beforeExit;
    QStringList refused;
    Rows atOpen;
    std::vector<Typed> typed;
    bool deletionConfirmed = false; // a question about deleting answered Yes
    bool pasted = false;            // a text was pasted: typed texts may be anywhere
    // Tables the second user changed, with their rows (by key, the key
    // fields' texts tab-separated) before its first change.
    std::map<QString, std::map<QString, std::map<QString, QVariant>>> rowsAtFirstChange;
    std::map<QString, std::map<QString, int>> keyCountsAtFirstChange; // a name may be on several rows
    // Tables without a key: how often each whole record was stored before
    // the second user's first change.
    std::map<QString, std::map<QString, int>> recordCountsAtFirstChange;
    // Rows the explorer began to insert, by table file: each may be stored
    // as a copy of a row already there (a blank line beside a blank line).
    std::map<QString, int> ownInserts;
};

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

    // -- driving (Session.cpp)
    void tick();
    // The next tick on a timer of its own: a timer does not fire again
    // while its own handler runs, and a step runs the modal loops of the
    // dialogs and boxes it brings up inside that handler.
    void schedule();
    bool acting(QWidget* w) const;
    void mainStep();
    void dialogStep(QWidget* dialog);
    void answerBox(QMessageBox* box);
    void answerOther(QWidget* modal);
    std::optional<Step> nextStep(QWidget* dialog);
    QString nextAnswer(const QString& generated);
    void pushStep(Step step);
    void enterAdministration();
    void log(const QString& text);

    // -- inputs (Inputs.cpp; execute in Delivery.cpp)
    std::optional<Step> followUp(QWidget* dialog);
    Step randomStep(QWidget* dialog);
    Step exitStep(QWidget* dialog, int attempt);
    bool execute(const Step& step, QWidget* dialog);

    // -- checks (Invariants.cpp)
    Rows configRows() const;
    std::map<QString, std::map<QString, QString>> editedRows() const;
    std::map<QString, QByteArray> files() const;
    void finding(const QString& kind, const QString& detail);
    void checkQuestions(const Frame& frame);
    void checkExit(const Opened& opened);
    void checkStoredRows();
    // TypedTexts.cpp
    void checkTyped(const Opened& opened);
    void checkOtherUser(const Opened& opened);
    std::optional<Typed> typingTarget() const;
    std::map<QString, std::pair<bool, int>> insertStates(QWidget* dialog) const;
    void afterTyping(QWidget* dialog);

    // -- the second user (SecondUser.cpp)
    std::optional<Step> otherUserStep(QWidget* dialog);
    bool runOtherUser(const QStringList& words);

    SessionOptions options_;
    test::DemoProgram& program_;
    std::mt19937_64 random_;
    Outcome outcome_;
    std::vector<Frame> frames_;
    std::vector<QStringList> scripted_;
    std::map<QWidget*, int> budget_;
    std::map<QWidget*, int> exitAttempts_;
    std::optional<Opened> opened_;
    int dialogsPlanned_ = 0;
    int dialogsOpened_ = 0;
    std::size_t scriptAt_ = 0;
    bool administration_ = false;
    bool exiting_ = false;
    bool done_ = false;
    QElapsedTimer sinceStep_;
    std::set<QString> shippedLegends_;
    std::set<QString> shippedScreens_;
    std::set<QString> reported_; // findings of stored rows, each reported once
    std::set<QString> answeredTexts_; // texts given to input boxes
    bool afterInsert_ = false;       // the last step inserted a line or a page
    std::vector<OtherChange> otherChanges_;
    int otherMarks_ = 0;
    bool baseline_ = false; // findings of stored rows only noted, as the installation's own
    int reportAt_ = -1; // the step findings are reported at, when not the running one
};

} // namespace zet::explore
