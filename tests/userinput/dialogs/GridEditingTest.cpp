// Typing into a data grid as a user types: the text goes into the visible
// cell it was typed in, never into a column the grid hides; Esc in an open
// cell editor closes that editor and nothing more; a refused text stays
// where it was typed. The screen layout's page buttons act on the page
// shown. Checked on disk.

#include "DemoInstallation.h"
#include "TableRows.h"
#include "UserInput.h"

#include "zet/config/TFrm_ScreenSystem.h"
#include "zet/config/TFrm_SystemConst.h"
#include "zet/data/TDM_System.h"
#include "zet/dbcontrols/DataEdit.h"
#include "zet/dbcontrols/DataGrid.h"
#include "zet/dbcontrols/GridDelegate.h"
#include "zet/heatbalance/TFrm_HBKeyValues.h"

#include <QApplication>
#include <QComboBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace zet;
using data::DM_System;
using zet::test::accelerator;
using zet::test::answerNextBox;
using zet::test::clickAt;
using zet::test::clickCell;
using zet::test::columnTitled;
using zet::test::pressKey;
using zet::test::settle;
using zet::test::typeKeys;
using zet::test::waitUntil;

namespace {

// The text of the grid's open cell editor; empty when none is open.
QString editorText(dbcontrols::DataGrid* grid)
{
    QWidget* editor = grid->gridDelegate()->openEditor();
    return editor && editor->isVisible() ? grid->gridDelegate()->editorText(editor) : QString();
}

// The dialog put up over `dialog` has gone, and `dialog` has the focus again.
void backToTheDialog(QWidget* dialog)
{
    ASSERT_TRUE(waitUntil([] { return QApplication::activeModalWidget() == nullptr; }, 10000));
    ASSERT_TRUE(zet::test::activate(dialog));
    settle();
}

using Rows = std::vector<std::map<QString, QVariant>>;

Rows storedRows(const db::Table& table)
{
    return zet::test::AllRows(table.tablePath());
}

QString text(const std::map<QString, QVariant>& row, const char* field)
{
    return row.at(QString::fromLatin1(field)).toString();
}

// ---- The screen layout -----------------------------------------------------

class ScreenLayoutGrid : public ::testing::Test {
protected:
    ScreenLayoutGrid() { data::CreateDataModule(); }

    std::unique_ptr<config::TFrm_ScreenSystem> open()
    {
        // As the main window opens it for the input screen.
        config::LayoutScreen = QStringLiteral("InputGroups");
        auto dialog = std::make_unique<config::TFrm_ScreenSystem>();
        dialog->BuildTabs();
        dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        return dialog;
    }

    db::Table& layout() { return DM_System->Tab_ScreenSystem; }

    // The stored rows of a page of the input screen, by label.
    QStringList pageLabels(const QString& page)
    {
        QStringList labels;
        for (const auto& row : storedRows(layout()))
            if (text(row, "Screen") == "InputGroups" && text(row, "Tab") == page)
                labels << text(row, "Label");
        return labels;
    }

