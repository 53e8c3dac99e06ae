/*
 * Drives the trial input pages of a fully built main window with mouse and keyboard events, then
 * checks both the widgets and what reaches the trial table on disk. Each PageWidgetsTest case
 * writes a screen layout and trial rows through PagesFixture and shows the window, then builds and
 * validates the numeric pages before it interacts. The modal data-status and load-data dialogs are
 * handled by whenShown, which must be armed before the click or action that opens them, because
 * that call only returns once the dialog closes. The DemoTrials case builds its own window over
 * the demo program's stored trials and resets the shared globals itself.
 */
#include "PagesFixture.h"

#include "zet/data/TDM_System.h"
#include "zet/dbcontrols/DataGrid.h"
#include "zet/demovessel/DemoVessel.h"
#include "zet/mainwindow/LeftPanel.h"
#include "zet/mainwindow/MainActionHooks.h"
#include "zet/mainwindow/MainActions.h"
#include "zet/mainwindow/MainViews.h"
#include "zet/mainwindow/PanelStatusBar.h"
#include "zet/program/PageHooks.h"
#include "zet/trial/InputValidation.h"
#include "zet/trial/NumericPages.h"
#include "zet/trial/TFrm_DataStatus.h"
#include "zet/trial/TFrm_LoadData.h"
#include "zet/ui/Action.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

using namespace zet;
using namespace zet::test;
using trial::NumericPages;

namespace {

// Runs `act` on the modal dialog as soon as `reference` shows it.
template <class Dialog> void whenShown(QPointer<Dialog>& reference, std::function<void(Dialog&)> act)
{
    // The timer has no parent and polls every 10 ms. It keeps firing inside the dialog's modal
    // event loop, so act can run while the call that opened the dialog is still blocked.
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, &reference, act] {
        // The reference is a QPointer, so it reads null both before the dialog exists and after it
        // is destroyed; act runs only for a visible dialog.
        if (reference && reference->isVisible()) {
            // Stopping before act matters: act clicks buttons and so processes events, and a timer
            // still running could fire inside act and run it a second time on the same dialog.
            timer->stop();
            timer->deleteLater();
            act(*reference);
        }
    });
    timer->start();
}

