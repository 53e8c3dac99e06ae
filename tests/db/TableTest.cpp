/*
 * Tests the Table cursor against tables created in a fresh temporary folder for each test, mostly
 * the keyed variable table from createVarTable. The tests cover creating and deleting tables,
 * checking field names, cursors sharing one table, and the order and syncing of a post's writes.
 * They also cover grouped posts, key search, locate, filters, navigation, bookmarks, field values
 * and text handlers, events, insert order without a key, master-detail links, lookup fields,
 * repointing an alias, deleteWhere and readKeyRange. While recordStep is installed as the file
 * layer's write observer, it appends each write step to steps. Each test that uses steps clears it
 * first.
 */
#include "DbTestSupport.h"

#include <gtest/gtest.h>

#include <zet/paradox/Recovery.h>
#include <zet/paradox/TableFile.h>

#include <QDir>
#include <QFile>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace zet::db;
using namespace zet::db::test;

namespace {

// Names of the file layer's write steps, in the order they were reported. Shared by every test
// that installs recordStep.
std::vector<std::string> steps;
// Write observer callback that keeps a copy of each step name.
void recordStep(const char* step)
{
    steps.emplace_back(step);
}

class TableTest : public ::testing::Test {
protected:
    // Every test starts with its own folder holding an empty variable table.
    void SetUp() override { createVarTable(tmp.path()); }
    zet::test::TempFolder tmp;
};

} // namespace

TEST_F(TableTest, CreateOpenExistsAndDelete)
{
    Table t(QStringLiteral("Tab_VarConfig"));
    t.setDatabaseName(tmp.path());
    // The name is matched without regard to case and gets its .DB extension added, so this finds
    // ZETConfigTab_Var.DB.
    t.setTableName(QStringLiteral("zetconfigtab_var")); // extension added, case ignored
    EXPECT_TRUE(t.exists());
    t.open();
    EXPECT_TRUE(t.active());
    // Two key fields come from the primary index VarGroup;VarName that createVarTable defines.
    EXPECT_EQ(t.keyFieldCount(), 2);
    EXPECT_TRUE(t.isEmpty());
    // An empty table is at both ends at once.
    EXPECT_TRUE(t.eof() && t.bof());
    EXPECT_THROW(t.setTableName(QStringLiteral("Other")), DbError); // only while closed
    // Deleting a table is refused while a cursor has it open, like renaming it.
    EXPECT_THROW(t.deleteTable(), DbError);
    t.close();
    t.deleteTable();
    EXPECT_FALSE(t.exists());
    // Once the table is deleted, opening it throws instead of creating it.
    EXPECT_THROW(t.open(), DbError);
}

TEST_F(TableTest, CreateRefusesBadFieldNamesAndKeepsTheOldTable)
{
    Table t;
    openOn(t, tmp.path());
    addVar(t, QStringLiteral("Boiler"), QStringLiteral("P1"), QStringLiteral("On-Line"));
    t.close();

    // Each case is refused: names equal apart from case, a bracket in a name, an empty name and a
    // name over 25 characters. The expected text only has to appear somewhere in the message.
    const std::vector<std::pair<QStringList, QString>> cases = {
        {{QStringLiteral("Value1"), QStringLiteral("value1")},
         QStringLiteral("Duplicate field name 'value1'")},
        {{QStringLiteral("A"), QStringLiteral("B[2]")}, QStringLiteral("Invalid field name 'B[2]'")},
        {{QStringLiteral("A"), QString()}, QStringLiteral("Invalid field name ''")},
        {{QStringLiteral("A"), QStringLiteral("This name is longer than 25")},
         QStringLiteral("Invalid field name")},
    };
    for (const auto& [names, expected] : cases) {
        Table c;
        c.setDatabaseName(tmp.path());
        c.setTableName(QStringLiteral("ZETConfigTab_Var.DB"));
        for (const QString& n : names)
            c.fieldDefs.add(n, FieldType::Number);
        try {
            // The file name is the existing table's, so the row count after reopening shows that a
            // refused create leaves the old file untouched.
            c.createTable();
            ADD_FAILURE() << "created with " << names.join(',').toStdString();
        } catch (const DbError& e) {
            EXPECT_TRUE(e.message().contains(expected)) << e.message().toStdString();
        }
    }
    t.open();
    EXPECT_EQ(t.recordCount(), 1); // the old table is untouched
}

