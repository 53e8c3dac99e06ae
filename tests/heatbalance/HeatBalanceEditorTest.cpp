/*
 * Tests that drive the heat balance editor window with real Qt input: loading the diagram file
 * from the data folder, reporting a missing, damaged or unwritable file, resolving right-click
 * menus, creating elements through their dialogs, and saving on OK. The fixture registers the
 * diagram classes and clears the shared message list before each test. Static helpers read and
 * write the file, build a frame with one scroll box, place elements in it, and simulate right
 * clicks, menu choices and typing. Most checks either compare the file bytes before and after, or
 * reload the file and write it again to show the bytes round-trip. Some tests open the editor
 * through the main window in administration mode and catch it as a modal dialog with WhenModalOf.
 */
#include "HeatBalanceFixture.h"

#include "zet/data/Globals.h"
#include "zet/diagram/DiagramClassRegistry.h"
#include "zet/diagram/DiagramFile.h"
#include "zet/diagram/DiagramScrollBox.h"
#include "zet/diagram/DiagramView.h"
#include "zet/diagram/ElementWidget.h"
#include "zet/diagram/TBend.h"
#include "zet/diagram/TFourWayBranch.h"
#include "zet/diagram/TPipe.h"
#include "zet/diagram/TPump.h"
#include "zet/diagram/TTank.h"
#include "zet/diagram/TThreeWayBranch.h"
#include "zet/diagram/TTurbine.h"
#include "zet/diagram/TValues.h"
#include "zet/diagram/TValve.h"
#include "zet/heatbalance/ElementPropertiesDialog.h"
#include "zet/heatbalance/TFrm_HeatBalance.h"
#include "zet/heatbalance/TFrm_NewTank.h"
#include "zet/heatbalance/TFrm_NewText.h"
#include "zet/mainwindow/ActionStates.h"
#include "zet/mainwindow/AdministrationMode.h"
#include "zet/mainwindow/MainActionHooks.h"
#include "zet/mainwindow/MainActions.h"
#include "zet/mainwindow/MainViews.h"
#include "zet/mainwindow/TFrm_Main.h"
#include "zet/program/HeatBalanceEditorHooks.h"
#include "zet/program/HeatBalanceHooks.h"
#include "zet/ui/Action.h"
#include "zet/ui/MessageBoxSink.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <unistd.h>

using namespace zet;
using namespace zet::diagram;
using namespace zet::heatbalance;
using zet::test::WhenModal;
using zet::test::WhenModalOf;

namespace {

// Start of the expected information text for an absent file; the test appends the path and the
// closing sentence.
const QString MissingText =
    QStringLiteral("The Heat Balance resource file can not be located.\nExpected location is :\n");

class HeatBalanceEditorTest : public zet::test::HeatBalanceFixture {
protected:
    // Classes are registered before any window in a test loads the file, and the message list is
    // emptied so each test's message counts and indexes start from zero.
    HeatBalanceEditorTest()
    {
        RegisterDiagramClasses();
        messages->clear();
    }