class PageWidgetsTest : public PagesFixture {
protected:
    NumericPages& pages() { return *NumericPages::of(window.get()); }
    // Returns the first info button whose Hint property names the variable, or nullptr; when two
    // layout rows name the same variable, the later buttons are never returned.
    QPushButton* infoOf(const QString& variable)
    {
        for (QPushButton* b : pages().infoButtons())
            if (b->property("Hint").toString() == variable)
                return b;
        return nullptr;
    }
    // Returns the nth edit bound to the field, counting from 0. The short-circuit decrements nth
    // only for matching edits: with nth = 1 the first match sees 1 == 0 false and leaves nth at 0,
    // and the second sees 0 == 0 and is returned.
    trial::PageValueEdit* editOf(const QString& field, int nth = 0)
    {
        for (trial::PageValueEdit* e : pages().edits())
            if (e->fieldName == field && nth-- == 0)
                return e;
        return nullptr;
    }
    void showWindow()
    {
        window->show();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    // The cases read the outcome of the input check through this action's enabled state: it is on
    // after a clean check and off once a range error is found.
    bool resultsEnabled() { return window->actions()->at("Action_ViewResults").enabled(); }
};

// Both layout rows show the Trio variable T3, whose fixture limits are 0..100, so the values 5, 6
// and 7 pass the first check and 250 typed into column 2 must fail it.
TEST_F(PageWidgetsTest, TypedOutOfRangeValueShowsInfoAndTheDataStatusDialog)
{
    setLayout("InputGroups", {{"Trio", "Trio", "T", "T3"}, {"Trio", "Trio", "Other", "T3"}});
    addTrial("Typed", {{"T31", 5.0}, {"T32", 6.0}, {"T33", 7.0}});
    showWindow();
    trial::BuildNumericPage("InputGroups");
    trial::ValidateInputPage(true);
    ASSERT_TRUE(resultsEnabled());
    ASSERT_FALSE(infoOf("T3")->isVisibleTo(window.get()));

    trial::PageValueEdit* edit = editOf("T32");
    ASSERT_TRUE(edit);
    edit->setFocus(Qt::MouseFocusReason);
    // Ctrl+A selects the current text, so the typed digits replace 6 instead of being added to it.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, "250");
    QTest::keyClick(edit, Qt::Key_Tab); // leaves the edit
    // The assertions below expect the typed value to be in the trial record, and checked, once Tab
    // has moved focus out of the edit.
    EXPECT_FALSE(edit->hasFocus());

    EXPECT_EQ(trial().fieldByName("T32").asFloat(), 250.0);
    for (QPushButton* info : pages().infoButtons()) { // both rows name T3
        EXPECT_TRUE(info->isVisibleTo(window.get()));
        EXPECT_EQ(info->property("Tag").toInt(), trial::StatusRange);
    }
    EXPECT_EQ(pages().pageImage(0), trial::StatusRange);
    EXPECT_FALSE(resultsEnabled());

    // Info opens the data status dialog: three strips.
    struct Seen {
        // These are copies taken inside the callback, because the dialog is gone once the click on
        // the info button returns.
        QString status, variable, unit;
        std::vector<int> strips, separators, statusImages;
        QStringList values;
        int hlineWidth = 0;
        QSize size;
        ui::FormScale scale;
    } seen;
    whenShown<trial::TFrm_DataStatus>(trial::Frm_DataStatus, [&seen](trial::TFrm_DataStatus& d) {
        seen.status = d.Lbl_Status->text();
        seen.variable = d.Lbl_Variable->text();
        seen.unit = d.Lbl_Unit->text();
        seen.scale = ui::FormScale::of(&d);
        const ui::FormScale& scale = seen.scale;
        // Every strip must put its rows at the same design heights; the strips differ only in x.
        for (const auto& s : d.strips) {
            seen.strips.push_back(s.title->x());
            seen.separators.push_back(s.separator->x());
            seen.statusImages.push_back(s.status->property("imageIndex").toInt());
            seen.values << s.value->text();
            EXPECT_EQ(s.value->y(), scale.y(177));
            EXPECT_EQ(s.calibrated->y(), scale.y(203));
            EXPECT_EQ(s.status->y(), scale.y(229));
            EXPECT_EQ(s.min->y(), scale.y(259));
            EXPECT_EQ(s.max->y(), scale.y(285));
        }
        seen.hlineWidth = d.Bevel_HLine[0]->width();
        seen.size = d.size();
        // OK ends the dialog's modal loop, which lets the click on the info button return.
        QTest::mouseClick(d.Cmd_OK, Qt::LeftButton);
    });
    QTest::mouseClick(infoOf("T3"), Qt::LeftButton);
    // The global pointer is null again, so the dialog was destroyed on closing, while the variable
    // and state it was opened for remain readable.
    EXPECT_FALSE(trial::Frm_DataStatus);
    EXPECT_EQ(trial::DataStatusVariable, "T3");
    EXPECT_EQ(trial::DataStatusState, trial::StatusRange);
    EXPECT_EQ(seen.status, "Range Error");
    EXPECT_EQ(seen.variable, "T3");
    EXPECT_EQ(seen.unit, "kW");
    const ui::FormScale& scale = seen.scale;
    // One strip per column, each as wide as its texts, with its rule after it.
    ASSERT_EQ(seen.strips.size(), 3u);
    ASSERT_EQ(seen.separators.size(), 3u);
    // Only the first strip has a fixed x, 125 design pixels; the later strips move with the width
    // of their texts, so only their order and minimum width are checked.
    EXPECT_EQ(seen.strips[0], scale.x(125));
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_GE(seen.separators[i] - seen.strips[i], scale.x(40)) << i;
        if (i + 1 < 3) {
            EXPECT_LT(seen.separators[i], seen.strips[i + 1]) << i;
        }
    }
    // Only the middle strip, column 2 holding 250, shows status image 1; the values carry the two
    // decimals the fixture gives every variable.
    EXPECT_EQ(seen.statusImages, (std::vector<int>{0, 1, 0}));
    EXPECT_EQ(seen.values, (QStringList{"5.00", "250.00", "7.00"}));
    // The row rules run on into the last strip.
    EXPECT_GT(scale.x(16) + seen.hlineWidth, seen.strips.back());
    // The height is fixed at 529 design pixels, while the width may grow with the strips, hence
    // only a lower bound.
    EXPECT_EQ(seen.size.height(), scale.y(529));
    EXPECT_GE(seen.size.width(), scale.x(354));
}

