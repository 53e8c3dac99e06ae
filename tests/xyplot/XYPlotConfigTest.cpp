/*
 * Drives the XY-plot configuration dialog with real mouse and key events, then checks its widgets
 * and the stored rows of the plot table. Each test opens the dialog with open() and acts on its
 * buttons, tabs or combo boxes. It then compares the tab captions with stored(), which walks the
 * table in row order. Message, input and colour dialogs go through the recorder rec, so their
 * queued answers must be set before the click that raises them. The fixture's constructor points
 * data::DataDir at a temporary folder, and the destructor restores the previous value.
 */
#include "XYPlotFixture.h"

#include "zet/common/Colors.h"
#include "zet/data/Globals.h"
#include "zet/dbcontrols/DataComboBox.h"
#include "zet/dbcontrols/DataEdit.h"
#include "zet/dbcontrols/DataLookupComboBox.h"
#include "zet/xyplot/TFrm_XYPlotConfig.h"

#include <QFile>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

using namespace zet;
using namespace zet::xyplot;

namespace {

// The dialog over the demo vessel's plots; the library listed is the test
// library, copied into a data folder of its own under a name in other case.
class XYPlotConfigTest : public zet::test::XYPlotFixture {
protected:
    // savedDataDir_ is filled in the initializer list, before the body overwrites the global, so
    // the destructor can put back the value that was there before this test.
    XYPlotConfigTest() : savedDataDir_(data::DataDir)
    {
        // The trailing slash matters: the missing-library message is DataDir followed directly by
        // the file name.
        data::DataDir = library.path() + QLatin1Char('/');
        // The copy's name differs in case from ZETLibShip.dll, the name the lister reports when
        // the file is absent; the first test still expects the exports of this copy to be listed.
        EXPECT_TRUE(QFile::copy(QStringLiteral(CURVE_LIBRARY), library.file("zetlibship.DLL")));
    }
    ~XYPlotConfigTest() override { data::DataDir = savedDataDir_; }

    // Waiting for the window to be exposed makes clicks computed from widget geometry, such as tab
    // rectangles, land on shown widgets; a failed wait is reported but the dialog is still
    // returned.
    std::unique_ptr<TFrm_XYPlotConfig> open()
    {
        auto dialog = std::make_unique<TFrm_XYPlotConfig>();
        dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        return dialog;
    }
    // Tab captions in display order, compared with stored() to check that there is one tab per
    // row, in table order.
    QStringList tabs(const TFrm_XYPlotConfig& dialog)
    {
        QStringList out;
        for (int i = 0; i < dialog.TabCtr->count(); ++i)
            out << dialog.TabCtr->tabText(i);
        return out;
    }
    // The PlotIDs (or another field) of the rows as stored, in table order.
    QStringList stored(const QString& field = QStringLiteral("PlotID"))
    {
        // A separate reader object, so walking the table does not move the current row of plots()
        // that field() reads.
        db::Table reader;
        reader.setTableName(plots().tablePath());
        reader.open();
        QStringList out;
        for (reader.first(); !reader.eof(); reader.next())
            out << reader.fieldByName(field).asString();
        return out;
    }
    // Clicks the centre of the tab's rectangle as a user would; the ASSERT ends only this helper,
    // so the calling test carries on after a failure.
    void clickTab(TFrm_XYPlotConfig& dialog, int index)
    {
        QTest::mouseClick(dialog.TabCtr, Qt::LeftButton, {}, dialog.TabCtr->tabRect(index).center());
        ASSERT_EQ(dialog.TabCtr->currentIndex(), index);
    }
    // Reads from the current row of the shared plot table, which the tests expect to follow the
    // dialog's selected plot.
    QString field(const QString& name) { return plots().fieldByName(name).asString(); }

