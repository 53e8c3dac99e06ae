/*
 * Tests how plant-operation checks are evaluated and how their report work table is filled,
 * against the demo installation. The fixture sets '.' as decimal separator so formatted texts such
 * as "12.3 kW" are predictable. It also deletes every check, adds three calculated test variables,
 * calls InitiateArrays afterwards so the arrays include them, and finally clears messages. Each
 * test adds checks whose value sits in array 'O' at its own index, stores values, runs
 * EvaluatePlantOpChecks or FillPlantOpReport, then reads through the module's table or a separate
 * reader that sees only the file. The last pair runs this test binary again to show that two
 * copies get separate work folders.
 */
#include "zet/data/PlantOp.h"
#include "zet/common/Messages.h"
#include "zet/common/NumberFormat.h"
#include "zet/data/CalcLib.h"
#include "zet/data/StartupFolders.h"
#include "zet/data/TDM_System.h"

#include "DemoInstallation.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <iostream>
#include <string>

#include <cmath>
#include <limits>

using namespace zet;
using namespace zet::test;

namespace {

using Values = std::vector<std::pair<QString, QVariant>>;

// The demo installation with its checks replaced by the test's own, and two
// test variables in array 'R' (kW, 1 decimal): TV (indexes 901..904) and
// NoUnit (unit missing from the units table).
class PlantOpTest : public ::testing::Test {
protected:
    PlantOpTest()
    {
        setDecimalSeparator(QLatin1Char('.'));
        data::CreateDataModule();
        dm().Tab_PlantOp.deleteWhere([](const db::Row&) { return true; });
        addVariable("TV", "kW", "R");
        addVariable("NoUnit", "Furlong", "R");
        addVariable("NoArray", "kW", "");
        // Runs after the variables are added, so their array references are known to the arrays.
        data::InitiateArrays();
        messages->clear();
    }

    data::TDM_System& dm() { return *data::DM_System; }

    void addVariable(const QString& name, const QString& unit, const QString& array)
    {
        db::Table& t = dm().Tab_VarConfig;
        t.append();
        // The group name holds an apostrophe, so lookups by group must handle quoting.
        t.fieldByName("VarGroup").setAsString("Test'Group");
        t.fieldByName("VarName").setAsString(name);
        t.fieldByName("VarType").setAsString("Calculated");
        t.fieldByName("CalcRefArray").setAsString(array);
        t.fieldByName("Unit").setAsString(unit);
        t.fieldByName("Decimals").setAsInteger(1);
        for (int n = 1; n <= 4; ++n)
            t.fieldByName(QStringLiteral("CalcRefIndex%1").arg(n)).setAsInteger(900 + n);
        t.post();
    }

    // A check at ('O', index); Values override the fields.
    void addCheck(const QString& description, int index, const Values& values = {})
    {
        db::Table& t = dm().Tab_PlantOp;
        t.append();
        t.fieldByName("Description").setAsString(description);
        t.fieldByName("CalcRefArray").setAsString("O");
        t.fieldByName("CalcRefIndex").setAsInteger(index);
        t.fieldByName("CheckList").setAsString("Look at " + description);
        // The overrides are applied after the defaults, so a test can replace CalcRefArray or
        // preset Result.
        for (const auto& [name, value] : values)
            t.fieldByName(name).setAsVariant(value);
        t.post();
    }

    QStringList results()
    {
        QStringList out;
        db::Table& t = dm().Tab_PlantOp;
        for (t.first(); !t.eof(); t.next())
            out << t.fieldByName("Result").asString();
        return out;
    }

    // The work table's rows as read from its file by a reader of its own.
    std::vector<std::map<QString, QString>> reportRows()
    {
        db::Table reader;
        reader.setTableName(dm().Tab_QRPlantOpDetail.tablePath());
        reader.open();
        std::vector<std::map<QString, QString>> rows;
        for (reader.first(); !reader.eof(); reader.next()) {
            std::map<QString, QString> row;
            for (int i = 0; i < reader.fieldCount(); ++i)
                row[reader.field(i).fieldName()] =
                    reader.field(i).isNull() ? QStringLiteral("<null>") : reader.field(i).asString();
            rows.push_back(row);
        }
        return rows;
    }