    zet::test::DemoInstallation demo;
    zet::test::RealMessageBoxes boxes;
};

// Click a Description cell, Insert Line (a click, or Alt+I), type: the text
// is the new line's Description on the page shown, whichever way the dialog
// is then left by OK.
TEST_F(ScreenLayoutGrid, TextTypedAfterInsertLineIsTheNewLinesDescription)
{
    const struct {
        const char* name;
        bool byKeys;
        QString typed;
    } ways[] = {{"clicks, Enter", false, "Line one"}, {"keys, Tab, Alt+O", true, "Line two"}};
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        auto dialog = open();
        const QString page = dialog->tabName(dialog->TabCtr->currentIndex());
        ASSERT_FALSE(page.isEmpty());
        const int rowsBefore = int(storedRows(layout()).size());
        auto* grid = dialog->DBGrid_ScreenSystem;
        ASSERT_GE(grid->gridModel()->rowCount(), 3);
        clickCell(grid, 2, "Description");
        if (way.byKeys)
            accelerator(dialog->Cmd_InsertLine, Qt::Key_I);
        else
            clickAt(dialog->Cmd_InsertLine);
        settle();
        ASSERT_EQ(layout().state(), db::DataSetState::Insert);
        typeKeys(way.typed);
        if (way.byKeys) {
            pressKey(Qt::Key_Tab);
            accelerator(dialog->Cmd_OK, Qt::Key_O);
        } else {
            pressKey(Qt::Key_Return);
        }
        EXPECT_TRUE(waitUntil([&] { return !dialog->isVisible(); }, 5000));
        if (dialog->isVisible())
            dialog->reject();
        dialog.reset();
        settle();

        const Rows rows = storedRows(layout());
        EXPECT_EQ(int(rows.size()), rowsBefore + 1);
        for (const auto& row : rows)
            EXPECT_NE(text(row, "Screen"), way.typed) << "the text went into the hidden Screen column";
        const QStringList labels = pageLabels(page);
        EXPECT_EQ(labels.count(way.typed), 1) << labels.join('|');
        EXPECT_EQ(labels.indexOf(way.typed), 2) << labels.join('|');
    }
}

// New Page, then typing: the text is the new page's first line.
TEST_F(ScreenLayoutGrid, TextTypedAfterNewPageIsItsFirstLine)
{
    db::Table& groups = DM_System->Tab_VarGroup;
    groups.first();
    const QString group = groups.fieldByName("VarGroup").asString();
    ASSERT_FALSE(group.isEmpty());

    auto dialog = open();
    zet::test::whenModal(
        [&](QWidget* newTab) {
            typeKeys(newTab, "ZPage");
            pressKey(newTab, Qt::Key_Tab);
            typeKeys(newTab, group);
            pressKey(newTab, Qt::Key_Return);
        },
        "the new page dialog");
    accelerator(dialog->Cmd_New, Qt::Key_N);
    backToTheDialog(dialog.get());
    ASSERT_EQ(dialog->tabName(dialog->TabCtr->currentIndex()), "ZPage");
    typeKeys("First line");
    pressKey(Qt::Key_Return);
    EXPECT_TRUE(waitUntil([&] { return !dialog->isVisible(); }, 5000));
    if (dialog->isVisible())
        dialog->reject();
    dialog.reset();
    settle();

    bool found = false;
    for (const auto& row : storedRows(layout())) {
        EXPECT_NE(text(row, "Screen"), "First line") << "the text went into the hidden Screen column";
        if (text(row, "Tab") != "ZPage")
            continue;
        EXPECT_FALSE(found) << "the new page has two rows";
        found = true;
        EXPECT_EQ(text(row, "Screen"), "InputGroups");
        EXPECT_EQ(text(row, "VarGroup"), group);
        EXPECT_EQ(text(row, "Label"), "First line");
    }
    EXPECT_TRUE(found);
}

// After Insert Line the current line is new and carries no page: Delete
// Page and Edit Page still act on the page shown, by its name.
TEST_F(ScreenLayoutGrid, PageButtonsAfterInsertLineActOnThePageShown)
{
    auto dialog = open();
    ASSERT_GE(dialog->TabCtr->count(), 2);
    const QString first = dialog->tabName(0);
    const QString second = dialog->tabName(1);
    ASSERT_FALSE(pageLabels(first).isEmpty());
    ASSERT_FALSE(pageLabels(second).isEmpty());
    auto* grid = dialog->DBGrid_ScreenSystem;

    clickCell(grid, 0, "Description");
    accelerator(dialog->Cmd_InsertLine, Qt::Key_I);
    ASSERT_EQ(layout().state(), db::DataSetState::Insert);
    const QString asked = answerNextBox([] { pressKey(Qt::Key_D, Qt::AltModifier); }, Qt::Key_Y);
    EXPECT_EQ(asked, "Are you sure you want to delete the tab " + first.toUpper() + " and all its lines?");
    settle();
    EXPECT_TRUE(pageLabels(first).isEmpty()) << "the page's rows are still stored";
    ASSERT_EQ(dialog->tabName(dialog->TabCtr->currentIndex()), second);

    const QStringList secondLines = pageLabels(second);
    clickCell(grid, 0, "Description");
    accelerator(dialog->Cmd_InsertLine, Qt::Key_I);
    ASSERT_EQ(layout().state(), db::DataSetState::Insert);
    zet::test::whenModal(
        [](QWidget* box) {
            typeKeys(box, "Renamed page");
            pressKey(box, Qt::Key_Return);
        },
        "the page name box");
    accelerator(dialog->Cmd_Edit, Qt::Key_E);
    backToTheDialog(dialog.get());
    EXPECT_EQ(dialog->TabCtr->tabText(dialog->TabCtr->currentIndex()), "Renamed page");
    dialog->reject();
    dialog.reset();
    settle();
    EXPECT_TRUE(pageLabels(second).isEmpty()) << "rows kept the old page name";
    QStringList renamed = pageLabels("Renamed page");
    renamed.removeAll(QString()); // the unfilled new line, if it was stored
    EXPECT_EQ(renamed, secondLines);
}