    // Plain concatenation with no separator added, so DataDir must already end in one.
    static QString diagramFile() { return data::DataDir + QString::fromLatin1(DiagramFileName); }
    static QByteArray fileBytes()
    {
        QFile f(diagramFile());
        // A file that cannot be opened reads as an empty array, so a missing file and an empty
        // file compare equal here.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void writeFile(const QByteArray& bytes)
    {
        QFile f(diagramFile());
        // ASSERT_TRUE in a void helper returns only from the helper; the calling test goes on
        // after a failed open.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    // A diagram of the editor's frame with one scroll box.
    static std::unique_ptr<TFrame2> diagram()
    {
        // These values match what a freshly created file is expected to hold: name Frame21, height
        // 641, popup set to the background menu, one scroll box of 1014x650 in Arial.
        auto frame = std::make_unique<TFrame2>();
        frame->SetName("Frame21");
        frame->SetBounds(0, 0, 1024, 641);
        frame->SetAlign(TAlign::alTop);
        frame->SetTabOrder(1);
        frame->SetPopupMenu(TFrm_HeatBalance::BackgroundMenuReference);
        auto box = std::make_unique<DiagramScrollBox>();
        box->SetBounds(0, 0, 1014, 650);
        DiagramFont arial;
        arial.name = "Arial";
        box->SetFont(arial);
        frame->AddChild(std::move(box));
        return frame;
    }
    template <class E> static E& addTo(TFrame2& frame, int left, int top, const QString& menu)
    {
        // Appends to the frame's last child, which diagram() makes the scroll box; the cast relies
        // on AddChild returning the element just added. Each element is 40x40 at the given point.
        auto& e = static_cast<E&>(frame.Children().back()->AddChild(std::make_unique<E>()));
        e.SetBounds(left, top, 40, 40);
        e.SetPopupMenu(menu);
        return e;
    }

    // A right click at a point of the diagram (relative to Frame21): the
    // press and release, then the context-menu event. Returns the menu shown.
    static QMenu* rightClick(TFrm_HeatBalance* w, QPoint inFrame)
    {
        // Hits the element widget under the point, or falls back to the frame itself when the
        // point is on empty background.
        QWidget* target = w->Frame21->childAt(inFrame);
        if (!target)
            target = w->Frame21;
        const QPoint local = target->mapFrom(w->Frame21, inFrame);
        // A simulated right click does not by itself deliver a context-menu event, so one is sent
        // to the same widget at the same local point.
        QTest::mouseClick(target, Qt::RightButton, {}, local);
        QContextMenuEvent event(QContextMenuEvent::Mouse, local, target->mapToGlobal(local));
        QApplication::sendEvent(target, &event);
        // Null when no popup is open or the active popup is not a QMenu.
        return qobject_cast<QMenu*>(QApplication::activePopupWidget());
    }
    static void choose(QMenu* menu, QAction* action)
    {
        ASSERT_TRUE(menu && menu->isVisible());
        // Selecting the action and pressing Return triggers it as a keyboard user would.
        menu->setActiveAction(action);
        QTest::keyClick(menu, Qt::Key_Return);
    }
    static void typeAndLeave(QLineEdit* edit, const QString& text, QWidget* next)
    {
        edit->setFocus();
        // Selecting all first makes the typed text replace the old value; moving focus to next
        // then ends the edit, which is when editingFinished fires.
        edit->selectAll();
        QTest::keyClicks(edit, text);
        next->setFocus();
    }
};

TEST_F(HeatBalanceEditorTest, MissingFileGivesAnEmptyBoxAndOkCreatesTheFile)
{
    ASSERT_TRUE(QFile::remove(diagramFile()));
    // Set to a value the constructor must overwrite, so the later check for 0 proves the window
    // reset it.
    ScrollBoxIndex = 5;
    TFrm_HeatBalance window;
    ASSERT_EQ(messages->messages.size(), 1u);
    EXPECT_EQ(messages->messages[0].kind, MessageKind::Information);
    EXPECT_EQ(messages->messages[0].text,
              MissingText + diagramFile() + "\n\nAn empty  Heat Balance resource file will be generated.");
    EXPECT_EQ(ScrollBoxIndex, 0);
    DiagramScrollBox* box = window.ScrollBox();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->Children().empty());
    EXPECT_EQ(QRect(box->Left(), box->Top(), box->Width(), box->Height()), QRect(0, 0, 1014, 650));
    EXPECT_EQ(box->Font().name, "Arial");
    EXPECT_TRUE(window.Mnu_NewTank->isEnabled());

    window.show();
    QTest::mouseClick(window.Cmd_OK, Qt::LeftButton);
    EXPECT_EQ(window.result(), QDialog::Accepted);
    // OK wrote a new file; its contents are checked by loading it and writing the loaded frame
    // again for identical bytes.
    const auto frame = LoadDiagramFile(diagramFile());
    EXPECT_EQ(frame->Name(), "Frame21");
    EXPECT_EQ(frame->PopupMenu(), TFrm_HeatBalance::BackgroundMenuReference);
    EXPECT_EQ(frame->Height(), 641);
    ASSERT_EQ(frame->Children().size(), 1u);
    EXPECT_EQ(frame->Children()[0]->Name(), "");
    EXPECT_TRUE(frame->Children()[0]->Children().empty());
    EXPECT_EQ(WriteDiagram(*frame), fileBytes());
}

TEST_F(HeatBalanceEditorTest, DamagedFileIsReportedAndKeptUnlessTheUserSaysYes)
{
    // The damaged file is the first half of the existing one; the size check keeps the cut from
    // producing an empty file.
    QByteArray damaged = fileBytes();
    ASSERT_GT(damaged.size(), 100);
    damaged.truncate(damaged.size() / 2);
    writeFile(damaged);

    {
        TFrm_HeatBalance window;
        ASSERT_EQ(messages->messages.size(), 1u);
        EXPECT_EQ(messages->messages[0].kind, MessageKind::Error);
        EXPECT_TRUE(messages->messages[0].text.contains(diagramFile()))
            << messages->messages[0].text.toStdString();
        ASSERT_NE(window.ScrollBox(), nullptr);
        EXPECT_TRUE(window.ScrollBox()->Children().empty());
        window.show();
        QTest::mouseClick(window.Cmd_Cancel, Qt::LeftButton);
        EXPECT_EQ(window.result(), QDialog::Rejected);
    }
    EXPECT_EQ(fileBytes(), damaged);

    // Messages are cleared, so the second window's load error is entry 0 and the replace question
    // is entry 1.
    messages->clear();
    TFrm_HeatBalance window;
    window.show();
    // The answer queued for the replace question; No keeps the window open and the damaged bytes
    // unchanged.
    messages->answers = {MessageButton::No};
    QTest::mouseClick(window.Cmd_OK, Qt::LeftButton);
    ASSERT_EQ(messages->messages.size(), 2u);
    EXPECT_EQ(messages->messages[1].kind, MessageKind::Confirmation);
    EXPECT_EQ(messages->messages[1].text,
              "The Heat Balance resource file could not be read.\nReplace it with this diagram?");
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(fileBytes(), damaged);

    // Yes replaces the file with the window's diagram, here the empty scroll box, and closes the
    // window.
    messages->answers = {MessageButton::Yes};
    QTest::mouseClick(window.Cmd_OK, Qt::LeftButton);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(LoadDiagramFile(diagramFile())->Children().size(), 1u);
}

// Enter on the question answers No: a damaged diagram file is replaced only
// on purpose.
TEST_F(HeatBalanceEditorTest, EnterOnReplaceTheDamagedFileKeepsIt)
{
    QByteArray damaged = fileBytes();
    damaged.truncate(damaged.size() / 2);
    writeFile(damaged);
    TFrm_HeatBalance window;
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // A real message-box sink replaces the recording one, so an actual QMessageBox appears and
    // takes the Enter key; the scope guard puts the previous sink back.
    const auto previous = setMessageSink(std::make_shared<ui::MessageBoxSink>());
    const auto restore = qScopeGuard([&] { setMessageSink(previous); });
    QString asked;
    // The message box runs its own modal loop inside the click below, so a 5 ms timer finds it
    // from within that loop and answers it.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        poll.stop();
        asked = box->text();
        box->activateWindow();
        // If the box never becomes active, it is rejected instead so the test cannot hang in the
        // modal loop.
        if (QTest::qWaitForWindowActive(box))
            QTest::keyClick(box->windowHandle(), Qt::Key_Return);
        else
            box->reject();
    });
    poll.start(5);
    // The click goes to the window handle at the centre of OK, mapped into window coordinates.
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {},
                      window.Cmd_OK->mapTo(&window, window.Cmd_OK->rect().center()));
    EXPECT_TRUE(asked.startsWith("The Heat Balance resource file could not be read.")) << asked.toStdString();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(fileBytes(), damaged);
}

