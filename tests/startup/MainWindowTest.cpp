/*
 * Tests the main window built over a temporary folder: its caption, status bar and Close Dataset
 * action by program mode, finding the help file, the Shift+Alt+F9 administration entry, which
 * panels each view shows, closing, and the start picture as painted on screen. Each test gets its
 * window from the fixture, which first copies the demo help file into the folder and clears the
 * window hooks and globals, so no test's hooks or mode leak into the next. Hooks stand in for the
 * ship name, the password check and the office alias reset, and the message recorder catches what
 * would otherwise pop up. Tests that need real activation or a screen grab poll with time limits
 * instead of fixed sleeps.
 */
#include "zet/common/Messages.h"
#include "zet/data/Globals.h"
#include "zet/help/HelpBrowser.h"
#include "zet/help/HelpSystem.h"
#include "zet/mainwindow/AdministrationMode.h"
#include "zet/mainwindow/LeftPanel.h"
#include "zet/mainwindow/MainGlobals.h"
#include "zet/mainwindow/MainViews.h"
#include "zet/mainwindow/MainWindowHooks.h"
#include "zet/mainwindow/PanelStatusBar.h"
#include "zet/mainwindow/RightPanel.h"
#include "zet/mainwindow/TFrm_Main.h"
#include "zet/program/MainWindowModeView.h"
#include "zet/ui/Action.h"
#include "zet/ui/FormScale.h"
#include "zet/ui/ToolBarIconStyle.h"

#include "TempFolder.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QStyleFactory>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>

using namespace zet::mainwindow;
using namespace zet::program;

namespace data = zet::data;

namespace {

// A main window whose folder holds the demo help file, with clean hooks and
// globals around each test.
class MainWindowTest : public ::testing::Test {
protected:
    // Runs before every test: the help file is copied before any window is built so the window's
    // constructor can find it, and the flags are reset so each test starts from the same state.
    MainWindowTest()
    {
        // The copy's result is not checked here; the help tests see the outcome through the
        // recorded messages and HelpHook.
        QFile::copy(QStringLiteral(ZET_HELP_FILE), folder.file("ZET_Help.chm"));
        mainWindowHooks() = {};
        data::ProgramMode = data::ModeNormal;
        ResultsComputed = false;
        PrintingInputForm = false;
    }
    // Clearing the hooks again matters because test lambdas capture locals by reference (asked,
    // answers, resets) that are gone once the test body ends.
    ~MainWindowTest() override
    {
        mainWindowHooks() = {};
        data::ProgramMode = data::ModeNormal;
    }

    // The folder path is where the window looks for its help file, as the missing-file message
    // built from folder.path() shows.
    std::unique_ptr<TFrm_Main> makeWindow()
    {
        auto window = std::make_unique<TFrm_Main>(folder.path());
        return window;
    }