TEST_F(TableTest, ASecondCursorSeesPostsAtOnce)
{
    Table varConfig(QStringLiteral("Tab_VarConfig")), varConfig2(QStringLiteral("Tab_VarConfig2"));
    openOn(varConfig, tmp.path());
    openOn(varConfig2, tmp.path());
    addVar(varConfig, QStringLiteral("Boiler"), QStringLiteral("P1"), QStringLiteral("On-Line"));
    // The second cursor sees the first cursor's post without a refresh.
    EXPECT_EQ(varConfig2.recordCount(), 1);
    ASSERT_TRUE(varConfig2.findKey({QStringLiteral("Boiler"), QStringLiteral("P1")}));

    varConfig.edit();
    varConfig.fieldByName(QStringLiteral("VarType")).setAsString(QStringLiteral("Manual"));
    varConfig.post();
    EXPECT_EQ(varConfig2.fieldByName(QStringLiteral("VarType")).asString(), QStringLiteral("Manual"));

    // rows added before the second cursor's row do not move it off its row
    addVar(varConfig, QStringLiteral("Avast"), QStringLiteral("X"), QStringLiteral("Manual"));
    // Avast sorts before Boiler, so P1 moves from record 1 to record 2 while the second cursor
    // stays on it.
    EXPECT_EQ(varConfig2.fieldByName(QStringLiteral("VarName")).asString(), QStringLiteral("P1"));
    EXPECT_EQ(varConfig2.recNo(), 2);

    // Deleting through one cursor shrinks the other cursor's count. The other cursor was left on X
    // by its last post and still shows X.
    varConfig2.deleteRecord();
    EXPECT_EQ(varConfig.recordCount(), 1);
    EXPECT_EQ(varConfig.fieldByName(QStringLiteral("VarName")).asString(), QStringLiteral("X"));
}

// A post is on disk when it returns, and a power failure at any moment of
// it leaves the old or the new table: the journal is synced before anything
// is written in place, and every file written is synced before the journal
// is retired.
TEST_F(TableTest, APostIsSyncedInOrderBeforeItReturns)
{
    Table t;
    openOn(t, tmp.path());
    addVar(t, QStringLiteral("Boiler"), QStringLiteral("P1"), QStringLiteral("On-Line"));
    steps.clear();
    // The observer is installed only around the second post, so steps holds that post's writes
    // alone and not the table's first write of a journal.
    zet::paradox::setWriteObserver(recordStep);
    addVar(t, QStringLiteral("Boiler"), QStringLiteral("P0"), QStringLiteral("On-Line"));
    zet::paradox::setWriteObserver(nullptr);
    // Index of the earliest step whose name is in names, or steps.size() when none of them occurs.
    const auto first = [&](std::initializer_list<std::string> names) {
        const auto it = std::find_if(steps.begin(), steps.end(), [&](const std::string& s) {
            return std::find(names.begin(), names.end(), s) != names.end();
        });
        return it - steps.begin();
    };
    // Index of the latest step whose name is in names. When none occurs, rend() - rend() - 1 gives
    // -1.
    const auto last = [&](std::initializer_list<std::string> names) {
        const auto it = std::find_if(steps.rbegin(), steps.rend(), [&](const std::string& s) {
            return std::find(names.begin(), names.end(), s) != names.end();
        });
        return steps.rend() - it - 1;
    };
    const auto end = std::ptrdiff_t(steps.size());
    // The journal must be synced at some point, or the ordering checks below compare against end.
    ASSERT_LT(first({"journal-sync"}), end);
    EXPECT_LT(first({"journal"}), first({"journal-sync"}));
    // No in-place write to any table file comes before the journal is synced.
    EXPECT_LT(first({"journal-sync"}),
              first({"db-extend", "db-block", "db-header", "px", "px-resize", "mb"}));
    ASSERT_LT(first({"db-sync"}), end);
    ASSERT_LT(first({"px-sync"}), end);
    // Each file is synced after its last write, so nothing written stays unsynced.
    EXPECT_GT(first({"db-sync"}), last({"db-extend", "db-block", "db-header"}));
    EXPECT_GT(first({"px-sync"}), last({"px", "px-resize"}));
    ASSERT_FALSE(steps.empty());
    // Retiring the journal is the very last step, after every sync.
    EXPECT_EQ(steps.back(), "journal-retire");
    // The journal file of the first post is written over: its name is on
    // disk already.
    EXPECT_EQ(first({"journal-folder-sync"}), end);
    // The post still counts, with the old row and the new one.
    EXPECT_EQ(t.recordCount(), 2);
}