TEST_F(HeatBalanceEditorTest, FailedWriteIsShownAndTheWindowKeepsTheEdits)
{
    const QByteArray before = fileBytes();
    const QString folder = QFileInfo(diagramFile()).absolutePath();
    // The folder is made read-only. For root, permission bits do not block writes, so the folder
    // is also marked immutable with chattr; the guard undoes both, in reverse order.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    const bool root = geteuid() == 0;
    if (root)
        QProcess::execute("chattr", {"+i", folder});
    const auto restore = qScopeGuard([&] {
        if (root)
            QProcess::execute("chattr", {"-i", folder});
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    });
    // If a probe file can still be created the write failure cannot be produced here, so the test
    // is skipped.
    if (QFile probe(folder + "/probe"); probe.open(QIODevice::WriteOnly)) {
        probe.remove();
        GTEST_SKIP() << "the folder cannot be made read-only here";
    }

    TFrm_HeatBalance window;
    window.show();
    // An element added straight to the scroll box stands for an unsaved edit, which must survive
    // the failed save.
    TValues& added = static_cast<TValues&>(window.ScrollBox()->AddChild(std::make_unique<TValues>()));
    QTest::mouseClick(window.Cmd_OK, Qt::LeftButton);
    ASSERT_EQ(messages->messages.size(), 1u);
    EXPECT_EQ(messages->messages[0].kind, MessageKind::Error);
    EXPECT_TRUE(messages->messages[0].text.contains(diagramFile()));
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.ScrollBox()->Children().back().get(), &added);
    EXPECT_EQ(fileBytes(), before);
}

