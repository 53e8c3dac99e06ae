/*
 * Unit tests for TrialTableFields, which turns input variables and a group-to-column lookup into
 * the ordered field list of the trial table, and for VariableOfTrialField. The expected lists show
 * the fixed trial fields first, then each variable's numbered value fields in input order, then
 * the numbered flags of each group. A variable whose group lookup gives no column count gets no
 * fields at all.
 */
#include "zet/data/TrialFields.h"

#include <gtest/gtest.h>

#include <map>

using namespace zet::data;

namespace {

// Keeps only the names, in order, so whole field lists can be compared in one assertion.
QStringList names(const std::vector<TrialFieldSpec>& fields)
{
    QStringList out;
    for (const auto& f : fields)
        out << f.name;
    return out;
}

TEST(TrialFields, OrderFromVariablesAndGroups)
{
    const std::map<QString, int> groups = {{"Boiler", 2}, {"Turbine", 1}, {"boiler", 3}};
    // Answers nullopt for a group it does not know, as for "Missing". It treats "Boiler" and
    // "boiler" as different groups, which is why FeedT gets three value fields.
    const GroupColumns columns = [&](const QString& g) -> std::optional<int> {
        const auto it = groups.find(g); // exact key search
        return it == groups.end() ? std::nullopt : std::optional<int>(it->second);
    };
    const std::vector<InputVariable> inputs = {
        {"SteamP", "Boiler"}, {"Speed", "Turbine"}, {"Lost", "Missing"},
        {"FeedT", "boiler"},  {"SteamT", "Boiler"},
    };
    const auto fields = TrialTableFields(inputs, columns);
    EXPECT_EQ(names(fields),
              QStringList({"TrialDateTime", "TrialDescription", "TrialMode", "TrialDuration", "TrialPower",
                           "SteamP1", "SteamP2", "Speed1", "FeedT1", "FeedT2", "FeedT3", "SteamT1", "SteamT2",
                           // "boiler" is the same group as "Boiler" for the flags; "Missing" keeps its place
                           // but has no flags
                           "Boiler1", "Boiler2", "Turbine1"}));
    EXPECT_EQ(fields[0].kind, TrialFieldSpec::Kind::DateTime);
    EXPECT_TRUE(fields[0].required);
    EXPECT_EQ(fields[1].size, 30);
    EXPECT_EQ(fields[2].size, 10);
    EXPECT_EQ(fields[3].size, 12);
    EXPECT_EQ(fields[4].kind, TrialFieldSpec::Kind::Float);
    EXPECT_EQ(fields[5].kind, TrialFieldSpec::Kind::Float);
    EXPECT_EQ(fields.back().kind, TrialFieldSpec::Kind::Boolean);
}

TEST(TrialFields, DuplicateNamesAcrossGroupsStayDuplicates)
{
    // The table creation refuses the duplicate; the list shows it as it is.
    const GroupColumns one = [](const QString&) { return std::optional<int>(1); };
    const auto fields = TrialTableFields({{"Temp", "A"}, {"Temp", "B"}}, one);
    EXPECT_EQ(names(fields).count("Temp1"), 2);
    // Cutting the column number off "Temp1" gives "Temp", whichever group the field came from.
    EXPECT_EQ(VariableOfTrialField("Temp1"), "Temp");
}

} // namespace