    DemoInstallation demo;
    ScopedMessageRecorder messages;
};

TEST_F(PlantOpTest, VerdictsRoundHalvesToEvenAndLeaveOtherCodesAlone)
{
    // A value is rounded half to even, and 0..4 map to OK, Not OK, Low, High and N/A: -0.5 and
    // -0.4 become 0 (OK), 1.4999 becomes 1, 2.5 becomes 2 (Low), 3.5 and 4.5 become 4. Values of
    // 5, -1, NaN, ±inf and 1e300 leave the result unchanged.
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double value;
        const char* result;
    } cases[] = {{2.5, "Low"},   {3.5, "N/A"}, {1.4999, "Not OK"},    {-0.4, "OK"}, {3, "High"},
                 {5, "was"},     {-1, "was"},  {std::nan(""), "was"}, {inf, "was"}, {-inf, "was"},
                 {1e300, "was"}, {4.5, "N/A"}, {-0.5, "OK"}};
    int index = 1;
    for (const auto& c : cases) {
        // Each result is preset to "was", so a value that maps to no verdict shows up as
        // untouched.
        addCheck(QStringLiteral("Check %1").arg(index), index, {{"Result", "was"}});
        data::PutAValueIntoArray('O', index, c.value);
        ++index;
    }
    data::EvaluatePlantOpChecks();
    // The evaluation leaves the check cursor on the first row.
    EXPECT_EQ(dm().Tab_PlantOp.recNo(), 1);
    const QStringList got = results();
    ASSERT_EQ(got.size(), int(std::size(cases)));
    for (int i = 0; i < got.size(); ++i)
        EXPECT_EQ(got[i], QString::fromLatin1(cases[i].result)) << "value " << cases[i].value;

    // Stored on disk.
    db::Table reader;
    // A reader of its own sees only what reached the file, not the module's buffered row.
    reader.setTableName(dm().Tab_PlantOp.tablePath());
    reader.open();
    reader.first();
    EXPECT_EQ(reader.fieldByName("Result").asString(), "Low");
}

TEST_F(PlantOpTest, ACheckWithoutArrayLetterStopsTheRunNamingIt)
{
    addCheck("First", 1);
    // The second check gets an empty array letter; the checks before and after it are valid.
    addCheck("Broken one", 2, {{"CalcRefArray", ""}});
    addCheck("Third", 3);
    data::PutAValueIntoArray('O', 1, 1);
    data::PutAValueIntoArray('O', 3, 3);
    try {
        data::EvaluatePlantOpChecks();
        FAIL() << "no error";
    } catch (const data::PlantOpCheckError& e) {
        EXPECT_TRUE(e.message().contains("check 2 (\"Broken one\")")) << e.message().toStdString();
    }
    // "First" (value 1, Not OK) was stored before the run stopped at check 2; "Third" was never
    // reached.
    EXPECT_EQ(results(), QStringList({"Not OK", "", ""}));
}

