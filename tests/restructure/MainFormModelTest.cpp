/*
 * Drives MainFormModel against a RecordingEngine. Each test registers cursor properties for a path
 * in engine.tables, opens the table through FormShow, beginOpenTable and openChosenTable, and
 * picks combo items by their text. It then checks two things: the display state the model exposes,
 * and the option strings the engine recorded for each restructure. A parameterized suite pins
 * which choices lead to which restructure steps, and in what order. The RestructureTableOption
 * tests call the free Set* functions directly on the engine and check the close, restructure and
 * reopen events and the error text of each refusal.
 */
#include "RecordingEngine.h"

#include "zet/common/Error.h"
#include "zet/restructure/MainFormModel.h"
#include "zet/restructure/RestructureError.h"
#include "zet/restructure/TableOptions.h"

#include <gtest/gtest.h>

using zet::restructure::CursorProperties;
using zet::restructure::MainFormModel;
using zet::restructure::RestructureError;
using zet::test::RecordingEngine;

namespace {

// The fixture registers its table under this path; the display is expected to show it lowercased
// ("/data/vessel/trials.db").
const QString TablePath = QStringLiteral("/data/Vessel/TRIALS.DB");

// The block size is given in kilobytes and shown in bytes: paradox(4, 4, true) displays bsLbl
// "4096".
CursorProperties paradox(int level, int blockSizeKb, bool strict)
{
    return {QStringLiteral("PARADOX"), level, blockSizeKb, strict};
}

// engine is declared before model because model is constructed with a reference to it, and members
// are initialized in declaration order.
struct Fixture {
    RecordingEngine engine;
    MainFormModel model{engine};

