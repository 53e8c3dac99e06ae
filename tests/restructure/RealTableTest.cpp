/*
 * Runs MainFormModel over the default table engine on Paradox files written by writeSampleTable.
 * Each result is read back three ways: with readProperties, with pxlib through readWithPxlib, and
 * as the data readAll returns. The tests cover level and block-size changes, the stored table name
 * kept across renames, refused restructures that leave the file family byte-identical, a table in
 * use, a folder that cannot be written, and exclusivity during the file swap, checked from a
 * helper process.
 */
#include "RealTables.h"
#include "TempFolder.h"

#include "zet/common/Error.h"
#include "zet/db/Table.h"
#include "zet/paradox/Maintenance.h"
#include "zet/paradox/Recovery.h"

#include <QProcess>
#include "zet/restructure/DefaultTableEngine.h"
#include "zet/restructure/MainFormModel.h"
#include "zet/restructure/TableOptions.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <unistd.h>
#include <cstring>

using zet::restructure::MainFormModel;

namespace {

// pxlib's file version as a table level.
int pxLevel(int fileVersion)
{
    // 35 maps to level 3, and any other version divides by ten: 70 gives 7, 40 gives 4.
    return fileVersion == 35 ? 3 : fileVersion / 10;
}

class RealTable : public ::testing::Test {
protected:
    zet::test::TempFolder folder;
    QString path = folder.file("TRIALS.DB");
    // engine is declared before model, which holds a reference to *engine.
    std::shared_ptr<zet::restructure::TableEngine> engine = zet::restructure::makeDefaultTableEngine();
    MainFormModel model{*engine};

    void open()
    {
        model.FormShow();
        model.beginOpenTable();
        ASSERT_EQ(model.openChosenTable(path), std::nullopt);
    }
    // Returns -1 when the item is missing.
    int indexOf(const zet::restructure::ChoiceList& list, const char* item) const
    {
        return static_cast<int>(list.items.indexOf(QLatin1String(item)));
    }
};

TEST_F(RealTable, ThreeStepRestructureIsReadBack)
{
    zet::test::writeSampleTable(path, 4, 2048, false);
    // readAll's result from before the restructure is compared with the result afterwards, so the
    // data must survive unchanged.
    const auto before = zet::test::readAll(path);
    open();
    EXPECT_EQ(model.state().vLbl, "4");
    EXPECT_EQ(model.state().bsLbl, "2048");
    EXPECT_EQ(model.state().siLbl, "False");

    model.chooseLevel(indexOf(model.state().vCombo, "7"));
    model.chooseBlockSize(indexOf(model.state().bsCombo, "4096"));
    model.chooseIntegrity(indexOf(model.state().siCombo, "TRUE"));
    model.Restructure1Click();
    model.RefreshTableSettings1Click();
    EXPECT_EQ(model.state().vLbl, "7");
    EXPECT_EQ(model.state().bsLbl, "4096");
    EXPECT_EQ(model.state().sizeLbl, "256MB Max");
    EXPECT_EQ(model.state().siLbl, "True");
    // FormCloseQuery is called before the file is read back from disk.
    model.FormCloseQuery();

    const auto properties = zet::paradox::readProperties(path);
    EXPECT_EQ(properties.level, 7);
    EXPECT_EQ(properties.blockSize, 4096);
    EXPECT_TRUE(properties.strictIntegrity);
    EXPECT_EQ(zet::test::readAll(path), before);
    const auto px = zet::test::readWithPxlib(path);
    ASSERT_TRUE(px.ok);
    EXPECT_EQ(pxLevel(px.fileVersion), 7);
    EXPECT_EQ(px.blockSizeKb, 4);
    // pxlib reports the block size in kilobytes and sees all 40 sample records.
    EXPECT_EQ(px.records, 40);
}

struct LevelCase {
    int fromLevel, fromBlock;
    bool fromStrict;
    int toLevel;
    // The block size as the combo's text, in bytes.
    QString toBlock;
};

void PrintTo(const LevelCase& c, std::ostream* os)
{
    *os << c.fromLevel << " -> " << c.toLevel;
}

class RealLevels : public RealTable, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(RealLevels, NewLevelAndBlockSizeReadBack)
{
    const auto& c = GetParam();
    zet::test::writeSampleTable(path, c.fromLevel, c.fromBlock, c.fromStrict);
    const auto before = zet::test::readAll(path);
    open();
    model.chooseLevel(indexOf(model.state().vCombo, QByteArray::number(c.toLevel).constData()));
    model.chooseBlockSize(indexOf(model.state().bsCombo, c.toBlock.toLatin1().constData()));
    model.Restructure1Click();
    model.FormCloseQuery();