// Rows posted together reach the disk with one synced flush, when
// postTogether returns; a failure inside keeps none of them.
TEST_F(TableTest, RowsPostedTogetherAreSyncedOnceAndKeptAllOrNone)
{
    // other is a second cursor on the same table. Its posts made inside t's postTogether join the
    // same group.
    Table t, other;
    openOn(t, tmp.path());
    openOn(other, tmp.path());
    for (const char* name : {"P1", "P2", "P3"})
        addVar(t, QStringLiteral("Boiler"), QString::fromLatin1(name), QStringLiteral("On-Line"));
    const auto setAllTypes = [&t](const QString& type) {
        for (t.first(); !t.eof(); t.next()) {
            t.edit();
            t.fieldByName(QStringLiteral("VarType")).setAsString(type);
            t.post();
        }
    };
    // The types as stored on disk, read by the file layer.
    const auto storedTypes = [&t] {
        // Opens the file read-only through the file layer, without any cursor, so it shows only
        // what is written. Field 2 of a record is VarType.
        const auto file = zet::paradox::TableFile::open(t.tablePath(), zet::paradox::TableFile::Mode::ReadOnly);
        QStringList types;
        for (int i = 0; i < file->recordCount(); ++i)
            types << std::get<QString>(file->read(i)[2]);
        return types;
    };
    const QStringList before{"On-Line", "On-Line", "On-Line"};

    // Two ways a group can fail: the callback throws, or a post inside it fails with a key
    // violation that the callback catches and cancels.
    const struct {
        const char* name;
        std::function<void()> change;
    } failures[] = {
        {"the change throws",
         [&] {
             setAllTypes(QStringLiteral("Manual"));
             throw std::runtime_error("stop");
         }},
        {"a post inside failed",
         [&] {
             setAllTypes(QStringLiteral("Manual"));
             try {
                 // P1 already exists, so this post is a key violation.
                 addVar(other, QStringLiteral("Boiler"), QStringLiteral("P1"), QStringLiteral("Manual"));
             } catch (const KeyViolationError&) {
                 other.cancel();
             }
         }},
    };
    for (const auto& f : failures) {
        steps.clear();
        zet::paradox::setWriteObserver(recordStep);
        // Both cases must throw out of postTogether, the second one even though the callback
        // swallowed the error.
        EXPECT_ANY_THROW(t.postTogether(f.change)) << f.name;
        zet::paradox::setWriteObserver(nullptr);
        // No data block is written at all. The file and both cursors still show the old types.
        EXPECT_TRUE(std::find(steps.begin(), steps.end(), "db-block") == steps.end()) << f.name;
        EXPECT_EQ(storedTypes(), before) << f.name;
        // column walks the cursor from its first row, so this reads every row t sees after the
        // failed group.
        EXPECT_EQ(column(t, QStringLiteral("VarType")), before) << f.name;
        EXPECT_EQ(column(other, QStringLiteral("VarType")), before) << f.name;
    }

    steps.clear();
    zet::paradox::setWriteObserver(recordStep);
    t.postTogether([&] {
        setAllTypes(QStringLiteral("Manual"));
        addVar(other, QStringLiteral("Boiler"), QStringLiteral("P4"), QStringLiteral("Manual"));
        // nothing of it is on disk yet
        EXPECT_EQ(storedTypes(), before);
    });
    zet::paradox::setWriteObserver(nullptr);
    // A successful group syncs the journal and the .DB file once each, not once per post.
    EXPECT_EQ(std::count(steps.begin(), steps.end(), "journal-sync"), 1);
    EXPECT_EQ(std::count(steps.begin(), steps.end(), "db-sync"), 1);
    const QStringList after{"Manual", "Manual", "Manual", "Manual"};
    EXPECT_EQ(storedTypes(), after);
    EXPECT_EQ(column(t, QStringLiteral("VarType")), after);
    // other sees the three rows t changed plus its own P4, in key order.
    EXPECT_EQ(column(other, QStringLiteral("VarName")), (QStringList{"P1", "P2", "P3", "P4"}));
}

TEST_F(TableTest, FindKeyOnACompositeKeyAndNearest)
{
    Table t;
    openOn(t, tmp.path());
    addVar(t, QStringLiteral("Turbine"), QStringLiteral("T2"), QStringLiteral("On-Line"));
    addVar(t, QStringLiteral("Boiler"), QStringLiteral("P1"), QStringLiteral("On-Line"));
    addVar(t, QStringLiteral("Turbine"), QStringLiteral("T1"), QStringLiteral("Manual"));
    addVar(t, QStringLiteral("Boiler"), QStringLiteral("P2"), QStringLiteral("Calculated"));
    // Rows come back in key order, whatever order they were added in.
    EXPECT_EQ(column(t, QStringLiteral("VarName")),
              (QStringList{QStringLiteral("P1"), QStringLiteral("P2"), QStringLiteral("T1"),
                           QStringLiteral("T2")}));

    ASSERT_TRUE(t.findKey({QStringLiteral("Turbine"), QStringLiteral("T1")}));
    EXPECT_EQ(t.fieldByName(QStringLiteral("VarType")).asString(), QStringLiteral("Manual"));
    // the key compares exactly: another case is another key
    EXPECT_FALSE(t.findKey({QStringLiteral("turbine"), QStringLiteral("T1")}));
    EXPECT_EQ(t.fieldByName(QStringLiteral("VarName")).asString(), QStringLiteral("T1")); // not moved
    // a leading part of the key
    ASSERT_TRUE(t.findKey({QStringLiteral("Boiler")}));
    // A partial key lands on the first row of its group, here Boiler/P1.
    EXPECT_EQ(t.fieldByName(QStringLiteral("VarName")).asString(), QStringLiteral("P1"));

    // findNearest goes to the first key not below the value. 'C' sorts after 'Boiler' and before
    // 'Turbine', so the cursor lands on Turbine/T1.
    t.findNearest({QStringLiteral("C")});
    EXPECT_EQ(t.fieldByName(QStringLiteral("VarName")).asString(), QStringLiteral("T1"));
    t.findNearest({QStringLiteral("Zulu")}); // every key is below: the last row
    EXPECT_EQ(t.fieldByName(QStringLiteral("VarName")).asString(), QStringLiteral("T2"));
    // recordCount - recNo + 1 == 1 confirms that the cursor is on the last of the four rows.
    EXPECT_EQ(t.recordCount() - t.recNo() + 1, 1);

    EXPECT_THROW(t.findKey({1, 2, 3}), DbError); // more values than key fields
}

