// Every configuration dialog that edits a table through a grid or data-aware
// edits, typed into as a user types and left by each way out: the value
// typed is stored by OK (a click, Enter, the OK accelerator) and by nothing
// else (Cancel, Esc, the close box), checked on disk after the dialog was
// opened again and left by OK. Esc in an open cell editor closes the editor
// and not the dialog: a second Esc leaves.

#include "DemoInstallation.h"
#include "TableRows.h"
#include "UserInput.h"

#include "zet/common/Messages.h"
#include "zet/config/TFrm_PlantOpEdit.h"
#include "zet/config/TFrm_ScreenSystem.h"
#include "zet/config/TFrm_SystemConst.h"
#include "zet/config/TFrm_UnitEdit.h"
#include "zet/config/TFrm_VarsEdit.h"
#include "zet/data/TDM_System.h"
#include "zet/dbcontrols/DataEdit.h"
#include "zet/dbcontrols/DataGrid.h"
#include "zet/heatbalance/TFrm_HBKeyValues.h"
#include "zet/trend/TFrm_TrendConfig.h"
#include "zet/xyplot/TFrm_XYPlotConfig.h"

#include <QCloseEvent>
#include <QDeadlineTimer>
#include <QHeaderView>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace zet;
using data::DM_System;

namespace {

// The six ways out of a dialog under test; stores() treats the first three as the ways that store
// what was typed.
enum class Exit { ClickOK, Enter, OKAccelerator, ClickCancel, Escape, CloseBox };

// Gives the text used in the generated test names and in the skip message; the final empty return
// is reached only by a value outside the six listed.
const char* exitName(Exit e)
{
    switch (e) {
    case Exit::ClickOK:
        return "ClickOK";
    case Exit::Enter:
        return "Enter";
    case Exit::OKAccelerator:
        return "OKAccelerator";
    case Exit::ClickCancel:
        return "ClickCancel";
    case Exit::Escape:
        return "Escape";
    case Exit::CloseBox:
        return "CloseBox";
    }
    return "";
}

// Selects which check the test makes at the end: for these three exits the typed value must be on
// disk exactly once, and for the others every row must be unchanged.
bool stores(Exit e)
{
    return e == Exit::ClickOK || e == Exit::Enter || e == Exit::OKAccelerator;
}

// Where the user clicks before typing: a widget and a point in it.
struct Spot {
    QWidget* widget = nullptr;
    QPoint at;
};

// Targets the cell in the column with that header on the model's current row, falling back to row
// 0 when currentRow is negative. Scrolling first makes visualRect describe a cell actually on
// screen, and the point is in viewport coordinates because the viewport, not the grid frame, takes
// the mouse.
Spot cell(dbcontrols::DataGrid* grid, const QString& title)
{
    auto* model = grid->gridModel();
    const QModelIndex index =
        model->index(std::max(0, model->currentRow()), zet::test::columnTitled(grid, title));
    grid->scrollTo(index);
    return {grid->viewport(), grid->visualRect(index).center()};
}

// For a single data-aware edit the click goes to the middle of the edit itself.
Spot edit(QWidget* w)
{
    return {w, w->rect().center()};
}

// One dialog under test: how to build it, where to click before typing, and which table and field
// must hold the typed text afterwards. The typed text must not already be in that field, which the
// test asserts before it starts.
struct DialogCase {
    const char* name;
    std::function<std::unique_ptr<QDialog>()> make;
    std::function<Spot(QDialog&)> target;
    bool gridCell; // typing opens a cell editor over the old text
    // A function, not a reference, because cases() is built when the suite is instantiated, before
    // any fixture has created DM_System; the lambda reads DM_System only when a test calls it.
    std::function<db::Table&()> table;
    QString field;
    QString typed;
};

// Builds dialogs that have a default constructor and returns them as QDialog, so every case has
// the same factory signature.
template <class Dialog> std::function<std::unique_ptr<QDialog>()> make()
{
    return [] { return std::make_unique<Dialog>(); };
}

const std::vector<DialogCase>& cases()
{
    // Built once on first use; the test instantiation and its name generator index into it, so the
    // order of the entries fixes each test's index.
    static const std::vector<DialogCase> all{
        {"SystemConstants", [] { return std::make_unique<config::TFrm_SystemConst>(nullptr); },
         [](QDialog& d) {
             return cell(static_cast<config::TFrm_SystemConst&>(d).DBGrid_SystemConst, "Value");
         },
         true, []() -> db::Table& { return DM_System->Tab_SystemConst; }, "Value", "12345"},
        {"UnitDetails", make<config::TFrm_UnitEdit>(),
         [](QDialog& d) { return edit(static_cast<config::TFrm_UnitEdit&>(d).DBTxt_FaktorPos); }, false,
         []() -> db::Table& { return DM_System->Tab_Units; }, "FactorPos", "12345"},
        {"VariableDetails", make<config::TFrm_VarsEdit>(),
         [](QDialog& d) { return edit(static_cast<config::TFrm_VarsEdit&>(d).DBTxt_AbsMax); }, false,
         []() -> db::Table& { return DM_System->Tab_VarConfig; }, "AbsLimitMax", "12345"},
        {"ScreenLayout",
         [] {
             // As the main window opens it for the input screen.
             config::LayoutScreen = QStringLiteral("InputGroups");
             // BuildTabs runs before open() shows the dialog, in the same order
             // ScreenLayoutGrid::open uses.
             auto dialog = std::make_unique<config::TFrm_ScreenSystem>();
             dialog->BuildTabs();
             return std::unique_ptr<QDialog>(std::move(dialog));
         },
         [](QDialog& d) {
             // The grid column is found by its header, which need not match the stored field: here
             // the Description column is clicked and the Label field is checked.
             return cell(static_cast<config::TFrm_ScreenSystem&>(d).DBGrid_ScreenSystem, "Description");
         },
         true, []() -> db::Table& { return DM_System->Tab_ScreenSystem; }, "Label", "typed 42"},
        {"PlantOperationEditor", make<config::TFrm_PlantOpEdit>(),
         [](QDialog& d) { return edit(static_cast<config::TFrm_PlantOpEdit&>(d).DBTxt_Description); }, false,
         []() -> db::Table& { return DM_System->Tab_PlantOp; }, "Description", "typed 42"},
        {"LongTrend", make<trend::TFrm_TrendConfig>(),
         [](QDialog& d) {
             return cell(static_cast<trend::TFrm_TrendConfig&>(d).DBGrid_TrendConfig, "Description");
         },
         true, []() -> db::Table& { return DM_System->Tab_TrendConfig; }, "Description", "typed 42"},
        {"XYPlotConfiguration", make<xyplot::TFrm_XYPlotConfig>(),
         [](QDialog& d) { return edit(static_cast<xyplot::TFrm_XYPlotConfig&>(d).DBEdit_Title); }, false,
         []() -> db::Table& { return DM_System->Tab_XYPlotConfig; }, "Title", "typed 42"},
        {"KeyValues", make<heatbalance::TFrm_HBKeyValues>(),
         [](QDialog& d) { return edit(static_cast<heatbalance::TFrm_HBKeyValues&>(d).DBEdit_UnitPressure); },
         false, []() -> db::Table& { return DM_System->Tab_HBUnits; }, "UnitPressure", "qq"},
    };
    return all;
}

// Matches the caption exactly, including the & before the accelerator letter, and only among
// visible buttons; nullptr tells leave() that the dialog has no such exit.
QPushButton* button(QDialog& dialog, const QString& caption)
{
    for (QPushButton* b : dialog.findChildren<QPushButton*>())
        if (b->text() == caption && b->isVisible())
            return b;
    return nullptr;
}

// The parameter is an index into cases() and an exit; members are initialised before the
// constructor body, so the data module is created after the demo installation and message recorder
// exist.
class DialogExits : public ::testing::TestWithParam<std::tuple<int, Exit>> {
protected:
    DialogExits() { data::CreateDataModule(); }