    const auto properties = zet::paradox::readProperties(path);
    EXPECT_EQ(properties.level, c.toLevel);
    EXPECT_EQ(properties.blockSize, c.toBlock.toInt());
    // Strict integrity survives except at level 3, whose integrity list holds only FALSE.
    EXPECT_EQ(properties.strictIntegrity, c.fromStrict && c.toLevel != 3);
    EXPECT_EQ(zet::test::readAll(path), before);
    const auto px = zet::test::readWithPxlib(path);
    ASSERT_TRUE(px.ok);
    EXPECT_EQ(pxLevel(px.fileVersion), c.toLevel);
    EXPECT_EQ(px.blockSizeKb * 1024, c.toBlock.toInt());
}

INSTANTIATE_TEST_SUITE_P(
    Levels, RealLevels,
    ::testing::Values(LevelCase{7, 2048, true, 3, "1024"}, LevelCase{3, 1024, false, 4, "4096"},
                      LevelCase{4, 4096, true, 5, "16384"}, LevelCase{5, 16384, false, 7, "32768"}),
    [](const auto& info) {
        // Builds test names such as "Level7To3".
        return "Level" + std::to_string(info.param.fromLevel) + "To" + std::to_string(info.param.toLevel);
    });

// The name stored in the table's header is the table's own text, kept in
// the table's code page like its field names and values: a restructure
// changes none of it, whatever the file is called now.
TEST_F(RealTable, RestructureKeepsTheStoredTableName)
{
    using namespace zet::paradox;
    const struct {
        const char* created; // the file name the table was made under
        const char* renamed; // the file name it is restructured under
        int codePage;
        // storedName is compared as raw bytes, so the check does not depend on the file name's
        // encoding.
        QByteArray storedName; // the name's bytes in the header
    } cases[] = {
        {"TRIALS.DB", "\u0422\u0435\u0441\u0442.DB", 1252, "TRIALS"},
        {"\u0422\u0435\u0441\u0442.DB", "\u0422\u0435\u0441\u0442.DB", 1251, "\xD2\xE5\xF1\xF2"},
        {"\u0422\u0435\u0441\u0442.DB", "Other.DB", 866, "\x92\xA5\xE1\xE2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.codePage);
        zet::test::TempFolder dir;
        TableDef def;
        def.fields = {{QStringLiteral("Id"), FieldType::Short, 0},
                      {QStringLiteral("Name"), FieldType::Alpha, 20}};
        def.keyFieldCount = 1;
        def.level = 7;
        def.blockSize = 2048;
        def.codePage = c.codePage;
        // The fixture's path is replaced per case below, and the fixture's model is reused by
        // calling open() again.
        const QString made = dir.file(QString::fromUtf8(c.created));
        {
            // The table is created with its base name as the stored name. The inner block ends the
            // table object's life before the files are renamed.
            auto table = TableFile::create(made, def, QFileInfo(made).completeBaseName());
            table->insert({std::int64_t(1), QStringLiteral("one")});
            table->flush(true);
        }
        path = dir.file(QString::fromUtf8(c.renamed));
        if (made != path) {
            ASSERT_TRUE(QFile::rename(made, path));
            // The .PX file is renamed alongside the .DB file, so the family keeps matching base
            // names.
            ASSERT_TRUE(QFile::rename(dir.file(QFileInfo(made).completeBaseName() + ".PX"),
                                      dir.file(QFileInfo(path).completeBaseName() + ".PX")));
        }
        const auto header = [&] {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? f.read(2048) : QByteArray();
        };
        // The stored name, followed by a NUL, must be found in the first 2048 bytes before the
        // restructure as a precondition.
        ASSERT_TRUE(header().contains(QByteArray(c.storedName).append('\0')));

        open();
        model.chooseBlockSize(indexOf(model.state().bsCombo, "4096"));
        model.Restructure1Click();
        model.FormCloseQuery();
        EXPECT_EQ(readProperties(path).blockSize, 4096);
        // After the restructure the same bytes are still there, although the file may now carry
        // another name.
        EXPECT_TRUE(header().contains(QByteArray(c.storedName).append('\0')));
    }
}

TEST_F(RealTable, RefusedRestructureLeavesFilesAndReopens)
{
    zet::test::writeSampleTable(path, 4, 2048, false);
    open();
    const auto before = zet::test::familyBytes(path);
    ASSERT_FALSE(before.isEmpty());
    // Level 4 does not list 16384 blocks, so the call throws, yet the table is left open and
    // exclusive.
    EXPECT_THROW(zet::restructure::SetTableBlockSize(*engine, 16384), zet::Error);
    EXPECT_TRUE(engine->isTableOpen());
    EXPECT_TRUE(engine->isTableExclusive());
    engine->closeTable();
    // The table is closed first, and then every file of the family must match its earlier bytes.
    EXPECT_EQ(zet::test::familyBytes(path), before);
}

// As the recording engine assumes: level 4 is refused for 16K blocks.
TEST_F(RealTable, LargeBlocksToLevel4Select2048AndTheLevelIsRefused)
{
    zet::test::writeSampleTable(path, 7, 16384, false);
    open();
    const auto before = zet::test::familyBytes(path);
    // Choosing level 4 on a 16 KB table selects 2048, and the restructure that follows is refused.
    model.chooseLevel(indexOf(model.state().vCombo, "4"));
    EXPECT_EQ(model.state().bsCombo.text(), "2048");
    EXPECT_THROW(model.Restructure1Click(), zet::Error);
    EXPECT_TRUE(engine->isTableOpen());
    engine->closeTable();
    EXPECT_EQ(zet::test::familyBytes(path), before);
}

TEST_F(RealTable, TableInUseIsNotOpened)
{
    zet::test::writeSampleTable(path, 7, 2048, false);
    zet::db::Table other;
    other.setTableName(path);
    // Another Table holds the file open before the model tries to open it.
    other.open();
    model.FormShow();
    model.beginOpenTable();
    const auto error = model.openChosenTable(path);
    ASSERT_TRUE(error.has_value());
    // The error text must not be empty, and the engine must be left with no table open.
    EXPECT_FALSE(error->isEmpty());
    EXPECT_FALSE(model.state().restructureEnabled);
    EXPECT_FALSE(engine->isTableOpen());
}

// A table in a folder that cannot be written is reported as such, not as in
// use. Permissions bind no administrator, so as root the test runs itself
// again as an unprivileged user.
TEST(RealTableFolder, NotWritableFolderIsSaidToBe)
{
    // As root, the test reruns only itself as user and group 65534 through setpriv, then checks
    // the exit code and gtest's pass line in the merged output.
    if (::geteuid() == 0) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", "/tmp");
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start("setpriv", {"--reuid=65534", "--regid=65534", "--clear-groups",
                                QCoreApplication::applicationFilePath(),
                                "--gtest_filter=RealTableFolder.NotWritableFolderIsSaidToBe"});
        ASSERT_TRUE(child.waitForStarted(10000)) << "setpriv is missing";
        ASSERT_TRUE(child.waitForFinished(60000));
        const QString output = QString::fromLocal8Bit(child.readAll());
        EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
        EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
        return;
    }
    zet::test::TempFolder folder;
    const QString path = folder.file("TRIALS.DB");
    zet::test::writeSampleTable(path, 7, 2048, false);
    // Removing the owner's write permission makes the folder unwritable for the open.
    ASSERT_TRUE(QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::ExeOwner));
    auto engine = zet::restructure::makeDefaultTableEngine();
    MainFormModel model{*engine};
    model.FormShow();
    model.beginOpenTable();
    const auto error = model.openChosenTable(path);
    // Write permission is restored straight after the open, so TempFolder can remove the folder.
    QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(*error, "The folder " + folder.path() + " cannot be written, so the table " + path +
                          " cannot be opened for restructuring.");
    EXPECT_FALSE(engine->isTableOpen());
}

} // namespace