TEST_F(TableTest, PostWithAnExistingKeyIsAKeyViolation)
{
    Table t;
    openOn(t, tmp.path());
    addVar(t, QStringLiteral("Boiler"), QStringLiteral("P1"), QStringLiteral("On-Line"));
    EXPECT_THROW(addVar(t, QStringLiteral("Boiler"), QStringLiteral("P1"), QStringLiteral("Manual")),
                 KeyViolationError);
    // The failed post throws without leaving insert mode.
    EXPECT_EQ(t.state(), DataSetState::Insert); // the row stays for the caller to cancel
    t.cancel();
    // Cancel drops the rejected row and puts the cursor back on the stored row.
    EXPECT_EQ(t.recordCount(), 1);
    EXPECT_EQ(t.fieldByName(QStringLiteral("VarType")).asString(), QStringLiteral("On-Line"));
}

TEST_F(TableTest, LocateIgnoringCaseTakesTheFirstMatch)
{
    Table t;
    openOn(t, tmp.path());
    addVar(t, QStringLiteral("B"), QStringLiteral("FlowA"), QStringLiteral("Manual"), 2);
    addVar(t, QStringLiteral("A"), QStringLiteral("flowa"), QStringLiteral("Manual"), 1);
    t.last();
    // Without the ignore-case flag, 'FLOWA' matches neither row.
    EXPECT_FALSE(t.locate(QStringLiteral("VarName"), QStringLiteral("FLOWA")));
    ASSERT_TRUE(t.locate(QStringLiteral("VarName"), QStringLiteral("FLOWA"), true));
    // Both rows match when case is ignored. A/flowa comes first in key order (A before B), so its
    // limit, 1, is read.
    EXPECT_EQ(t.fieldByName(QStringLiteral("AbsLimitMin")).asFloat(), 1.0); // first in key order
    ASSERT_TRUE(t.locate(QStringLiteral("VarName"), QStringLiteral("FlowA")));
    EXPECT_EQ(t.fieldByName(QStringLiteral("VarGroup")).asString(), QStringLiteral("B"));
    // lookup finds the exact 'FlowA' and returns that row's VarGroup.
    EXPECT_EQ(t.lookup({QStringLiteral("VarName")}, {QStringLiteral("FlowA")}, QStringLiteral("VarGroup")),
              QVariant(QStringLiteral("B")));
    // An unknown field name throws instead of returning false.
    EXPECT_THROW(t.locate(QStringLiteral("NoSuchField"), 1), DbError);
}

TEST_F(TableTest, PredicateFiltersUseTheStoredTextsExactly)
{
    Table t;
    openOn(t, tmp.path());
    addVar(t, QStringLiteral("G"), QStringLiteral("A"), QStringLiteral("On-Line"));
    addVar(t, QStringLiteral("G"), QStringLiteral("B"), QStringLiteral("On-line"));
    addVar(t, QStringLiteral("G"), QStringLiteral("C"), QStringLiteral("Manual"));
    addVar(t, QStringLiteral("G"), QStringLiteral("D"), QStringLiteral("Calculated"));
    addVar(t, QStringLiteral("O'Brien's"), QStringLiteral("E"), QStringLiteral("Manual"));

    // The predicate compares exact texts, so 'On-line' (row B) is left out while A, C and E pass.
    t.applyFilter([](const Row& r) {
        const QString type = r.asString(QStringLiteral("VarType"));
        return type == QLatin1String("On-Line") || type == QLatin1String("Manual");
    });
    EXPECT_EQ(column(t, QStringLiteral("VarName")),
              (QStringList{QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("E")}));
    // recordCount counts only the rows the filter passes.
    EXPECT_EQ(t.recordCount(), 3);
    // a look-up outside the filter fails and leaves the cursor
    t.first();
    // Row B exists but is filtered out, so findKey fails.
    EXPECT_FALSE(t.findKey({QStringLiteral("G"), QStringLiteral("B")}));

    const QString group = QStringLiteral("O'Brien's");
    // The captured text, quotes included, is compared as it is.
    t.applyFilter([group](const Row& r) { return r.asString(QStringLiteral("VarGroup")) == group; });
    EXPECT_EQ(column(t, QStringLiteral("VarName")), QStringList{QStringLiteral("E")});

    t.removeFilter();
    // Removing the filter brings back all five rows.
    EXPECT_EQ(t.recordCount(), 5);
}

