/*
 * Exercises the trend table that is built from the long-trend configuration: its field layout, how
 * a rebuild reacts to a duplicate field name or to an existing file, and how SaveTrendData writes
 * one row per trial. The fixture helpers append configuration rows, delete the table files and
 * rebuild, make a trial row current, and fill the calculation library's arrays. Tests use them in
 * that order: configure, pick the trial, load the library values, then save. Results are read back
 * either through the open trend table or through a second Table opened on the same file path.
 */
#include "TrendFixture.h"

#include "zet/common/Folders.h"
#include "zet/common/Messages.h"
#include "zet/data/CalcLib.h"
#include "zet/data/Globals.h"
#include "zet/demo/ShipArrayMap.h"

#include <QCryptographicHash>
#include <QDir>

using namespace zet;
namespace m = zet::demo::shipmap;

namespace {

// Field names in the table's own field order, so a test can compare the column layout by position.
QStringList fieldNames(const db::Table& table)
{
    QStringList names;
    for (int i = 0; i < table.fieldCount(); ++i)
        names << table.field(i).fieldName();
    return names;
}

// SHA-1 over the whole file content; equal digests before and after a build show that the file's
// bytes were not rewritten.
QByteArray digest(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1);
}

} // namespace

class TrendTable : public TrendFixture {
protected:
    // Changes only the configuration table, so a test must rebuild or save afterwards for the new
    // row to have any effect.
    void addConfigRow(const QString& description, const QString& fieldName, int index)
    {
        config().append();
        config().fieldByName("Description").setAsString(description);
        config().fieldByName("FieldName").setAsString(fieldName);
        config().fieldByName("ArrayIndex").setAsInteger(index);
        config().fieldByName("Included").setAsBoolean(true);
        config().post();
    }

    // Closes the trend table first so its files can be deleted, removes both files resolved
    // ignoring letter case, then builds without the rebuild flag so the table is created anew from
    // the current configuration.
    void rebuildFromScratch()
    {
        trend().close();
        QFile::remove(ResolveFileIgnoringCase(data::DataDir, "ZETDataTab_Trend.DB"));
        QFile::remove(ResolveFileIgnoringCase(data::DataDir, "ZETDataTab_Trend.PX"));
        dm().BuildTrendTable(false);
    }

    // A trial row in the trial table, made current.
    void currentTrial(const QDateTime& when)
    {
        // The trial date-time is the key: an existing trial is found by findKey, and a missing one
        // is appended and posted.
        db::Table& trials = dm().Tab_TrialData;
        if (!trials.findKey({when})) {
            trials.append();
            trials.fieldByName("TrialDateTime").setAsDateTime(when);
            trials.post();
        }
    }

    void libraryTrend(double power, double sfc)
    {
        // Starts from freshly initiated arrays, then writes shaft power and specific fuel into the
        // 'R' array at the indices the ship-array map gives for the trend values.
        data::InitiateArrays();
        data::PutAValueIntoArray('R', m::TrendShaftPower.at(), power);
        data::PutAValueIntoArray('R', m::TrendSpecificFuel.at(), sfc);
    }
};

TEST_F(TrendTable, FieldsFollowTheConfigurationKeyAfterLogDate)
{
    ASSERT_TRUE(trend().active());
    const QStringList names = fieldNames(trend());
    // LogDate comes first, then the configured fields ordered by their descriptions rather than by
    // field name: "Condenser terminal difference" puts CondenserTTD after CondPressure.
    ASSERT_EQ(names.size(), 17);
    // Descriptions in key order: "Boiler efficiency (direct)", "Condenser pressure",
    // "Condenser terminal difference", "Feed water temperature", ...
    EXPECT_EQ(names.mid(0, 5),
              QStringList({"LogDate", "BoilerEff", "CondPressure", "CondenserTTD", "FeedTemp"}));
    EXPECT_EQ(names.last(), "SteamTemp");
    // The only key field is LogDate, a Timestamp.
    EXPECT_EQ(trend().field(0).dataType(), db::FieldType::Timestamp);
    EXPECT_EQ(trend().keyFieldCount(), 1);
}

TEST_F(TrendTable, DuplicateFieldNameGivesTheStartUpMessageAndAClosedTable)
{
    // ShaftPower is already configured, so this row asks for a second field with the same name.
    addConfigRow("Again the shaft power", "ShaftPower", 1);
    // Installed before the rebuild so it catches the single start-up message that the failed
    // creation shows.
    ScopedMessageRecorder messages;
    rebuildFromScratch();
    ASSERT_EQ(messages->texts().size(), 1);
    EXPECT_TRUE(
        messages->texts()[0].startsWith("An error occured during creating the Long Trend table, please "
                                        "check Long Trend Configuration : "))
        << (messages->texts()[0]).toStdString();
    // A failed creation leaves the trend table closed rather than half built.
    EXPECT_FALSE(trend().active());
}

