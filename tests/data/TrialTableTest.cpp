/*
 * Tests the data module's trial table against a small plant written into a temporary folder. The
 * tests cover building the trial table from the variable configuration, the field converters that
 * show and take values in display units, calibration, and loading inputs and system constants into
 * the calculation library. The fixture writes the configuration tables with writeTable. Each test
 * then calls module() to point the module's tables at that folder, or withTrial to also build the
 * trial table and add one row. LibraryInputsTest additionally loads the demo library before each
 * test and releases it after.
 */
#include "zet/common/Error.h"
#include "zet/common/Folders.h"
#include "zet/common/Messages.h"
#include "zet/common/NumberFormat.h"
#include "zet/data/CalcLib.h"
#include "zet/data/Globals.h"
#include "zet/data/TDM_System.h"

#include "TempFolder.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace zet;
using namespace zet::data;
using db::FieldType;

namespace {

using Values = std::vector<std::pair<QString, QVariant>>;

// Creates a table with the given fields, each given as a type and a size, and adds a unique
// primary index on key unless key is empty. It then appends the rows; columns a row does not name
// are left unset.
void writeTable(const QString& folder, const QString& file,
                const std::vector<std::pair<QString, std::pair<FieldType, int>>>& fields, const QString& key,
                const std::vector<Values>& rows)
{
    db::Table t(file);
    t.setDatabaseName(folder);
    t.setTableName(file);
    for (const auto& [name, type] : fields)
        t.fieldDefs.add(name, type.first, type.second);
    // The constants table passes an empty key, so it gets no index and may hold the same Index
    // twice, as the standard constants do.
    if (!key.isEmpty())
        t.indexDefs.add(QString(), key, true);
    t.createTable();
    t.open();
    for (const Values& row : rows) {
        t.append();
        for (const auto& [name, value] : row)
            t.fieldByName(name).setAsVariant(value);
        t.post();
    }
}

// Builds one Tab_VarConfig row. indexes fill CalcRefIndex1, 2, … and each pair fills Offset and
// Slope of the same column. For example, {11, 12} with {{1, 2}, {5, 0}} gives CalcRefIndex1 11,
// Offset1 1, Slope1 2 and CalcRefIndex2 12, Offset2 5, Slope2 0.
Values variable(const QString& group, const QString& name, const QString& type, const QString& array,
                const QString& unit, int decimals, std::vector<int> indexes,
                std::vector<std::pair<double, double>> offsetSlope = {})
{
    Values row{{"VarGroup", group},     {"VarName", name}, {"VarType", type},
               {"CalcRefArray", array}, {"Unit", unit},    {"Decimals", decimals}};
    for (size_t n = 0; n < indexes.size(); ++n)
        row.emplace_back(QStringLiteral("CalcRefIndex%1").arg(n + 1), indexes[n]);
    for (size_t n = 0; n < offsetSlope.size(); ++n) {
        row.emplace_back(QStringLiteral("Offset%1").arg(n + 1), offsetSlope[n].first);
        row.emplace_back(QStringLiteral("Slope%1").arg(n + 1), offsetSlope[n].second);
    }
    return row;
}

// A small plant in a fresh folder: units, groups, variables and system
// constants, and a data module whose tables point there (no start-up run).
class TrialTableTest : public ::testing::Test {
public:
    TrialTableTest()
    {
        // A point is the decimal separator for every test, so texts such as "1.23" are read as
        // numbers and "1,5" is not.
        setDecimalSeparator(QLatin1Char('.'));
        dir = QDir(folder.path()).absolutePath();
        // DataDir gets the folder with a trailing separator; FileExistsIgnoringCase looks in it
        // below.
        DataDir = IncludeTrailingSeparator(dir);
        writeStandardTables();
    }
    ~TrialTableTest() override
    {
        // The module is destroyed first, while DataDir still names the folder and before the
        // TempFolder member removes it.
        dm.reset();
        DataDir.clear();
    }

