/*
 * Runs the demo ship library end to end through CalcLibrary, placing inputs and constants and
 * reading results by means of the shipmap entry table. The DemoShipLibrary fixture loads the
 * library in SetUp, and run() repeats the analyser's sequence. The tests check result ranges,
 * means and sums across columns, check codes, trend values and reference curves, and the behaviour
 * with empty or out-of-range input. Each Entry carries an array letter, a base index, a column
 * count, a kind and a typical value; at() and mean() turn these into the indexes used with
 * PutAValueIntoArray and ReturnAValueFromArray.
 */
#include "zet/calclib/CalcLibrary.h"
#include "zet/demo/ShipArrayMap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>

namespace m = zet::demo::shipmap;
using zet::calclib::CalcLibrary;

namespace {

class DemoShipLibrary : public ::testing::Test {
public:
    void SetUp() override
    {
        // A failed load stops the test before any call is made.
        ASSERT_TRUE(library.load(QStringLiteral(DEMO_LIBRARY_DIR))) << library.loadError().toStdString();
    }

    // The analyser's order: clear, put inputs and constants, three steps.
    void run(const std::function<void()>& changeInputs = {})
    {
        // Constants get one value at at(), and inputs get their typical value in every column from
        // 1 to columns. Other kinds are left for the library to fill. changeInputs runs after
        // these puts, so its values override the typical ones before the three steps.
        library.InitiateArrays();
        for (const m::Entry& e : m::AllEntries) {
            if (e.kind == m::Kind::Constant) {
                library.PutAValueIntoArray(e.letter, e.at(), e.typical);
            } else if (e.kind == m::Kind::Input) {
                for (int n = 1; n <= e.columns; ++n)
                    library.PutAValueIntoArray(e.letter, e.at(n), e.typical);
            }
        }
        if (changeInputs)
            changeInputs();
        library.ZETCalcs();
        library.BoilerCalc();
        library.SteamPlantCalc();
    }
    // value reads column 1 unless told otherwise.
    double value(const m::Entry& e, int column = 1) const
    {
        return library.ReturnAValueFromArray(e.letter, e.at(column));
    }
    // mean reads the entry's slot that holds the mean over its columns.
    double mean(const m::Entry& e) const { return library.ReturnAValueFromArray(e.letter, e.mean()); }
    void put(const m::Entry& e, int column, double v)
    {
        library.PutAValueIntoArray(e.letter, e.at(column), v);
    }

    CalcLibrary library;
};

} // namespace

TEST(ShipArrayMap, EveryValueHasItsOwnPlace)
{
    // An entry uses the slots from index through index + columns inclusive; for example, index 11
    // with 2 columns uses 11, 12 and 13. No two entries may share a (letter, index) pair, and the
    // last slot must lie below ArraySize.
    std::set<std::pair<char, int>> used;
    for (const m::Entry& e : m::AllEntries) {
        const int last = e.index + e.columns;
        for (int i = e.index; i <= last; ++i)
            EXPECT_TRUE(used.insert({e.letter, i}).second) << e.name << " overlaps at " << e.letter << i;
        EXPECT_LT(last, m::ArraySize) << e.name;
    }
}