// ---- Esc and Ctrl+Delete in an open cell editor -----------------------------

class KeyValuesGrid : public ::testing::Test {
protected:
    KeyValuesGrid()
    {
        data::CreateDataModule();
        db::Table& t = DM_System->Tab_HBKeyValues;
        DM_System->Tab_VarConfig.first();
        const QString group = DM_System->Tab_VarConfig.fieldByName("VarGroup").asString();
        const QString name = DM_System->Tab_VarConfig.fieldByName("VarName").asString();
        for (const char* description : {"First key", "Second key"}) {
            t.append();
            t.fieldByName("Description").setAsString(description);
            t.fieldByName("VarGroup").setAsString(group);
            t.fieldByName("VarName").setAsString(name);
            t.post();
        }
    }

    QStringList storedDescriptions()
    {
        QStringList out;
        for (const auto& row : storedRows(DM_System->Tab_HBKeyValues))
            out << text(row, "Description");
        out.sort();
        return out;
    }

    QString storedUnitPressure()
    {
        const Rows rows = storedRows(DM_System->Tab_HBUnits);
        return rows.empty() ? QString() : text(rows.front(), "UnitPressure");
    }

    zet::test::DemoInstallation demo;
    zet::test::RealMessageBoxes boxes;
};

// A unit caption typed, then Esc in an open cell editor (a text cell and a
// look-up cell): the editor closes, the dialog stays, and OK stores the
// caption and leaves the cell as it was.
TEST_F(KeyValuesGrid, EscInAnOpenCellEditorClosesTheEditorOnly)
{
    heatbalance::TFrm_HBKeyValues dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    auto* grid = dialog.DBGrid_KeyValues;
    const QString description = grid->gridModel()->index(0, 0).data().toString();

    clickAt(dialog.DBEdit_UnitPressure);
    pressKey(Qt::Key_A, Qt::ControlModifier);
    typeKeys("kp");
    for (const char* column : {"Description", "Variable Group"}) {
        SCOPED_TRACE(column);
        clickCell(grid, 0, column);
        pressKey(Qt::Key_F2);
        ASSERT_NE(grid->gridDelegate()->openEditor(), nullptr);
        if (QString(column) == "Description")
            typeKeys("zz");
        pressKey(Qt::Key_Escape);
        EXPECT_TRUE(dialog.isVisible()) << "Esc in the editor closed the dialog";
        if (!dialog.isVisible())
            return;
        EXPECT_TRUE(editorText(grid).isEmpty()) << "the editor is still open";
    }
    accelerator(dialog.Cmd_OK, Qt::Key_O);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(storedUnitPressure(), "kp");
    EXPECT_TRUE(storedDescriptions().contains(description));
    EXPECT_FALSE(storedDescriptions().join('|').contains("zz"));
}