TEST_F(HeatBalanceEditorTest, OnlyTheWindowsOwnMenusAreResolved)
{
    auto frame = diagram();
    // The first tank uses the editor's element menu, the second a menu reference of another
    // window.
    addTo<TTank>(*frame, 100, 100, TFrm_HeatBalance::ObjectMenuReference);
    addTo<TTank>(*frame, 200, 100, "Frm_Main.PopupMenu1");
    SaveDiagramFile(*frame, diagramFile());
    const QByteArray before = fileBytes();

    TFrm_HeatBalance window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The point 110,110 falls inside the first tank, which spans 100 to 140 on both axes.
    QMenu* menu = rightClick(&window, {110, 110});
    EXPECT_EQ(menu, window.PopupMenu_Object);
    EXPECT_EQ(window.PopupComponent, window.ScrollBox()->Children()[0].get());
    menu->close();
    // Another window's menu is none here: the background menu shows.
    menu = rightClick(&window, {210, 110});
    EXPECT_EQ(menu, window.PopupMenu_Orvel);
    EXPECT_EQ(window.PopupComponent, window.Frame());
    menu->close();
    QTest::mouseClick(window.Cmd_OK, Qt::LeftButton);
    // OK writes bytes equal to the saved file, so the foreign menu reference is kept as it was.
    EXPECT_EQ(fileBytes(), before);
}

TEST_F(HeatBalanceEditorTest, ScrollBoxesGetArialAndTheLastOneWins)
{
    auto frame = diagram();
    auto second = std::make_unique<DiagramScrollBox>();
    // A second box is added after the first; index 1 and width 300 show the window picked this
    // later one.
    second->SetBounds(5, 5, 300, 200);
    frame->AddChild(std::move(second));
    SaveDiagramFile(*frame, diagramFile());
    {
        TFrm_HeatBalance window;
        EXPECT_EQ(ScrollBoxIndex, 1);
        EXPECT_EQ(window.ScrollBox()->Width(), 300);
        for (const auto& child : window.Frame()->Children())
            EXPECT_EQ(static_cast<DiagramScrollBox&>(*child).Font().name, "Arial");
        EXPECT_TRUE(messages->empty());
    }

    // No scroll box: nothing can be created or set on the background.
    frame = diagram();
    // With the only scroll box removed, no background action may be enabled; separators are left
    // out of the check.
    frame->TakeChild(*frame->Children()[0]);
    SaveDiagramFile(*frame, diagramFile());
    TFrm_HeatBalance window;
    EXPECT_EQ(ScrollBoxIndex, -1);
    for (QAction* a : window.PopupMenu_Orvel->actions())
        EXPECT_FALSE(a->isEnabled() && !a->isSeparator()) << a->objectName().toStdString();
}