TEST_F(TableTest, NavigationEndsAndBookmarksSurviveChanges)
{
    Table t;
    openOn(t, tmp.path());
    for (const char* n : {"B", "D", "F"})
        addVar(t, QStringLiteral("G"), QLatin1String(n), QStringLiteral("Manual"));
    t.first();
    EXPECT_TRUE(t.bof());
    EXPECT_FALSE(t.eof());
    // prior on the first row stays there, and bof stays true.
    t.prior();
    EXPECT_TRUE(t.bof());
    t.last();
    // last sets eof as well as moving to the last row.
    EXPECT_TRUE(t.eof());
    t.next();
    EXPECT_TRUE(t.eof());
    EXPECT_EQ(t.recNo(), 3);
    // From record 3, moveBy(-5) can go back only 2 rows, and it returns the steps actually taken.
    EXPECT_EQ(t.moveBy(-5), -2);

    t.setRecNo(2);
    const Bookmark mark = t.bookmark();
    addVar(t, QStringLiteral("G"), QStringLiteral("A"), QStringLiteral("Manual"));
    addVar(t, QStringLiteral("G"), QStringLiteral("C"), QStringLiteral("Manual"));
    // Inserting A and C around D leaves the bookmark valid. D is now record 4 in the order A, B,
    // C, D, F.
    ASSERT_TRUE(t.bookmarkValid(mark));
    t.gotoBookmark(mark);
    EXPECT_EQ(t.fieldByName(QStringLiteral("VarName")).asString(), QStringLiteral("D"));
    EXPECT_EQ(t.recNo(), 4);
    // Deleting D moves the cursor to F, the next row. The bookmark then becomes invalid, and going
    // to it throws.
    t.deleteRecord();
    EXPECT_EQ(t.fieldByName(QStringLiteral("VarName")).asString(), QStringLiteral("F")); // the next row
    EXPECT_FALSE(t.bookmarkValid(mark));
    EXPECT_THROW(t.gotoBookmark(mark), DbError);
}

TEST_F(TableTest, AWalkDiscardsAnUntouchedNewRowAndPostsAChangedOne)
{
    Table t;
    openOn(t, tmp.path());
    addVar(t, QStringLiteral("G"), QStringLiteral("A"), QStringLiteral("Manual"));

    // An appended row with no field set is dropped when the cursor moves away.
    t.append(); // nothing typed
    t.first();
    EXPECT_EQ(t.state(), DataSetState::Browse);
    EXPECT_EQ(t.recordCount(), 1);

    t.append();
    t.fieldByName(QStringLiteral("VarName")).setAsString(QStringLiteral("B"));
    t.fieldByName(QStringLiteral("VarGroup")).setAsString(QStringLiteral("G"));
    // A new row with fields set is posted by the move instead.
    t.first();
    EXPECT_EQ(t.recordCount(), 2);

    // setting a field needs edit or insert
    EXPECT_THROW(t.fieldByName(QStringLiteral("VarName")).setAsString(QStringLiteral("X")), DbError);
    // edit on an empty table starts an insert
    t.emptyTable();
    EXPECT_TRUE(t.isEmpty());
    // On an empty table, edit starts an insert.
    t.edit();
    EXPECT_EQ(t.state(), DataSetState::Insert);
    t.cancel();
}

TEST_F(TableTest, FieldValuesSizesNullsAndTextHandlers)
{
    Table t;
    openOn(t, tmp.path());
    t.append();
    t.fieldByName(QStringLiteral("VarGroup")).setAsString(QStringLiteral("G"));
    // 32 characters go into an Alpha field of size 20, and the stored text is the first 20 of
    // them.
    t.fieldByName(QStringLiteral("VarName")).setAsString(QStringLiteral("A name of more than twenty chars"));
    t.fieldByName(QStringLiteral("AbsLimitMin")).setAsFloat(1.23456);
    t.post();
    // fieldByName ignores case.
    Field& name = t.fieldByName(QStringLiteral("varname"));
    EXPECT_EQ(name.asString(), QStringLiteral("A name of more than ")); // cut to 20
    Field& decimals = t.fieldByName(QStringLiteral("Decimals"));
    // Decimals was never set: it is null, reads as 0 and gives empty text.
    EXPECT_TRUE(decimals.isNull());
    EXPECT_EQ(decimals.asInteger(), 0);
    EXPECT_EQ(decimals.text(), QString());

    Field& limit = t.fieldByName(QStringLiteral("AbsLimitMin"));
    limit.displayFormat = QStringLiteral("0.00");
    // displayText applies the format (1.23456 becomes '1.23'), while text gives the full value.
    EXPECT_EQ(limit.displayText(), QStringLiteral("1.23"));
    EXPECT_EQ(limit.text(), QStringLiteral("1.23456"));

    // handlers attached at run time: shown times ten, entered divided by ten
    limit.onGetText = [](Field& f, QString& text, bool) {
        if (!f.isNull())
            text = QString::number(f.asFloat() * 10);
    };
    limit.onSetText = [](Field& f, const QString& text) { f.setAsFloat(text.toDouble() / 10); };
    // onGetText shows 1.23456 × 10 = 12.3456.
    EXPECT_EQ(limit.displayText(), QStringLiteral("12.3456"));
    t.edit();
    // setText goes through onSetText, so 50 / 10 stores 5.
    limit.setText(QStringLiteral("50"));
    t.post();
    EXPECT_DOUBLE_EQ(limit.asFloat(), 5.0);
    // the handlers and formats stay with the field over close and open
    t.close();
    t.open();
    // The Field object keeps its handlers over close and open, and limit still refers to it
    // afterwards.
    EXPECT_TRUE(t.fieldByName(QStringLiteral("AbsLimitMin")).onGetText != nullptr);
    limit.onGetText = nullptr;
    limit.onSetText = nullptr;

    t.edit();
    // clear sets the limit to null, which the post keeps.
    limit.clear();
    // Text that is not a number is refused for the Short field.
    EXPECT_THROW(decimals.setAsString(QStringLiteral("x")), zet::Error);
    t.post();
    EXPECT_TRUE(limit.isNull());
    // An unknown field name throws.
    EXPECT_THROW(t.fieldByName(QStringLiteral("Missing")), DbError);
}