    explicit Fixture(CursorProperties properties)
    {
        // The table must be in engine.tables before open() runs, or openChosenTable would find
        // nothing at the path.
        engine.tables[TablePath] = properties;
        model.FormShow();
        open(TablePath);
    }
    // beginOpenTable comes before openChosenTable, as in the dialog flow. std::nullopt means no
    // error text. A failing ASSERT_EQ here returns only from this helper, not from the calling
    // test.
    void open(const QString& path)
    {
        model.beginOpenTable();
        ASSERT_EQ(model.openChosenTable(path), std::nullopt);
    }
    const zet::restructure::MainFormState& s() const { return model.state(); }
    // Chooses an item by its text, as the user does; an empty text chooses nothing.
    void chooseLevel(const QString& text)
    {
        if (!text.isEmpty())
            model.chooseLevel(static_cast<int>(s().vCombo.items.indexOf(text)));
    }
    void chooseBlockSize(const QString& text)
    {
        if (!text.isEmpty())
            model.chooseBlockSize(static_cast<int>(s().bsCombo.items.indexOf(text)));
    }
    void chooseIntegrity(const QString& text)
    {
        if (!text.isEmpty())
            model.chooseIntegrity(static_cast<int>(s().siCombo.items.indexOf(text)));
    }
};

struct RestructureCase {
    const char* name;
    CursorProperties table;
    QString level, blockSize, integrity; // the user's choices, in this order
    // The option strings the engine is expected to record, one per restructure step, in call
    // order.
    QStringList expected;
};

// Lets gtest print a failing case by its name rather than as raw bytes.
void PrintTo(const RestructureCase& c, std::ostream* os)
{
    *os << c.name;
}

class RestructureSequence : public ::testing::TestWithParam<RestructureCase> {};

TEST_P(RestructureSequence, RunsOneRestructurePerChangedSettingInOrder)
{
    const auto& c = GetParam();
    Fixture f(c.table);
    f.chooseLevel(c.level);
    f.chooseBlockSize(c.blockSize);
    f.chooseIntegrity(c.integrity);

    // Whatever ran, the table is expected to end up open again and held exclusively.
    f.model.Restructure1Click();

    EXPECT_EQ(f.engine.restructures, c.expected);
    EXPECT_TRUE(f.engine.isTableOpen());
    EXPECT_TRUE(f.engine.isTableExclusive());
}

// Only the chosen values that differ from the table's count. Choosing the current level 5 records
// nothing. Choosing level 3 on a strict table records LEVEL=3 and then STRICTINTEGRTY=FALSE,
// because the level-3 integrity list holds only FALSE. A new block size on a strict table is
// followed by STRICTINTEGRTY=TRUE.
INSTANTIATE_TEST_SUITE_P(
    Cases, RestructureSequence,
    ::testing::Values(
        // The display still reads "False" at step 3, so integrity is set twice.
        RestructureCase{"Level4To7WithIntegrity",
                        paradox(4, 2, false),
                        "7",
                        "",
                        "TRUE",
                        {"LEVEL=7", "STRICTINTEGRTY=TRUE", "STRICTINTEGRTY=TRUE"}},
        RestructureCase{"NothingChanged", paradox(7, 4, true), "", "", "", {}},
        RestructureCase{"SameLevelChosenAgain", paradox(5, 2, false), "5", "", "", {}},
        RestructureCase{
            "Level3TurnsIntegrityOff", paradox(4, 2, true), "3", "", "", {"LEVEL=3", "STRICTINTEGRTY=FALSE"}},
        RestructureCase{"BlockSizeOnly", paradox(7, 2, false), "", "32768", "", {"BLOCK SIZE=32768"}},
        RestructureCase{"BlockSizeKeepsIntegrityOn",
                        paradox(7, 2, true),
                        "",
                        "4096",
                        "",
                        {"BLOCK SIZE=4096", "STRICTINTEGRTY=TRUE"}},
        RestructureCase{"IntegrityOffOnly", paradox(7, 2, true), "", "", "FALSE", {"STRICTINTEGRTY=FALSE"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MainFormModel, OpenFillsDisplayAndPresetsTheLists)
{
    // Level 4, 4 KB, strict: bsLbl is 4096 and sizeLbl is 256MB Max. siLbl reads "True" while the
    // combo item reads "TRUE". The level-4 block list stops at 4096.
    Fixture f(paradox(4, 4, true));
    EXPECT_EQ(f.s().label3, "Current Table: /data/vessel/trials.db");
    EXPECT_EQ(f.s().vLbl, "4");
    EXPECT_EQ(f.s().bsLbl, "4096");
    EXPECT_EQ(f.s().sizeLbl, "256MB Max");
    EXPECT_EQ(f.s().siLbl, "True");
    EXPECT_EQ(f.s().vCombo.text(), "4");
    EXPECT_EQ(f.s().bsCombo.items, QStringList({"1024", "2048", "4096"}));
    EXPECT_EQ(f.s().bsCombo.text(), "4096");
    EXPECT_EQ(f.s().siCombo.text(), "TRUE");
    EXPECT_TRUE(f.s().restructureEnabled && f.s().refreshEnabled);
    EXPECT_TRUE(f.s().vCombo.enabled && f.s().bsCombo.enabled && f.s().siCombo.enabled);
}

TEST(MainFormModel, LevelChoiceRebuildsTheLists)
{
    // At level 7 the block list has five sizes, and the table's 32 KB is preset as 32768.
    Fixture f(paradox(7, 32, true));
    EXPECT_EQ(f.s().bsCombo.items.size(), 5);
    EXPECT_EQ(f.s().bsCombo.text(), "32768");

    // Level 3 cuts the block list to three sizes, which drops 32768 so 2048 is selected, and
    // leaves only FALSE for integrity.
    f.chooseLevel("3");
    EXPECT_EQ(f.s().siCombo.items, QStringList({"FALSE"}));
    EXPECT_EQ(f.s().siCombo.text(), "FALSE");
    EXPECT_EQ(f.s().bsCombo.items.size(), 3);
    EXPECT_EQ(f.s().bsCombo.text(), "2048");

    // Going back to level 5 presets the table's own values again: integrity TRUE and 32768.
    f.chooseLevel("5");
    EXPECT_EQ(f.s().siCombo.text(), "TRUE");
    EXPECT_EQ(f.s().bsCombo.text(), "32768");
}

// 8192-byte blocks are offered at no level.
TEST(MainFormModel, UnlistedBlockSize)
{
    Fixture f(paradox(7, 2, false));
    // A second table with 8 KB blocks is opened over the first, so the display shows the
    // difference between the two.
    f.engine.tables["/data/big.db"] = paradox(7, 8, false);
    f.open("/data/big.db");
    EXPECT_EQ(f.s().bsLbl, "8192");
    EXPECT_EQ(f.s().sizeLbl, "128MB Max"); // kept from the table before
    // Because 8192 is in no list, no block size is selected, and sizeLbl keeps the previous
    // table's 2 KB value.
    EXPECT_EQ(f.s().bsCombo.itemIndex, -1);

    // With no block size selected, Restructure1Click throws ConvertError before any step reaches
    // the engine.
    EXPECT_THROW(f.model.Restructure1Click(), zet::ConvertError);
    EXPECT_TRUE(f.engine.restructures.isEmpty());

    // Choosing the level rebuilds the block list and selects 2048, which the next restructure
    // applies.
    f.chooseLevel("7");
    EXPECT_EQ(f.s().bsCombo.text(), "2048");
    f.model.Restructure1Click();
    EXPECT_EQ(f.engine.restructures, QStringList({"BLOCK SIZE=2048"}));
}

TEST(MainFormModel, CancelledOpenLeavesDisplayButClosesTable)
{
    Fixture f(paradox(4, 2, false));
    // beginOpenTable alone closes the current table. Because the dialog then returns nothing, the
    // labels and menu state stay as they were.
    f.model.beginOpenTable(); // the dialog is cancelled
    EXPECT_FALSE(f.engine.isTableOpen());
    EXPECT_EQ(f.s().vLbl, "4");
    EXPECT_TRUE(f.s().restructureEnabled);

    // The menu is still enabled, but the restructure is refused with a RestructureError because no
    // table is open.
    f.chooseLevel("7");
    try {
        f.model.Restructure1Click();
        FAIL() << "no error";
    } catch (const RestructureError& e) {
        EXPECT_EQ(e.message(), "Table must be open to complete restructure operation");
    }
    EXPECT_TRUE(f.engine.restructures.isEmpty());
}

TEST(MainFormModel, RefreshShowsTheNewValuesOnlyWhenAsked)
{
    // 1 KB blocks show 64MB Max. The restructure changes the table but not the labels.
    Fixture f(paradox(4, 1, false));
    f.chooseLevel("7");
    f.chooseBlockSize("16384");
    f.chooseIntegrity("TRUE");
    f.model.Restructure1Click();
    EXPECT_EQ(f.s().vLbl, "4");
    EXPECT_EQ(f.s().sizeLbl, "64MB Max");

    // Only the refresh rereads the table: 16384-byte blocks now read 1GB Max.
    f.model.RefreshTableSettings1Click();
    EXPECT_EQ(f.s().vLbl, "7");
    EXPECT_EQ(f.s().bsLbl, "16384");
    EXPECT_EQ(f.s().sizeLbl, "1GB Max");
    EXPECT_EQ(f.s().siLbl, "True");
    EXPECT_EQ(f.s().bsCombo.text(), "16384"); // the lists are left alone
}

TEST(MainFormModel, FailedOpenDisablesMenuAndKeepsDisplay)
{
    Fixture f(paradox(5, 4, false));
    f.model.beginOpenTable();
    // Opening a path the engine does not know yields the error text instead of std::nullopt.
    const auto error = f.model.openChosenTable("/data/missing.db");
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(*error, "Cannot open table /data/missing.db");
    // Both menu entries are disabled, while the labels and label3 still describe the previous
    // table.
    EXPECT_FALSE(f.s().restructureEnabled);
    EXPECT_FALSE(f.s().refreshEnabled);
    EXPECT_EQ(f.s().vLbl, "5");
    EXPECT_EQ(f.s().label3, "Current Table: /data/vessel/trials.db");
}

TEST(MainFormModel, NonParadoxTableShowsNotApplicable)
{
    Fixture f(paradox(5, 4, false));
    // A non-PARADOX table type with zero level and block size is opened over the Paradox one.
    f.engine.tables["/data/other.db"] = {QStringLiteral("DBASE"), 0, 0, false};
    f.open("/data/other.db");
    EXPECT_EQ(f.s().vLbl, "N/A");
    EXPECT_EQ(f.s().bsLbl, "N/A");
    EXPECT_EQ(f.s().siLbl, "N/A");
    EXPECT_EQ(f.s().sizeLbl, "");
    // For such a table, restructuring is disabled and the combos are disabled with nothing
    // selected.
    EXPECT_FALSE(f.s().restructureEnabled);
    EXPECT_FALSE(f.s().vCombo.enabled);
    EXPECT_EQ(f.s().vCombo.itemIndex, -1);
}

TEST(MainFormModel, CloseEmptiesValuesButKeepsThePath)
{
    Fixture f(paradox(7, 2, false));
    f.model.CloseTable1Click();
    EXPECT_FALSE(f.engine.isTableOpen());
    // Concatenating the four labels checks that all of them are empty in one comparison.
    EXPECT_EQ(f.s().vLbl + f.s().bsLbl + f.s().sizeLbl + f.s().siLbl, "");
    EXPECT_EQ(f.s().label3, "Current Table: /data/vessel/trials.db");
    EXPECT_FALSE(f.s().restructureEnabled || f.s().refreshEnabled);
    // All three combos must end disabled with itemIndex -1.
    for (const auto* list : {&f.s().vCombo, &f.s().bsCombo, &f.s().siCombo}) {
        EXPECT_FALSE(list->enabled);
        EXPECT_EQ(list->itemIndex, -1);
    }
}

// Level 4 offers no 16K blocks, so choosing it selects "2048"; the level
// comes first and is refused for the table's large blocks, so the way down
// is the block size first, then the level.
TEST(MainFormModel, LargeBlocksToLevel4Select2048)
{
    // Level 7 with 16 KB blocks. Choosing level 4 swaps in the three-size list and selects 2048.
    Fixture f(paradox(7, 16, false));
    f.chooseLevel("4");
    EXPECT_EQ(f.s().bsCombo.items, QStringList({"1024", "2048", "4096"}));
    EXPECT_EQ(f.s().bsCombo.text(), "2048");
    // The level step is refused, nothing is recorded, and the table is left open.
    EXPECT_THROW(f.model.Restructure1Click(), zet::Error);
    EXPECT_TRUE(f.engine.restructures.isEmpty());
    EXPECT_TRUE(f.engine.isTableOpen());

    // Changing only the block size first records BLOCK SIZE=2048. After the refresh, level 4 keeps
    // 2048, so the second click records only LEVEL=4.
    f.chooseLevel("7");
    f.chooseBlockSize("2048");
    f.model.Restructure1Click();
    f.model.RefreshTableSettings1Click();
    f.chooseLevel("4");
    EXPECT_EQ(f.s().bsCombo.text(), "2048");
    f.model.Restructure1Click();
    EXPECT_EQ(f.engine.restructures, QStringList({"BLOCK SIZE=2048", "LEVEL=4"}));
}

// A failed step stops the sequence; what was applied stays applied.
TEST(MainFormModel, FailedStepSkipsTheRest)
{
    Fixture f(paradox(4, 2, false));
    // The engine fails any restructure whose option is BLOCK SIZE.
    f.engine.failingOption = "BLOCK SIZE";
    f.chooseLevel("7");
    f.chooseBlockSize("4096");
    f.chooseIntegrity("TRUE");
    EXPECT_THROW(f.model.Restructure1Click(), zet::Error);
    // Only what ran before the failing block-size step is recorded: the level and an integrity
    // setting, as in the Level4To7 case. The integrity step after it never runs.
    EXPECT_EQ(f.engine.restructures, QStringList({"LEVEL=7", "STRICTINTEGRTY=TRUE"}));
    EXPECT_TRUE(f.engine.isTableOpen());
}

// Tests the free Set* functions without the model. SetUp opens the table exclusively and clears
// events, so each test sees only its own calls.
class RestructureTableOption : public ::testing::Test {
protected:
    RecordingEngine engine;
    void SetUp() override
    {
        engine.tables[TablePath] = paradox(7, 2, false);
        engine.openTable(TablePath, true);
        engine.events.clear();
    }
    // Returns the message of a thrown zet::Error, or an empty QString when the call succeeds.
    // Other exception types propagate to the test.
    QString errorOf(const std::function<void()>& call)
    {
        try {
            call();
        } catch (const zet::Error& e) {
            return e.message();
        }
        return {};
    }
};

TEST_F(RestructureTableOption, ClosesRestructuresAndReopens)
{
    zet::restructure::SetTableBlockSize(engine, 4096);
    // The table is closed, restructured by its path, and then reopened, in that order.
    EXPECT_EQ(engine.events, QStringList({"close", "restructure " + TablePath, "open " + TablePath}));
    EXPECT_EQ(engine.restructures, QStringList({"BLOCK SIZE=4096"}));
    EXPECT_TRUE(engine.isTableExclusive());
}

// The three refusals are checked one after another: table closed, opened without exclusivity, and
// not a Paradox type. None of them reaches engine.restructures.
TEST_F(RestructureTableOption, RefusesWithoutCallingTheEngine)
{
    engine.closeTable();
    EXPECT_EQ(errorOf([&] { zet::restructure::SetTableLevel(engine, 4); }),
              "Table must be open to complete restructure operation");

    engine.grantExclusive = false;
    engine.openTable(TablePath, true);
    EXPECT_EQ(errorOf([&] { zet::restructure::SetTableLevel(engine, 4); }),
              "Table must be opened exclusively to complete restructure operation");

    engine.grantExclusive = true;
    engine.tables[TablePath].tableType = "DBASE";
    engine.openTable(TablePath, true);
    EXPECT_EQ(errorOf([&] { zet::restructure::SetStrictIntegrity(engine, true); }),
              "Table is not a Paradox table type");
    EXPECT_TRUE(engine.restructures.isEmpty());
}

TEST_F(RestructureTableOption, FailedRestructureReopensTheTable)
{
    // The LEVEL restructure fails, yet the table is reopened afterwards, and that reopen is the
    // last event.
    engine.failingOption = "LEVEL";
    EXPECT_EQ(errorOf([&] { zet::restructure::SetTableLevel(engine, 3); }), "Restructure failed");
    EXPECT_TRUE(engine.isTableOpen());
    EXPECT_EQ(engine.events.last(), "open " + TablePath);
}

TEST_F(RestructureTableOption, ReopenErrorReplacesRestructureError)
{
    // When the reopen fails as well, its message replaces "Restructure failed" and the table stays
    // closed.
    engine.failingOption = "LEVEL";
    engine.failReopen = true;
    EXPECT_EQ(errorOf([&] { zet::restructure::SetTableLevel(engine, 3); }), "Cannot open table " + TablePath);
    EXPECT_FALSE(engine.isTableOpen());
}

} // namespace