    void writeStandardTables()
    {
        writeUnits();
        writeGroups({{{"VarGroup", "Boiler"}, {"NumColumns", 2}}, {{"VarGroup", "Ship"}, {"NumColumns", 1}}});
        // Boiler has two columns, so SteamP and SteamT each get two value fields. Orphan's group
        // "Lost" has no group row, and Eff is calculated and therefore no input.
        writeVariables({
            variable("Boiler", "SteamP", "On-Line", "B", "Bar", 2, {11, 12}, {{1, 2}, {5, 0}}),
            variable("Boiler", "SteamT", "Manual", "B", "DegF", 0, {21, 22}),
            variable("Boiler", "Eff", "Calculated", "B", "Percent", 1, {31, 32}),
            variable("Lost", "Orphan", "Manual", "L", "", 1, {1}),
            variable("Ship", "Speed", "On-Line", "S", "kg/Hr", 3, {7}),
        });
        // The third row repeats index 5. Loaded in order, it overwrites the first, so D5 ends as 9
        // rather than 1.5, and the second row lands at D6 rather than X6.
        writeConstants(
            {{{"Description", "first"}, {"Value", 1.5}, {"Unit", "Bar"}, {"CalcRefArray", "D"}, {"Index", 5}},
             {{"Description", "second"}, {"Value", 7.0}, {"CalcRefArray", "X"}, {"Index", 6}},
             {{"Description", "again"}, {"Value", 9.0}, {"CalcRefArray", ""}, {"Index", 5}}});
    }

    void writeUnits()
    {
        writeTable(dir, "ZETConfigTab_Units.DB",
                   {{"UnitName", {FieldType::Alpha, 10}},
                    {"Displayed", {FieldType::Alpha, 10}},
                    {"Internal", {FieldType::Alpha, 10}},
                    {"FactorPos", {FieldType::Number, 0}},
                    {"FactorNeg", {FieldType::Number, 0}},
                    {"Offset", {FieldType::Number, 0}}},
                   "UnitName",
                   {{{"UnitName", "Bar"}, {"Internal", "Bar rel"}, {"FactorPos", 1.0}},
                    {{"UnitName", "DegF"}, {"Internal", "DegC"}, {"FactorPos", 1.8}, {"Offset", 32.0}},
                    {{"UnitName", "kg/Hr"}, {"Internal", "kg/s"}, {"FactorPos", 2.0}},
                    {{"UnitName", "Percent"}, {"Internal", "Fraction"}, {"FactorPos", 100.0}}});
    }
    void writeGroups(const std::vector<Values>& rows)
    {
        writeTable(dir, "ZETConfigTab_VarGroup.db",
                   {{"VarGroup", {FieldType::Alpha, 30}}, {"NumColumns", {FieldType::Short, 0}}}, "VarGroup",
                   rows);
    }
    void writeVariables(const std::vector<Values>& rows)
    {
        std::vector<std::pair<QString, std::pair<FieldType, int>>> fields = {
            {"VarGroup", {FieldType::Alpha, 30}},     {"VarName", {FieldType::Alpha, 20}},
            {"VarType", {FieldType::Alpha, 15}},      {"CalcRefArray", {FieldType::Alpha, 1}},
            {"CalcRefIndex1", {FieldType::Short, 0}}, {"CalcRefIndex2", {FieldType::Short, 0}},
            {"CalcRefIndex3", {FieldType::Short, 0}}, {"CalcRefIndex4", {FieldType::Short, 0}},
            {"Unit", {FieldType::Alpha, 10}},         {"Decimals", {FieldType::Short, 0}}};
        for (int n = 1; n <= 4; ++n) {
            fields.push_back({QStringLiteral("Offset%1").arg(n), {FieldType::Number, 0}});
            fields.push_back({QStringLiteral("Slope%1").arg(n), {FieldType::Number, 0}});
        }
        // The key is group and name together, so the same variable name may appear in two groups;
        // the duplicate-name test relies on this.
        writeTable(dir, "ZETConfigTab_Var.DB", fields, "VarGroup;VarName", rows);
    }
    void writeConstants(const std::vector<Values>& rows)
    {
        writeTable(dir, "ZETConfigTab_SystemConst.db",
                   {{"Description", {FieldType::Alpha, 50}},
                    {"Value", {FieldType::Number, 0}},
                    {"Unit", {FieldType::Alpha, 10}},
                    {"CalcRefArray", {FieldType::Alpha, 1}},
                    {"Index", {FieldType::Short, 0}}},
                   {}, rows);
    }

