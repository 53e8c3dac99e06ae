/*
 * Shared setup for the XY-plot tests: the demo installation is opened with its data module, and
 * rows are added to or changed in the real tables. The rows can be plot rows, variable groups or
 * calculated variables. Models are built with build(), which passes the four tables from tables()
 * and a library made by FakeLibrary to BuildXYPlotModel. FakeLibrary answers array lookups and
 * reference curves from its maps. Because the test framework makes a fixture per test, each test
 * gets a freshly created data module, and the calculation library is released afterwards.
 */
#pragma once

#include "DemoInstallation.h"

#include "zet/common/Messages.h"
#include "zet/data/CalcLib.h"
#include "zet/data/TDM_System.h"
#include "zet/xyplot/XYPlotModel.h"

#include <QVariant>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <utility>
#include <vector>

namespace zet::test {

using FieldValues = std::vector<std::pair<QString, QVariant>>;

// Library values and curves without a library: curves are y = slope * x
// (slope 1 unless set), each call recorded.
struct FakeLibrary {
    // Keyed by array letter and index; a pair that was never set reads as 0.0.
    std::map<std::pair<char, int>, double> values;
    // hasCurve is true exactly for these names; without shape, a call with a name not in the map
    // throws from std::map::at.
    std::map<QString, double> slopes;
    std::vector<double> curveCalls;      // every X handed to a curve
    std::function<double(double)> shape; // replaces the lines when set

    // The lambdas capture this, so the returned library reads and records into this object and
    // must not outlive it; values or slopes set after this call are still seen.
    xyplot::XYPlotLibrary library()
    {
        xyplot::XYPlotLibrary lib;
        lib.arrayValue = [this](char letter, std::int32_t index) {
            const auto it = values.find({letter, index});
            return it == values.end() ? 0.0 : it->second;
        };
        lib.hasCurve = [this](const QString& name) { return slopes.count(name) > 0; };
        lib.curve = [this](const QString& name, double x) {
            curveCalls.push_back(x);
            return shape ? shape(x) : slopes.at(name) * x;
        };
        return lib;
    }
};

// The demo installation with its data module open.
class XYPlotFixture : public ::testing::Test {
protected:
    // The demo member is built before this body runs, so the data module opens over the demo
    // installation.
    XYPlotFixture() { data::CreateDataModule(); }
    ~XYPlotFixture() override { data::ReleaseCalcLib(); }

    data::TDM_System& dm() { return *data::DM_System; }
    db::Table& plots() { return dm().Tab_XYPlotConfig; }

    // Moves to the first plot row with that PlotID and sets the fields.
    void setPlot(const QString& id, const FieldValues& values)
    {
        // locate stops at the first match, so with duplicate PlotIDs only the first row changes;
        // an unknown id fails the test before any edit.
        ASSERT_TRUE(plots().locate(QStringLiteral("PlotID"), id)) << id.toStdString();
        plots().edit();
        for (const auto& [name, value] : values)
            plots().fieldByName(name).setAsVariant(value);
        plots().post();
    }

    void addPlot(const FieldValues& values)
    {
        // Appends at the end, so added plots come after the demo plots in table order and in tab
        // order.
        plots().append();
        for (const auto& [name, value] : values)
            plots().fieldByName(name).setAsVariant(value);
        plots().post();
    }

    void addGroup(const QString& name, int columns)
    {
        db::Table& g = dm().Tab_VarGroup;
        g.append();
        g.fieldByName(QStringLiteral("VarGroup")).setAsString(name);
        g.fieldByName(QStringLiteral("NumColumns")).setAsInteger(columns);
        g.post();
    }

    // A calculated variable whose column n is at index base + n of `letter`.
    void addVariable(const QString& group, const QString& name, const QString& unit, const QString& letter,
                     int base, double absMin = 0, double absMax = 0)
    {
        db::Table& v = dm().Tab_VarConfig;
        v.append();
        v.fieldByName(QStringLiteral("VarGroup")).setAsString(group);
        v.fieldByName(QStringLiteral("VarName")).setAsString(name);
        v.fieldByName(QStringLiteral("VarType")).setAsString(QStringLiteral("Calculated"));
        v.fieldByName(QStringLiteral("CalcRefArray")).setAsString(letter);
        // Columns 1 to 4 use indexes base+1 to base+4: with base 900, column 1 is index 901 of the
        // array.
        for (int n = 1; n <= 4; ++n)
            v.fieldByName(QStringLiteral("CalcRefIndex%1").arg(n)).setAsInteger(base + n);
        v.fieldByName(QStringLiteral("Unit")).setAsString(unit);
        v.fieldByName(QStringLiteral("AbsLimitMin")).setAsFloat(absMin);
        v.fieldByName(QStringLiteral("AbsLimitMax")).setAsFloat(absMax);
        v.post();
    }

    xyplot::XYPlotTables tables()
    {
        // Units come from the current unit table, so axis titles and point conversions follow it.
        return {dm().Tab_XYPlotConfig, dm().Tab_VarConfig, dm().Tab_VarGroup, *data::currentUnitTable()};
    }

    xyplot::XYPlotModel build(const QString& id, xyplot::XYPanelGeometry panel = {})
    {
        // A new library is made from fake on each build, so slopes and values set since the last
        // build are used.
        return xyplot::BuildXYPlotModel(id, tables(), fake.library(), panel);
    }

    // Stores a demo trial and runs the library's calculation on it.
    void calculateDemoTrial()
    {
        demovessel::AppendDemoTrial(dm().Tab_TrialData, QDateTime(QDate(2024, 3, 1), QTime(12, 0)),
                                    QStringLiteral("Full ahead"));
        // The stored trial's inputs are loaded into the calculation library before the three
        // calculations run.
        dm().LoadInputsIntoCalcLib();
        data::ZETCalcs();
        data::BoilerCalc();
        data::SteamPlantCalc();
    }

    DemoInstallation demo;
    FakeLibrary fake;
};

} // namespace zet::test