TEST_F(DemoShipLibrary, TypicalTrialGivesPlausibleResultsChecksAndTrend)
{
    run();
    struct Range {
        const m::Entry& entry;
        double low, high;
    };
    // Accepted bounds for the results of a trial with typical inputs.
    const Range ranges[] = {
        {m::BoilerEffDirect, 84, 92},
        {m::BoilerEffIndirect, 88, 96},
        {m::HPEfficiency, 70, 90},
        {m::LPEfficiency, 75, 95},
        {m::SpecificFuel, 250, 300},
        {m::PlantEfficiency, 28, 38},
        {m::CondenserSatTemp, 37, 40},
        {m::CondenserTTD, 4, 9},
        {m::DeaeratorSatTemp, 124, 128},
        {m::PumpEfficiency, 50, 75},
        {m::SteamRate, 3, 4},
        {m::TurbinePower, 22000, 22700},
        {m::PropellerLawPower, 20000, 22000},
    };
    for (const Range& r : ranges) {
        EXPECT_GE(value(r.entry), r.low) << r.entry.name;
        EXPECT_LE(value(r.entry), r.high) << r.entry.name;
    }
    // Means over the columns; sums over both boilers.
    EXPECT_DOUBLE_EQ(mean(m::BoilerEffDirect), value(m::BoilerEffDirect, 1));
    // Both boilers get the same typical inputs, so the mean equals column 1, and the total flow is
    // twice one boiler's flow.
    EXPECT_DOUBLE_EQ(value(m::TotalSteamFlow), 2 * m::BoilerSteamFlow.typical);
    EXPECT_DOUBLE_EQ(mean(m::BoilerSteamPressure), m::BoilerSteamPressure.typical);

    // With typical inputs every check reads 0.
    for (const m::Entry& e : m::AllEntries) {
        if (e.kind == m::Kind::Check) {
            EXPECT_EQ(library.ReturnAValueFromArray(e.letter, e.at()), 0.0) << e.name;
        }
    }

    // The trend array 'R' must hold copies of the input shaft power and condenser pressure, the
    // computed fuel rate and LP efficiency, and the mean direct boiler efficiency.
    const std::pair<const m::Entry&, double> trend[] = {{m::TrendShaftPower, m::ShaftPower.typical},
                                                        {m::TrendSpecificFuel, value(m::SpecificFuel)},
                                                        {m::TrendBoilerEff, mean(m::BoilerEffDirect)},
                                                        {m::TrendLPEff, value(m::LPEfficiency)},
                                                        {m::TrendCondPressure, m::CondenserPressure.typical}};
    for (const auto& [field, expected] : trend)
        EXPECT_DOUBLE_EQ(library.ReturnAValueFromArray('R', field.at()), expected) << field.name;

    // Values stay until the next InitiateArrays, which clears every array.
    EXPECT_GT(value(m::SpecificFuel), 0.0);
    // After InitiateArrays every entry reads 0, results included.
    library.InitiateArrays();
    for (const m::Entry& e : m::AllEntries)
        EXPECT_EQ(library.ReturnAValueFromArray(e.letter, e.at()), 0.0) << e.name;
}

TEST_F(DemoShipLibrary, RunningTwiceGivesTheSameResults)
{
    run();
    const double first = value(m::LPEfficiency);
    // The second run starts with InitiateArrays again, so nothing carries over between runs.
    run();
    EXPECT_DOUBLE_EQ(value(m::LPEfficiency), first);
}

TEST_F(DemoShipLibrary, ChecksFollowThePlantsCondition)
{
    // Each case changes some inputs and names the check entry to read along with its expected
    // code. Code 4 goes with missing data, as in the "no boiler on line" and "no turbine data"
    // cases.
    struct Case {
        const char* label;
        std::function<void(DemoShipLibrary&)> change;
        const m::Entry& check;
        double code;
    };
    const Case cases[] = {
        {"steam too cold",
         [](DemoShipLibrary& t) {
             t.put(m::BoilerSteamTemp, 1, 495);
             t.put(m::BoilerSteamTemp, 2, 495);
         },
         m::CheckSteamTemp, 2},
        {"steam too hot",
         [](DemoShipLibrary& t) {
             t.put(m::BoilerSteamTemp, 1, 530);
             t.put(m::BoilerSteamTemp, 2, 530);
         },
         m::CheckSteamTemp, 3},
        {"too much air",
         [](DemoShipLibrary& t) {
             t.put(m::BoilerFlueGasO2, 1, 5);
             t.put(m::BoilerFlueGasO2, 2, 5);
         },
         m::CheckFlueGasO2, 3},
        {"hot flue gas",
         [](DemoShipLibrary& t) {
             t.put(m::BoilerFlueGasTemp, 1, 230);
             t.put(m::BoilerFlueGasTemp, 2, 230);
         },
         m::CheckFlueGasTemp, 3},
        {"fuel wasted",
         [](DemoShipLibrary& t) {
             t.put(m::BoilerFuelFlow, 1, 3300);
             t.put(m::BoilerFuelFlow, 2, 3300);
         },
         m::CheckBoilerEff, 1},
        {"poor vacuum", [](DemoShipLibrary& t) { t.put(m::CondenserPressure, 1, 0.10); },
         m::CheckCondenserTTD, 1},
        {"cold condensate", [](DemoShipLibrary& t) { t.put(m::CondensateTemp, 1, 33); }, m::CheckSubcooling,
         3},
        {"cold feed water", [](DemoShipLibrary& t) { t.put(m::HPHeaterOutletTemp, 1, 120); },
         m::CheckFeedTemp, 2},
        {"fouled hull", [](DemoShipLibrary& t) { t.put(m::ShaftSpeed, 1, 80); }, m::CheckPropellerLaw, 3},
        {"worn HP blading", [](DemoShipLibrary& t) { t.put(m::HPExhaustTemp, 1, 250); }, m::CheckHPEff, 2},
        {"no boiler on line",
         [](DemoShipLibrary& t) {
             t.put(m::BoilerSteamFlow, 1, 0);
             t.put(m::BoilerSteamFlow, 2, 0);
         },
         m::CheckSteamTemp, 4},
        {"no turbine data", [](DemoShipLibrary& t) { t.put(m::HPExhaustPressure, 1, 0); }, m::CheckLPEff, 4},
    };
    for (const Case& c : cases) {
        // Every case does a full run, so the previous case's change is cleared first.
        run([&] { c.change(*this); });
        // Every check is read from array 'O' at the check entry's index.
        EXPECT_EQ(library.ReturnAValueFromArray('O', c.check.at()), c.code) << c.label;
    }
}