    // Creates the module over the folder and opens the configuration tables.
    TDM_System& module()
    {
        // Assigning a new module destroys the previous one with its open tables, so each call
        // starts fresh.
        dm = std::make_unique<TDM_System>();
        for (db::Table* t : {&dm->Tab_Units, &dm->Tab_VarConfig, &dm->Tab_VarGroup, &dm->Tab_SystemConst,
                             &dm->Tab_TrialData}) {
            t->setDatabaseName(dir);
            // The trial table is only pointed at the folder; it is BuildTrialTable that makes it
            // active, as the tests check.
            if (t != &dm->Tab_TrialData)
                t->open();
        }
        return *dm;
    }

    // Builds the trial table and adds one trial row with these raw values.
    TDM_System& withTrial(const Values& values)
    {
        TDM_System& m = module();
        m.BuildTrialTable(false);
        EXPECT_TRUE(m.Tab_TrialData.active());
        m.Tab_TrialData.append();
        m.Tab_TrialData.fieldByName("TrialDateTime")
            .setAsDateTime(QDateTime(QDate(2026, 5, 1), QTime(10, 0)));
        for (const auto& [name, value] : values)
            m.Tab_TrialData.fieldByName(name).setAsVariant(value);
        m.Tab_TrialData.post();
        return m;
    }

    QStringList trialFields() const
    {
        QStringList names;
        for (int i = 0; i < dm->Tab_TrialData.fieldCount(); ++i)
            names << dm->Tab_TrialData.field(i).fieldName();
        return names;
    }