// The Pumps group appears on two tabs, "Pumps" and "More pumps", so each of its column switches
// exists twice. Switching one copy must switch the other copy, the edits and the stored values
// together. Both TLoad values, 100 and 120, pass the group's TLoad > 50 criterion, so both columns
// start active.
TEST_F(PageWidgetsTest, OneGroupOnTwoTabsSwitchesTogether)
{
    setLayout("InputGroups", {{"Pumps", "Pumps", "Load", "TLoad"},
                              {"Trio", "Trio", "T", "T3"},
                              {"More pumps", "Pumps", "Flow", "TFlow"}});
    const QDateTime key = addTrial("Two tabs", {{"TLoad1", 100.0},
                                                {"TLoad2", 120.0},
                                                {"TFlow1", 30.0},
                                                {"TFlow2", 20.0},
                                                {"T31", 1.0},
                                                {"T32", 1.0},
                                                {"T33", 1.0}});
    showWindow();
    trial::BuildNumericPage("InputGroups");
    trial::ValidateInputPage(true);

    // Active boxes carry the group in Hint and the column number in Tag; column 2 of Pumps is
    // expected once on each Pumps tab.
    std::vector<QCheckBox*> column2;
    for (QCheckBox* b : pages().activeBoxes())
        if (b->property("Hint").toString() == "Pumps" && b->property("Tag").toInt() == 2)
            column2.push_back(b);
    ASSERT_EQ(column2.size(), 2u);
    QTest::mouseClick(column2[0], Qt::LeftButton, {},
                      QPoint(column2[0]->width() - 8, column2[0]->height() / 2));
    // Unchecking the first copy unchecks the second as well and disables only the group's column 2
    // edits. It writes the switch and the zeroed column 2 values to disk, while column 1 keeps
    // TFlow1 = 30.
    EXPECT_FALSE(column2[0]->isChecked());
    EXPECT_FALSE(column2[1]->isChecked());
    for (trial::PageValueEdit* e : pages().edits()) {
        if (e->group == "Pumps") {
            EXPECT_EQ(e->isEnabled(), e->column == 1) << e->fieldName.toStdString();
        }
    }
    EXPECT_FALSE(storedTrialValue(key, "Pumps2").toBool());
    EXPECT_TRUE(storedTrialValue(key, "Pumps1").toBool());
    EXPECT_EQ(storedTrialValue(key, "TLoad2").toDouble(), 0.0);
    EXPECT_EQ(storedTrialValue(key, "TFlow2").toDouble(), 0.0);
    EXPECT_EQ(storedTrialValue(key, "TFlow1").toDouble(), 30.0);

    // Checked again: the edits come back, the values do not.
    QTest::mouseClick(column2[1], Qt::LeftButton, {},
                      QPoint(column2[1]->width() - 8, column2[1]->height() / 2));
    // This time the second copy is clicked and the first follows it; the zeroed values stay 0 even
    // though every edit is enabled again.
    EXPECT_TRUE(column2[0]->isChecked());
    EXPECT_TRUE(storedTrialValue(key, "Pumps2").toBool());
    EXPECT_EQ(storedTrialValue(key, "TFlow2").toDouble(), 0.0);
    for (trial::PageValueEdit* e : pages().edits())
        EXPECT_TRUE(e->isEnabled());

    // The third tab's edits show the row once their tab is chosen.
    QTabBar* tabs = window->views()->left()->numericPages()->tabBar();
    // Tab index 2 is "More pumps", the third layout row's tab; once shown, its edits must show the
    // stored state, 30.00 and the zeroed 0.00.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
    EXPECT_EQ(window->views()->left()->numericPages()->currentIndex(), 2);
    EXPECT_EQ(editOf("TFlow1")->text(), "30.00");
    EXPECT_EQ(editOf("TFlow2")->text(), "0.00");
}

