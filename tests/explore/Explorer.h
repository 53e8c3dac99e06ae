#pragma once

// The explorer: drives the shipped program on a demo installation as a user
// does, with real keys and clicks, real question boxes answered by keys and
// drop-down lists opened and picked, and after each way out of a dialog
// checks what no dialog may ever do. A session runs from a seed (its steps
// are chosen at random as it goes) or replays a script of steps; either way
// the steps it ran are written out as a script that replays it.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace zet::explore {

// One user action, in the script notation, with the answers given to the
// boxes it brought up, in order:
//   open <menu> "<caption>"       a main window menu item, clicked
//   key <chord>                    e.g. Tab, Backtab, Return, Alt+I, Ctrl+Delete
//   type "<text>"                  characters to the focus window
//   click "<widget>"               a click at the widget's centre
//   clickat "<widget>" <x> <y>     a click at a point of the widget
//   dclick "<widget>" <x> <y>      a double click there
//   cell "<grid>" <row> <column>   a click on a grid cell
//   pick "<list>" <item> click|keys|escape
//                                  the list opened by a click, then the item
//                                  clicked or reached by arrows and Return
//   wheel "<widget>" <x> <y> <notches>
//                                  the pointer to that point of the widget,
//                                  then the wheel turned (up when positive)
//   listkey "<list>" <key>         the list given the focus while closed (a
//                                  click and Esc when it opens), then the key:
//                                  Up, Down, PgUp, PgDown, Home, End or a letter
//   point "<widget>" <x> <y>       the pointer moved there, no button
//   other "<table file>" insert|delete|change <row> "<key>"
//                                  the second user (another process) changes
//                                  the row at that place in key order, when
//                                  it still has that key (fields " / ";
//                                  "*": whatever row is there)
//   tab "<tab bar>" <index>        a click on a tab
//   closebox                       the window system's close request
//   exit                           File > Exit
// followed by "|" and the answers: Yes, No, Cancel, Ok, Escape, or
// text "<typed>" for an input box.
struct Step {
    QString action;
    QStringList answers;

    QString toText() const;
    static std::optional<Step> parse(const QString& line);
};

struct Finding {
    QString kind; // lost-row, refused-closed, xy-columns, legend-length, cancel-changed, pending-edit, ...
    QString detail;
    int step = -1; // index into the session's steps
};

struct Outcome {
    std::vector<Step> steps;
    std::vector<Finding> findings;
    QStringList divergences; // script steps that found nothing to act on
    int exitCode = 0;
    // The reach: per dialog caption, how often each kind of input was given.
    std::map<QString, std::map<QString, int>> reach;
    int secondUserChanges = 0; // rows the second user inserted, deleted or changed
};

struct SessionOptions {
    std::uint64_t seed = 1;
    const std::vector<Step>* script = nullptr; // replay instead of random steps
    bool verbose = false;                      // every step to stderr as it runs
    // Between steps a second program changes rows of the tables the dialog
    // shows, and the checks allow for its changes.
    bool secondUser = false;
};

// One run of the program on a fresh demo installation. Needs the process's
// wiring installed (done on the first call).
Outcome RunSession(const SessionOptions& options);

// A case of the regression file: a name, flags (e.g. "pending") and steps.
struct Case {
    QString name;
    QStringList flags;
    QString note;
    std::vector<Step> steps;
};

// The file: "case <name> [flags...]", an optional "# " note, one step per
// line, "end". Lines starting with "#" outside a case are comments.
std::vector<Case> ReadCases(const QString& path);
QString FormatCase(const QString& name, const Outcome& outcome, std::uint64_t seed);
QString FormatFindings(const Outcome& outcome);

// The second user's changes, run in a child process of this executable
// (main.cpp): "--second-user <table file> <insert|delete|change> <row> <mark>".
int SecondUserMain(const QStringList& arguments);

} // namespace zet::explore
