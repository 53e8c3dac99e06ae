/*
 * Tests for MergeImportedTable, which brings a trial table imported from the vessel into the
 * office table, and for DeleteImportedTableFiles. The fixture points the target and increment
 * tables at one temporary folder. makeTable writes a table keyed on TrialDateTime with one row per
 * day given, and daysOf reads the day of each row back. merge() runs the merge with the fixed file
 * names in `files`. Each test checks the returned row count, the office table's rows afterwards,
 * and which import files remain.
 */
#include "TempFolder.h"

#include "zet/common/Folders.h"
#include "zet/db/BatchMove.h"
#include "zet/db/Table.h"
#include "zet/office/ImportMerge.h"
#include "zet/paradox/Family.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace zet;
using namespace zet::office;

namespace {

// Every row sits at the same hour of day d in one fixed month, so distinct d give distinct keys,
// and daysOf recovers d from the date's day.
QDateTime day(int d)
{
    return QDateTime(QDate(2024, 5, d), QTime(9, 0));
}

// A keyed trial-like table with one row per day given.
void makeTable(const QString& folder, const QString& name, const std::vector<int>& days,
               bool extraField = false)
{
    db::Table t;
    t.setDatabaseName(folder);
    t.setTableName(name);
    t.fieldDefs.add(QStringLiteral("TrialDateTime"), db::FieldType::Timestamp, 0, true);
    t.fieldDefs.add(QStringLiteral("TrialDescription"), db::FieldType::Alpha, 30);
    // The extra field is one the office table created without it will lack, so the merge has a
    // field to report in lostFields.
    if (extraField)
        t.fieldDefs.add(QStringLiteral("NewVar1"), db::FieldType::Number);
    // The primary index on TrialDateTime keys the table on the same field that `files` names as
    // the merge's key field.
    t.indexDefs.add(QString(), QStringLiteral("TrialDateTime"), true);
    t.createTable();
    t.open();
    for (int d : days) {
        t.append();
        t.fieldByName(QStringLiteral("TrialDateTime")).setAsDateTime(day(d));
        t.fieldByName(QStringLiteral("TrialDescription")).setAsString(QStringLiteral("day %1").arg(d));
        t.post();
    }
    t.close();
}

std::vector<int> daysOf(const QString& folder, const QString& name)
{
    db::Table t;
    t.setDatabaseName(folder);
    t.setTableName(name);
    t.open();
    std::vector<int> out;
    for (t.first(); !t.eof(); t.next())
        out.push_back(t.fieldByName(QStringLiteral("TrialDateTime")).asDateTime().date().day());
    return out;
}

class ImportMergeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both tables live in the temporary folder. Only their names are set here; each test
        // creates the table files it needs.
        for (db::Table* t : {&target, &increment}) {
            t->setDatabaseName(folder.path());
        }
        target.setTableName(QStringLiteral("ZETOfficeTab_Trial.DB"));
        increment.setTableName(QStringLiteral("ZETDataTab_TrialInc.DB"));
    }
    MergeResult merge() { return MergeImportedTable(folder.path(), files, target, increment, move); }
    std::vector<int> vesselDays() { return daysOf(folder.path(), QStringLiteral("ZETOfficeTab_Trial.DB")); }
    bool importedLeft() const
    {
        return paradox::tableExists(folder.file(QStringLiteral("ZETDataTab_TrialInc.DB")));
    }

    test::TempFolder folder;
    db::Table target;
    db::Table increment;
    // The batch move is handed to the merge with no source or target table set, only the append
    // mode.
    db::BatchMove move{nullptr, nullptr, db::BatchMode::Append};
    // The four names are, in the order the tests use them: the full import, the increment, the
    // office table and the key field.
    ImportTableFiles files{QStringLiteral("ZETDataTab_Trial.DB"), QStringLiteral("ZETDataTab_TrialInc.DB"),
                           QStringLiteral("ZETOfficeTab_Trial.DB"), QStringLiteral("TrialDateTime")};
};

} // namespace