TEST_F(TrendTable, AnExistingFileInAnyLetterCaseIsNeverReplaced)
{
    addTrendRow(at(2023, 5, 1, 9), {{"ShaftPower", 21000}});
    trend().close();
    const QDir dir(data::DataDir);
    // The file is renamed to lower case: the build must find it in any letter case, create no
    // second file with the usual spelling, and leave this one untouched.
    ASSERT_TRUE(QFile::rename(dir.filePath("ZETDataTab_Trend.DB"), dir.filePath("zetdatatab_trend.db")));
    QFile::rename(dir.filePath("ZETDataTab_Trend.PX"), dir.filePath("zetdatatab_trend.px"));
    const QByteArray before = digest(dir.filePath("zetdatatab_trend.db"));
    // Configured after the file exists; because the file is kept, no field is added for this row.
    addConfigRow("A value configured later", "LaterValue", 40);

    // Both with and without the rebuild flag, the existing file is opened as it is: no message,
    // its one row kept, no LaterValue field, and identical bytes.
    for (const bool rebuild : {false, true}) {
        ScopedMessageRecorder messages;
        dm().BuildTrendTable(rebuild);
        EXPECT_TRUE(messages->empty()) << rebuild;
        ASSERT_TRUE(trend().active()) << rebuild;
        EXPECT_EQ(trend().recordCount(), 1) << rebuild;
        EXPECT_EQ(trend().findField("LaterValue"), nullptr) << rebuild;
        // Closed on every pass, so the next BuildTrendTable starts from a closed table as the
        // first one did.
        trend().close();
        EXPECT_EQ(digest(dir.filePath("zetdatatab_trend.db")), before) << rebuild;
        EXPECT_FALSE(QFile::exists(dir.filePath("ZETDataTab_Trend.DB"))) << rebuild;
    }
}

TEST_F(TrendTable, SavingATrialTwiceKeepsOneRowWithTheLatestValues)
{
    ScopedMessageRecorder messages;
    const QDateTime first = at(2024, 2, 3, 10, 15);
    currentTrial(first);
    libraryTrend(20000, 270);
    dm().SaveTrendData();
    // The second save for the same current trial updates the row keyed by that trial's date
    // instead of adding a row, so the count stays 1 and the stored values are 21000 and 265.
    libraryTrend(21000, 265);
    dm().SaveTrendData();
    EXPECT_EQ(trend().recordCount(), 1);
    ASSERT_TRUE(trend().findKey({first}));
    EXPECT_DOUBLE_EQ(trend().fieldByName("ShaftPower").asFloat(), 21000);
    EXPECT_DOUBLE_EQ(trend().fieldByName("SpecificFuel").asFloat(), 265);

    // Not offered in the setup dialog, still recorded.
    ASSERT_TRUE(config().locate("Description", "Shaft power"));
    // Clearing Included only keeps Shaft power out of the setup dialog; SaveTrendData still writes
    // ShaftPower, as the read-back of 22000 shows.
    config().edit();
    config().fieldByName("Included").setAsBoolean(false);
    config().post();
    const QDateTime second = at(2024, 3, 3, 11, 0);
    currentTrial(second);
    libraryTrend(22000, 260);
    dm().SaveTrendData();
    EXPECT_TRUE(messages->empty()) << (messages->texts().join('\n')).toStdString();

    // Read back from the file.
    db::Table reader;
    // A separate Table on the same path sees what reached the file, independent of the fixture's
    // open trend table.
    reader.setTableName(trend().tablePath());
    reader.open();
    ASSERT_EQ(reader.recordCount(), 2);
    // The later LogDate, second, is the last row.
    reader.last();
    EXPECT_EQ(reader.fieldByName("LogDate").asDateTime(), second);
    EXPECT_DOUBLE_EQ(reader.fieldByName("ShaftPower").asFloat(), 22000);
}

TEST_F(TrendTable, AConfiguredFieldMissingFromTheTableIsReportedAndAddsNoRow)
{
    // Reads every LogDate from the file through a fresh Table, so the comparison sees what was
    // stored.
    const auto storedDates = [this] {
        db::Table reader;
        reader.setTableName(trend().tablePath());
        reader.open();
        QList<QDateTime> dates;
        for (reader.first(); !reader.eof(); reader.next())
            dates << reader.fieldByName("LogDate").asDateTime();
        return dates;
    };
    const QDateTime earlier = at(2024, 1, 5, 9, 0);
    currentTrial(earlier);
    libraryTrend(21000, 260);
    dm().SaveTrendData();
    const QList<QDateTime> before = storedDates();
    ASSERT_TRUE(before.contains(earlier));

    // LaterValue is configured, but the existing table has no such field, so every save from here
    // on fails.
    addConfigRow("A value configured later", "LaterValue", 40);
    const QDateTime when = at(2024, 2, 3, 10, 15);
    currentTrial(when);
    libraryTrend(20000, 270);
    ScopedMessageRecorder messages;
    dm().SaveTrendData();
    // A row with only its date would be drawn and averaged as values: none
    // is left, however often the results are computed; an earlier trial's
    // row stays as it was.
    dm().SaveTrendData();
    // Saving for the earlier trial fails as well and leaves that trial's row as it was.
    currentTrial(earlier);
    dm().SaveTrendData();
    EXPECT_EQ(storedDates(), before);
    // Two saves for the new trial and one for the earlier trial give three messages, and the
    // stored dates stay exactly as before.
    ASSERT_EQ(messages->texts().size(), 3);
    currentTrial(when);
    messages->clear();
    // One failing save gives exactly one message, and that message names the missing field.
    dm().SaveTrendData();
    ASSERT_EQ(messages->texts().size(), 1);
    EXPECT_TRUE(messages->texts()[0].startsWith("An error occured in 'SaveTrendData' : "))
        << (messages->texts()[0]).toStdString();
    EXPECT_TRUE(messages->texts()[0].contains("LaterValue"));
    // After the failure the table is back in Browse, not left in insert or edit.
    EXPECT_EQ(trend().state(), db::DataSetState::Browse);

    // A closed trend table is reported the same way.
    messages->clear();
    // With the table closed, the save fails and reports under the same message prefix.
    trend().close();
    dm().SaveTrendData();
    ASSERT_EQ(messages->texts().size(), 1);
    EXPECT_TRUE(messages->texts()[0].startsWith("An error occured in 'SaveTrendData' : "));
}