TEST_F(PlantOpTest, ReportHoldsTheChecksThatAreNotGood)
{
    const double nan = std::nan("");
    // TV's column 1 reads 12.34, shown with one decimal as "12.3 kW"; column 2 reads NaN, shown as
    // "NAN kW".
    data::PutAValueIntoArray('R', 901, 12.34);
    data::PutAValueIntoArray('R', 902, nan);
    // Results OK and N/A are left out of the report; an empty result is kept with a null
    // Condition, so four of the six checks appear.
    addCheck("Good", 1, {{"Result", "OK"}, {"ActualBasedOn", 0}, {"ActualText", "x"}});
    addCheck("Never set", 2,
             {{"ActualBasedOn", 1},
              {"ActualVarGroup", "Test'Group"},
              {"ActualVarName", "TV"},
              {"ActualVarColumn", 1},
              {"NormalBasedOn", 0},
              {"NormalText", "about 12"}});
    addCheck("Not applicable", 3, {{"Result", "N/A"}});
    addCheck("Low one", 4,
             {{"Result", "Low"},
              {"ActualBasedOn", 0},
              {"ActualText", "fixed text"},
              {"NormalBasedOn", 1},
              {"NormalVarGroup", "Test'Group"},
              {"NormalVarName", "TV"},
              {"NormalVarColumn", 2}});
    // NoUnit's unit is absent from the units table and "Missing" is no variable, so both texts and
    // UnitName stay null.
    addCheck("Unknown unit", 5,
             {{"Result", "High"},
              {"ActualBasedOn", 1},
              {"ActualVarGroup", "Test'Group"},
              {"ActualVarName", "NoUnit"},
              {"ActualVarColumn", 1},
              {"NormalBasedOn", 1},
              {"NormalVarGroup", "Test'Group"},
              {"NormalVarName", "Missing"},
              {"NormalVarColumn", 1}});
    // Columns 5 and 0 fall outside the four index columns, so no text is produced.
    addCheck("Bad column", 6,
             {{"Result", "Not OK"},
              {"ActualBasedOn", 1},
              {"ActualVarGroup", "Test'Group"},
              {"ActualVarName", "TV"},
              {"ActualVarColumn", 5},
              {"NormalBasedOn", 1},
              {"NormalVarGroup", "Test'Group"},
              {"NormalVarName", "TV"},
              {"NormalVarColumn", 0}});

    data::FillPlantOpReport();
    EXPECT_TRUE(messages->empty());
    // The work table lives in WorkTablesDir; "/x" makes absolutePath yield the folder itself.
    EXPECT_EQ(QFileInfo(dm().Tab_QRPlantOpDetail.tablePath()).absolutePath(),
              QFileInfo(data::WorkTablesDir() + "/x").absolutePath());
    const auto rows = reportRows();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].at("Description"), "Never set");
    EXPECT_EQ(rows[0].at("Condition"), "<null>");
    EXPECT_EQ(rows[0].at("ActualText"), "12.3 kW");
    EXPECT_EQ(rows[0].at("NormalText"), "about 12");
    EXPECT_EQ(rows[0].at("UnitName"), "kW");
    EXPECT_EQ(rows[0].at("Checklist"), "Look at Never set");

    EXPECT_EQ(rows[1].at("Description"), "Low one");
    EXPECT_EQ(rows[1].at("Condition"), "Low");
    EXPECT_EQ(rows[1].at("ActualText"), "fixed text");
    EXPECT_EQ(rows[1].at("NormalText"), "NAN kW");
    EXPECT_EQ(rows[1].at("UnitName"), "kW");

    EXPECT_EQ(rows[2].at("Description"), "Unknown unit");
    EXPECT_EQ(rows[2].at("ActualText"), "<null>");
    EXPECT_EQ(rows[2].at("NormalText"), "<null>");
    EXPECT_EQ(rows[2].at("UnitName"), "<null>");

    EXPECT_EQ(rows[3].at("Description"), "Bad column");
    EXPECT_EQ(rows[3].at("ActualText"), "<null>");
    EXPECT_EQ(rows[3].at("UnitName"), "<null>");

    // A second filling starts from an empty table.
    data::FillPlantOpReport();
    EXPECT_EQ(reportRows().size(), 4u);
}

TEST_F(PlantOpTest, AVariableWithoutArrayLetterStopsTheFillingNamingTheCheck)
{
    addCheck("Fine", 1, {{"Result", "Low"}});
    // NoArray has an empty CalcRefArray, so reading its value stops the filling.
    addCheck("Uses bad variable", 2,
             {{"Result", "High"},
              {"ActualBasedOn", 1},
              {"ActualVarGroup", "Test'Group"},
              {"ActualVarName", "NoArray"},
              {"ActualVarColumn", 1}});
    try {
        data::FillPlantOpReport();
        FAIL() << "no error";
    } catch (const data::PlantOpCheckError& e) {
        EXPECT_TRUE(e.message().contains("check 2 (\"Uses bad variable\")")) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains("NoArray"));
    }
    // Only the row written before the failing check remains.
    const auto rows = reportRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].at("Description"), "Fine");
}