TEST_F(ImportMergeTest, IncrementsBuildTheVesselTableAndAddOnlyLaterRows)
{
    const QString inc = QStringLiteral("ZETDataTab_TrialInc.DB");
    const struct {
        const char* name;
        std::vector<int> increment;
        int rows;
        std::vector<int> vessel;
    } steps[] = {
        {"into an empty vessel", {1, 2, 3}, 3, {1, 2, 3}},
        {"a later increment", {4, 5}, 2, {1, 2, 3, 4, 5}},
        {"the same again", {4, 5}, 0, {1, 2, 3, 4, 5}},
        {"only the last imported row", {5}, 0, {1, 2, 3, 4, 5}},
        {"an overlapping increment", {5, 6}, 0, {1, 2, 3, 4, 5}},
    };
    // Each step writes a fresh increment and merges it. Days 1–3 all go into the empty table. Days
    // 4–5 add 2. Repeating 4–5 adds 0, as does 5 alone. The increment 5–6 also adds 0: day 6 is
    // later than the last key, yet the whole increment is skipped because its first row is not.
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        // The previous merge removed the increment (importedLeft is false after every step), so
        // each step writes it again.
        makeTable(folder.path(), inc, s.increment);
        EXPECT_EQ(merge().rows, s.rows);
        EXPECT_EQ(vesselDays(), s.vessel);
        EXPECT_FALSE(importedLeft());
    }
    // The promoted increment kept its key.
    EXPECT_FALSE(FindFileIgnoringCase(folder.path(), QStringLiteral("ZETOfficeTab_Trial.PX")).isEmpty());
}

// A full table, even one with fewer rows than the office table, replaces it outright: 4 rows
// become the 2 imported ones.
TEST_F(ImportMergeTest, AFullTableReplacesTheVesselTableAlsoWithFewerRows)
{
    makeTable(folder.path(), QStringLiteral("ZETOfficeTab_Trial.DB"), {1, 2, 3, 4});
    // The lower-case extension checks that the full import is found regardless of the file name's
    // case.
    makeTable(folder.path(), QStringLiteral("ZETDataTab_Trial.db"), {7, 8});
    EXPECT_EQ(merge().rows, 2);
    EXPECT_EQ(vesselDays(), (std::vector<int>{7, 8}));
    // The full import is consumed by the merge. A second merge with no import file present returns
    // 0 rows and leaves the office table alone.
    EXPECT_FALSE(paradox::tableExists(folder.file(QStringLiteral("ZETDataTab_Trial.DB"))));
    // Nothing of the table imported: nothing changes.
    EXPECT_EQ(merge().rows, 0);
    EXPECT_EQ(vesselDays(), (std::vector<int>{7, 8}));
}

// A second open handle on the office table makes the merge throw ImportError. After that handle
// closes, the table still holds its original days 1 and 2.
TEST_F(ImportMergeTest, ABusyVesselTableIsLeftAsItWas)
{
    makeTable(folder.path(), QStringLiteral("ZETOfficeTab_Trial.DB"), {1, 2});
    makeTable(folder.path(), QStringLiteral("ZETDataTab_Trial.DB"), {7});
    db::Table other;
    other.setDatabaseName(folder.path());
    other.setTableName(QStringLiteral("ZETOfficeTab_Trial.DB"));
    other.open();
    EXPECT_THROW(merge(), ImportError);
    other.close();
    EXPECT_EQ(vesselDays(), (std::vector<int>{1, 2}));
}

// Days 1 and 2 do not collide, so the incremental row goes in (1 row) even though its extra field
// has no column to land in; that field is the only one in lostFields.
TEST_F(ImportMergeTest, FieldsTheVesselTableLacksAreNamed)
{
    makeTable(folder.path(), QStringLiteral("ZETOfficeTab_Trial.DB"), {1});
    makeTable(folder.path(), QStringLiteral("ZETDataTab_TrialInc.DB"), {2}, true);
    const MergeResult r = merge();
    EXPECT_EQ(r.rows, 1);
    EXPECT_EQ(r.lostFields, QStringList{QStringLiteral("NewVar1")});
}

// The five files hold a single byte each, not tables, so they are found by name alone. They mix
// cases and extensions across the trial and trend tables, full and incremental, and all of them
// must go. The office table's index file has to survive.
TEST_F(ImportMergeTest, LeftoverImportFilesGoInAnyCase)
{
    for (const char* name : {"zetdatatab_trial.px", "ZETDataTab_Trial.DB", "ZETDataTab_TrendInc.VAL",
                             "ZETDataTab_TrendInc.db", "ZETDataTab_Trend.PX"})
        folder.write(QString::fromLatin1(name), "x");
    folder.write(QStringLiteral("ZETOfficeTab_Trial.PX"), "kept");
    DeleteImportedTableFiles(folder.path());
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files),
              QStringList{QStringLiteral("ZETOfficeTab_Trial.PX")});
}