// A page shown for the first time after the check shows what the check and
// the criteria found on it: the switched-off column (its values already 0 on
// disk), the data-status buttons and the tab picture.
TEST_F(PageWidgetsTest, APageShownLaterShowsWhatTheCheckFound)
{
    trial::DataSetLoaded = false;
    setLayout("InputGroups", {{"Trio", "Trio", "T", "T3"},
                              {"Pumps", "Pumps", "Load", "TLoad"},
                              {"Pumps", "Pumps", "Flow", "TFlow"}});
    // Column 1 fails the criterion TLoad > 50; TFlow2 calibrated is 1001,
    // over its limit of 100.
    const QDateTime key = addTrial("Later", {{"T31", 1.0},
                                             {"T32", 1.0},
                                             {"T33", 1.0},
                                             {"TLoad1", 10.0},
                                             {"TLoad2", 100.0},
                                             {"TFlow1", 30.0},
                                             {"TFlow2", 500.0}});
    showWindow();
    trial::BuildNumericPage("InputGroups");
    trial::ValidateInputPage(true);
    // The check builds only the first page; page 1 is made later, when its tab is chosen.
    EXPECT_FALSE(pages().pageMade(1));

    // TLoad1 = 10 fails TLoad > 50, so the check switches column 1 off and zeroes its TLoad and
    // TFlow values on disk; TFlow2 keeps its stored 500.
    EXPECT_FALSE(storedTrialValue(key, "Pumps1").toBool());
    EXPECT_TRUE(storedTrialValue(key, "Pumps2").toBool());
    EXPECT_EQ(storedTrialValue(key, "TLoad1").toDouble(), 0.0);
    EXPECT_EQ(storedTrialValue(key, "TFlow1").toDouble(), 0.0);
    EXPECT_EQ(storedTrialValue(key, "TFlow2").toDouble(), 500.0);
    // The range error is shown on page 1, the Pumps tab, although that page has no widgets yet;
    // page 0 with Trio stays OK.
    EXPECT_EQ(pages().pageImage(0), trial::StatusOK);
    EXPECT_EQ(pages().pageImage(1), trial::StatusRange);
    EXPECT_FALSE(resultsEnabled());

    // The cursor in a value of the first page, then the second tab clicked:
    // the cursor goes on to the first value that can take it there.
    QWidget* first = window->views()->left()->numericPages()->currentWidget();
    auto* t31 = first->findChild<trial::PageValueEdit*>();
    ASSERT_TRUE(t31);
    QTest::mouseClick(t31, Qt::LeftButton, {}, QPoint(5, t31->height() / 2));
    ASSERT_EQ(QApplication::focusWidget(), t31);
    QTabBar* tabs = window->views()->left()->numericPages()->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    ASSERT_EQ(window->views()->left()->numericPages()->currentIndex(), 1);
    ASSERT_TRUE(pages().pageMade(1));
    // Focus moves onto the newly made page instead of staying on the now hidden T31 edit.
    auto* focused = qobject_cast<trial::PageValueEdit*>(QApplication::focusWidget());
    ASSERT_TRUE(focused);
    EXPECT_EQ(focused->fieldName, "TLoad2"); // TLoad1 is switched off
    QWidget* page = window->views()->left()->numericPages()->currentWidget();
    // Maps each column switch on the page, by its Tag, to its state; column 1 must still be off as
    // the check left it.
    std::map<int, bool> checked;
    for (QCheckBox* b : page->findChildren<QCheckBox*>())
        checked[b->property("Tag").toInt()] = b->isChecked();
    EXPECT_EQ(checked, (std::map<int, bool>{{1, false}, {2, true}}));
    // Two Pumps rows with two columns each give four edits, all visible but only the column 2
    // edits enabled.
    int edits = 0;
    for (auto* e : page->findChildren<trial::PageValueEdit*>()) {
        ++edits;
        EXPECT_TRUE(e->isVisible()) << e->fieldName.toStdString();
        EXPECT_EQ(e->isEnabled(), e->column == 2) << e->fieldName.toStdString();
    }
    EXPECT_EQ(edits, 4);
    EXPECT_EQ(editOf("TFlow2")->text(), "500.00");
    std::map<QString, int> shown; // variable -> status of a visible button
    for (QPushButton* b : page->findChildren<QPushButton*>())
        if (b->isVisible())
            shown[b->property("Hint").toString()] = b->property("Tag").toInt();
    EXPECT_EQ(shown, (std::map<QString, int>{{"TFlow", trial::StatusRange}}));
}