TEST_F(HeatBalanceEditorTest, NewTankGoesWhereTheMenuOpenedAndCancelRemovesIt)
{
    TFrm_HeatBalance window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Counted before the right click, so it can be compared after Cancel and after OK.
    const std::size_t count = window.ScrollBox()->Children().size();
    QMenu* menu = rightClick(&window, {940, 560});
    // The right click records the frame point that a new element will use.
    EXPECT_EQ(NewElementX, 940);
    EXPECT_EQ(NewElementY, 560);

    TTank* seen = nullptr;
    WhenModalOf<TFrm_NewTank>([&](TFrm_NewTank* d) {
        seen = static_cast<TTank*>(d->Element);
        // The new tank is in the diagram while its dialog is open.
        EXPECT_EQ(window.ScrollBox()->Children().back().get(), seen);
        QTest::mouseClick(d->Cmd_Cancel, Qt::LeftButton);
    });
    choose(menu, window.Mnu_NewTank);
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(window.ScrollBox()->Children().size(), count);

    menu = rightClick(&window, {940, 560});
    WhenModalOf<TFrm_NewTank>([](TFrm_NewTank* d) { QTest::mouseClick(d->Cmd_OK, Qt::LeftButton); });
    choose(menu, window.Mnu_NewTank);
    ASSERT_EQ(window.ScrollBox()->Children().size(), count + 1);
    const auto& tank = static_cast<const TTank&>(*window.ScrollBox()->Children().back());
    // On OK the tank stays at the clicked point, unnamed and carrying the element menu.
    EXPECT_EQ(QPoint(tank.Left(), tank.Top()), QPoint(940, 560));
    EXPECT_EQ(tank.Name(), "");
    EXPECT_EQ(tank.PopupMenu(), TFrm_HeatBalance::ObjectMenuReference);
}

TEST_F(HeatBalanceEditorTest, PropertiesOnAComponentOfNoListedClass)
{
    // A frame that carries the element menu: its Properties has no editor.
    auto frame = diagram();
    frame->SetPopupMenu(TFrm_HeatBalance::ObjectMenuReference);
    SaveDiagramFile(*frame, diagramFile());
    TFrm_HeatBalance window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QMenu* menu = rightClick(&window, {500, 300});
    ASSERT_EQ(menu, window.PopupMenu_Object);
    choose(menu, window.Mnu_Properties);
    // Properties on the frame finds no editor for its class and reports only this message.
    EXPECT_EQ(messages->texts(), QStringList({"Unknown object in \"Mnu_ObjectPropertiesClick\""}));
}

TEST_F(HeatBalanceEditorTest, OutsideAdministrationModeTheHookOpensNothing)
{
    // Hooks are reset and only the editor's hook installed; the main window starts outside
    // administration mode.
    mainwindow::mainActionHooks() = {};
    program::InstallHeatBalanceEditorHooks();
    mainwindow::TFrm_Main main(demo.folder.path());
    ASSERT_FALSE(main.administrationMode()->active());
    bool opened = false;
    QTimer* watch = WhenModalOf<TFrm_HeatBalance>([&opened](TFrm_HeatBalance* w) {
        opened = true;
        w->reject();
    });
    // The hook is called directly; the watcher would reject an editor that opened.
    mainwindow::mainActionHooks().heatBalanceEditor();
    // Deleting the watcher stops it from catching a window in a later test.
    delete watch;
    EXPECT_FALSE(opened);
    mainwindow::mainActionHooks() = {};
}