TEST_F(TableTest, EventsRunAroundPostsScrollsAndNewRows)
{
    Table t;
    QStringList log;
    // Runs at append, and may set defaults on the new row.
    t.onNewRecord = [&](Table& tab) {
        log << QStringLiteral("new");
        tab.fieldByName(QStringLiteral("VarType")).setAsString(QStringLiteral("Manual"));
    };
    // Throwing here refuses the post.
    t.beforePost = [&](Table& tab) {
        log << QStringLiteral("before");
        if (tab.fieldByName(QStringLiteral("VarName")).isNull())
            throw DbError(QStringLiteral("no name"));
    };
    t.afterPost = [&](Table& tab) {
        log << QStringLiteral("after");
        tab.flushBuffers();
    };
    openOn(t, tmp.path());
    // Set after open. The log below holds a single scroll, from first().
    t.afterScroll = [&](Table&) { log << QStringLiteral("scroll"); };

    t.append();
    EXPECT_EQ(t.fieldByName(QStringLiteral("VarType")).asString(), QStringLiteral("Manual"));
    // Defaults set by onNewRecord do not count as a change.
    EXPECT_FALSE(t.modified()); // defaults of a new row are no change
    EXPECT_THROW(t.post(), DbError);
    t.fieldByName(QStringLiteral("VarName")).setAsString(QStringLiteral("A"));
    t.post();
    t.first();
    // The order is: one new, the refused post's before, the accepted post's before and after, then
    // the scroll from first().
    EXPECT_EQ(log, (QStringList{QStringLiteral("new"), QStringLiteral("before"), QStringLiteral("before"),
                                QStringLiteral("after"), QStringLiteral("scroll")}));
}

TEST_F(TableTest, InsertGoesBeforeTheCurrentRowOfAnUnkeyedTable)
{
    Table t;
    t.setDatabaseName(tmp.path());
    // No index is defined, so rows keep the order they are placed in.
    t.setTableName(QStringLiteral("ZETConfigTab_Screen_System.DB"));
    t.fieldDefs.add(QStringLiteral("Screen"), FieldType::Alpha, 20);
    t.fieldDefs.add(QStringLiteral("Tab"), FieldType::Alpha, 30);
    t.fieldDefs.add(QStringLiteral("Label"), FieldType::Alpha, 40);
    t.createTable();
    t.open();
    for (const char* l : {"one", "three", "four"})
        addRow(t, {QStringLiteral("Screen"), QStringLiteral("Label")},
               {QStringLiteral("Results"), QLatin1String(l)});
    addRow(t, {QStringLiteral("Screen"), QStringLiteral("Label")},
           {QStringLiteral("InputGroups"), QStringLiteral("x")});

    t.applyFilter(
        [](const Row& r) { return r.asString(QStringLiteral("Screen")) == QLatin1String("Results"); });
    // Under the filter, record 2 is 'three', and insert puts the new row before it.
    t.setRecNo(2);
    t.insert();
    t.fieldByName(QStringLiteral("Screen")).setAsString(QStringLiteral("Results"));
    t.fieldByName(QStringLiteral("Label")).setAsString(QStringLiteral("two"));
    t.post();
    // The cursor stays on the new row, which is record 2 in the filtered view.
    EXPECT_EQ(t.recNo(), 2);
    t.removeFilter();
    // Without the filter, 'two' sits between 'one' and 'three', and 'x' stays last.
    EXPECT_EQ(column(t, QStringLiteral("Label")),
              (QStringList{QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three"),
                           QStringLiteral("four"), QStringLiteral("x")}));
    // two equal rows keep their own places
    t.first();
    // A second InputGroups/x row goes in first. Deleting the last row removes the old one, so the
    // new row is still first.
    t.insert();
    t.fieldByName(QStringLiteral("Screen")).setAsString(QStringLiteral("InputGroups"));
    t.fieldByName(QStringLiteral("Label")).setAsString(QStringLiteral("x"));
    t.post();
    t.last();
    t.deleteRecord();
    EXPECT_EQ(column(t, QStringLiteral("Label")).first(), QStringLiteral("x"));
    EXPECT_EQ(t.recordCount(), 5);
}

