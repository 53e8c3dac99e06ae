/*
 * Checks RefreshHBKeyValues, which rewrites each key-value row's value and displayed unit from its
 * variable. The fixture's setKeyValues seeds the rows and storedKeyValues reads them back in
 * stored order. put changes an array value, and Tab_VarConfig holds each variable's unit. The
 * cases cover missing variables, a second refresh after changes, a released calculation library,
 * text longer than its field and an empty table.
 */
#include "HeatBalanceFixture.h"

#include "zet/calclib/CalcLibError.h"
#include "zet/heatbalance/HBKeyValues.h"

using namespace zet;
using namespace zet::heatbalance;
using zet::test::OneColumn;
using zet::test::TwoColumns;

namespace {

class KeyValuesRefreshTest : public zet::test::HeatBalanceFixture {};

TEST_F(KeyValuesRefreshTest, RowsGetValuesAndDisplayedUnits)
{
    setKeyValues({
        {"Drum pressure", OneColumn, "Pressure", "stale", "stale"},
        {"Two decimals", OneColumn, "Pi", "", ""},
        {"Missing", OneColumn, "Gone", "stale", "stale"},
        {"Odd unit", OneColumn, "OddUnit", "", ""},
        {"Pair", TwoColumns, "Flow", "", ""},
        {"No array", OneColumn, "NoArray", "stale", "stale"},
        {"After it", OneColumn, "Pi", "stale", "stale"},
    });
    // The cursor is left on the last row to show that the refresh ends back on record 1.
    dm->Tab_HBKeyValues.last();
    RefreshHBKeyValues();

    EXPECT_EQ(dm->Tab_HBKeyValues.recNo(), 1);
    const auto rows = storedKeyValues();
    ASSERT_EQ(rows.size(), 7u);
    // Rows whose variable is missing or has no array get "0" and a blank unit, and the rows after
    // them are still refreshed.
    const QStringList expected[] = {
        {"10.0", "bar(g)"}, // 11.0133 less the atmosphere, in the unit's displayed text
        {"3.14", "kW"},     {"0", ""},
        {"42.3", "N/A"},    {"100.0", "kW"}, // the first column, not the mean
        {"0", ""},          {"3.14", "kW"},
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].description.toStdString());
        EXPECT_EQ((QStringList{rows[i].value, rows[i].unit}), expected[i]);
    }
}

TEST_F(KeyValuesRefreshTest, ARefreshAgainStoresWhatChangedSince)
{
    setKeyValues({{"Drum pressure", OneColumn, "Pressure", "", ""},
                  {"Two decimals", OneColumn, "Pi", "", ""},
                  {"Odd unit", OneColumn, "OddUnit", "", ""}});
    RefreshHBKeyValues();
    // 21.0133 less the atmosphere gives 20.0 on the next refresh.
    put('E', 902, 21.0133);              // only the value of the first row changes
    db::Table& vars = dm->Tab_VarConfig; // only the unit of the second
    ASSERT_TRUE(vars.findKey({OneColumn, "Pi"}));
    vars.edit();
    // Furlongs then shows as "N/A", just as OddUnit does.
    vars.fieldByName("Unit").setAsString("Furlongs");
    vars.post();
    RefreshHBKeyValues();

    const auto rows = storedKeyValues();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ((QStringList{rows[0].value, rows[0].unit}), (QStringList{"20.0", "bar(g)"}));
    EXPECT_EQ((QStringList{rows[1].value, rows[1].unit}), (QStringList{"3.14", "N/A"}));
    EXPECT_EQ((QStringList{rows[2].value, rows[2].unit}), (QStringList{"42.3", "N/A"}));
}

TEST_F(KeyValuesRefreshTest, WithoutTheLibraryNoRowIsRewritten)
{
    setKeyValues({{"One", OneColumn, "Pi", "old", "u"}, {"Two", OneColumn, "Gone", "old2", "u2"}});
    data::ReleaseCalcLib();
    // The refresh throws before any row is written, so both rows keep their old value and unit.
    EXPECT_THROW(RefreshHBKeyValues(), calclib::CalcLibError);
    const auto rows = storedKeyValues();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].value, "old");
    EXPECT_EQ(rows[1].value, "old2");
    EXPECT_EQ(rows[1].unit, "u2");
}

TEST_F(KeyValuesRefreshTest, LongTextsAreCutToTheirFields)
{
    // Nine decimals turn 123456.0 into 16 characters, and the stored text keeps only the first 15.
    addVariable({OneColumn, "Huge", "E", 930, 0, "kW", 9});
    put('E', 930, 123456.0);
    setKeyValues({{"Huge", OneColumn, "Huge", "", ""}});
    RefreshHBKeyValues();
    EXPECT_EQ(storedKeyValues().at(0).value, "123456.00000000");
}

TEST_F(KeyValuesRefreshTest, AnEmptyTableStaysEmpty)
{
    setKeyValues({});
    // Refreshing adds no row to an empty table, unlike closing the editor.
    RefreshHBKeyValues();
    EXPECT_TRUE(storedKeyValues().empty());
}

} // namespace
