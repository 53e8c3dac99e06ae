/*
 * Tests BatchMove copying and appending between trial tables in a temporary folder. The fixture
 * creates a trial table with four trials keyed by TrialDateTime and points inc at an increment
 * file it does not create. Copy must build the destination with the source's fields and key,
 * taking recordCount rows from the source's current record. Append must match fields by name, skip
 * rows whose key is already present and count them, and leave a closed source closed.
 */
#include "DbTestSupport.h"

#include <gtest/gtest.h>

using namespace zet::db;
using namespace zet::db::test;

namespace {

// A trial-like table keyed by its date-time.
void createTrialTable(const QString& folder, const QString& file, bool withPower)
{
    Table t;
    t.setDatabaseName(folder);
    t.setTableName(file);
    t.fieldDefs.add(QStringLiteral("TrialDateTime"), FieldType::Timestamp, 0, true);
    t.fieldDefs.add(QStringLiteral("TrialDescription"), FieldType::Alpha, 30);
    if (withPower)
        t.fieldDefs.add(QStringLiteral("TrialPower"), FieldType::Number);
    // The unnamed index on TrialDateTime makes the key of one field that keyFieldCount later
    // reports.
    t.indexDefs.add(QString(), QStringLiteral("TrialDateTime"));
    t.createTable();
}

// Noon on day d of one fixed month, so the trials sort in the order of d.
QDateTime day(int d)
{
    return QDateTime(QDate(2024, 3, d), QTime(12, 0));
}

class BatchMoveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        createTrialTable(tmp.path(), QStringLiteral("ZETDataTab_Trial.db"), true);
        trial.setDatabaseName(tmp.path());
        trial.setTableName(QStringLiteral("ZETDataTab_Trial.db"));
        trial.open();
        for (int d = 1; d <= 4; ++d)
            addRow(trial,
                   {QStringLiteral("TrialDateTime"), QStringLiteral("TrialDescription"),
                    QStringLiteral("TrialPower")},
                   {day(d), QStringLiteral("trial %1").arg(d), 100.0 * d});
        // inc is only named here; each test creates its file through BatchMove or
        // createTrialTable.
        inc.setDatabaseName(tmp.path());
        inc.setTableName(QStringLiteral("ZETDataTab_TrialInc.DB"));
    }
    zet::test::TempFolder tmp;
    Table trial{QStringLiteral("Tab_TrialData")};
    Table inc{QStringLiteral("Tab_TrialData_Inc")};
};

} // namespace

TEST_F(BatchMoveTest, CopyCreatesTheDestinationWithTheSourceStructureAndKey)
{
    // an older increment with another structure is replaced
    createTrialTable(tmp.path(), QStringLiteral("ZETDataTab_TrialInc.DB"), false);

    trial.findNearest({day(3)});
    BatchMove move(&trial, &inc, BatchMode::Copy);
    // findNearest put the cursor on day 3, so 4 - 3 + 1 = 2 rows, trials 3 and 4, are copied.
    move.recordCount = trial.recordCount() - trial.recNo() + 1;
    EXPECT_EQ(move.execute(), 2);
    EXPECT_EQ(move.movedCount(), 2);

    inc.open();
    // The older increment without TrialPower has been replaced, so the field lists now match.
    EXPECT_EQ(inc.definition().fields, trial.definition().fields);
    EXPECT_EQ(inc.keyFieldCount(), 1);
    EXPECT_EQ(column(inc, QStringLiteral("TrialDescription")),
              (QStringList{QStringLiteral("trial 3"), QStringLiteral("trial 4")}));
    inc.close();

    // With recordCount left unset, all four rows are copied.
    BatchMove all(&trial, &inc, BatchMode::Copy);
    EXPECT_EQ(all.execute(), 4);
}

TEST_F(BatchMoveTest, AppendMatchesFieldsByNameAndCountsKeyViolations)
{
    BatchMove copy(&trial, &inc, BatchMode::Copy);
    // setRecNo(3) with recordCount 2 selects trials 3 and 4, as findNearest did in the test above.
    trial.setRecNo(3);
    copy.recordCount = 2; // trials 3 and 4
    copy.execute();

    // the vessel's table has trials 1 to 3 and no power field
    createTrialTable(tmp.path(), QStringLiteral("ZETOfficeTab_Trial.DB"), false);
    Table vessel;
    vessel.setDatabaseName(tmp.path());
    vessel.setTableName(QStringLiteral("ZETOfficeTab_Trial.DB"));
    vessel.open();
    for (int d = 1; d <= 3; ++d)
        addRow(vessel, {QStringLiteral("TrialDateTime"), QStringLiteral("TrialDescription")},
               {day(d), QStringLiteral("old %1").arg(d)});

    // inc is still closed here; trial 4 is added, trial 3 clashes with a key already in vessel,
    // and TrialPower has no field of that name in vessel.
    BatchMove import(&inc, &vessel, BatchMode::Append);
    EXPECT_EQ(import.execute(), 1);
    EXPECT_EQ(import.keyViolCount(), 1); // trial 3 was there already
    EXPECT_FALSE(inc.active());          // a closed source is closed again
    // the open destination cursor sees the rows at once
    EXPECT_EQ(column(vessel, QStringLiteral("TrialDescription")),
              (QStringList{QStringLiteral("old 1"), QStringLiteral("old 2"), QStringLiteral("old 3"),
                           QStringLiteral("trial 4")}));
}