TEST_F(DemoShipLibrary, OneBoilerOffLineCountsOnlyTheOtherInTheMeans)
{
    // Boiler 2 is idle: zero steam flow and fuel flow.
    run([&] {
        put(m::BoilerSteamFlow, 2, 0);
        put(m::BoilerFuelFlow, 2, 0);
        put(m::BoilerSteamTemp, 2, 400); // a stale reading of the idle boiler
    });
    // The idle boiler's efficiency column is 0, and the means use boiler 1 alone, so the stale 400
    // does not pull down the mean steam temperature. The total flow is one boiler's flow.
    EXPECT_EQ(value(m::BoilerEffDirect, 2), 0.0);
    EXPECT_DOUBLE_EQ(mean(m::BoilerEffDirect), value(m::BoilerEffDirect, 1));
    EXPECT_DOUBLE_EQ(mean(m::BoilerSteamTemp), m::BoilerSteamTemp.typical);
    EXPECT_DOUBLE_EQ(value(m::TotalSteamFlow), m::BoilerSteamFlow.typical);
}

TEST_F(DemoShipLibrary, EmptyInputsGiveZerosAndNotAvailableNotFaults)
{
    // No inputs at all. Every result must still be finite, and every check must read 4.
    library.InitiateArrays();
    library.ZETCalcs();
    library.BoilerCalc();
    library.SteamPlantCalc();
    for (const m::Entry& e : m::AllEntries) {
        const double v = library.ReturnAValueFromArray(e.letter, e.at());
        EXPECT_TRUE(std::isfinite(v)) << e.name;
        if (e.kind == m::Kind::Check) {
            EXPECT_EQ(v, 4.0) << e.name;
        }
    }
}

TEST_F(DemoShipLibrary, ReferenceCurvesPassThroughTheDesignPoint)
{
    run();
    struct Curve {
        const char* name;
        double x, y;
    };
    // Each curve must give the design y at the design x; REF_BoilerEfficiency is called at x =
    // 85.0.
    const Curve curves[] = {
        {"REF_PropellerLaw", m::DesignShaftSpeed.typical, m::DesignShaftPower.typical},
        {"REF_SpeedPower", m::DesignShipSpeed.typical, m::DesignShaftPower.typical},
        {"REF_DesignSFC", m::DesignShaftPower.typical, m::DesignSFC.typical},
        {"REF_BoilerEfficiency", 85.0, m::DesignBoilerEff.typical},
    };
    for (const Curve& c : curves) {
        double y = -1;
        ASSERT_TRUE(library.CallReferenceCurve(QString::fromLatin1(c.name), c.x, y)) << c.name;
        EXPECT_NEAR(y, c.y, 1e-9) << c.name;
    }
    // Every name in ReferenceCurves must be exported.
    for (const char* name : m::ReferenceCurves)
        EXPECT_NE(library.find(name), nullptr) << name;

    // The curves follow the design data as put.
    library.PutAValueIntoArray('D', m::DesignShaftPower.at(), 10000.0);
    double y = 0;
    library.CallReferenceCurve(QStringLiteral("REF_PropellerLaw"), m::DesignShaftSpeed.typical / 2, y);
    EXPECT_NEAR(y, 1250.0, 1e-9);
}

TEST_F(DemoShipLibrary, UnknownLettersAndIndexesAreHarmless)
{
    library.InitiateArrays();
    // Unknown letters, a negative index, the index one past the last (ArraySize) and 2^30: each
    // put is ignored, each read gives 0, and nothing crashes.
    const std::pair<char, int> outside[] = {
        {'?', 1}, {'\0', 1}, {'B', -1}, {'B', m::ArraySize}, {'B', 1 << 30}};
    for (const auto& [letter, index] : outside) {
        library.PutAValueIntoArray(letter, index, 5.0);
        EXPECT_EQ(library.ReturnAValueFromArray(letter, index), 0.0) << letter << index;
    }
    library.PutAValueIntoArray('b', 11, 7.0); // letters name the same array in either case
    EXPECT_EQ(library.ReturnAValueFromArray('B', 11), 7.0);
}
