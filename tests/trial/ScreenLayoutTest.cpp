/*
 * Checks ReadScreenLayout against a layout table written into a temporary folder. Rows of one
 * screen, matched case-sensitively, become pages in the order their tab first appears, and tab
 * names compare ignoring case. The reader must leave the table unfiltered with all its rows, even
 * when it throws.
 */
#include "zet/data/ScreenLayout.h"

#include "zet/db/Table.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

using namespace zet;
using namespace zet::data;

namespace {

struct LayoutRow {
    QString screen, tab, group, label, variable;
};

// Creates the layout file with the five fields the reader reads, then appends one row per entry.
void writeLayout(db::Table& t, const QString& folder, const std::vector<LayoutRow>& rows)
{
    t.setDatabaseName(folder);
    t.setTableName(QStringLiteral("ZETConfigTab_Screen_System.DB"));
    t.fieldDefs.add(QStringLiteral("Screen"), db::FieldType::Alpha, 20);
    t.fieldDefs.add(QStringLiteral("VarGroup"), db::FieldType::Alpha, 30);
    t.fieldDefs.add(QStringLiteral("Tab"), db::FieldType::Alpha, 30);
    t.fieldDefs.add(QStringLiteral("Label"), db::FieldType::Alpha, 40);
    t.fieldDefs.add(QStringLiteral("Variable"), db::FieldType::Alpha, 20);
    t.createTable();
    t.open();
    for (const LayoutRow& r : rows) {
        t.append();
        t.fieldByName(QStringLiteral("Screen")).setAsString(r.screen);
        t.fieldByName(QStringLiteral("Tab")).setAsString(r.tab);
        t.fieldByName(QStringLiteral("VarGroup")).setAsString(r.group);
        t.fieldByName(QStringLiteral("Label")).setAsString(r.label);
        t.fieldByName(QStringLiteral("Variable")).setAsString(r.variable);
        t.post();
    }
}

TEST(ScreenLayout, PagesInFirstOccurrenceOrderWithTabNamesIgnoringCase)
{
    test::TempFolder folder;
    db::Table t(QStringLiteral("Tab_ScreenSystem"));
    // The "BOILER" row joins the Boiler page, which keeps the group of its first row, and the row
    // with an empty label adds no line. The Empty tab still makes a page, with no lines, and
    // "Inputgroups" differs in case from the screen name, so it is skipped.
    writeLayout(t, folder.path(),
                {{"InputGroups", "Boiler", "BOILER", "Steam", "Ps"},
                 {"Results", "Boiler", "RES", "Efficiency", "Eff"},
                 {"InputGroups", "Cond'r", "COND", "Vacuum", "Pv"},
                 {"InputGroups", "BOILER", "OTHER", "Drum", "Pd"},
                 {"InputGroups", "Boiler", "BOILER", "", "Skipped"},
                 {"InputGroups", "Empty", "NONE", "", "X"},
                 {"Inputgroups", "Wrong case", "G", "L", "V"}});
    // The editor may leave its own selection behind.
    t.applyFilter([](const db::Row&) { return false; });

    // A filter that hides every row was left in place; the reader still sees all rows and leaves
    // the table unfiltered with its 7 records.
    const auto pages = ReadScreenLayout(t, QStringLiteral("InputGroups"));
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[0].tab, "Boiler");
    EXPECT_EQ(pages[0].varGroup, "BOILER");
    ASSERT_EQ(pages[0].lines.size(), 2u);
    EXPECT_EQ(pages[0].lines[1].label, "Drum");
    EXPECT_EQ(pages[0].lines[1].variable, "Pd");
    EXPECT_EQ(pages[1].tab, "Cond'r");
    EXPECT_EQ(pages[1].lines.size(), 1u);
    EXPECT_EQ(pages[2].tab, "Empty");
    EXPECT_TRUE(pages[2].lines.empty());
    EXPECT_FALSE(t.filtered());
    EXPECT_EQ(t.recordCount(), 7);

    // FindLayoutPage ignores case and returns -1 when no tab matches; SameTabName does not trim
    // spaces.
    EXPECT_EQ(FindLayoutPage(pages, "cond'R"), 1);
    EXPECT_EQ(FindLayoutPage(pages, "Nothing"), -1);
    EXPECT_TRUE(SameTabName("Boiler", "bOILER"));
    EXPECT_FALSE(SameTabName("Boiler", "Boiler "));

    const auto results = ReadScreenLayout(t, QStringLiteral("Results"));
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].varGroup, "RES");
}

// The table has only Screen and Tab, so reading throws, and the table must still end unfiltered.
TEST(ScreenLayout, LeavesTheTableUnfilteredWhenAFieldIsMissing)
{
    test::TempFolder folder;
    db::Table t(QStringLiteral("Tab_ScreenSystem"));
    t.setDatabaseName(folder.path());
    t.setTableName(QStringLiteral("Layout.DB"));
    t.fieldDefs.add(QStringLiteral("Screen"), db::FieldType::Alpha, 20);
    t.fieldDefs.add(QStringLiteral("Tab"), db::FieldType::Alpha, 30);
    t.createTable();
    t.open();
    EXPECT_ANY_THROW(ReadScreenLayout(t, QStringLiteral("InputGroups")));
    EXPECT_FALSE(t.filtered());
}

} // namespace