namespace {

// tryFromOutside receives only the step name, so the folder and the helper's answers are kept in
// these globals.
QString folderUnderTest;
QStringList otherProgramSaw;

// At each step of the swap another program tries to open the table.
void tryFromOutside(const char* step)
{
    // Only steps whose name starts with "swap" run the helper.
    if (std::strncmp(step, "swap", 4) != 0)
        return;
    QProcess other;
    // The helper tries an exclusive open of TRIALS.DB in the folder and prints its result, which
    // is collected trimmed.
    other.start(QStringLiteral(DB_CHILD_HELPER), {QStringLiteral("exclusive"), folderUnderTest, QStringLiteral("TRIALS.DB")});
    other.waitForFinished(30000);
    otherProgramSaw << QString::fromLatin1(other.readAllStandardOutput().trimmed());
}

} // namespace

TEST_F(RealTable, NoOtherProgramOpensTheTableDuringARestructure)
{
    zet::test::writeSampleTable(path, 4, 2048, false);
    open();
    folderUnderTest = folder.path();
    otherProgramSaw.clear();
    // The observer is installed only for this one restructure and removed right after it.
    zet::paradox::setWriteObserver(tryFromOutside);
    zet::restructure::SetTableLevel(*engine, 7);
    zet::paradox::setWriteObserver(nullptr);
    // At least one swap step must have run the helper, and every answer it gave must be "busy".
    ASSERT_FALSE(otherProgramSaw.isEmpty());
    for (const QString& seen : otherProgramSaw)
        EXPECT_EQ(seen, QStringLiteral("busy"));
    EXPECT_EQ(engine->cursorProperties().tableLevel, 7);
    // Open again after it, the new table is as much the tool's alone.
    QProcess during;
    // After the reopen the helper is still refused.
    during.start(QStringLiteral(DB_CHILD_HELPER), {QStringLiteral("exclusive"), folder.path(), QStringLiteral("TRIALS.DB")});
    during.waitForFinished(30000);
    EXPECT_EQ(during.readAllStandardOutput().trimmed(), QByteArray("busy"));
    // Closed by the user, the table is free again.
    model.CloseTable1Click();
    QProcess other;
    // Once the user closes the table, the helper's exclusive open succeeds with "ok".
    other.start(QStringLiteral(DB_CHILD_HELPER), {QStringLiteral("exclusive"), folder.path(), QStringLiteral("TRIALS.DB")});
    other.waitForFinished(30000);
    EXPECT_EQ(other.readAllStandardOutput().trimmed(), QByteArray("ok"));
}
