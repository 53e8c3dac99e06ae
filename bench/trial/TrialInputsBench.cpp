/*
 * Times the loading of a trial's inputs into the calculation library. In a temporary folder it
 * writes a small plant of four units, one group of four columns, 60 variables and 1,760 constants,
 * loads the demo library, builds the trial table and posts one trial row. Each load runs
 * LoadInputsIntoCalcLib, then reads every value back through ReturnAValueFromArray against
 * expectedValues, and any mismatch ends the run with status 1. Load and read-back times are summed
 * separately and printed per load.
 */
#include "zet/common/Error.h"
#include "zet/common/Folders.h"
#include "zet/data/CalcLib.h"
#include "zet/data/Globals.h"
#include "zet/data/TDM_System.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <utility>
#include <vector>

using namespace zet;
using namespace zet::data;
using db::FieldType;

namespace {

constexpr int Variables = 60;
constexpr int Columns = 4;
// 1,760 constants, so with the 240 trial values each load carries 2,000 values.
constexpr int Constants = 2000 - Variables * Columns;
// Constant indexes wrap at this size: constants 1,000 .. 1,759 land on indexes 0 .. 759 again.
constexpr int ArraySize = 1000; // of the demo library

struct Unit {
    const char* name;
    const char* internal;
};
// One unit without a library rule, one of each kind of rule.
constexpr Unit Units[] = {{"DegC", "DegC"}, {"Bar", "Bar rel"}, {"kg/Hr", "kg/s"}, {"Percent", "Fraction"}};

// An empty key makes a table without an index, as for the constants; otherwise the key fields,
// joined by semicolons, form its index.
db::Table& created(db::Table& t, const QString& key)
{
    if (!key.isEmpty())
        t.indexDefs.add(QString(), key, true);
    t.createTable();
    t.open();
    return t;
}

void writePlant(const QString& dir)
{
    db::Table units(QStringLiteral("units"));
    units.setDatabaseName(dir);
    units.setTableName(QStringLiteral("ZETConfigTab_Units.DB"));
    units.fieldDefs.add(QStringLiteral("UnitName"), FieldType::Alpha, 10);
    units.fieldDefs.add(QStringLiteral("Displayed"), FieldType::Alpha, 10);
    units.fieldDefs.add(QStringLiteral("Internal"), FieldType::Alpha, 10);
    units.fieldDefs.add(QStringLiteral("FactorPos"), FieldType::Number);
    units.fieldDefs.add(QStringLiteral("FactorNeg"), FieldType::Number);
    units.fieldDefs.add(QStringLiteral("Offset"), FieldType::Number);
    created(units, QStringLiteral("UnitName"));
    for (const Unit& u : Units) {
        units.append();
        units.fieldByName(QStringLiteral("UnitName")).setAsString(QString::fromLatin1(u.name));
        units.fieldByName(QStringLiteral("Internal")).setAsString(QString::fromLatin1(u.internal));
        units.fieldByName(QStringLiteral("FactorPos")).setAsFloat(1);
        units.post();
    }

    db::Table groups(QStringLiteral("groups"));
    groups.setDatabaseName(dir);
    groups.setTableName(QStringLiteral("ZETConfigTab_VarGroup.db"));
    groups.fieldDefs.add(QStringLiteral("VarGroup"), FieldType::Alpha, 30);
    groups.fieldDefs.add(QStringLiteral("NumColumns"), FieldType::Short);
    created(groups, QStringLiteral("VarGroup"));
    groups.append();
    groups.fieldByName(QStringLiteral("VarGroup")).setAsString(QStringLiteral("Plant"));
    // The group's four columns match the four CalcRefIndex, Offset and Slope fields each variable
    // has.
    groups.fieldByName(QStringLiteral("NumColumns")).setAsInteger(Columns);
    groups.post();

    db::Table vars(QStringLiteral("vars"));
    vars.setDatabaseName(dir);
    vars.setTableName(QStringLiteral("ZETConfigTab_Var.DB"));
    vars.fieldDefs.add(QStringLiteral("VarGroup"), FieldType::Alpha, 30);
    vars.fieldDefs.add(QStringLiteral("VarName"), FieldType::Alpha, 20);
    vars.fieldDefs.add(QStringLiteral("VarType"), FieldType::Alpha, 15);
    vars.fieldDefs.add(QStringLiteral("CalcRefArray"), FieldType::Alpha, 1);
    for (int n = 1; n <= 4; ++n)
        vars.fieldDefs.add(QStringLiteral("CalcRefIndex%1").arg(n), FieldType::Short);
    vars.fieldDefs.add(QStringLiteral("Unit"), FieldType::Alpha, 10);
    vars.fieldDefs.add(QStringLiteral("Decimals"), FieldType::Short);
    for (int n = 1; n <= 4; ++n) {
        vars.fieldDefs.add(QStringLiteral("Offset%1").arg(n), FieldType::Number);
        vars.fieldDefs.add(QStringLiteral("Slope%1").arg(n), FieldType::Number);
    }
    created(vars, QStringLiteral("VarGroup;VarName"));
    for (int i = 0; i < Variables; ++i) {
        vars.append();
        vars.fieldByName(QStringLiteral("VarGroup")).setAsString(QStringLiteral("Plant"));
        vars.fieldByName(QStringLiteral("VarName"))
            .setAsString(QStringLiteral("V%1").arg(i, 3, 10, QLatin1Char('0')));
        vars.fieldByName(QStringLiteral("VarType"))
            .setAsString(i % 3 ? QStringLiteral("On-Line") : QStringLiteral("Manual"));
        // Variables cycle through arrays A, B and C with indexes i * 4 + n, so no two trial values
        // share a slot: V002, column 1 goes to C, 9.
        vars.fieldByName(QStringLiteral("CalcRefArray")).setAsString(QString(QLatin1Char(char('A' + i % 3))));
        for (int n = 1; n <= Columns; ++n) {
            vars.fieldByName(QStringLiteral("CalcRefIndex%1").arg(n)).setAsInteger(i * Columns + n);
            // Offset 0.5 and slope 2 on every column; expectedValues applies them as raw * 2 +
            // 0.5.
            vars.fieldByName(QStringLiteral("Offset%1").arg(n)).setAsFloat(0.5);
            vars.fieldByName(QStringLiteral("Slope%1").arg(n)).setAsFloat(2);
        }
        // The unit is chosen by i % 4, the same choice expectedValues uses for the conversion.
        vars.fieldByName(QStringLiteral("Unit")).setAsString(QString::fromLatin1(Units[i % 4].name));
        vars.post();
    }

    db::Table constants(QStringLiteral("constants"));
    constants.setDatabaseName(dir);
    constants.setTableName(QStringLiteral("ZETConfigTab_SystemConst.db"));
    constants.fieldDefs.add(QStringLiteral("Description"), FieldType::Alpha, 50);
    constants.fieldDefs.add(QStringLiteral("Value"), FieldType::Number);
    constants.fieldDefs.add(QStringLiteral("Unit"), FieldType::Alpha, 10);
    constants.fieldDefs.add(QStringLiteral("CalcRefArray"), FieldType::Alpha, 1);
    constants.fieldDefs.add(QStringLiteral("Index"), FieldType::Short);
    created(constants, {});
    for (int i = 0; i < Constants; ++i) {
        constants.append();
        constants.fieldByName(QStringLiteral("Value")).setAsFloat(1000 + i);
        constants.fieldByName(QStringLiteral("CalcRefArray")).setAsString(QStringLiteral("D"));
        // Indexes repeat past 1,000; expectedValues keeps the later constant's value for a
        // repeated index.
        constants.fieldByName(QStringLiteral("Index")).setAsInteger(i % ArraySize);
        constants.post();
    }
}

// Where every value goes and what it must read back as.
std::map<std::pair<char, int>, double> expectedValues()
{
    std::map<std::pair<char, int>, double> out;
    for (int i = 0; i < Variables; ++i)
        for (int n = 1; n <= Columns; ++n) {
            // Worked case: i = 2, n = 1 has raw 9, so 18.5; i % 4 == 2 multiplies by 3,600, giving
            // 66,600 at C, 9.
            double v = (i * Columns + n) * 2 + 0.5;
            if (i % 4 == 1)
                v += 1.0133;
            else if (i % 4 == 2)
                v *= 3600;
            else if (i % 4 == 3)
                v *= 100;
            out[{char('A' + i % 3), i * Columns + n}] = v;
        }
    // Later constants replace earlier ones at the same index: index 5 ends at 2,005 and index 900
    // at 1,900, leaving 1,000 D entries next to the 240 trial ones.
    for (int i = 0; i < Constants; ++i)
        out[{'D', i % ArraySize}] = 1000 + i;
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int loads = argc > 1 ? std::atoi(argv[1]) : 200;
    try {
        QTemporaryDir tmp;
        const QString dir = QDir(tmp.path()).absolutePath();
        DataDir = IncludeTrailingSeparator(dir);
        writePlant(dir);
        if (!LoadCalcLib(QStringLiteral(DEMO_LIBRARY_DIR "/"))) {
            std::fprintf(stderr, "the demo library did not load from %s\n", DEMO_LIBRARY_DIR);
            return 1;
        }

        TDM_System dm;
        // The data module's configuration tables are pointed at the folder just written before
        // they are opened.
        for (db::Table* t : {&dm.Tab_Units, &dm.Tab_VarConfig, &dm.Tab_VarGroup, &dm.Tab_SystemConst}) {
            t->setDatabaseName(dir);
            t->open();
        }
        dm.Tab_TrialData.setDatabaseName(dir);
        dm.BuildTrialTable(false);
        if (!dm.Tab_TrialData.active()) {
            std::fprintf(stderr, "the trial table was not built\n");
            return 1;
        }
        dm.Tab_TrialData.append();
        dm.Tab_TrialData.fieldByName(QStringLiteral("TrialDateTime"))
            .setAsDateTime(QDateTime::currentDateTime());
        // Field names join the variable name and the column: V002, column 1 is V0021 and holds 9,
        // the raw value expectedValues starts from.
        for (int i = 0; i < Variables; ++i)
            for (int n = 1; n <= Columns; ++n)
                dm.Tab_TrialData.fieldByName(QStringLiteral("V%1%2").arg(i, 3, 10, QLatin1Char('0')).arg(n))
                    .setAsFloat(i * Columns + n);
        dm.Tab_TrialData.post();

        const auto expected = expectedValues();
        QElapsedTimer timer;
        qint64 loadNs = 0;
        qint64 readNs = 0;
        // The timer restarts for each phase, so loadNs holds only the loads and readNs only the
        // checks.
        for (int l = 0; l < loads; ++l) {
            timer.start();
            dm.LoadInputsIntoCalcLib();
            loadNs += timer.nsecsElapsed();
            timer.start();
            int wrong = 0;
            // The map's values may differ by a relative 1e-9; the extra constant reads below must
            // match exactly.
            for (const auto& [where, value] : expected)
                if (std::abs(ReturnAValueFromArray(where.first, where.second) - value) >
                    1e-9 * std::abs(value))
                    ++wrong;
            // The repeated constant indexes are read once more each, so 2,000
            // reads in all.
            for (int i = 0; i < Constants - ArraySize; ++i)
                if (ReturnAValueFromArray('D', i) != 1000 + ArraySize + i)
                    ++wrong;
            readNs += timer.nsecsElapsed();
            if (wrong) {
                std::fprintf(stderr, "%d values read back wrong\n", wrong);
                return 1;
            }
        }
        std::printf("%d values per load (%d trial values, %d constants), %d loads\n",
                    Variables * Columns + Constants, Variables * Columns, Constants, loads);
        // The per-value figure divides by the 2,000 values a load carries.
        std::printf("load:      %.3f ms per load (%.2f us per value)\n", loadNs / 1e6 / loads,
                    loadNs / 1e3 / loads / 2000);
        std::printf("read back: %.3f ms per 2,000 values\n", readNs / 1e6 / loads);
        ReleaseCalcLib();
    } catch (const Error& e) {
        // Any Error from building or reading the tables ends the run with status 1; the temporary
        // folder is removed as tmp leaves scope.
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