TEST_F(TableTest, DetailFollowsItsMastersKey)
{
    Table master(QStringLiteral("Tab_QRNumericInputMaster")),
        detail(QStringLiteral("Tab_QRNumericInputDetail"));
    for (Table* t : {&master, &detail}) {
        t->setDatabaseName(tmp.path());
        t->setTableName(t == &master ? QStringLiteral("ZETDataTab_QRNumInputMaster.DB")
                                     : QStringLiteral("ZETDataTab_QRNumInputDetail.DB"));
        t->fieldDefs.add(QStringLiteral("TabNo"), FieldType::Short);
        if (t == &detail)
            t->fieldDefs.add(QStringLiteral("LineNo"), FieldType::Short);
        t->fieldDefs.add(QStringLiteral("Caption"), FieldType::Alpha, 30);
        // The master is keyed on TabNo and the detail on TabNo;LineNo, so the detail's first key
        // field matches the master's key.
        t->indexDefs.add(QString(), t == &master ? QStringLiteral("TabNo") : QStringLiteral("TabNo;LineNo"));
        t->createTable();
        t->open();
    }
    const QStringList mf{QStringLiteral("TabNo"), QStringLiteral("Caption")};
    addRow(master, mf, {1, QStringLiteral("Boiler")});
    addRow(master, mf, {2, QStringLiteral("Turbine")});
    const QStringList df{QStringLiteral("TabNo"), QStringLiteral("LineNo"), QStringLiteral("Caption")};
    addRow(detail, df, {1, 1, QStringLiteral("b1")});
    addRow(detail, df, {2, 1, QStringLiteral("t1")});
    addRow(detail, df, {1, 2, QStringLiteral("b2")});

    // The detail now shows only the rows whose TabNo equals the master's current TabNo.
    detail.setMasterSource(&master, QStringLiteral("TabNo"));
    master.first();
    EXPECT_EQ(column(detail, QStringLiteral("Caption")),
              (QStringList{QStringLiteral("b1"), QStringLiteral("b2")}));
    // Moving the master to TabNo 2 narrows the detail to that tab's row.
    master.next();
    EXPECT_EQ(column(detail, QStringLiteral("Caption")), QStringList{QStringLiteral("t1")});
    // a new detail row takes the master's key
    detail.append();
    detail.fieldByName(QStringLiteral("LineNo")).setAsInteger(2);
    // The new row's TabNo is filled from the master (2). With LineNo 2 its key is (2, 2), which
    // clashes with no other row.
    detail.post();
    EXPECT_EQ(detail.fieldByName(QStringLiteral("TabNo")).asInteger(), 2);
    EXPECT_EQ(detail.recordCount(), 2);

    detail.clearMasterSource();
    // Once unlinked, the detail shows all four rows again.
    EXPECT_EQ(detail.recordCount(), 4);
}

TEST_F(TableTest, LookupFieldsShowAndSetThroughTheOtherTable)
{
    Table vars(QStringLiteral("Tab_VarConfig")), screen(QStringLiteral("Tab_ScreenSystem"));
    openOn(vars, tmp.path());
    addVar(vars, QStringLiteral("G"), QStringLiteral("Flow"), QStringLiteral("Manual"));
    screen.setDatabaseName(tmp.path());
    screen.setTableName(QStringLiteral("Screen.DB"));
    screen.fieldDefs.add(QStringLiteral("Label"), FieldType::Alpha, 40);
    screen.fieldDefs.add(QStringLiteral("Variable"), FieldType::Alpha, 20);
    screen.createTable();
    // VarLookup shows vars.VarName for the vars row whose VarName equals this row's Variable.
    // Setting VarLookup writes into Variable.
    Field& lookup = screen.addLookupField(QStringLiteral("VarLookup"), QStringLiteral("Variable"), vars,
                                          QStringLiteral("VarName"), QStringLiteral("VarName"));
    screen.open();
    addRow(screen, {QStringLiteral("Label"), QStringLiteral("Variable")},
           {QStringLiteral("Steam flow"), QStringLiteral("Flow")});
    EXPECT_EQ(lookup.asString(), QStringLiteral("Flow"));
    screen.edit();
    screen.fieldByName(QStringLiteral("Variable")).setAsString(QStringLiteral("Gone"));
    // No vars row has 'Gone', so the lookup is null.
    EXPECT_TRUE(lookup.isNull());
    lookup.setAsString(QStringLiteral("Flow"));
    EXPECT_EQ(screen.fieldByName(QStringLiteral("Variable")).asString(), QStringLiteral("Flow"));
    // Setting a value that is not found in vars throws.
    EXPECT_THROW(lookup.setAsString(QStringLiteral("Unknown")), DbError);
    screen.post();

    // A filter on the other table narrows what can be chosen, not what a
    // row shows.
    addVar(vars, QStringLiteral("H"), QStringLiteral("Heat"), QStringLiteral("Manual"));
    vars.applyFilter(
        [](const Row& r) { return r.asString(QStringLiteral("VarGroup")) == QLatin1String("H"); });
    // vars is filtered to group H, yet the saved row still shows Flow, while choosing Flow below
    // is refused.
    EXPECT_EQ(lookup.asString(), QStringLiteral("Flow"));
    screen.edit();
    EXPECT_THROW(lookup.setAsString(QStringLiteral("Flow")), DbError);
    lookup.setAsString(QStringLiteral("Heat"));
    screen.post();
    EXPECT_EQ(lookup.asString(), QStringLiteral("Heat"));
    vars.removeFilter();
}