TEST_F(PlantOpTest, AWorkTableThatCannotBeCreatedIsReported)
{
    addCheck("Low one", 1, {{"Result", "Low"}});
    // The table is created first so that another reader can hold it open.
    ASSERT_TRUE(data::CreatePlantOpReportTable());
    // Held open by another reader: the creation fails with the table busy.
    db::Table holder;
    holder.setTableName(dm().Tab_QRPlantOpDetail.tablePath());
    holder.open();
    // This failure is reported as a message, not thrown like PlantOpCheckError.
    data::FillPlantOpReport();
    ASSERT_EQ(messages->texts().size(), 1);
    EXPECT_TRUE(
        messages->texts().at(0).startsWith("An error occured during creation of temporary report tables : "))
        << messages->texts().at(0).toStdString();
}

// The second copy of the program for the test below: on the installation
// the parent set up, it fills its plant-operation report and keeps the work
// table open until told to end.
TEST(PlantOpSecondCopy, FillsItsReportAndWaits)
{
    // Normal runs skip this test; it works only when the parent test sets the environment
    // variable.
    if (qEnvironmentVariableIsEmpty("ZET_TEST_SECOND_COPY"))
        GTEST_SKIP() << "started by PlantOpTest.TwoCopiesOfTheProgramFillTheirReportsAtOnce";
    ScopedMessageRecorder messages;
    data::CreateDataModule();
    ASSERT_NE(data::DM_System, nullptr);
    data::FillPlantOpReport();
    EXPECT_TRUE(messages->empty()) << messages->texts().join('|').toStdString();
    ASSERT_TRUE(data::DM_System->Tab_QRPlantOpDetail.active());
    // Prints the work table path on a WORK line for the parent, then getline waits until the
    // parent sends a line or closes stdin.
    std::cout << "\nWORK " << data::DM_System->Tab_QRPlantOpDetail.tablePath().toStdString() << std::endl;
    std::string line;
    std::getline(std::cin, line);
    data::FreeDataModule();
}

// Two copies of the program run from one folder on one installation (or by
// two users) fill their plant-operation reports at the same time: each has a
// work table of its own, and a copy's work folder goes when it ends.
TEST_F(PlantOpTest, TwoCopiesOfTheProgramFillTheirReportsAtOnce)
{
    addCheck("Low one", 1, {{"Result", "Low"}});
    QProcess second;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZET_TEST_SECOND_COPY"), QStringLiteral("1"));
    second.setProcessEnvironment(env);
    // Starts this same executable, filtered to the second-copy test.
    second.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_filter=PlantOpSecondCopy.FillsItsReportAndWaits")});
    ASSERT_TRUE(second.waitForStarted(60000));
    QString theirs;
    QByteArray out;
    // Reads until a WORK line arrives or the child ends; the line is accepted only once the buffer
    // ends in a newline, so a path split across reads is not taken half-written.
    while (theirs.isEmpty() && second.state() == QProcess::Running) {
        second.waitForReadyRead(1000);
        out += second.readAllStandardOutput();
        for (const QByteArray& line : out.split('\n'))
            if (line.startsWith("WORK ") && out.endsWith('\n'))
                theirs = QString::fromLocal8Bit(line.mid(5)).trimmed();
    }
    ASSERT_FALSE(theirs.isEmpty()) << out.toStdString() << second.readAllStandardError().toStdString();

    // The other copy holds its work table open while this one fills its own.
    data::FillPlantOpReport();
    EXPECT_TRUE(messages->empty()) << messages->texts().join('|').toStdString();
    const QString ours = dm().Tab_QRPlantOpDetail.tablePath();
    EXPECT_NE(QFileInfo(ours).absolutePath(), QFileInfo(theirs).absolutePath());
    // ProgramDir + "x" gives the program folder, so the work folder must be neither the other
    // copy's folder nor the program folder.
    EXPECT_NE(QFileInfo(ours).absolutePath(), QFileInfo(data::ProgramDir + "x").absolutePath());
    EXPECT_EQ(reportRows().size(), 1u);
    // The other copy's work table still exists while that copy holds it open.
    EXPECT_TRUE(QFileInfo(theirs).isFile());

    // The "end" line releases the child's getline; exit code 0 means its own expectations passed.
    second.write("end\n");
    second.closeWriteChannel();
    ASSERT_TRUE(second.waitForFinished(120000));
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardOutput().toStdString();
    // The child's work folder is gone once it exits, while this copy's table remains.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(theirs).absolutePath()));
    EXPECT_TRUE(QFileInfo(ours).isFile());
}

} // namespace