// The administrator opens the editor on the demo diagram, adds one element of
// every class through the background menu and their dialogs, and saves.
TEST_F(HeatBalanceEditorTest, EndToEndOnTheDemoVessel)
{
    mainwindow::mainActionHooks() = {};
    // Both hook sets are installed; the view's hooks are used at the end to show the saved
    // diagram.
    program::InstallHeatBalanceHooks();
    program::InstallHeatBalanceEditorHooks();
    const auto resetHooks = qScopeGuard([] { mainwindow::mainActionHooks() = {}; });
    auto main = std::make_unique<mainwindow::TFrm_Main>(demo.folder.path());
    main->resize(1100, 800);
    main->show();
    // A true password result puts the main window into administration mode, which the editor hook
    // requires.
    main->administrationMode()->passwordResult(true);
    messages->clear();
    // The element count is the number of children of the file frame's last child, its scroll box.
    const std::size_t demoCount = LoadDiagramFile(diagramFile())->Children().back()->Children().size();
    ASSERT_GT(demoCount, 10u);

    // Each entry pairs a creation menu item, as a pointer to member of the window, with the class
    // name expected in the file; the text item creates a TValues.
    struct NewItem {
        QAction* TFrm_HeatBalance::*item;
        QString className;
    };
    const std::vector<NewItem> items = {
        {&TFrm_HeatBalance::Mnu_NewTank, "TTank"},
        {&TFrm_HeatBalance::Mnu_NewTurbine, "TTurbine"},
        {&TFrm_HeatBalance::Mnu_NewPipe, "TPipe"},
        {&TFrm_HeatBalance::Mnu_NewBend, "TBend"},
        {&TFrm_HeatBalance::Mnu_New3WayBranch, "TThreeWayBranch"},
        {&TFrm_HeatBalance::Mnu_New4WayBranch, "TFourWayBranch"},
        {&TFrm_HeatBalance::Mnu_NewValve, "TValve"},
        {&TFrm_HeatBalance::Mnu_NewPump, "TPump"},
        {&TFrm_HeatBalance::Mnu_NewText, "TValues"},
    };
    // Three spots per row, 60 px apart; for example i = 4 gives (860, 160).
    const auto spot = [](std::size_t i) { return QPoint(800 + 60 * int(i % 3), 100 + 60 * int(i / 3)); };
    bool ran = false;
    WhenModalOf<TFrm_HeatBalance>([&](TFrm_HeatBalance* w) {
        ran = true;
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
        EXPECT_TRUE(messages->empty()) << messages->texts().join('\n').toStdString();
        ASSERT_NE(w->ScrollBox(), nullptr);
        EXPECT_EQ(w->ScrollBox()->Children().size(), demoCount);
        EXPECT_EQ(w->Frame21->ElementWidgets().size(), demoCount);
        for (std::size_t i = 0; i < items.size(); ++i) {
            QMenu* menu = rightClick(w, spot(i));
            EXPECT_EQ(menu, w->PopupMenu_Orvel) << i;
            // Each creation dialog gets a width and height of 40 through its named edits before
            // OK; the size of every element is taken as 40x40.
            WhenModal([](QWidget* d) {
                QLineEdit* width = d->findChild<QLineEdit*>("Txt_Width");
                QLineEdit* height = d->findChild<QLineEdit*>("Txt_Height");
                typeAndLeave(width, "40", height);
                typeAndLeave(height, "40", width);
                QTest::mouseClick(d->findChild<QPushButton*>("Cmd_OK"), Qt::LeftButton);
            });
            choose(menu, w->*items[i].item);
            // Each menu choice must add exactly one element to the scroll box.
            ASSERT_EQ(w->ScrollBox()->Children().size(), demoCount + i + 1) << i;
        }
        EXPECT_EQ(w->Frame21->ElementWidgets().size(), demoCount + items.size());
        QTest::mouseClick(w->Cmd_OK, Qt::LeftButton);
    });
    // Executing the action runs the editor modally; the watcher above does all the editing inside
    // that run.
    ASSERT_TRUE(main->actions()->at("Action_HeatBalance").execute());
    ASSERT_TRUE(ran);
    EXPECT_TRUE(messages->empty()) << messages->texts().join('\n').toStdString();

    // The view's reader reads every element back; saving it again gives the
    // same bytes.
    const QByteArray saved = fileBytes();
    const auto frame = LoadDiagramFile(diagramFile());
    // The elements are the children of the reloaded frame's last child; the new ones follow the
    // demo elements in creation order.
    const auto& elements = frame->Children().back()->Children();
    ASSERT_EQ(elements.size(), demoCount + items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        const auto& e = static_cast<const DiagramControl&>(*elements[demoCount + i]);
        EXPECT_EQ(e.ClassName(), items[i].className);
        EXPECT_EQ(e.Name(), "");
        EXPECT_EQ(QPoint(e.Left(), e.Top()), spot(i)) << i;
        EXPECT_EQ(e.PopupMenu(), TFrm_HeatBalance::ObjectMenuReference);
    }
    EXPECT_EQ(WriteDiagram(*frame), saved);

    // After saving, the main window's heat balance view is opened to check that it builds a widget
    // for every element, old and new.
    mainwindow::ApplyResultsFlags(*main->actions());
    main->views()->showResultPages();
    ASSERT_TRUE(main->actions()->at("Action_ViewHeatBalance").execute());
    auto* view = qobject_cast<DiagramView*>(main->views()->diagramFrame());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->ElementWidgets().size(), demoCount + items.size());
}

} // namespace