    zet::test::TempFolder library;
    // Holds the answers queued for question, input and colour dialogs and records every message
    // raised while it lives.
    zet::ScopedMessageRecorder rec;

private:
    QString savedDataDir_;
};

// The reference-curve combo box offers the library's names spelled exactly as exported, and the
// dialog opens on the first plot without any message.
TEST_F(XYPlotConfigTest, OffersTheReferenceCurveExportsAsSpelled)
{
    auto dialog = open();
    EXPECT_EQ(dialog->RefCurveNames, QStringList({"REF_a", "ref_B"}));
    QStringList offered;
    for (int i = 0; i < dialog->DBCmb_RefCurve[2]->count(); ++i)
        offered << dialog->DBCmb_RefCurve[2]->itemText(i);
    EXPECT_EQ(offered, dialog->RefCurveNames);
    EXPECT_TRUE(rec->empty());
    EXPECT_EQ(tabs(*dialog), stored());
    EXPECT_EQ(dialog->TabCtr->currentIndex(), 0);
}

// With the library removed before opening, exactly one message is recorded, no curve names are
// loaded and the combo boxes stay empty.
TEST_F(XYPlotConfigTest, MissingLibraryGivesTheListersMessage)
{
    QFile::remove(library.file("zetlibship.DLL"));
    auto dialog = open();
    EXPECT_EQ(rec->texts(),
              QStringList{"ListDLLExports: DLL " + data::DataDir + "ZETLibShip.dll does not exist!"});
    EXPECT_TRUE(dialog->RefCurveNames.isEmpty());
    EXPECT_EQ(dialog->DBCmb_RefCurve[0]->count(), 0);
}

// The demo table holds four plots, so the new plot appended after them becomes tab index 4 and the
// current row.
TEST_F(XYPlotConfigTest, NewThenDeleteKeepsOneTabPerRow)
{
    auto dialog = open();
    rec->inputAnswers = {QString("Condenser")};
    QTest::mouseClick(dialog->Cmd_New, Qt::LeftButton);
    ASSERT_EQ(rec->inputBoxes.size(), 1u);
    EXPECT_EQ(rec->inputBoxes[0].caption, "New XY-Plot");
    EXPECT_EQ(rec->inputBoxes[0].prompt, "Please enter a new XY-Plot name.");
    EXPECT_EQ(tabs(*dialog), stored());
    EXPECT_EQ(dialog->TabCtr->currentIndex(), 4); // the new plot's tab
    EXPECT_EQ(field("PlotID"), "Condenser");

    // A title edit left pending on the row must not keep it alive: after the delete only the four
    // demo plots remain stored.
    QTest::keyClicks(dialog->DBEdit_Title, "Vacuum");
    rec->answers = {MessageButton::Yes};
    QTest::mouseClick(dialog->Cmd_Delete, Qt::LeftButton);
    // The confirmation names the plot by its PlotID in upper case.
    EXPECT_EQ(rec->texts(), QStringList{"Are you sure you want to delete the setup for plot CONDENSER ?"});
    EXPECT_EQ(stored(),
              QStringList({"Propeller Law", "Speed - Power", "Fuel Consumption", "Boiler Efficiency"}));
    EXPECT_EQ(tabs(*dialog), stored());
    // After a delete the dialog returns to the first tab and its row.
    EXPECT_EQ(dialog->TabCtr->currentIndex(), 0);
    EXPECT_EQ(field("PlotID"), "Propeller Law");

    rec->inputAnswers = {std::nullopt}; // Cancel: nothing new
    QTest::mouseClick(dialog->Cmd_New, Qt::LeftButton);
    EXPECT_EQ(tabs(*dialog), stored());

    // Answering No keeps the row, so the count stays at four.
    rec->answers = {MessageButton::No};
    QTest::mouseClick(dialog->Cmd_Delete, Qt::LeftButton);
    EXPECT_EQ(stored().size(), 4);
}

// Deleting the last remaining row must leave zero tabs, an empty table and disabled editors.
TEST_F(XYPlotConfigTest, DeletingEveryPlotLeavesNoTabAndAnEmptyTable)
{
    // Keeps only the Fuel Consumption row, so a single delete empties the table.
    plots().deleteWhere([](const db::Row& r) { return r.asString("PlotID") != "Fuel Consumption"; });
    auto dialog = open();
    rec->answers = {MessageButton::Yes};
    QTest::mouseClick(dialog->Cmd_Delete, Qt::LeftButton);
    EXPECT_EQ(dialog->TabCtr->count(), 0);
    EXPECT_TRUE(stored().isEmpty());
    EXPECT_FALSE(dialog->Panel_Editors->isEnabled());
}

// Two added rows share one PlotID, so the dialog must tell them apart by position: after the four
// demo plots they are tabs 4 and 5.
TEST_F(XYPlotConfigTest, PlotsOfOneNameEditTheirOwnRows)
{
    addPlot({{"PlotID", "Twin"}, {"Title", "first"}});
    addPlot({{"PlotID", "Twin"}, {"Title", "second"}});
    auto dialog = open();
    clickTab(*dialog, 5);
    EXPECT_EQ(dialog->DBEdit_Title->text(), "second");
    // selectAll makes the typed text replace "second" rather than add to it.
    dialog->DBEdit_Title->setFocus();
    dialog->DBEdit_Title->selectAll();
    QTest::keyClicks(dialog->DBEdit_Title, "edited");
    clickTab(*dialog, 4); // what was typed stays with the row it was typed in
    EXPECT_EQ(dialog->DBEdit_Title->text(), "first");
    QTest::keyClick(dialog->DBEdit_Title, Qt::Key_End);
    QTest::keyClicks(dialog->DBEdit_Title, " too");
    QTest::mouseClick(dialog->Cmd_OK, Qt::LeftButton);
    // mid(4) skips the four demo plots and keeps only the two twins, in table order.
    EXPECT_EQ(stored("Title").mid(4), QStringList({"first too", "edited"}));

    // A second dialog over the same table; renaming through Cmd_Edit touches only the row of the
    // current tab, so the first twin keeps its name and tab 5 stays current.
    auto again = open();
    clickTab(*again, 5);
    rec->inputAnswers = {QString("Triplet")};
    QTest::mouseClick(again->Cmd_Edit, Qt::LeftButton);
    EXPECT_EQ(rec->inputBoxes.back().caption, "Edit tab group name");
    EXPECT_EQ(stored().mid(4), QStringList({"Twin", "Triplet"}));
    EXPECT_EQ(tabs(*again), stored());
    EXPECT_EQ(again->TabCtr->currentIndex(), 5);
}

// The colour queue answers Cancel to the first request and teal to the second.
TEST_F(XYPlotConfigTest, ColourDialogCancelChangesNothingAndOkStoresTheColour)
{
    auto dialog = open();
    const QString before = field("Var1Color");
    const QColor swatch = TFrm_XYPlotConfig::swatchColor(dialog->Shape_VarColor[0]);
    EXPECT_EQ(swatch, QColor(Qt::red)); // clRed of the demo
    rec->colorAnswers = {std::nullopt, TColor(clTeal)};
    QTest::mouseClick(dialog->Cmd_VarColor[0], Qt::LeftButton);
    EXPECT_EQ(stored("Var1Color")[0], before);
    EXPECT_EQ(TFrm_XYPlotConfig::swatchColor(dialog->Shape_VarColor[0]), swatch);

    // Teal, the second queued answer, is taken by this click; the row stores the constant's name
    // and the swatch shows its RGB value 0, 128, 128.
    QTest::mouseClick(dialog->Cmd_RefColor[1], Qt::LeftButton);
    EXPECT_EQ(stored("RefCurve2Color")[0], "clTeal");
    EXPECT_EQ(TFrm_XYPlotConfig::swatchColor(dialog->Shape_RefColor[1]), QColor(0, 0x80, 0x80));
    rec->colorAnswers = {std::nullopt};
    QTest::mouseClick(dialog->Cmd_VarColor[1], Qt::LeftButton);
    EXPECT_EQ(rec->colorRequests,
              (std::vector<TColor>{clBlack, clBlack, clTeal})); // the dialog keeps its colour
}

// Each clear button resets only the fields of its own row to the defaults checked below, and the
// swatch follows the stored colour.
TEST_F(XYPlotConfigTest, ClearButtonsResetTheirRow)
{
    auto dialog = open();
    QTest::mouseClick(dialog->Cmd_Clear[0], Qt::LeftButton);
    EXPECT_EQ(stored("Var1Width")[0], "2");
    EXPECT_EQ(stored("Var1LegendText")[0], "");
    EXPECT_EQ(stored("Var1Color")[0], "clWhite");
    EXPECT_EQ(stored("Var1Shape")[0], "Circle");
    EXPECT_EQ(TFrm_XYPlotConfig::swatchColor(dialog->Shape_VarColor[0]), QColor(Qt::white));

    QTest::mouseClick(dialog->Cmd_ClearRef[0], Qt::LeftButton);
    EXPECT_EQ(stored("RefCurve1")[0], "");
    EXPECT_EQ(stored("RefCurve1LegendText")[0], "");
    EXPECT_EQ(stored("RefCurve1Width")[0], "2");
    EXPECT_EQ(stored("RefCurve1Color")[0], "clWhite");
}

// A three-column group with one variable, Log, is added beside the demo's one-column Ship group.
TEST_F(XYPlotConfigTest, GroupChoicesFilterVariablesAndKeepColumnCountsEqual)
{
    addGroup("Captain's", 3);
    addVariable("Captain's", "Log", "Knots", "S", 900);
    auto dialog = open();
    // Clear buttons beyond the group's column count are hidden: Ship has one column, so index 1 is
    // hidden; with Captain's, index 2 shows and index 3 does not.
    EXPECT_FALSE(dialog->Cmd_Clear[1]->isVisibleTo(dialog.get())); // Ship: one column

    // Choosing an X group also sets the Y group to it and clears both variable names.
    ASSERT_TRUE(dialog->DBLookupCmb_XVarGroup->choose("Captain's"));
    EXPECT_EQ(field("YVarGroup"), "Captain's");
    EXPECT_EQ(field("XVarName"), "");
    EXPECT_EQ(field("YVarName"), "");
    EXPECT_TRUE(dialog->Cmd_Clear[2]->isVisibleTo(dialog.get()));
    EXPECT_FALSE(dialog->Cmd_Clear[3]->isVisibleTo(dialog.get()));
    // The popup lists only the chosen group's variables, so Log alone is offered.
    dialog->DBLookupCmb_XVarName->showPopup();
    EXPECT_EQ(dialog->DBLookupCmb_XVarName->keys(), QStringList{"Log"});
    dialog->DBLookupCmb_XVarName->hidePopup();

    // The column counts differ, so the choice is refused with a warning and the Y group is left
    // empty.
    dialog->DBLookupCmb_YVarGroup->choose("Boilers"); // refused after the warning
    EXPECT_EQ(rec->texts(), QStringList{"Captain's and Boilers contains different number of columns.\r"
                                        "Please select variable groups with the same number of columns."});
    EXPECT_EQ(rec->messages[0].kind, MessageKind::Warning);
    EXPECT_EQ(field("YVarGroup"), "");

    ASSERT_TRUE(dialog->DBLookupCmb_XVarGroup->choose("Captain's")); // the same group again still clears
    ASSERT_TRUE(dialog->DBLookupCmb_XVarName->choose("Log"));
    EXPECT_EQ(field("XVarName"), "Log");
    ASSERT_TRUE(dialog->DBLookupCmb_XVarGroup->choose("Captain's"));
    EXPECT_EQ(field("XVarName"), "");

    // Closing must lift the group filter from the shared variable table, which other code reads
    // unfiltered.
    dialog->close();
    EXPECT_FALSE(dm().Tab_VarConfig.filtered());
}

} // namespace
