/*
 * Checks the variable configuration printout prepared from the group, variable and options tables.
 * The first test narrows the plant to the Pumps group, adds an empty group, selects the Pumps
 * variables and reads the page's texts in order. The second test prints with no group at all.
 */
#include "VariablesFixture.h"

#include <zet/config/TQR_Variables.h>
#include <zet/data/VarSelection.h>

using namespace zet;
using namespace zet::config;
using namespace zet::data;

namespace {

class VariablesReport : public VariablesFixture {};

TEST_F(VariablesReport, GroupsWithTheirVariablesAndLimitsInDisplayedUnits)
{
    db::Table& groups = dm().Tab_VarGroup;
    db::Table& vars = dm().Tab_VarConfig;
    // Only Pumps' Room stays, so the single page holds just this group and the empty one.
    groups.deleteWhere([](const db::Row& r) { return r.asString("VarGroup") != Pumps; });
    vars.deleteWhere([](const db::Row& r) { return r.asString("VarGroup") != Pumps; });
    addGroup("Empty", 1);
    // The variables table goes in filtered, and prepare must hand it back in the same state, as
    // the last three checks require.
    SelectGroupVariables(vars, Pumps);

    TQR_Variables report(groups, vars, dm().Tab_Options);
    const report::PreparedReport p = report.prepare();
    EXPECT_EQ(p.title, "ZET - Variable Configuration Printout");
    EXPECT_GT(p.paperSizeMm.width(), p.paperSizeMm.height());
    ASSERT_EQ(p.pageCount(), 1);
    const QStringList texts = p.pages[0].texts();
    const qsizetype body = texts.indexOf("Empty");
    ASSERT_GE(body, 0) << texts.join('|').toStdString();
    // The empty group's heading is followed straight by the Pumps heading, so a group without
    // variables prints no rows.
    EXPECT_EQ(texts.mid(body, 2), QStringList({"Empty", Pumps}));
    // The next 20 texts are the first Pumps variable's row. The limits 1.5 and 12.25 appear as 3
    // and 24.5 in the Half unit, and the relative multiplier 0.5 appears as 0.50.
    const QStringList pump = texts.mid(body + 2, 20);
    EXPECT_EQ(pump, QStringList({"Pump'Flow",  "On-Line",    "Half",       "3",          "P",
                                 "101",        "102",        "103",        "104",        "109",
                                 "Pump'Flow1", "Pump'Flow2", "Pump'Flow3", "Pump'Flow4", "3",
                                 "24.5",       "PumpHead",   "",           "0.50",       ""}))
        << texts.join('|').toStdString();
    EXPECT_TRUE(texts.contains("Orvel Steam Analyzer : Variable Configuration Printout"));
    EXPECT_TRUE(texts.contains("QUB Variable Reference"));
    // The selection is back on; no master link is left.
    EXPECT_TRUE(vars.filtered());
    EXPECT_EQ(vars.masterSource(), nullptr);
    EXPECT_EQ(vars.recordCount(), 3);
}

TEST_F(VariablesReport, PrintsItsHeadersWhenThereIsNoGroup)
{
    dm().Tab_VarGroup.deleteWhere([](const db::Row&) { return true; });
    TQR_Variables report(dm().Tab_VarGroup, dm().Tab_VarConfig, dm().Tab_Options);
    const report::PreparedReport p = report.prepare();
    ASSERT_EQ(p.pageCount(), 1);
    EXPECT_TRUE(p.pages[0].texts().contains("Variable Name"));
}

} // namespace