namespace {

// The designer in the editor window: a drag moves an element, a handle drag
// sizes it, Ctrl+Z undoes both, Ctrl+C and Ctrl+V copy it; OK stores what
// the user sees.
TEST_F(HeatBalanceEditorTest, DesignerMovesSizesUndoesAndCopiesInTheEditor)
{
    mainwindow::mainActionHooks() = {};
    // Only the editor hook is installed; the guard clears the hooks when the test ends.
    program::InstallHeatBalanceEditorHooks();
    const auto resetHooks = qScopeGuard([] { mainwindow::mainActionHooks() = {}; });
    auto main = std::make_unique<mainwindow::TFrm_Main>(demo.folder.path());
    main->show();
    main->administrationMode()->passwordResult(true);
    // The file holds a single tank at 40,40 with the element menu before the editor opens.
    writeFile(WriteDiagram(*[] {
        auto frame = diagram();
        addTo<TTank>(*frame, 40, 40, TFrm_HeatBalance::ObjectMenuReference);
        return frame;
    }()));
    messages->clear();

    bool ran = false;
    WhenModalOf<TFrm_HeatBalance>([&](TFrm_HeatBalance* w) {
        ran = true;
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        ASSERT_NE(w->ScrollBox(), nullptr);
        ASSERT_EQ(w->ScrollBox()->Children().size(), 1u);
        auto& tank = static_cast<DiagramControl&>(*w->ScrollBox()->Children().front());
        QWidget* widget = w->Frame21->WidgetOf(tank);
        ASSERT_NE(widget, nullptr);

        // Move: 24 pixels right and 16 down (on the 8-pixel grid).
        QTest::mousePress(widget, Qt::LeftButton, {}, QPoint(10, 10));
        QTest::mouseMove(widget, QPoint(34, 26));
        QTest::mouseRelease(widget, Qt::LeftButton, {}, QPoint(34, 26));
        // From 40,40 the 24 by 16 move gives 64,56.
        EXPECT_EQ(QPoint(tank.Left(), tank.Top()), QPoint(64, 56));

        // Size: the right-middle handle 16 pixels to the right.
        QWidget* handle = w->Frame21->findChild<QWidget*>(QStringLiteral("GrabHandle3"));
        ASSERT_TRUE(handle && handle->isVisible());
        const int width = tank.Width();
        // Pressing at 2,2 and releasing at 18,2 drags the handle 16 px to the right.
        QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(2, 2));
        QTest::mouseMove(handle, QPoint(18, 2));
        QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(18, 2));
        EXPECT_EQ(tank.Width(), width + 16);

        // Undo both, most recent first.
        widget = w->Frame21->WidgetOf(tank);
        // The pointer is moved over the element before the key clicks are sent to it.
        QTest::mouseMove(widget, QPoint(5, 5));
        QTest::keyClick(widget, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(tank.Width(), width);
        QTest::keyClick(widget, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(QPoint(tank.Left(), tank.Top()), QPoint(40, 40));

        // Copy and paste: a second tank one grid step right and down.
        QTest::mouseClick(w->Frame21->WidgetOf(tank), Qt::LeftButton, {}, QPoint(10, 10));
        widget = w->Frame21->WidgetOf(tank);
        QTest::keyClick(widget, Qt::Key_C, Qt::ControlModifier);
        QTest::keyClick(widget, Qt::Key_V, Qt::ControlModifier);
        ASSERT_EQ(w->ScrollBox()->Children().size(), 2u);
        const auto& copy = static_cast<const DiagramControl&>(*w->ScrollBox()->Children().back());
        EXPECT_EQ(copy.ClassName(), "TTank");
        EXPECT_EQ(QPoint(copy.Left(), copy.Top()), QPoint(40, 40)); // an unnamed copy lands on its original
        QTest::mouseClick(w->Cmd_OK, Qt::LeftButton);
    });
    ASSERT_TRUE(main->actions()->at("Action_HeatBalance").execute());
    ASSERT_TRUE(ran);
    EXPECT_TRUE(messages->empty()) << messages->texts().join('\n').toStdString();
    const auto stored = LoadDiagramFile(diagramFile());
    // OK saved both tanks, the original and the pasted copy.
    ASSERT_EQ(stored->Children().back()->Children().size(), 2u);
}

} // namespace
