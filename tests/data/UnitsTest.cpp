/*
 * Checks the unit conversions of zet::data against an in-memory UnitTable filled by units(). The
 * display tests turn internal values into display values and back through a row's two factors and
 * offset, and look units up by name. The library tests send each value through ToCalcUnits and
 * back through FromCalcUnits and expect the stored value again, except for units converted only on
 * the way back. The last test shows that the overloads without a table convert nothing until
 * setCurrentUnitTable installs one.
 */
#include "zet/data/Units.h"

#include <gtest/gtest.h>

#include <map>

using namespace zet::data;

namespace {

// Table double: find answers from the rows map and records every name asked for, so a test can see
// which key a lookup really used.
class FixtureUnits : public UnitTable {
public:
    std::map<QString, UnitRow> rows;
    QStringList lookups;

    // Keyed by unitName, so adding the same name twice keeps only the later row.
    void add(UnitRow r) { rows[r.unitName] = r; }
    std::optional<UnitRow> find(const QString& name) override
    {
        // Recorded before the search, so names that miss are recorded as well.
        lookups << name;
        const auto it = rows.find(name);
        return it == rows.end() ? std::nullopt : std::optional<UnitRow>(it->second);
    }
};

FixtureUnits units()
{
    FixtureUnits u;
    // The three numbers read as FactorPos, FactorNeg and offset, as the DisplayConversion cases
    // use them; for DegF 100 * 1.8 + 32 = 212.
    u.add({"DegC", "deg C", "DegC", 1, 0, 0});
    u.add({"DegF", "deg F", "DegC", 1.8, 0, 32});
    // Only a negative factor, so positive values map to 0.
    u.add({"NegOnly", "n", "n", 0, 2, 0});
    u.add({"Bar", "bar", "Bar rel", 1, 0, 0});
    u.add({"Rev/Min", "rpm", "Rad/sec", 9.5492965855, 0, 0});
    u.add({"kg/Hr", "kg/h", "kg/s", 3600, 0, 0});
    // This name holds two of the scaled names, which LibraryConversionRules expects to scale by
    // 3600 twice.
    u.add({"kg/Min/Hr", "x", "kg/s", 1, 0, 0});
    u.add({"kg/Min", "kg/min", "kg/s", 60, 0, 0});
    u.add({"m3/Day", "m3/d", "m3/s", 86400, 0, 0});
    u.add({"Percent", "%", "Percent", 1, 0, 0});
    // Exactly ten characters long, so a longer name cut to ten characters finds this row.
    u.add({"Percentage", "%", "Percent", 1, 0, 0});
    u.add({"Knots", "kn", "m/s", 1.943844, 0, 0});
    u.add({"Ton(m)/Day", "t/d", "kg/s", 86.4, 0, 0});
    u.add({"g/kWh", "g/kWh", "kg/kJ", 3600000, 0, 0});
    u.add({"Degrees", "deg", "Rad", 57.29578, 0, 0});
    return u;
}

TEST(Units, DisplayConversion)
{
    FixtureUnits u = units();
    struct Case {
        const char* unit;
        double internal;
        double displayed;
    } cases[] = {
        {"DegF", 100, 212},  {"DegF", -10, 14}, // FactorNeg 0: FactorPos for negative values
        {"NegOnly", -3, -6},                    // FactorNeg used below zero
        {"NegOnly", 3, 0},                      // FactorPos 0
        {"", 42, 42},                           // empty unit: not converted
        {"Unknown", 42, 42},                    // unknown unit: not converted
    };
    // The unit and value are streamed into the failure message so a failing case can be told
    // apart.
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(ToDisplayUnit(u, c.unit, c.internal), c.displayed) << c.unit << " " << c.internal;
    EXPECT_DOUBLE_EQ(FromDisplayUnit(u, "DegF", 212), 100);
    EXPECT_DOUBLE_EQ(FromDisplayUnit(u, "NegOnly", -6), -3);
    // Above the offset the zero FactorPos applies, so 5 comes back as 0.
    EXPECT_DOUBLE_EQ(FromDisplayUnit(u, "NegOnly", 5), 0); // FactorPos 0 at or above the offset
    EXPECT_DOUBLE_EQ(FromDisplayUnit(u, "", 7), 7);
    EXPECT_DOUBLE_EQ(FromDisplayUnit(u, "Unknown", 7), 7);
    EXPECT_FALSE(UnitExists(u, ""));
    EXPECT_FALSE(UnitExists(u, "Unknown"));
    EXPECT_TRUE(UnitExists(u, "Percentage of load")); // looked up by its first 10 characters
    // The last recorded key shows the name was cut to ten characters before the lookup.
    EXPECT_EQ(u.lookups.last(), "Percentage");
    EXPECT_EQ(InternalUnitOf(u, "DegF"), "DegC");
    // An unknown unit yields an empty internal unit rather than an error.
    EXPECT_EQ(InternalUnitOf(u, "Unknown"), "");
}

// Bar 0 becomes 1.0133 in the library, so the stored value is relative and the library's is
// absolute.
TEST(Units, LibraryConversionRules)
{
    FixtureUnits u = units();
    struct Case {
        const char* unit;
        double stored;
        double library;
        bool backOnly = false;
    } cases[] = {
        {"Bar", 0, 1.0133},     {"Rev/Min", 1, 9.5492965855}, // through the Rev/Min row, not scaled by 3600
        {"kg/Hr", 1, 3600},     {"kg/Min/Hr", 1, 3600 * 3600.0}, // two of the scaled names: twice
        {"kg/Min", 1, 3600},    {"m3/Day", 1, 3600},             // 3600 too, not 60 or 86400
        {"Percent", 0.5, 50},   {"Percentage", 0.5, 0.5},        // not "Percent"
        {"Knots", 1, 1.943844}, {"Degrees", 1, 57.29578},
        {"DegC", 20, 20},
    };
    for (const auto& c : cases) {
        double v = c.stored;
        ToCalcUnits(u, c.unit, v);
        EXPECT_NEAR(v, c.library, 1e-9) << c.unit;
        // false asks for relative pressure, so the Bar case loses its 1.0133 again.
        FromCalcUnits(u, c.unit, v, false);
        EXPECT_NEAR(v, c.stored, 1e-9) << c.unit;
    }
    // Only on the way back from the library.
    double t = 2;
    // Going in only the 3600 scaling applies: 2 becomes 7200, and the way back turns it into 2000,
    // not 2.
    ToCalcUnits(u, "Ton(m)/Day", t);
    EXPECT_DOUBLE_EQ(t, 2 * 3600.0);
    FromCalcUnits(u, "Ton(m)/Day", t, false);
    EXPECT_DOUBLE_EQ(t, 2 * 1000.0);
    // g/kWh passes unchanged into the library; the way back divides it: 7200000 / 3600000 = 2.
    double g = 7200000;
    ToCalcUnits(u, "g/kWh", g);
    EXPECT_DOUBLE_EQ(g, 7200000);
    FromCalcUnits(u, "g/kWh", g, false);
    EXPECT_DOUBLE_EQ(g, 2);
    // Absolute pressure stays absolute when asked.
    double p = 1.0133;
    // true keeps the absolute value; the second call with false takes 1.0133 off again.
    FromCalcUnits(u, "Bar", p, true);
    EXPECT_DOUBLE_EQ(p, 1.0133);
    FromCalcUnits(u, "Bar", p, false);
    EXPECT_NEAR(p, 0, 1e-15); // the constant is extended precision, the value double
}

TEST(Units, InstalledTable)
{
    FixtureUnits u = units();
    EXPECT_DOUBLE_EQ(ToDisplayUnit("DegF", 100), 100); // nothing installed: not converted
    setCurrentUnitTable(&u);
    EXPECT_DOUBLE_EQ(ToDisplayUnit("DegF", 100), 212);
    // Reset so later tests start with nothing installed, since u is a local that goes away at the
    // end of the test.
    setCurrentUnitTable(nullptr);
}

} // namespace