// Three trials are stored 20, 10 and 0 minutes before the fixture's base time. The load dialog
// must load the row picked in its grid, and must delete a row only when the question is answered
// Yes.
TEST_F(PageWidgetsTest, LoadDataShowsTheChosenRowAndDeletes)
{
    setLayout("InputGroups", {{"Trio", "Trio", "T", "T3"}});
    addTrial("Oldest", {{"T31", 1.0}}, 20);
    const QDateTime middle = addTrial("Middle", {{"T31", 2.0}}, 10);
    addTrial("Newest", {{"T31", 3.0}}, 0);
    showWindow();

    // Armed before the action runs, because executing the action blocks until the dialog closes.
    whenShown<trial::TFrm_LoadData>(trial::Frm_LoadData, [](trial::TFrm_LoadData& d) {
        EXPECT_TRUE(d.Cmd_OK->isEnabled());
        EXPECT_EQ(d.DBGrid_LoadData->model()->headerData(4, Qt::Horizontal).toString(), "Power (kW)");
        EXPECT_EQ(d.DBGrid_LoadData->model()->headerData(0, Qt::Horizontal).toString(), "Time");
        // Row 1 of the grid is the Middle trial, whose key is 600 seconds before the fixture's
        // base time of 14:30:15.
        EXPECT_EQ(d.DBGrid_LoadData->model()->index(1, 0).data().toString(), "17/05/2024 14:20:15");
        const QRect cell = d.DBGrid_LoadData->visualRect(d.DBGrid_LoadData->model()->index(1, 1));
        QTest::mouseClick(d.DBGrid_LoadData->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseClick(d.Cmd_OK, Qt::LeftButton);
    });
    window->actions()->at("Action_LoadData").execute();
    EXPECT_FALSE(trial::Frm_LoadData);
    EXPECT_EQ(trial().fieldByName("TrialDateTime").asDateTime(), middle);
    // After loading, the status bar shows the trial's time to the minute and its description, and
    // the page edit shows T31 with two decimals.
    EXPECT_EQ(window->statusBar1()->panelText(0), "Measured : 17 May 2024 14:20");
    EXPECT_EQ(window->statusBar1()->panelText(1), "Middle");
    EXPECT_EQ(editOf("T31")->text(), "2.00");
    EXPECT_TRUE(trial::DataSetLoaded);
    EXPECT_TRUE(window->actions()->at("Action_SaveData").enabled());
    EXPECT_TRUE(window->actions()->at("Action_ViewInputForm").checked());

    // Delete: No keeps the row, Yes removes it.
    messages->answers = {MessageButton::No, MessageButton::Yes};
    // Middle is still the current row, so both Delete clicks ask about it: the first answer, No,
    // keeps it, the second, Yes, removes it, and Cancel then closes without loading.
    whenShown<trial::TFrm_LoadData>(trial::Frm_LoadData, [](trial::TFrm_LoadData& d) {
        QTest::mouseClick(d.Cmd_Delete, Qt::LeftButton);
        QTest::mouseClick(d.Cmd_Delete, Qt::LeftButton);
        QTest::mouseClick(d.Cmd_Cancel, Qt::LeftButton);
    });
    window->actions()->at("Action_LoadData").execute();
    // One question is asked per Delete click, answered in the order queued in messages->answers.
    ASSERT_EQ(messages->texts().size(), 2);
    EXPECT_EQ(messages->texts()[0], "Are you sure you want to delete the dataset:\nMiddle");
    EXPECT_EQ(trial().recordCount(), 2);
    // The fixture's reader reports the missing key with its "<no row>" marker, so the row is gone
    // from disk.
    EXPECT_EQ(storedTrialValue(middle, "TrialDescription").toString(), "<no row>");
}

// With no trials stored, the load dialog disables OK and Delete. Neither a double-click on the
// grid nor a direct call of the OK handler may load anything or raise a message.
TEST_F(PageWidgetsTest, AnEmptyTrialTableOffersNothing)
{
    showWindow();
    whenShown<trial::TFrm_LoadData>(trial::Frm_LoadData, [](trial::TFrm_LoadData& d) {
        EXPECT_FALSE(d.Cmd_OK->isEnabled());
        EXPECT_FALSE(d.Cmd_Delete->isEnabled());
        QTest::mouseDClick(d.DBGrid_LoadData->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
        d.Cmd_OKClick(); // even when reached, shows nothing
        QTest::mouseClick(d.Cmd_Cancel, Qt::LeftButton);
    });
    window->actions()->at("Action_LoadData").execute();
    EXPECT_TRUE(messages->empty()) << messages->texts().join("|").toStdString();
    EXPECT_TRUE(trial().isEmpty());
    // No data set was shown, so no numeric page was built.
    EXPECT_EQ(NumericPages::of(window.get())->pageCount(), 0);
    EXPECT_FALSE(trial::DataSetLoaded);
    // Input Form on the empty table does nothing either.
    mainwindow::mainActionHooks().viewInputForm();
    EXPECT_TRUE(trial().isEmpty());
}

} // namespace

namespace {

// The demo program's stored trials open without a message; the manual data
// set shows its out-of-range and missing values.
TEST(DemoTrials, ShowOnTheInputPages)
{
    // Runs without the fixture. The demo's trials are written into the data folder before the
    // window and data module exist, and the shared hooks and flags are reset by hand at the start
    // and again at the end.
    DemoInstallation demo;
    ScopedMessageRecorder messages;
    demovessel::WriteDemoTrials(demo.layout.dataDir());
    mainwindow::mainActionHooks() = {};
    trial::DataSetLoaded = false;
    mainwindow::TFrm_Main window(demo.folder.path());
    data::CreateDataModule();
    program::InstallPageHooks();
    // Messages raised while the window and data module start are dropped, so the checks below see
    // only those from showing data sets.
    messages->clear();
    db::Table& trial = data::DM_System->Tab_TrialData;
    ASSERT_EQ(trial.recordCount(), 2);

    // Returns the Tag status of the first info button for the variable, or -1 when no built page
    // has such a button.
    const auto statusOf = [&window](const QString& variable) {
        for (QPushButton* b : NumericPages::of(&window)->infoButtons())
            if (b->property("Hint").toString() == variable)
                return b->property("Tag").toInt();
        return -1;
    };
    trial.first(); // the logged trial at sea
    trial::ShowCurrentDataSet();
    EXPECT_TRUE(messages->empty()) << messages->texts().join("|").toStdString();
    EXPECT_GT(NumericPages::of(&window)->pageCount(), 3);
    EXPECT_EQ(statusOf("BoilerSteamTemp"), trial::StatusOK);
    EXPECT_TRUE(window.actions()->at("Action_ViewResults").enabled());

    trial.last(); // the manual data set
    trial::ShowCurrentDataSet();
    ASSERT_EQ(trial.fieldByName("TrialMode").asString(), "Manual");
    // The manual set stores BoilerSteamTemp1 as 512 * 1.8 and leaves BoilerFlueGasO22 null. The
    // pages report these as a range error and as missing, still without a message, and the results
    // action goes off.
    EXPECT_EQ(trial.fieldByName("BoilerSteamTemp1").asFloat(), 512 * 1.8);
    EXPECT_TRUE(trial.fieldByName("BoilerFlueGasO22").isNull());
    EXPECT_TRUE(messages->empty()) << messages->texts().join("|").toStdString();
    EXPECT_EQ(statusOf("BoilerSteamTemp"), trial::StatusRange);
    EXPECT_EQ(statusOf("BoilerFlueGasO2"), trial::StatusMissing);
    EXPECT_FALSE(window.actions()->at("Action_ViewResults").enabled());
    // The window is destroyed when the scope ends, after the data module has been freed here.
    data::FreeDataModule();
    mainwindow::mainActionHooks() = {};
    trial::DataSetLoaded = false;
}

} // namespace
