/*
 * Drives the running program as a user would, by main-window menus and pointer clicks: the
 * new-measurement wizard and the load dialog are each answered by a whenModal handler set up
 * before the menu click that opens them, and each step ends in backToMainWindow. That function
 * waits until no modal dialog is left, gives the main window its activation back and checks that
 * the input screen is shown. firstTypableEdit walks the numeric pages tab by tab. typedInto finds
 * an edit's variable and uses that variable's unit to turn a displayed value into the internal
 * one.
 */
#include "DataSetSteps.h"

#include "ProgramDriver.h"

#include "zet/data/TDM_System.h"
#include "zet/data/Units.h"
#include "zet/dbcontrols/DataGrid.h"
#include "zet/mainwindow/MainGlobals.h"
#include "zet/mainwindow/TFrm_Main.h"
#include "zet/mainwindow/WrappingTabBar.h"
#include "zet/trial/NumericPages.h"
#include "zet/trial/TFrm_LoadData.h"
#include "zet/trial/TFrm_NewMeasurement.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace zet::test {

using mainwindow::Frm_Main;
using mainwindow::WrappingTabBar;
using trial::NumericPages;
using trial::PageValueEdit;

void backToMainWindow()
{
    ASSERT_TRUE(waitUntil([] { return QApplication::activeModalWidget() == nullptr; }));
    // The window system gives the main window back its activation.
    Frm_Main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Frm_Main));
    NumericPages* pages = NumericPages::of(Frm_Main);
    ASSERT_NE(pages, nullptr);
    ASSERT_EQ(pages->screen(), "InputGroups");
}

void startManualDataSet(const QString& description)
{
    whenModal(
        [&](QWidget* modal) {
            auto* wizard = qobject_cast<trial::TFrm_NewMeasurement*>(modal);
            ASSERT_NE(wizard, nullptr) << modal->metaObject()->className();
            // Clicks 6 pixels in from the left edge, halfway down the button.
            const auto box = [](QAbstractButton* b) { clickAt(b, QPoint(6, b->height() / 2)); };
            box(wizard->Rb_Manual);
            clickAt(wizard->Cmd_Next);
            clickAt(wizard->Txt_ManualDescription);
            typeKeys(description);
            clickAt(wizard->Cmd_Next);
            // Unticked only when ticked, so no print-out is made, whatever state the wizard opens
            // in.
            if (wizard->Chk_PrintInputForm->isChecked())
                box(wizard->Chk_PrintInputForm);
            clickAt(wizard->Cmd_Finish);
        },
        "New Measurement");
    ASSERT_TRUE(clickMainMenu("Mnu_File", "&New Measurement"));
    backToMainWindow();
}

void loadDataSet(const QString& description)
{
    whenModal(
        [&](QWidget* modal) {
            auto* load = qobject_cast<trial::TFrm_LoadData*>(modal);
            ASSERT_NE(load, nullptr) << modal->metaObject()->className();
            QTableView* grid = load->DBGrid_LoadData;
            int row = -1;
            // The description may sit in any column. The outer loop stops at the first matching
            // row because of `row < 0`.
            for (int r = 0; r < grid->model()->rowCount() && row < 0; ++r)
                for (int c = 0; c < grid->model()->columnCount(); ++c)
                    if (grid->model()->index(r, c).data().toString() == description)
                        row = r;
            ASSERT_GE(row, 0) << description;
            // A click on column 0 of the found row selects that row before OK.
            clickAt(grid->viewport(), grid->visualRect(grid->model()->index(row, 0)).center());
            clickAt(load->Cmd_OK);
        },
        "Load DataSet");
    ASSERT_TRUE(clickMainMenu("Mnu_File", "&Load DataSet ..."));
    backToMainWindow();
}

PageValueEdit* firstTypableEdit()
{
    NumericPages& pages = *NumericPages::of(Frm_Main);
    for (int p = 0; p < pages.pageCount(); ++p) {
        // The page's tab must be clicked so that its edits become visible, whichever tab bar the
        // pages use.
        if (WrappingTabBar* wrapped = pages.wrappingTabBar())
            clickAt(wrapped->tab(p));
        else
            clickAt(pages.pageControl()->tabBar(), pages.pageControl()->tabBar()->tabRect(p).center());
        // edits() covers all pages, so only edits under page p's surface count.
        for (PageValueEdit* e : pages.edits())
            if (pages.surface(p)->isAncestorOf(e) && e->isVisible() && e->isEnabled())
                return e;
    }
    return nullptr;
}

Typed typedInto(PageValueEdit* edit, double displayed)
{
    data::TDM_System& dm = *data::DM_System;
    // The field name is the variable name plus one column digit, so "PumpHead1" gives "PumpHead".
    const QString variable = edit->fieldName.chopped(1);
    EXPECT_TRUE(dm.Tab_VarConfig.locate(QStringList{QStringLiteral("VarGroup"), QStringLiteral("VarName")},
                                        QVariantList{edit->group, variable}))
        << variable;
    // locate has made the matching variable row current, and its unit is read from that row.
    const QString unit = dm.Tab_VarConfig.fieldByName(QStringLiteral("Unit")).asString();
    return {edit->fieldName, data::FromDisplayUnit(unit, displayed)};
}

} // namespace zet::test
