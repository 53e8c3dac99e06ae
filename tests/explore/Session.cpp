/*
 * Drives one run of the program as an explorer. A timer polls the application, and each tick does
 * one of three things: it opens a dialog from the main window, answers a message box or standard
 * modal, or takes one step in the dialog on top. frames_ is a stack of what is being acted on
 * right now. Later ticks handle modals raised inside a step without acting twice on a busy widget,
 * and findings and answers go to the innermost running step. Steps come from a script when one is
 * given, else are drawn at random. Every step and answer is recorded in outcome_, so a run can be
 * printed as a case and replayed.
 */
#include "Session.h"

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
#include <QElapsedTimer>
#include <QFileDialog>
#include <QInputDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <map>

namespace zet::explore {

using mainwindow::Frm_Main;
using test::activate;
using test::keyWindow;
using test::settle;
using test::waitGone;
using test::waitUntil;

// Sets the next poll before ticking, so polling goes on even while a tick runs a nested event
// loop. After done_ it still ticks while a modal is up, so boxes raised during exit get answered.
void Session::schedule()
{
    QTimer::singleShot(2, qApp, [this] {
        schedule();
        if (!done_ || QApplication::activeModalWidget())
            tick();
    });
}

void Session::pushStep(Step step)
{
    // Replayed answers are given as boxes come up, and recorded as given.
    scripted_.push_back(std::exchange(step.answers, {}));
    // scripted_ and outcome_.steps share an index, so the pending answers of step n are
    // scripted_[n].
    outcome_.steps.push_back(step);
}

void Session::log(const QString& text)
{
    if (options_.verbose)
        std::fprintf(stderr, "explore: %s\n", qPrintable(text));
}

void Session::finding(const QString& kind, const QString& detail)
{
    // The step a finding is charged to: reportAt_ when set, else the innermost frame that carries
    // a step, else the last recorded step.
    int step = reportAt_;
    for (auto it = frames_.rbegin(); it != frames_.rend() && step < 0; ++it)
        step = it->step;
    if (step < 0)
        step = int(outcome_.steps.size()) - 1;
    outcome_.findings.push_back({kind, detail, step});
    log(QStringLiteral("FINDING [%1] %2").arg(kind, detail));
}

bool Session::acting(QWidget* w) const
{
    // A null widget stands for the main window.
    for (const Frame& f : frames_)
        if ((w == nullptr && f.isMain) || (w && f.dialog == w))
            return true;
    return false;
}

void Session::tick()
{
    // Once done_ is set, only message boxes are still answered.
    if (done_ && !qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
        return;
    // After a minute with no step, prints the findings and the case so far, then ends the process
    // at once with code 3, skipping normal shutdown.
    if (sinceStep_.elapsed() > 60000) {
        finding(QStringLiteral("stuck"), QStringLiteral("nothing happened for a minute"));
        std::fprintf(stderr, "%s\n%s", qPrintable(FormatFindings(outcome_)),
                     qPrintable(FormatCase(QStringLiteral("stuck"), outcome_, options_.seed)));
        std::fflush(stderr);
        std::_Exit(3);
    }
    QWidget* top = QApplication::activeModalWidget();
    // A modal that is not shown yet is left for a later tick.
    if (top && !top->isVisible())
        return;
    // A widget already on the frame stack is being handled by a step further out, and acting on it
    // again would nest inside that step.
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
    // The password dialog is answered at once by typing the administrator password and Return, and
    // no step is recorded for it.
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

void Session::enterAdministration()
{
    activate(Frm_Main);
    // Shift+Alt+F9 asks for administration mode. Whether it worked is judged only by the
    // administration menu being visible afterwards.
    QTest::keyClick(Frm_Main->windowHandle(), Qt::Key_F9, Qt::ShiftModifier | Qt::AltModifier);
    settle();
    // Frm_Main can be null once the events have settled.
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
    frames_.emplace_back(nullptr, true);
    const auto pop = qScopeGuard([this] { frames_.pop_back(); });
    // The first main step, before any dialog, collects shipped legend texts and screen names,
    // checks the stored rows as a baseline and enters administration. If that fails, the session
    // stops.
    if (!administration_) {
        if (data::DM_System)
            for (const auto& plot : test::AllRows(data::DM_System->Tab_XYPlotConfig.tablePath()))
                for (const auto& [field, value] : plot)
                    if (field.endsWith(QStringLiteral("LegendText")))
                        shippedLegends_.insert(value.toString());
        if (data::DM_System)
            for (const auto& line : test::AllRows(data::DM_System->Tab_ScreenSystem.tablePath()))
                shippedScreens_.insert(line.at(QStringLiteral("Screen")).toString());
        // What the installation holds already is not a dialog's doing.
        baseline_ = true;
        checkStoredRows();
        baseline_ = false;
        enterAdministration();
        if (!administration_) {
            done_ = true;
            QApplication::quit();
        }
        return;
    }
    // An open popup is closed, and that is the whole tick.
    if (QWidget* popup = QApplication::activePopupWidget()) {
        popup->close();
        return;
    }
    activate(Frm_Main);
    std::optional<Step> step;
    // A script gives the steps in order and ends with exit once it runs out. Otherwise dialogs are
    // drawn by weight until dialogsPlanned_ of them have been opened.
    if (options_.script) {
        if (scriptAt_ < options_.script->size())
            step = (*options_.script)[scriptAt_++];
        else
            step = Step{QStringLiteral("exit"), {}};
    } else if (dialogsOpened_ < dialogsPlanned_) {
        int total = 0;
        for (const auto& d : dialogs())
            total += d.weight;
        // A weighted draw. With weights 2, 1 and 3 the total is 6; at = 4 passes the first (4-2=2)
        // and the second (2-1=1), and the third is taken because 1 < 3.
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
    if (w.front() != QStringLiteral("open") && w.front() != QStringLiteral("exit")) {
        // A script step for a dialog that is not open.
        outcome_.divergences << step->action;
        return;
    }
    pushStep(*step);
    // The main frame carries the step, so findings and answers during the menu click go to it.
    frames_.back().step = int(outcome_.steps.size()) - 1;
    sinceStep_.restart();
    log(QStringLiteral("%1. %2").arg(outcome_.steps.size()).arg(step->action));
    if (w.front() == QStringLiteral("exit")) {
        exiting_ = true;
        done_ = true;
        // Exit goes through the File menu so that the program's own closing runs; quit is used
        // only when that item cannot be clicked.
        if (!test::clickMainMenu("Mnu_File", "&Exit"))
            QApplication::quit();
        return;
    }
    if (w.size() < 3)
        return;
    ++dialogsOpened_;
    // A fresh record for the dialog about to open, named by the caption, the third word of the
    // step.
    opened_ = Opened{w.at(2), {}, false, false, -1, {}, {}, configRows(), {}, false, false, {}, {}, {}, {}};
    const QByteArray menu = w.at(1).toLatin1();
    const QByteArray caption = w.at(2).toLatin1();
    if (!test::clickMainMenu(menu.constData(), caption.constData())) {
        outcome_.divergences << step->action;
        opened_.reset();
        return;
    }
    // The dialog ran its modal loop inside the click and is gone now.
    settle();
    // A dialog that a step closed gets the exit checks; otherwise the stored rows are checked as
    // they stand.
    if (opened_ && opened_->closed)
        checkExit(*opened_);
    else
        checkStoredRows();
    opened_.reset();
}

std::optional<Step> Session::nextStep(QWidget* dialog)
{
    // In a replay, script steps are used only while they belong to a dialog. An open or exit step,
    // or the end of the script, makes the replay leave this dialog instead, with the tries counted
    // per dialog.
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
        // The dialog opened from the menu gets a larger budget than one it opened itself. A budget
        // of N gives N-1 random steps before the first exit attempt.
        left = topLevel ? 3 + pick(43) : 1 + pick(12);
    }
    if (--left > 0)
        return randomStep(dialog);
    left = 1; // stays at the exit
    return exitStep(dialog, exitAttempts_[dialog]++);
}

void Session::dialogStep(QWidget* dialog)
{
    frames_.emplace_back(dialog, false);
    const auto pop = qScopeGuard([this] { frames_.pop_back(); });
    // The first dialog seen after an open step is taken to be the opened, top-level one.
    if (opened_ && !opened_->dialog)
        opened_->dialog = dialog;
    activate(dialog);
    std::optional<Step> step;
    // In a random run with a second user, about three steps in ten are first offered to the other
    // program. When no table qualifies, the usual step is taken.
    if (options_.secondUser && !options_.script && chance(0.3))
        step = otherUserStep(dialog);
    if (!step)
        step = nextStep(dialog);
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
    const bool escape = w.value(0) == QStringLiteral("key") && w.value(1) == QStringLiteral("Escape");
    const bool enter = w.value(0) == QStringLiteral("key") && w.value(1) == QStringLiteral("Return");
    // Escape or Return inside a cell editor, a popup or over a designer is meant for that widget
    // and not for the dialog.
    const bool inEditor = cellEditorOpen() || QApplication::activePopupWidget();
    const bool overDesigner = !inEditor && pointerOverDesigner(dialog);
    // cancelWay marks a step that leaves without accepting: the close box, a plain Escape, or a
    // button or Alt mnemonic whose caption reads as cancel.
    bool cancelWay = w.value(0) == QStringLiteral("closebox") || (escape && !inEditor && !overDesigner);
    bool inserting = w.value(0) == QStringLiteral("key") && w.value(1) == QStringLiteral("Ins");
    if (w.value(0) == QStringLiteral("click"))
        if (auto* b = qobject_cast<QAbstractButton*>(findWidget(dialog, w.value(1)))) {
            cancelWay = cancelCaption(b->text());
            inserting = insertCaption(b->text());
        }
    // Alt plus one letter, as in Alt+C, is matched to a visible, enabled button whose mnemonic is
    // that letter.
    if (w.value(0) == QStringLiteral("key") && w.value(1).startsWith(QStringLiteral("Alt+")) && w.value(1).size() == 5)
        for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>())
            if (b->isVisible() && b->isEnabled() && mnemonic(b->text()) == w.value(1).at(4)) {
                cancelWay = cancelCaption(b->text());
                inserting = insertCaption(b->text());
            }
    frame.cancelWay = cancelWay;
    frame.escapeInside = escape && (inEditor || overDesigner);

    // The reach: which input, in which dialog.
    QString kind = w.value(0);
    // kind names the sort of input, counted per dialog title in outcome_.reach, for example
    // "Escape over a designer" or "second user delete".
    if (escape || enter)
        kind = w.value(1) + (inEditor ? QStringLiteral(" in an open editor") : overDesigner ? QStringLiteral(" over a designer") : QString());
    else if (kind == QStringLiteral("key"))
        kind = w.value(1).startsWith(QStringLiteral("Alt+")) ? QStringLiteral("Alt+letter") : QStringLiteral("key ") + w.value(1);
    else if (kind == QStringLiteral("type") && afterInsert_)
        kind = QStringLiteral("type after Insert/New");
    else if (kind == QStringLiteral("pick"))
        kind = QStringLiteral("pick by ") + w.value(3);
    else if (kind == QStringLiteral("wheel") && qobject_cast<QComboBox*>(findWidget(dialog, w.value(1))))
        kind = QStringLiteral("wheel on a closed list");
    else if (kind == QStringLiteral("other"))
        kind = QStringLiteral("second user ") + w.value(2);
    else if (kind == QStringLiteral("listkey"))
        kind = w.value(2).size() == 1 ? QStringLiteral("letter on a closed list") : QStringLiteral("key on a closed list");
    ++outcome_.reach[dialog->windowTitle().trimmed()][kind];

    std::optional<Typed> typed;
    if (w.value(0) == QStringLiteral("type")) {
        // The target is taken before the keys go in, so the text is tied to the field and row it
        // was typed on.
        typed = typingTarget();
        if (typed) {
            typed->text = w.value(1);
            typed->step = frame.step;
        }
    }
    afterInsert_ = inserting;
    if (opened_ && w.value(0) == QStringLiteral("key") && w.value(1) == QStringLiteral("Ctrl+V"))
        opened_->pasted = true;
    // A grid that is already inserting before the step is noted on the frame.
    for (auto* grid : dialog->findChildren<dbcontrols::DataGrid*>())
        if (grid->isVisible() && grid->table() && grid->table()->state() == db::DataSetState::Insert)
            frame.preInsert = true;
    const bool topLevel = opened_ && opened_->dialog == dialog;
    std::map<QString, QByteArray> before;
    // When the top-level dialog is being left by cancel, the files are snapshot first so that they
    // can be compared once it has closed.
    if (topLevel && cancelWay)
        before = files();

    // The step may destroy the dialog; guard becomes null then.
    QPointer<QWidget> guard = dialog;
    const auto insertsBefore = insertStates(dialog);
    if (!execute(*step, dialog))
        outcome_.divergences << step->action;
    waitButtonsUp(guard);
    settle();
    // Rows the step inserted: stored at once (a dialog that stores an empty
    // row before its editor opens) or being inserted.
    if (guard && opened_ && w.value(0) != QStringLiteral("other"))
        for (const auto& [file, now] : insertStates(guard)) {
            const auto was = insertsBefore.find(file);
            // Files with no state before the step are not counted.
            if (was == insertsBefore.end())
                continue;
            opened_->ownInserts[file] += std::max(0, now.second - was->second.second);
            if (now.first && (!was->second.first || was->second.second != now.second))
                ++opened_->ownInserts[file];
        }
    if (typed && opened_)
        opened_->typed.push_back(*typed);
    if (w.value(0) == QStringLiteral("type") && guard && guard->isVisible())
        afterTyping(guard);

    Frame& done = frames_.back();
    // Questions raised during the step are checked once it is over.
    if (!done.questions.empty())
        checkQuestions(done);
    const bool closed = !guard || !guard->isVisible();
    // A dialog that refused a value must not close afterwards, unless the step was a cancel.
    if (closed && done.refusals > 0 && !done.cancelWay)
        finding(QStringLiteral("refused-closed"),
                QStringLiteral("\"%1\" closed after the refused value \"%2\" (%3)")
                    .arg(guard ? guard->windowTitle() : QStringLiteral("dialog"), done.refused.join(QStringLiteral("\", \"")),
                         step->action));
    if (closed && done.escapeInside)
        finding(QStringLiteral("esc-closed"),
                QStringLiteral("\"%1\" closed by Esc %2")
                    .arg(guard ? guard->windowTitle() : QStringLiteral("dialog"),
                         inEditor ? QStringLiteral("in an open cell editor") : QStringLiteral("over the designer")));
    // Closing the top-level dialog records how and at which step, for the exit checks after the
    // menu click returns.
    if (closed && topLevel && opened_) {
        opened_->closed = true;
        opened_->closedByCancel = cancelWay;
        opened_->closingStep = done.step;
        opened_->beforeExit = std::move(before);
    }
}

// Scripted answers are used in order, and the generated one once they run out. Either way the
// answer is recorded on the step, which is what makes a random run's answers replayable.
QString Session::nextAnswer(const QString& generated)
{
    // The answers belong to the innermost step that is running.
    for (auto it = frames_.rbegin(); it != frames_.rend(); ++it) {
        if (it->step < 0)
            continue;
        const std::size_t at = std::size_t(it->step);
        QString answer = generated;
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
    // When both Yes and Cancel are offered, the odds out of ten are Yes 4, No 3 and Cancel 3.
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
    // rbegin() + 1 skips the box's own frame, and the main frame is never the owner.
    for (auto it = frames_.rbegin() + 1; it != frames_.rend(); ++it)
        if (it->step >= 0 && !it->isMain) {
            owner = &*it;
            break;
        }
    const QString answer = nextAnswer(generated);
    log(QStringLiteral("   box \"%1\" -> %2").arg(text.simplified(), answer));
    const QString plain = QString(text).replace(QLatin1Char('\n'), QLatin1Char('\r'));
    if (owner) {
        // A refusal quotes the value, as in 'abc' is not a valid ..., and the part in quotes is
        // kept for the refused-closed check.
        if (text.contains(QStringLiteral("is not a valid"))) {
            ++owner->refusals;
            static const QRegularExpression quotedValue(QStringLiteral("^'(.*)' is not a valid"));
            owner->refused << quotedValue.match(text).captured(1);
            if (opened_)
                opened_->refused << quotedValue.match(text).captured(1);
        }
        if (text.contains(QStringLiteral("delete"), Qt::CaseInsensitive) || text == QStringLiteral("Delete record?"))
            owner->questions.push_back({text, answer, configRows(), editedRows()});
        if (opened_ && answer == QStringLiteral("Yes") && text.contains(QStringLiteral("delete"), Qt::CaseInsensitive))
            opened_->deletionConfirmed = true;
    }
    QAbstractButton* wanted = nullptr;
    if (answer == QStringLiteral("Yes"))
        wanted = box->button(QMessageBox::Yes);
    else if (answer == QStringLiteral("No"))
        wanted = box->button(QMessageBox::No);
    else if (answer == QStringLiteral("Cancel"))
        wanted = box->button(QMessageBox::Cancel);
    // The answer is given by the button's mnemonic when it has one. Otherwise No, Cancel and
    // Escape send Escape, and anything else sends Return.
    const QChar key = wanted ? mnemonic(wanted->text()) : QChar();
    if (!key.isNull())
        sendChord(QString(key));
    else if (answer == QStringLiteral("Escape") || answer == QStringLiteral("No") || answer == QStringLiteral("Cancel"))
        sendChord(QStringLiteral("Escape"));
    else
        sendChord(QStringLiteral("Return"));
    QPointer<QMessageBox> guard = box;
    // A box that does not close is reported and then closed as Cancel, so the run can go on.
    if (!waitGone(box)) {
        finding(QStringLiteral("box-stuck"), QStringLiteral("the box \"%1\" did not take its answer").arg(text.simplified()));
        if (guard)
            guard->done(QMessageBox::Cancel);
    }
}

void Session::answerOther(QWidget* modal)
{
    frames_.emplace_back(modal, false);
    const auto pop = qScopeGuard([this] { frames_.pop_back(); });
    activate(modal);
    QString generated = QStringLiteral("Escape");
    if (qobject_cast<QInputDialog*>(modal)) {
        // Three times in four a name from this list is typed, among them one with an apostrophe, a
        // single letter and an empty text; otherwise Escape. A color dialog gets Ok or Escape with
        // even odds.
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
        // Ctrl+A first, so the typed text replaces what the field held.
        sendChord(QStringLiteral("Ctrl+A"));
        const QString typed = words(answer).value(1);
        answeredTexts_.insert(typed.trimmed().toLower());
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
    if (!waitGone(modal) && guard) {
        finding(QStringLiteral("box-stuck"), QStringLiteral("%1 did not close").arg(QString::fromLatin1(guard->metaObject()->className())));
        if (auto* d = qobject_cast<QDialog*>(guard.data()))
            d->reject();
    }
}

Outcome Session::run()
{
    // The plan is drawn before the program starts; a scripted run does not use it.
    dialogsPlanned_ = 2 + pick(3);
    // References and pointers into frames_ stay valid as long as pushes stay within the reserved
    // 64.
    frames_.reserve(64);
    sinceStep_.start();
    static int argc = 1;
    static char name[] = "ZET";
    static char* argv[] = {name, nullptr};
    // RunZet runs the whole program. The callback starts the polling and sets a limit of 180000
    // ms, after which an unfinished session is reported stuck and the application quits.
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
    // Only the explorer's own exit step sets exiting_.
    if (!exiting_)
        finding(QStringLiteral("ended"), QStringLiteral("the program ended before the session did"));
    data::FreeDataModule();
    outcome_.secondUserChanges = int(otherChanges_.size());
    return outcome_;
}

Outcome RunSession(const SessionOptions& options)
{
    test::DemoProgram program;
    // The administrator password is written before the program starts, so the password the tick
    // types into the password dialog is accepted.
    data::WriteAdministratorPassword(program.layout.registryFile(), data::AdministratorPasswordSpellings("kelvin"),
                                     data::AdminPasswordMinIterations);
    Session session(options, program);
    return session.run();
}

} // namespace zet::explore