TEST_F(TableTest, ATableIsRepointedToAnotherAliasWhileClosed)
{
    zet::test::TempFolder other;
    createVarTable(other.path());
    // The alias points to tmp, and the session resolves it when the table opens.
    DbConfig::global().setAlias(
        Alias{QStringLiteral("ZET Office Vessel"), QStringLiteral("STANDARD"), tmp.path()});
    Session vessel(QStringLiteral("Session_ZETOfficeVessel"));
    Table t;
    t.setSession(vessel);
    openOn(t, QStringLiteral("ZET Office Vessel"));
    addVar(t, QStringLiteral("G"), QStringLiteral("First"), QStringLiteral("Manual"));
    t.close();
    // The alias is repointed while the table is closed. The next open uses the other folder, whose
    // table is empty, and the trailing slash still gives a path under it.
    vessel.modifyAliasPath(QStringLiteral("ZET Office Vessel"), other.path() + QLatin1Char('/'));
    t.open();
    EXPECT_TRUE(t.isEmpty());
    EXPECT_TRUE(t.tablePath().startsWith(other.path()));
    t.close();
    // Removed so that later tests do not see the alias.
    DbConfig::global().removeAlias(QStringLiteral("ZET Office Vessel"));
}

TEST_F(TableTest, TypedDeleteRemovesOneVesselsLogRows)
{
    Table log(QStringLiteral("Tab_ImportLog"));
    log.setDatabaseName(tmp.path());
    log.setTableName(QStringLiteral("ZETOfficeDataTab_ImportLog.db"));
    log.fieldDefs.add(QStringLiteral("VesselName"), FieldType::Alpha, 30);
    log.fieldDefs.add(QStringLiteral("Date"), FieldType::Timestamp);
    log.fieldDefs.add(QStringLiteral("Status"), FieldType::Alpha, 40);
    log.createTable();
    log.open();
    // All three rows share one timestamp, and with no key both O'Neill rows stay.
    const QDateTime when(QDate(2024, 5, 1), QTime(10, 0));
    const QStringList fields{QStringLiteral("VesselName"), QStringLiteral("Date"), QStringLiteral("Status")};
    addRow(log, fields, {QStringLiteral("O'Neill"), when, QStringLiteral("ok")});
    addRow(log, fields, {QStringLiteral("Nordic"), when, QStringLiteral("ok")});
    addRow(log, fields, {QStringLiteral("O'Neill"), when, QStringLiteral("ok")}); // same second: both stay
    EXPECT_EQ(log.recordCount(), 3);

    log.applyFilter(
        [](const Row& r) { return r.asString(QStringLiteral("VesselName")) == QLatin1String("Nordic"); });
    const QString vessel = QStringLiteral("O'Neill");
    // deleteWhere does not use the Nordic filter: it removes both O'Neill rows and returns 2.
    EXPECT_EQ(
        log.deleteWhere([&](const Row& r) { return r.asString(QStringLiteral("VesselName")) == vessel; }), 2);
    log.removeFilter();
    EXPECT_EQ(column(log, QStringLiteral("VesselName")), QStringList{QStringLiteral("Nordic")});
}

TEST_F(TableTest, AKeyRangeIsReadWithTheFieldsNamedWithoutTheCursor)
{
    Table t;
    openOn(t, tmp.path());
    for (const char* name : {"P1", "P2", "P3", "P4"})
        addVar(t, QStringLiteral("Boiler"), QString::fromLatin1(name), QStringLiteral("On-Line"), 1.5);
    addVar(t, QStringLiteral("Turbine"), QStringLiteral("T1"), QStringLiteral("Manual"));
    // The filter and the cursor's place are set to show that readKeyRange uses neither of them.
    t.applyFilter([](const Row& row) { return row.asString(QStringLiteral("VarName")) == QStringLiteral("T1"); });
    t.first();

    // Each row becomes its limit followed by its name. Field positions 1 and 0 follow the order of
    // the names requested.
    const auto read = [&t](const QVariant& from, const QVariant& before) {
        QStringList rows;
        // Field names here are matched without regard to case ('varname').
        t.readKeyRange(from, before, {QStringLiteral("varname"), QStringLiteral("AbsLimitMin")},
                       [&rows](const FieldValues& v) {
                           rows << QString::number(v.asFloat(1)) + std::get<QString>(v.value(0));
                       });
        return rows;
    };
    // The first key field bounds the range, the start included, the end not;
    // the filter plays no part.
    EXPECT_EQ(read(QStringLiteral("Boiler"), QStringLiteral("Turbine")),
              (QStringList{"1.5P1", "1.5P2", "1.5P3", "1.5P4"}));
    // From 'C' with no end bound, only Turbine/T1 is read, with its limit of 0.
    EXPECT_EQ(read(QStringLiteral("C"), QVariant()), (QStringList{"0T1"}));
    // The end bound is excluded, and no key sorts below Boiler, so nothing is read.
    EXPECT_EQ(read(QVariant(), QStringLiteral("Boiler")), QStringList());
    // With no bounds, all five rows are read despite the filter.
    EXPECT_EQ(read(QVariant(), QVariant()).size(), 5);
    // The cursor stays where it was.
    EXPECT_EQ(t.fieldByName(QStringLiteral("VarName")).asString(), QStringLiteral("T1"));

    try {
        // An unknown field name throws, and the message names the field.
        t.readKeyRange({}, {}, {QStringLiteral("VarName"), QStringLiteral("Nowhere")}, [](const FieldValues&) {});
        FAIL() << "no error";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Nowhere"))) << e.message().toStdString();
    }
}
