/*
 * Checks, against the data module that DataModuleFixture creates, that the demo vessel's
 * configuration tables agree with one another and with the ship calculation library. The single
 * test walks the tables in an order that builds sets as it goes. Group names from Tab_VarGroup are
 * needed to check each variable's group, and the variable names gathered from Tab_VarConfig are
 * then needed to check the plant operation, XY plot, options and logger references. Each table is
 * walked with first/eof/next, so the module has to stay open for the whole test.
 */
#include "DataModuleFixture.h"

#include "zet/data/CalcLib.h"
#include "zet/demo/ShipArrayMap.h"

#include <QAction>
#include <QSet>
#include <QWidget>

#include <algorithm>

namespace data = zet::data;
namespace shipmap = zet::demo::shipmap;

using DemoVesselTest = DataModuleFixture;

// The demo configuration hangs together: groups of 1 to 4 columns, every
// variable on the library's array map, every screen line and check naming a
// variable, every reference curve an export of the library.
TEST_F(DemoVesselTest, ConfigurationMatchesTheShipLibrary)
{
    // The test accepts only an empty string from create(); any other text is printed by the failed
    // assertion, and nothing below can run without the module.
    ASSERT_EQ(create(), QString());
    data::TDM_System& d = dm();

    QSet<QString> groups;
    for (d.Tab_VarGroup.first(); !d.Tab_VarGroup.eof(); d.Tab_VarGroup.next()) {
        const int columns = d.Tab_VarGroup.fieldByName(QStringLiteral("NumColumns")).asInteger();
        EXPECT_GE(columns, 1);
        EXPECT_LE(columns, 4);
        groups.insert(d.Tab_VarGroup.fieldByName(QStringLiteral("VarGroup")).asString());
    }

    QSet<QString> variables;
    QSet<QString> types;
    for (d.Tab_VarConfig.first(); !d.Tab_VarConfig.eof(); d.Tab_VarConfig.next()) {
        const QString name = d.Tab_VarConfig.fieldByName(QStringLiteral("VarName")).asString();
        const QString letter = d.Tab_VarConfig.fieldByName(QStringLiteral("CalcRefArray")).asString();
        // Only the mean index is compared with the library's array map; the per-column indexes of
        // the row are not checked here.
        const int index = d.Tab_VarConfig.fieldByName(QStringLiteral("CalcRefIndexMean")).asInteger();
        variables.insert(name);
        types.insert(d.Tab_VarConfig.fieldByName(QStringLiteral("VarType")).asString());
        EXPECT_TRUE(groups.contains(d.Tab_VarConfig.fieldByName(QStringLiteral("VarGroup")).asString()));
        EXPECT_TRUE(std::any_of(std::begin(shipmap::AllEntries), std::end(shipmap::AllEntries),
                                [&](const shipmap::Entry& e) {
                                    // An entry matches when its one-character letter, made into a
                                    // string, equals CalcRefArray and its mean() equals
                                    // CalcRefIndexMean. For example, a row with array B needs some
                                    // entry with letter 'B' and that same mean.
                                    return QString(QLatin1Char(e.letter)) == letter && e.mean() == index;
                                }))
            << name.toStdString();
    }
    EXPECT_EQ(types, (QSet<QString>{QStringLiteral("On-Line"), QStringLiteral("Manual"),
                                    QStringLiteral("Calculated")}));

    QSet<QString> screens;
    for (d.Tab_ScreenSystem.first(); !d.Tab_ScreenSystem.eof(); d.Tab_ScreenSystem.next()) {
        screens.insert(d.Tab_ScreenSystem.fieldByName(QStringLiteral("Screen")).asString());
        // On every screen row the lookup column must repeat the variable column exactly.
        EXPECT_EQ(d.Tab_ScreenSystem.fieldByName(QStringLiteral("VarLookup")).asString(),
                  d.Tab_ScreenSystem.fieldByName(QStringLiteral("Variable")).asString());
    }
    EXPECT_EQ(screens, (QSet<QString>{QStringLiteral("InputGroups"), QStringLiteral("Results")}));

    EXPECT_GT(d.Tab_PlantOp.recordCount(), 0);
    for (d.Tab_PlantOp.first(); !d.Tab_PlantOp.eof(); d.Tab_PlantOp.next())
        EXPECT_TRUE(
            variables.contains(d.Tab_PlantOp.fieldByName(QStringLiteral("ActualVarName")).asString()));

    EXPECT_GT(d.Tab_XYPlotConfig.recordCount(), 0);
    for (d.Tab_XYPlotConfig.first(); !d.Tab_XYPlotConfig.eof(); d.Tab_XYPlotConfig.next()) {
        double y = 0;
        // Each curve named in RefCurve1 must be callable at x = 50; only the success of the call
        // is checked, not the value left in y.
        EXPECT_TRUE(data::CallReferenceCurve(
            d.Tab_XYPlotConfig.fieldByName(QStringLiteral("RefCurve1")).asString(), 50.0, y));
        EXPECT_TRUE(
            variables.contains(d.Tab_XYPlotConfig.fieldByName(QStringLiteral("XVarName")).asString()));
    }

    EXPECT_EQ(d.Tab_SystemConst.recordCount(), 20);
    EXPECT_FALSE(d.Tab_Options.fieldByName(QStringLiteral("Logo")).asBytes().isEmpty());
    EXPECT_TRUE(
        variables.contains(d.Tab_Options.fieldByName(QStringLiteral("ShaftPowerVariable")).asString()));
    // Every on-line column has its logger variable.
    for (d.Tab_VarConfig.first(); !d.Tab_VarConfig.eof(); d.Tab_VarConfig.next()) {
        if (d.Tab_VarConfig.fieldByName(QStringLiteral("VarType")).asString() != QLatin1String("On-Line"))
            continue;
        const QString ref = d.Tab_VarConfig.fieldByName(QStringLiteral("QUBRef1")).asString();
        // findKey takes the key as a list of values, and a failure prints the missing reference.
        EXPECT_TRUE(d.Tab_QUBVarData.findKey({ref})) << ref.toStdString();
    }
    EXPECT_TRUE(d.Tab_QUBVarData.findKey({QStringLiteral("Time Trial")}));
}