    zet::test::TempFolder folder;
    // Collects the messages shown while the fixture lives, so tests read their kind and text and
    // no dialog blocks the run.
    zet::ScopedMessageRecorder messages;
};

// One program mode with the caption it must produce and whether Close Dataset is shown.
struct CaptionCase {
    int mode;
    const char* caption;
    bool closeDatasetVisible;
};

TEST_F(MainWindowTest, ActivationSetsCaptionStatusBarAndCloseActionByMode)
{
    // Modes 0 and 1 append the ship name from the hook; modes 2 and 3 do not, and only modes 0 and
    // 1 keep Close Dataset visible.
    const CaptionCase cases[] = {
        {0, "Orvel Steam Analyzer  --  MS Demo", true},
        {1, "Orvel Steam Analyzer  ---  Network Version --- MS Demo", true},
        {2, "Orvel Steam Analyzer    --- Office Version ---", false},
        {3, "Orvel Steam Analyzer", false},
    };
    mainWindowHooks().shipName = [] { return QStringLiteral("MS Demo"); };
    for (const auto& c : cases) {
        // Set before the window is built, so each case's window exists under its own mode.
        data::ProgramMode = static_cast<std::uint8_t>(c.mode);
        auto window = makeWindow();
        // Both flags are raised just before activation so the test can see FormActivate clear
        // them.
        ResultsComputed = true;
        PrintingInputForm = true;
        window->FormActivate();
        EXPECT_EQ(window->windowTitle(), QString::fromLatin1(c.caption)) << c.mode;
        EXPECT_EQ(window->action("Action_CloseDataset")->visible(), c.closeDatasetVisible) << c.mode;
        EXPECT_FALSE(ResultsComputed);
        EXPECT_FALSE(PrintingInputForm);
        // Modes 0 and 1 style StatusBar1 bold at 10 points, mode 2 styles the office bar bold at 8
        // points, and mode 3's fonts are not checked.
        if (c.mode < 2) {
            EXPECT_TRUE(window->statusBar1()->font().bold());
            EXPECT_EQ(window->statusBar1()->font().pointSize(), 10);
        } else if (c.mode == 2) {
            EXPECT_TRUE(window->statusBarOffice()->font().bold());
            EXPECT_EQ(window->statusBarOffice()->font().pointSize(), 8);
        }
    }
}

// Before the options table exists, or when reading it fails, the caption has
// no ship name and nothing is shown.
TEST_F(MainWindowTest, ShipNameThatCannotBeReadLeavesItOut)
{
    auto window = makeWindow();
    // The fixture left shipName empty, so the caption ends right after the separator.
    window->FormActivate();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Orvel Steam Analyzer  --  "));
    // A throwing hook models a read that fails; the caption still forms and no message is
    // recorded.
    mainWindowHooks().shipName = []() -> QString { throw std::runtime_error("Table is not open"); };
    data::ProgramMode = data::ModeClient;
    window->FormActivate();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Orvel Steam Analyzer  ---  Network Version --- "));
    EXPECT_TRUE(messages->empty()) << messages->texts().join('\n').toStdString();
}

TEST_F(MainWindowTest, ActivationRunsAgainAfterAModalDialog)
{
    auto window = makeWindow();
    window->show();
    window->activateWindow();
    // Activation must really have happened first, or the later activation would not count as a
    // return to the window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    ResultsComputed = true;
    QDialog dialog(window.get());
    // Accepts the dialog after 50 ms so exec returns without a user.
    QTimer::singleShot(50, &dialog, &QDialog::accept);
    dialog.exec();
    // The window manager gives the activation back to the window.
    window->activateWindow();
    // Polls up to 3000 ms for the activation handler to clear ResultsComputed, showing activation
    // ran again after the dialog closed.
    EXPECT_TRUE(QTest::qWaitFor([] { return !ResultsComputed; }, 3000));
}

// Coming back from another program is no activation of the program's own.
TEST_F(MainWindowTest, ReturnFromAnotherProgramDoesNotCountAsActivation)
{
    auto window = makeWindow();
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // Lets the pending activation events run before the flag is raised, so they cannot clear it.
    QTest::qWait(50);
    ResultsComputed = true;
    // Marks the application inactive: the first WindowActivate after that counts as a return from
    // another program and leaves the flag alone; only the second clears it.
    emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(window.get(), &activate);
    EXPECT_TRUE(ResultsComputed);
    QCoreApplication::sendEvent(window.get(), &activate);
    EXPECT_FALSE(ResultsComputed);
}

// A window deleted by an event handled during its activation (a close, the
// program ending) is not touched after it is gone.
TEST_F(MainWindowTest, WindowDeletedWhileItsActivationRunsIsLeftAlone)
{
    auto owned = makeWindow();
    owned->show();
    // Ownership moves to a QPointer, which turns null once the timer deletes the window, so the
    // test can watch for the deletion.
    QPointer<TFrm_Main> window = owned.release();
    // A zero-delay timer fires on the next event-loop pass, that is, inside event processing done
    // during activation.
    QTimer::singleShot(0, [&window] { delete window.data(); });
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(window.data(), &activate);
    EXPECT_TRUE(QTest::qWaitFor([&window] { return window.isNull(); }, 3000));
    // Lets any queued work run after the deletion, so a touch of the freed window would show up
    // within this test.
    QTest::qWait(20);
}

TEST_F(MainWindowTest, MissingHelpFileIsReportedWithItsFullName)
{
    // Removed before the window is built so its constructor reports the missing file.
    QFile::remove(folder.file("ZET_Help.chm"));
    auto window = makeWindow();
    ASSERT_EQ(messages->messages.size(), 1u);
    EXPECT_EQ(messages->messages[0].kind, zet::MessageKind::Information);
    EXPECT_EQ(
        messages->texts()[0],
        QStringLiteral("The Help system could not be initiated, can not find the specified helpfile : ") +
            folder.path() + QStringLiteral("/ZET_Help.chm"));
    // A failed start leaves HelpHook empty.
    EXPECT_FALSE(HelpHook);

    // The help menu still tries the file, and finds it once it is there.
    const auto helpShown = [] {
        const auto windows = QApplication::topLevelWidgets();
        return std::any_of(windows.begin(), windows.end(), [](QWidget* w) {
            return w->objectName() == QStringLiteral("HelpWindow") && w->isVisible();
        });
    };
    // The Contents click with the file absent shows nothing; after the copy the Search click finds
    // it, so the file is looked for again on each menu click.
    window->Mnu_ContentsClick();
    EXPECT_FALSE(helpShown());
    ASSERT_TRUE(QFile::copy(QStringLiteral(ZET_HELP_FILE), folder.file("ZET_Help.chm")));
    window->Mnu_SearchClick();
    EXPECT_TRUE(helpShown());
    // Closing the main window also closes the help window.
    window->close();
    EXPECT_FALSE(helpShown());
}

TEST_F(MainWindowTest, HelpFileBesideTheProgramGivesContextHelpUntilClose)
{
    auto window = makeWindow();
    EXPECT_TRUE(messages->empty());
    // With the file beside the program, help starts without any message.
    ASSERT_TRUE(HelpHook);
    window->Mnu_IndexClick();
    ASSERT_TRUE(HelpHook->window());
    EXPECT_EQ(HelpHook->window()->windowTitle(), QStringLiteral("Orvel Steam Analyzer"));
    window->close();
    // Closing the window releases the help system.
    EXPECT_FALSE(HelpHook);
}

// A key with its modifiers and whether it must reach the password check.
struct KeyCase {
    Qt::KeyboardModifiers modifiers;
    Qt::Key key;
    bool asks;
};

TEST_F(MainWindowTest, OnlyShiftAltF9AsksForThePasswordWhereverTheFocusIs)
{
    int asked = 0;
    // Counts calls and refuses entry, so administration mode never starts and each key case is
    // independent.
    mainWindowHooks().passwordCheck = [&] {
        ++asked;
        return false;
    };
    auto window = makeWindow();
    // A child control gives a second focus holder besides the window and its menu bar.
    auto* edit = new QLineEdit(window->centralWidget());
    edit->show();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // Only the exact Shift+Alt chord on F9 asks; adding Ctrl, dropping a modifier or using F8 does
    // not.
    const KeyCase cases[] = {
        {Qt::ShiftModifier | Qt::AltModifier, Qt::Key_F9, true},
        {Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier, Qt::Key_F9, false},
        {Qt::ShiftModifier, Qt::Key_F9, false},
        {Qt::AltModifier, Qt::Key_F9, false},
        {Qt::NoModifier, Qt::Key_F9, false},
        {Qt::ShiftModifier | Qt::AltModifier, Qt::Key_F8, false},
    };
    // The window itself, a control of it and its menu bar holding the focus.
    const std::pair<const char*, QWidget*> holders[] = {
        {"window", window.get()}, {"control", edit}, {"menu bar", window->menuBar()}};
    for (const auto& [where, holder] : holders) {
        holder->setFocus();
        // If the focus did not move, the key clicks would test a different holder.
        ASSERT_EQ(QApplication::focusWidget(), holder) << where;
        for (const auto& c : cases) {
            asked = 0;
            QTest::keyClick(holder, c.key, c.modifiers);
            EXPECT_EQ(asked, c.asks ? 1 : 0) << where << " " << int(c.modifiers) << " " << c.key;
        }
    }
}

TEST_F(MainWindowTest, LastStatusPanelReachesTheRightEdge)
{
    auto window = makeWindow();
    // Leaves any maximised state so the resizes below take effect.
    window->setWindowState(Qt::WindowNoState);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    for (const int width : {1016, 1400}) {
        window->resize(width, 680);
        QCoreApplication::processEvents();
        for (PanelStatusBar* bar :
             {window->statusBar1(), window->findChild<PanelStatusBar*>(QStringLiteral("StatusBar_Office"))}) {
            bar->show();
            // Forces the layout to run so the geometry read next is current.
            bar->layout()->activate();
            const QLabel* last = bar->panel(bar->panelCount() - 1);
            // right() is inclusive, so width - 1 is the bar's last pixel column; the layout's
            // right margin is allowed for.
            EXPECT_GE(last->geometry().right(), bar->width() - 1 - bar->layout()->contentsMargins().right())
                << bar->objectName().toStdString() << " " << width;
        }
    }
    // The fixed panels keep their widths, scaled to the window's font.
    const zet::ui::FormScale scale = zet::ui::FormScale::of(window.get());
    EXPECT_EQ(window->statusBar1()->panel(0)->width(), scale.x(250));
    EXPECT_EQ(window->statusBar1()->panel(1)->width(), scale.x(450));
    EXPECT_GE(window->statusBar1()->panel(2)->width(), scale.x(50));
}

TEST_F(MainWindowTest, AdministrationModeShowsMenuAndRestoresStatusTexts)
{
    std::vector<bool> answers;
    // Each check takes and removes the front answer, so the vector scripts the outcome of each
    // Shift+Alt+F9 in turn.
    mainWindowHooks().passwordCheck = [&] {
        const bool ok = answers.front();
        answers.erase(answers.begin());
        return ok;
    };
    auto window = makeWindow();
    QMenu* admin = window->menu("Mnu_Administration");
    zet::ui::Action* arrays = window->action("Action_ViewArrays");
    // Texts set before the mode starts, so the test can see them replaced and later restored.
    window->statusBar1()->setPanelText(0, "Measured : 12.12.2026 10:00");
    window->statusBar1()->setPanelText(1, "Trial 7");
    EXPECT_FALSE(admin->menuAction()->isVisible());

    const auto pressF9 = [&] {
        // Calls FormKeyDown directly with a made-up event, so neither showing nor focus is needed.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_F9, Qt::ShiftModifier | Qt::AltModifier);
        window->FormKeyDown(&press);
    };
    answers = {true, true, false};
    pressF9();
    EXPECT_TRUE(admin->menuAction()->isVisible());
    EXPECT_TRUE(arrays->visible());
    EXPECT_EQ(window->statusBar1()->panelText(0), QStringLiteral("ADMINISTRATION MODE"));
    EXPECT_EQ(window->statusBar1()->panelText(1), QString());

    // A second accepted entry, then hiding the menu, brings the trial's texts back.
    pressF9();
    window->Mnu_HideAdministrationMenuClick();
    EXPECT_FALSE(admin->menuAction()->isVisible());
    EXPECT_FALSE(arrays->visible());
    EXPECT_EQ(window->statusBar1()->panelText(0), QStringLiteral("Measured : 12.12.2026 10:00"));
    EXPECT_EQ(window->statusBar1()->panelText(1), QStringLiteral("Trial 7"));

    // A failed entry ends the mode and brings the trial's texts back too.
    answers = {true, false};
    // The first press is accepted and starts the mode, the second is refused and ends it.
    pressF9();
    pressF9();
    EXPECT_FALSE(admin->menuAction()->isVisible());
    EXPECT_FALSE(arrays->visible());
    EXPECT_EQ(window->statusBar1()->panelText(0), QStringLiteral("Measured : 12.12.2026 10:00"));
}

TEST_F(MainWindowTest, CloseSavesOnlyAnEnabledDataSetAndResetsTheOfficeAlias)
{
    // All four combinations of office mode and an enabled Save action, each with a fresh window
    // built under its mode.
    for (const bool office : {false, true}) {
        for (const bool saveEnabled : {false, true}) {
            data::ProgramMode = office ? data::ModeOffice : data::ModeNormal;
            int resets = 0;
            mainWindowHooks().resetOfficeVesselAlias = [&] { ++resets; };
            auto window = makeWindow();
            int saves = 0;
            zet::ui::Action* save = window->action("Action_SaveData");
            // Counting the executed signal shows whether closing ran the save.
            QObject::connect(save, &zet::ui::Action::executed, [&] { ++saves; });
            save->setEnabled(saveEnabled);
            window->close();
            EXPECT_EQ(saves, saveEnabled ? 1 : 0);
            EXPECT_EQ(resets, office ? 1 : 0);
        }
    }
}

TEST_F(MainWindowTest, ViewsShowOnePanelSetAndFreeTheDiagram)
{
    auto window = makeWindow();
    window->show();
    MainViews* views = window->views();
    // isVisible also needs the ancestors shown, which is why the window is shown first.
    const auto visible = [&](const char* name) { return window->findChild<QWidget*>(name)->isVisible(); };

    EXPECT_TRUE(visible("Panel_Left"));
    EXPECT_TRUE(visible("Lbl_Heading"));
    for (const char* hidden : {"Panel_Numeric", "Panel_XYPlot", "Panel_Right", "Panel_Trend"})
        EXPECT_FALSE(visible(hidden)) << hidden;

    // Input pages show the numeric panel with its legend and hide the start heading.
    views->showInputPages();
    EXPECT_TRUE(visible("Panel_Numeric"));
    EXPECT_TRUE(visible("Panel_Legend"));
    EXPECT_FALSE(visible("Panel_POSummary"));
    EXPECT_FALSE(visible("Lbl_Heading"));

    views->showResultPages();
    EXPECT_TRUE(visible("Panel_XYPlot"));
    EXPECT_TRUE(visible("Panel_POSummary"));
    EXPECT_FALSE(visible("Panel_Legend"));

    // The QPointer lets the test see whether the diagram frame is deleted.
    QPointer<QWidget> frame = new QWidget;
    views->showDiagram(frame);
    // The diagram view keeps the frame in the HeatBalanceFrame global.
    EXPECT_EQ(HeatBalanceFrame, frame);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_FALSE(visible("Panel_Left"));
    EXPECT_FALSE(visible("Panel_Right"));

    views->showStartScreen();
    // Going back to the start screen deletes the diagram and clears the global.
    EXPECT_TRUE(frame.isNull());
    EXPECT_TRUE(HeatBalanceFrame.isNull());
    EXPECT_TRUE(visible("Panel_Left"));
    EXPECT_TRUE(visible("Lbl_Heading"));

    views->showTrend();
    EXPECT_TRUE(visible("Panel_Trend"));
    EXPECT_FALSE(visible("Panel_Left"));
}

// Whether `pixels` show the start picture filling `place` exactly: sky along
// its top and sea along its bottom from edge to edge, the horizon at 62 % of
// its height, and neither just outside it (where `pixels` reach beyond it).
bool showsStartPicture(const QImage& pixels, const QRect& place)
{
    // An empty place, or one not fully inside the image, never matches.
    if (place.isEmpty() || !pixels.rect().contains(place))
        return false;
    const auto sky = [](const QColor& c) { return c.blue() > 200 && c.red() > 130 && c.red() < 180; };
    const auto sea = [](const QColor& c) { return c.blue() < 110 && c.red() < 40; };
    const auto is = [&pixels](const auto& colour, int x, int y) {
        return pixels.rect().contains(x, y) && colour(pixels.pixelColor(x, y));
    };
    // Sky and sea are sampled one row inside the place's top and bottom edges.
    const int top = place.top() + 1;
    const int bottom = place.bottom() - 1;
    for (const int x : {place.left(), place.center().x(), place.right()})
        if (!is(sky, x, top) || !is(sea, x, bottom))
            return false;
    // The pixels just outside must not be sky or sea; is() is false outside the image, so a place
    // touching the image border passes these checks.
    if (is(sky, place.left() - 1, top) || is(sky, place.right() + 1, top) ||
        is(sky, place.center().x(), place.top() - 1) || is(sea, place.left() - 1, bottom) ||
        is(sea, place.right() + 1, bottom) || is(sea, place.center().x(), place.bottom() + 1))
        return false;
    // Down a column clear of the ship, its steam and the waves.
    const int x = place.left() + place.width() / 50;
    int horizon = place.top();
    // Sky has red above 130 and sea below 40, so the walk stops at the first row that is no longer
    // sky.
    while (horizon <= place.bottom() && pixels.pixelColor(x, horizon).red() > 100)
        ++horizon;
    // For example, a 603-pixel-high place whose horizon is 374 rows down gives 374 / 603 ≈ 0.620,
    // inside the accepted band.
    const double share = double(horizon - place.top()) / place.height();
    return share > 0.61 && share < 0.63;
}

// The pixels of a shown window as last painted to the screen.
QImage shownPixels(QWidget* window)
{
    // A screen grab returns what was actually shown, unlike QWidget::grab, which paints the widget
    // again.
    return window->screen()->grabWindow(window->winId()).toImage();
}

// The start picture's label's place in its window.
QRect placeInWindow(const QWidget* label)
{
    // The label's top-left corner mapped into its window, paired with the label's size.
    return QRect(label->mapTo(label->window(), QPoint(0, 0)), label->size());
}

TEST_F(MainWindowTest, BackgroundKeepsASixthOfTheWindowFree)
{
    auto window = makeWindow();
    // Margins are a sixth of each side: 1200 / 6 = 200 and 903 / 6 rounds down to 150, leaving
    // 1200 - 400 = 800 by 903 - 300 = 603.
    window->views()->left()->placeBackground(1200, 903);
    QLabel* background = window->views()->left()->background();
    EXPECT_EQ(background->geometry(), QRect(200, 150, 800, 603));
    // The start screen has its picture (the grab lays the window out first).
    const QImage pixels = background->grab().toImage();
    // rect() is in the label's own coordinates, the same ones its grab uses.
    EXPECT_TRUE(showsStartPicture(pixels, background->rect()));
}

TEST_F(MainWindowTest, ProgramModeShowsAndHidesActionsByTheirVisibleFlag)
{
    auto window = makeWindow();
    int refreshes = 0;
    // The callback counts how often the view asks for the office status to be refreshed.
    MainWindowModeView view(window.get(), [&] { ++refreshes; });
    zet::ui::Action* newMeasurement = window->action("Action_New");
    ASSERT_NE(newMeasurement, nullptr);
    ASSERT_TRUE(newMeasurement->enabled());
    view.setComponentVisible("Action_New", false);
    view.setComponentVisible("StatusBar_Office", true);
    view.setComponentVisible("StatusBar1", false);
    // A name the window does not have is ignored without an error.
    view.setComponentVisible("Action_Unknown", false);
    view.refreshOfficeStatus();
    EXPECT_FALSE(newMeasurement->visible());
    EXPECT_TRUE(newMeasurement->enabled()); // hiding leaves Enabled alone
    EXPECT_FALSE(newMeasurement->qaction()->isVisible());
    // isHidden is used because the window is never shown, so isVisible would be false for every
    // widget.
    EXPECT_FALSE(window->findChild<QWidget*>("StatusBar_Office")->isHidden());
    EXPECT_TRUE(window->findChild<QWidget*>("StatusBar1")->isHidden());
    EXPECT_EQ(refreshes, 1);
    window.reset();
    // The view must notice that its window is gone and do nothing.
    view.setComponentVisible("Action_New", true); // the window is gone: nothing happens
}

// Once shown, the start picture fills the place the label has on the screen,
// and again when the window gets another size: sky above, sea below.
TEST_F(MainWindowTest, ShownStartPictureFitsItsPlace)
{
    auto window = makeWindow();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QLabel* background = window->views()->left()->background();
    const auto fitsItsPlace = [&] {
        return showsStartPicture(shownPixels(window.get()), placeInWindow(background));
    };
    // The first paint may lag behind exposure, so the check is polled for up to 10 s.
    ASSERT_TRUE(QTest::qWaitFor(fitsItsPlace, 10000)) << background->width();

    const QRect before = placeInWindow(background);
    window->setWindowState(Qt::WindowNoState);
    window->resize(700, 500);
    // Waits until the label has really moved or changed size and the picture fits the new place.
    ASSERT_TRUE(QTest::qWaitFor([&] { return placeInWindow(background) != before && fitsItsPlace(); }, 10000))
        << before.width() << " " << background->width();
}

// Shown with the program's style, the main window paints its start screen,
// tool bar and start picture included, without starting a thread (the
// raster engine starts a pool of them for large translucent fills).
TEST_F(MainWindowTest, FirstPaintStartsNoThreads)
{
    const auto threadCount = [] {
        // Each entry under /proc/self/task is one thread of this process on Linux.
        return QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
    };
    // QApplication takes ownership of the new style; the old one is restored by name afterwards.
    const QString qtStyle = QApplication::style()->name();
    QApplication::setStyle(new zet::ui::ToolBarIconStyle);
    {
        auto window = makeWindow();
        // Counted after the window is built but before it is shown, so only threads started by
        // painting are compared.
        const auto threads = threadCount();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        QLabel* background = window->views()->left()->background();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return showsStartPicture(shownPixels(window.get()), placeInWindow(background)); }, 10000));
        EXPECT_EQ(threadCount(), threads);
    }
    QApplication::setStyle(QStyleFactory::create(qtStyle));
}

} // namespace