// Ctrl+Delete with the look-up editor of a row open deletes that row after
// the grid's question, as it does with no editor open.
TEST_F(KeyValuesGrid, CtrlDeleteInALookupEditorDeletesTheRow)
{
    heatbalance::TFrm_HBKeyValues dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    auto* grid = dialog.DBGrid_KeyValues;
    const QStringList before = storedDescriptions();
    const QString description = grid->gridModel()->index(1, 0).data().toString();
    clickCell(grid, 1, "Variable Group");
    pressKey(Qt::Key_F2);
    ASSERT_NE(qobject_cast<QComboBox*>(grid->gridDelegate()->openEditor()), nullptr);
    EXPECT_EQ(answerNextBox([] { pressKey(Qt::Key_Delete, Qt::ControlModifier); }, Qt::Key_Y),
              "Delete record?");
    settle();
    EXPECT_TRUE(dialog.isVisible());
    accelerator(dialog.Cmd_OK, Qt::Key_O);
    EXPECT_FALSE(dialog.isVisible());
    const QStringList stored = storedDescriptions();
    EXPECT_EQ(stored.size(), before.size() - 1) << stored.join('|');
    EXPECT_FALSE(stored.contains(description)) << stored.join('|');
}

// ---- A refused cell text ------------------------------------------------------

class RefusedCellText : public ::testing::Test {
protected:
    RefusedCellText() { data::CreateDataModule(); }

    zet::test::DemoInstallation demo;
    zet::test::RealMessageBoxes boxes;
};

// "1,5" on a row not yet being edited, by Enter, Shift+Tab, PageDown or Down:
// after the error box the editor holds the text typed, and a click on another
// row is then held back (the row and the text stay); put right, it is stored.
TEST_F(RefusedCellText, StaysInTheEditorAndHoldsBackAClickOnAnotherRow)
{
    db::Table& table = DM_System->Tab_SystemConst;
    for (const int leaveKey : {int(Qt::Key_Return), int(Qt::Key_Backtab), int(Qt::Key_PageDown), int(Qt::Key_Down)}) {
        SCOPED_TRACE(leaveKey == Qt::Key_Return    ? "Enter"
                     : leaveKey == Qt::Key_Backtab ? "Shift+Tab"
                     : leaveKey == Qt::Key_PageDown ? "PageDown"
                                                    : "Down");
        config::TFrm_SystemConst dialog(nullptr);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        auto* grid = dialog.DBGrid_SystemConst;
        ASSERT_GE(grid->gridModel()->rowCount(), 4);
        clickCell(grid, 1, "Value");
        ASSERT_EQ(table.state(), db::DataSetState::Browse);
        const QString description = table.fieldByName("Description").asString();
        const QString stored = table.fieldByName("Value").text();
        pressKey(Qt::Key_F2);
        pressKey(Qt::Key_A, Qt::ControlModifier);
        typeKeys("1,5");
        const QString refusal = answerNextBox(
            [&] { pressKey(leaveKey, leaveKey == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier); },
            Qt::Key_Return);
        EXPECT_FALSE(refusal.isEmpty());
        settle();
        ASSERT_TRUE(dialog.isVisible());
        EXPECT_EQ(editorText(grid), "1,5") << "the editor shows the stored " << stored;

        // A click on another row: the refusal again, and the row and the
        // text stay.
        const QString again = answerNextBox([&] { clickCell(grid, 3, "Description"); }, Qt::Key_Return);
        EXPECT_FALSE(again.isEmpty());
        settle();
        EXPECT_EQ(table.fieldByName("Description").asString(), description) << "the click moved the row";
        EXPECT_EQ(grid->currentIndex().row(), 1);
        EXPECT_EQ(editorText(grid), "1,5") << "the typed text was dropped";

        pressKey(Qt::Key_A, Qt::ControlModifier);
        typeKeys("2.5");
        pressKey(Qt::Key_Return);
        EXPECT_TRUE(waitUntil([&] { return !dialog.isVisible(); }, 5000));
        if (dialog.isVisible())
            dialog.reject();
        settle();
        bool found = false;
        for (const auto& row : storedRows(table))
            if (text(row, "Description") == description) {
                found = true;
                EXPECT_DOUBLE_EQ(row.at("Value").toDouble(), 2.5);
            }
        EXPECT_TRUE(found);
    }
}

} // namespace
