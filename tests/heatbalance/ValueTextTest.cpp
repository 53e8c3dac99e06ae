/*
 * Table-driven checks of the plant value-text helpers. BuildValueBoxLines turns label and variable
 * rows into display lines for a group, VariableValueText formats one variable from the bound array
 * reader, and RowsOfLists pairs a label list with a variable list. PlantTables wraps the fixture's
 * data module and BindArrayReader supplies the array values; both are made once and reused for
 * every case.
 */
#include "HeatBalanceFixture.h"

#include "zet/heatbalance/PlantValueText.h"

using namespace zet;
using namespace zet::heatbalance;
using zet::test::OneColumn;
using zet::test::TwoColumns;

namespace {

// One BuildValueBoxLines case: a name for the trace, the group, the rows, whether the group should
// be known, and the expected lines.
struct LinesCase {
    const char* name;
    QString group;
    std::vector<ValueBoxRow> rows;
    bool groupKnown;
    QStringList lines;
};

class ValueTextTest : public zet::test::HeatBalanceFixture {};

TEST_F(ValueTextTest, LineBuilderCases)
{
    const std::vector<LinesCase> cases = {
        {"rows 1 and 3 filled",
         OneColumn,
         {{"A=", "Pi"}, {"", ""}, {"C=", "PiWhole"}},
         true,
         {"A=3.14", "C=3"}},
        {"a label alone", OneColumn, {{"Only label", ""}}, true, {"Only label"}},
        {"an empty label drops its variable", OneColumn, {{"", "Pi"}, {"B", ""}}, true, {"B"}},
        {"an unknown variable", OneColumn, {{"X ", "NoSuchVariable"}}, true, {"X N/A"}},
        {"absolute pressure kept", OneColumn, {{"p ", "Pressure"}}, true, {"p 11.0"}},
        {"two-column group shows the mean", TwoColumns, {{"F ", "Flow"}}, true, {"F 150.0"}},
        {"an empty array reference",
         OneColumn,
         {{"a", "Pi"}, {"n", "NoArray"}, {"z", ""}},
         true,
         {"a3.14", "nN/A", "z"}},
        {"an unknown group", QStringLiteral("No Such Group"), {{"a", "Pi"}}, false, {}},
    };
    PlantTables tables(*dm);
    const ArrayReader read = BindArrayReader();
    for (const LinesCase& c : cases) {
        SCOPED_TRACE(c.name);
        // With the last argument false the build doesn't stop at an empty array reference: that
        // row shows N/A and missingArrayRow stays -1.
        const ValueBoxLines built = BuildValueBoxLines(tables, read, c.group, c.rows, false);
        EXPECT_EQ(built.groupKnown, c.groupKnown);
        EXPECT_EQ(built.lines, c.lines);
        EXPECT_EQ(built.missingArrayRow, -1);
    }
}

TEST_F(ValueTextTest, EditorBuildStopsAtAnEmptyArrayReference)
{
    PlantTables tables(*dm);
    // With stopping on, row 1 (NoArray) stops the build, and only the line before it remains.
    const ValueBoxLines built = BuildValueBoxLines(tables, BindArrayReader(), OneColumn,
                                                   {{"a", "Pi"}, {"n", "NoArray"}, {"z", ""}}, true);
    EXPECT_EQ(built.missingArrayRow, 1);
    EXPECT_EQ(built.lines, QStringList{"a3.14"});
}

TEST_F(ValueTextTest, ValueTextTable)
{
    // Each case gives a variable, whether to show the mean of its two columns, whether to keep
    // absolute pressure, and the expected text.
    const struct {
        const char* name;
        PlantVariable variable;
        bool mean;
        bool absolute;
        QString text;
    } cases[] = {
        {"two decimals", {"E", 900, 0, "kW", 2}, false, true, "3.14"},
        {"no decimals, no point", {"E", 900, 0, "kW", 0}, false, true, "3"},
        {"first column", {"E", 911, 910, "kW", 1}, false, true, "100.0"},
        {"mean column", {"E", 911, 910, "kW", 1}, true, true, "150.0"},
        {"Bar rel absolute", {"E", 902, 0, "Bar rel", 1}, false, true, "11.0"},
        {"Bar rel relative", {"E", 902, 0, "Bar rel", 1}, false, false, "10.0"},
        {"only the array's first letter", {"Ex", 900, 0, "kW", 1}, false, true, "3.1"},
    };
    // Relative "Bar rel" subtracts the atmosphere, so the absolute 11.0 becomes 10.0.
    const ArrayReader read = BindArrayReader();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(VariableValueText(read, c.variable, c.mean, c.absolute), c.text);
    }
    // An empty array name throws Error instead of giving any text.
    EXPECT_THROW(VariableValueText(read, {"", 900, 0, "kW", 1}, false, true), Error);
}

TEST_F(ValueTextTest, ListsOfDifferentLengthsNeverReadPastTheirEnd)
{
    // Rows follow the label list: three labels with one variable give three rows, the last two
    // with empty variables. No labels give no rows.
    const auto rows = RowsOfLists({"a", "b", "c"}, {"Pi"});
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1].variable, QString());
    EXPECT_EQ(rows[2].variable, QString());
    EXPECT_TRUE(RowsOfLists({}, {"Pi", "Pi"}).empty());
}

} // namespace