    test::TempFolder folder;
    QString dir;
    std::unique_ptr<TDM_System> dm;
};

TEST_F(TrialTableTest, BuildsFieldsFromTheInputVariables)
{
    TDM_System& m = module();
    m.BuildTrialTable(false);
    ASSERT_TRUE(m.Tab_TrialData.active());
    // Calculated "Eff" is left out; "Lost" has no group row, so neither values
    // nor flags.
    EXPECT_EQ(trialFields(), QStringList({"TrialDateTime", "TrialDescription", "TrialMode", "TrialDuration",
                                          "TrialPower", "SteamP1", "SteamP2", "SteamT1", "SteamT2", "Speed1",
                                          "Boiler1", "Boiler2", "Ship1"}));
    EXPECT_EQ(m.Tab_TrialData.field(0).dataType(), FieldType::Timestamp);
    EXPECT_EQ(m.Tab_TrialData.field(1).size(), 30);
    EXPECT_EQ(m.Tab_TrialData.field(5).dataType(), FieldType::Number);
    // Field 10 is Boiler1, the first flag, which follows the last value field Speed1.
    EXPECT_EQ(m.Tab_TrialData.field(10).dataType(), FieldType::Logical);
    EXPECT_EQ(m.Tab_TrialData.keyFieldCount(), 1);
    // BuildTrialTable must leave Tab_VarConfig unfiltered, with all five variable rows, including
    // the calculated and the orphan ones.
    EXPECT_FALSE(m.Tab_VarConfig.filtered());
    EXPECT_EQ(m.Tab_VarConfig.recordCount(), 5);
}

TEST_F(TrialTableTest, DuplicateVariableNamesLeaveNoTableAndSaySo)
{
    writeVariables({variable("Boiler", "Temp", "On-Line", "B", "", 1, {1, 2}),
                    variable("Ship", "Temp", "Manual", "S", "", 1, {1})});
    TDM_System& m = module();
    ScopedMessageRecorder rec;
    // Both Temp rows give a field Temp1. The build must fail with one error naming it, create no
    // file and leave the configuration unfiltered.
    m.BuildTrialTable(false);
    ASSERT_EQ(rec->messages.size(), 1u);
    EXPECT_EQ(rec->messages[0].kind, MessageKind::Error);
    EXPECT_TRUE(rec->messages[0].text.startsWith("An error occurred while building the trial table"))
        << rec->messages[0].text.toStdString();
    EXPECT_TRUE(rec->messages[0].text.contains("Temp1")) << rec->messages[0].text.toStdString();
    EXPECT_FALSE(m.Tab_TrialData.active());
    EXPECT_FALSE(FileExistsIgnoringCase(DataDir, "ZETDataTab_Trial.db"));
    EXPECT_FALSE(m.Tab_VarConfig.filtered());
}

TEST_F(TrialTableTest, AnExistingFileInAnyLetterCaseIsNeverReplaced)
{
    // A stored trial table under an upper-case name, with other fields than
    // the configuration would give now.
    writeTable(dir, "ZETDATATAB_TRIAL.DB",
               {{"TrialDateTime", {FieldType::Timestamp, 0}}, {"OldValue1", {FieldType::Number, 0}}},
               "TrialDateTime", {{{"TrialDateTime", QDateTime(QDate(2020, 1, 2), QTime(3, 4))}}});
    // Neither a plain build nor a rebuild may replace the upper-case file; both must open it with
    // its old fields and its one row.
    for (bool rebuild : {false, true}) {
        TDM_System& m = module();
        m.BuildTrialTable(rebuild);
        ASSERT_TRUE(m.Tab_TrialData.active()) << rebuild;
        EXPECT_EQ(trialFields(), QStringList({"TrialDateTime", "OldValue1"}));
        EXPECT_EQ(m.Tab_TrialData.recordCount(), 1);
    }
}

TEST_F(TrialTableTest, ConvertersShowAndTakeDisplayedValues)
{
    // Values are stored in internal units. DegF shows value * 1.8 + 32, so 100 shows "212" and -10
    // shows "14". kg/Hr shows value * 2, so 1.23456 becomes 2.46912 and shows "2.469" at 3
    // decimals.
    TDM_System& m =
        withTrial({{"SteamP1", 1.2345}, {"SteamT1", 100.0}, {"SteamT2", -10.0}, {"Speed1", 1.23456}});
    ScopedMessageRecorder rec;
    struct Case {
        const char* field;
        const char* text; // Bar: 2 decimals, DegF: 0 decimals, kg/Hr (factor 2): 3 decimals
    } cases[] = {{"SteamP1", "1.23"},
                 {"SteamT1", "212"},
                 {"SteamT2", "14"},
                 {"Speed1", "2.469"},
                 {"SteamP2", ""}}; // no value
    for (const Case& c : cases) {
        EXPECT_EQ(m.Tab_TrialData.fieldByName(c.field).text(), c.text) << c.field;
        EXPECT_EQ(m.Tab_TrialData.fieldByName(c.field).displayText(), c.text) << c.field;
    }
    // The fixed fields and the flags keep their plain texts.
    EXPECT_FALSE(m.Tab_TrialData.fieldByName("TrialPower").onGetText);
    EXPECT_FALSE(m.Tab_TrialData.fieldByName("Boiler1").onGetText);

    m.Tab_TrialData.edit();
    // Typed texts are converted the other way: (50 - 32) / 1.8 = 10 is stored for SteamT1, and 3 /
    // 2 = 1.5 for Speed1.
    m.Tab_TrialData.fieldByName("SteamT1").setText("50");
    m.Tab_TrialData.fieldByName("Speed1").setText("3");
    m.Tab_TrialData.fieldByName("SteamP1").setText(""); // nothing changes
    m.Tab_TrialData.post();
    EXPECT_DOUBLE_EQ(m.Tab_TrialData.fieldByName("SteamT1").asFloat(), 10);
    EXPECT_DOUBLE_EQ(m.Tab_TrialData.fieldByName("Speed1").asFloat(), 1.5);
    EXPECT_DOUBLE_EQ(m.Tab_TrialData.fieldByName("SteamP1").asFloat(), 1.2345);
    EXPECT_TRUE(rec->empty());

    // Not numbers: a warning, the old value kept. The comma is not the
    // decimal separator here.
    for (const char* bad : {"abc", "1,5"}) {
        rec->clear();
        m.Tab_TrialData.edit();
        // With '.' as separator, "1,5" fails to parse just like "abc", and the 10 stored above
        // must survive.
        m.Tab_TrialData.fieldByName("SteamT1").setText(bad);
        m.Tab_TrialData.post();
        ASSERT_EQ(rec->messages.size(), 1u);
        EXPECT_EQ(rec->messages[0].kind, MessageKind::Warning);
        EXPECT_EQ(rec->messages[0].text, QStringLiteral("The value ") + bad +
                                             " you entered is not a valid number.\nPlease try again.");
        EXPECT_DOUBLE_EQ(m.Tab_TrialData.fieldByName("SteamT1").asFloat(), 10);
    }

    // Without converters the field shows its stored 10; attaching them again brings back the
    // converted 50.
    m.DetachTrialFieldConverters();
    EXPECT_EQ(m.Tab_TrialData.fieldByName("SteamT1").text(), "10");
    m.AttachTrialFieldConverters();
    EXPECT_EQ(m.Tab_TrialData.fieldByName("SteamT1").text(), "50");
}

TEST_F(TrialTableTest, ConvertersReportAVariableThatIsGone)
{
    TDM_System& m = withTrial({{"Speed1", 4.0}});
    // With the Speed row deleted, the converter's lookup fails. text() shows empty, setText keeps
    // 4, and each direction reports the failed FindKey with the variable's name.
    m.Tab_VarConfig.findKey({"Ship", "Speed"});
    m.Tab_VarConfig.deleteRecord();
    ScopedMessageRecorder rec;
    EXPECT_EQ(m.Tab_TrialData.fieldByName("Speed1").text(), "");
    m.Tab_TrialData.edit();
    m.Tab_TrialData.fieldByName("Speed1").setText("8");
    m.Tab_TrialData.post();
    EXPECT_EQ(rec->texts(), QStringList({"FindKey failed in DM_System.TrialData_GetText Speed",
                                         "FindKey failed in DM_System.TrialData_SetText Speed"}));
    EXPECT_DOUBLE_EQ(m.Tab_TrialData.fieldByName("Speed1").asFloat(), 4);
}

TEST_F(TrialTableTest, CalibratedValue)
{
    TDM_System& m = withTrial({{"SteamP1", 3.0}, {"SteamP2", 10.0}, {"SteamT1", 4.0}});
    EXPECT_DOUBLE_EQ(m.CalibratedTrialValue("Boiler", "SteamP", 1), 7);  // 3 * 2 + 1
    EXPECT_DOUBLE_EQ(m.CalibratedTrialValue("Boiler", "SteamP", 2), 15); // slope 0 counts as 1
    EXPECT_DOUBLE_EQ(m.CalibratedTrialValue("Boiler", "SteamT", 1), 4);  // no calibration stored
    EXPECT_DOUBLE_EQ(m.CalibratedTrialValue("Boiler", "SteamT", 2), 0);  // empty field
    EXPECT_DOUBLE_EQ(m.CalibratedTrialValue("Other", "SteamP", 1), 3);   // no such row: slope 1, offset 0
}

class LibraryInputsTest : public TrialTableTest {
protected:
    // The demo library is loaded from DEMO_LIBRARY_DIR before each test of this class and released
    // in the destructor.
    LibraryInputsTest() { EXPECT_TRUE(LoadCalcLib(QStringLiteral(DEMO_LIBRARY_DIR "/"))); }
    ~LibraryInputsTest() override { ReleaseCalcLib(); }
};

TEST_F(LibraryInputsTest, PutsInputsInLibraryUnitsThenConstants)
{
    TDM_System& m = withTrial({{"SteamP1", 3.0}, {"SteamP2", 10.0}, {"SteamT1", 20.0}, {"Speed1", 0.5}});
    PutAValueIntoArray('B', 99, 42); // cleared by the load
    ScopedMessageRecorder rec;
    // Orphan's group "Lost" has no group row. The load reports it once and still puts the other
    // inputs, as the case list shows.
    m.LoadInputsIntoCalcLib();
    EXPECT_EQ(rec->texts(), QStringList({"Could not find variable Lostin the Tab_VarGroup table"}));
    struct Case {
        char letter;
        int index;
        double value;
    } cases[] = {
        {'B', 11, 7 + 1.0133},  // calibrated, then relative pressure made absolute
        {'B', 12, 15 + 1.0133}, // slope 0 counts as 1
        {'B', 21, 20},          // DegF is stored in DegC, which the library takes as it is
        {'B', 22, 0},           // every column is put, also an empty one
        {'S', 7, 0.5 * 3600},   // "/Hr"
        {'B', 31, 0},           // calculated variables are no inputs
        {'B', 99, 0},
        {'D', 5, 9}, // constants unconverted, under the first row's letter, in order
        {'D', 6, 7},
        {'X', 6, 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(ReturnAValueFromArray(c.letter, c.index), c.value, 1e-12) << c.letter << c.index;
    EXPECT_FALSE(m.Tab_VarConfig.filtered());
}

TEST_F(LibraryInputsTest, RowsWithoutAnArrayOrConstantsEndTheLoadWithAClearError)
{
    struct Case {
        const char* name;
        std::function<void(TrialTableTest&)> change;
        const char* error;
    } cases[] = {
        {"input without array",
         [](TrialTableTest& t) {
             t.writeVariables({variable("Boiler", "SteamP", "On-Line", "", "Bar", 2, {11, 12})});
         },
         "The input variable SteamP of group Boiler has no CalcRefArray: the calculation cannot run."},
        {"no constants", [](TrialTableTest& t) { t.writeConstants({}); },
         "The system constants table is empty: the calculation cannot run."},
        {"first constant without array",
         [](TrialTableTest& t) {
             t.writeConstants({{{"Value", 1.0}, {"Index", 1}}});
         },
         "The first row of the system constants table has no CalcRefArray: the calculation cannot run."},
    };
    for (const Case& c : cases) {
        // Each case starts again from the standard tables and changes only one of them, so no case
        // sees another's change.
        writeStandardTables();
        c.change(*this);
        TDM_System& m = withTrial({});
        ScopedMessageRecorder rec;
        try {
            m.LoadInputsIntoCalcLib();
            ADD_FAILURE() << c.name << ": no error";
        } catch (const Error& e) {
            EXPECT_EQ(e.message(), c.error) << c.name;
        }
        // The configuration must be unfiltered even when the load ends with an error.
        EXPECT_FALSE(m.Tab_VarConfig.filtered()) << c.name;
        // An existing trial file is never replaced. Deleting the trial table and the module
        // therefore lets the next case build a new one.
        m.Tab_TrialData.close();
        m.Tab_TrialData.deleteTable();
        dm.reset();
    }
}

} // namespace