    const DialogCase& dialogCase() const { return cases()[std::size_t(std::get<0>(GetParam()))]; }

    // Each call builds a new dialog; EXPECT is used because ASSERT cannot be used in a function
    // that returns a value.
    std::unique_ptr<QDialog> open()
    {
        auto dialog = dialogCase().make();
        dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        return dialog;
    }

    // Three rounds, so that work posted while handling one round, such as deleteLater calls, is
    // also done before the test looks at widgets or tables.
    static void settle()
    {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    // The event goes to the dialog's window at the child's point mapped into dialog coordinates,
    // so the window picks the widget under that point as it would for a real click.
    static void click(QDialog& dialog, QWidget* w, QPoint at)
    {
        QTest::mouseClick(dialog.windowHandle(), Qt::LeftButton, {}, w->mapTo(&dialog, at));
        settle();
    }

    static void key(QDialog& dialog, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QTest::keyClick(dialog.windowHandle(), k, m);
        settle();
    }

    // One key and one settle per character, so each keystroke is handled before the next; toLatin1
    // limits the typed texts to plain ASCII.
    static void typeText(QDialog& dialog, const QString& text)
    {
        for (QChar c : text) {
            QTest::keyClick(dialog.windowHandle(), c.toLatin1());
            settle();
        }
    }

    // Leaves the dialog the given way; false when it has no such way.
    static bool leave(QDialog& dialog, Exit way)
    {
        switch (way) {
        case Exit::ClickOK:
        case Exit::ClickCancel: {
            // Both captions carry the & of their accelerator, as button() compares exactly.
            QPushButton* b = button(dialog, way == Exit::ClickOK ? "&OK" : "&Cancel");
            if (!b)
                return false;
            click(dialog, b, b->rect().center());
            return true;
        }
        case Exit::Enter:
            // Return goes to the focused widget, so which button it presses is the dialog's own
            // behaviour under test.
            key(dialog, Qt::Key_Return);
            return true;
        case Exit::OKAccelerator: {
            // A button's accelerator presses it and clicks it once it is
            // shown pressed.
            QPushButton* b = button(dialog, "&OK");
            if (!b)
                return false;
            key(dialog, Qt::Key_O, Qt::AltModifier);
            EXPECT_TRUE(b->isDown());
            // Waits up to 10000 ms in 10 ms steps for the button to come up; if it never does, the
            // loop ends and the visibility checks in the test report it.
            const QDeadlineTimer patience(10000);
            while (b->isDown() && !patience.hasExpired())
                QTest::qWait(10);
            settle();
            return true;
        }
        case Exit::Escape:
            key(dialog, Qt::Key_Escape);
            return true;
        case Exit::CloseBox: {
            // A close event sent to the dialog's window, as the window manager sends for the close
            // box.
            QCloseEvent close;
            QCoreApplication::sendEvent(dialog.windowHandle(), &close);
            settle();
            return true;
        }
        }
        // Reached only by a value outside the six exits.
        return false;
    }

    // The field's values as stored, one per row.
    QStringList stored() const
    {
        // One string per row, read by path from the table's files, so it reflects what is stored
        // on disk rather than the open dataset's buffer.
        QStringList out;
        for (const auto& row : zet::test::AllRows(dialogCase().table().tablePath()))
            out << row.at(dialogCase().field).toString();
        return out;
    }

    zet::test::DemoInstallation demo;
    ScopedMessageRecorder messages;
};

TEST_P(DialogExits, TypedValueIsStoredByOkOnly)
{
    const DialogCase& c = dialogCase();
    const Exit way = std::get<1>(GetParam());
    db::Table& table = c.table();
    // An empty table gets one blank posted row so there is a record to type into; it is posted
    // before `before` is read, so it counts in the row-count check.
    if (table.isEmpty()) {
        table.append();
        table.post();
    }
    // Moves the shared table to its first record before the dialog is built.
    table.first();
    const QStringList before = stored();
    // The typed text must be new to the field, or finding it once after OK would prove nothing.
    ASSERT_FALSE(before.contains(c.typed));

    {
        auto dialog = open();
        const Spot spot = c.target(*dialog);
        ASSERT_NE(spot.widget, nullptr);
        // The click gives the target the focus; for a grid, F2 then opens the cell editor, and
        // Ctrl+A selects the old text so typing replaces it.
        click(*dialog, spot.widget, spot.at);
        if (c.gridCell)
            key(*dialog, Qt::Key_F2); // the cell's editor opens
        key(*dialog, Qt::Key_A, Qt::ControlModifier);
        typeText(*dialog, c.typed);
        // For a grid case left by Escape, Esc is pressed twice: here to close the cell editor,
        // then by leave() to leave the dialog.
        if (c.gridCell && way == Exit::Escape) {
            // Esc in the open cell editor closes the editor only.
            key(*dialog, Qt::Key_Escape);
            EXPECT_TRUE(dialog->isVisible()) << "Esc in a cell editor closed the dialog";
            if (!dialog->isVisible())
                return;
        }
        // GTEST_SKIP returns from the test body; the dialog is destroyed as the unique_ptr goes
        // out of scope.
        if (!leave(*dialog, way))
            GTEST_SKIP() << c.name << " has no " << exitName(way);
        EXPECT_FALSE(dialog->isVisible()) << "the dialog stays open";
        // A dialog still shown is rejected, so it cannot store anything when it is destroyed at
        // the closing brace.
        if (dialog->isVisible())
            dialog->reject();
    }
    settle();
    // Whatever the exit, no edit or insert may be left pending on the table.
    EXPECT_EQ(table.state(), db::DataSetState::Browse);

    // Opened again and left by OK (where OK waits for a change, by Cancel):
    // a value held back since is stored now.
    {
        auto again = open();
        QPushButton* ok = button(*again, "&OK");
        // Where OK is disabled until something changes, Cancel is the only way out of the second
        // opening.
        leave(*again, ok && ok->isEnabled() ? Exit::ClickOK : Exit::ClickCancel);
        EXPECT_FALSE(again->isVisible());
    }
    settle();

    const QStringList after = stored();
    // No exit may add or remove rows.
    EXPECT_EQ(after.size(), before.size()) << "rows were added or removed";
    if (stores(way)) {
        // Exactly one row holds the typed text; the joined list shows every stored value on
        // failure.
        EXPECT_EQ(after.count(c.typed), 1) << after.join('|').toStdString();
    } else {
        // Every row's value, in order, as before the dialog opened.
        EXPECT_EQ(after, before);
    }
    // Any message recorded during the test fails it and is printed joined by |.
    EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join('|').toStdString();
}

// Every case crossed with all six exits; each test is named case_exit, e.g. UnitDetails_Escape,
// from names made only of letters and underscores.
INSTANTIATE_TEST_SUITE_P(EveryDialog, DialogExits,
                         ::testing::Combine(::testing::Range(0, int(cases().size())),
                                            ::testing::Values(Exit::ClickOK, Exit::Enter, Exit::OKAccelerator,
                                                              Exit::ClickCancel, Exit::Escape,
                                                              Exit::CloseBox)),
                         [](const auto& info) {
                             return std::string(cases()[std::size_t(std::get<0>(info.param))].name) + "_" +
                                    exitName(std::get<1>(info.param));
                         });

} // namespace
