/*
 * Drives the table utility window and the RebuildTable helper against real tables built in
 * temporary folders. makeTable writes a two-field, one-index table with a chosen number of rows.
 * The window tests give the path through ShowTableInfo, call VerifyAndRebuild, and read the
 * outcome from the window's labels and progress bars. The damage test edits the file bytes
 * directly. It compares what verifyTable could still read before the rebuild with what the
 * reopened table holds afterwards, and checks that the window's row text reports the same counts.
 */
#include "zet/data/TFrm_TableUtility.h"
#include "zet/db/Table.h"
#include "zet/paradox/Maintenance.h"
#include "zet/paradox/ParadoxError.h"
#include "zet/db/DbError.h"

#include "TempFolder.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace data = zet::data;

namespace {

// Creates Units.DB in the folder with rows U0, U1, … whose FactorPos equals their number; for
// example, row 7 is "U7" with 7.0. This lets later checks tell an original row from a damaged one.
// Returns the path of the table file.
QString makeTable(const zet::test::TempFolder& folder, int rows)
{
    zet::db::Table t(QStringLiteral("t"));
    t.setDatabaseName(folder.path());
    t.setTableName(QStringLiteral("Units.DB"));
    t.fieldDefs.add(QStringLiteral("UnitName"), zet::db::FieldType::Alpha, 10);
    t.fieldDefs.add(QStringLiteral("FactorPos"), zet::db::FieldType::Number);
    // An empty index name with UnitName as its field gives the table its key; ShowTableInfo is
    // expected to count it as the one index.
    t.indexDefs.add(QString(), QStringLiteral("UnitName"));
    t.createTable();
    t.open();
    for (int i = 0; i < rows; ++i) {
        t.append();
        t.fieldByName(QStringLiteral("UnitName")).setAsString(QStringLiteral("U%1").arg(i));
        t.fieldByName(QStringLiteral("FactorPos")).setAsFloat(i);
        t.post();
    }
    return t.tablePath();
}

} // namespace

TEST(TableUtility, ShowsPropertiesAndRebuildsAHealthyTable)
{
    zet::test::TempFolder folder;
    const QString path = makeTable(folder, 25);
    data::TFrm_TableUtility form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Borland TUtility"));
    form.ClearDisplay();
    EXPECT_EQ(form.FieldsLB->text(), QStringLiteral("0"));
    // ClearDisplay set the counters to "0" first, so these values must come from the table. Two
    // fields and one index match what makeTable defined; table level and code page are the values
    // such a new table is expected to report.
    form.ShowTableInfo(path);
    EXPECT_EQ(form.TableLocEdit->text(), path);
    EXPECT_EQ(form.FieldsLB->text(), QStringLiteral("2"));
    EXPECT_EQ(form.IndexLB->text(), QStringLiteral("1"));
    EXPECT_EQ(form.TabLvlLB->text(), QStringLiteral("7"));
    EXPECT_EQ(form.CodePageLB->text(), QStringLiteral("1252"));

    // Even a healthy table goes through the full rebuild. Both the header and rebuild bars must
    // reach 100, and reopening the file afterwards must find all 25 rows.
    form.VerifyAndRebuild();
    EXPECT_EQ(form.MessageLB->text(), QStringLiteral("Rebuild was successful."));
    EXPECT_EQ(form.PBHeader->value(), 100);
    EXPECT_EQ(form.PBRebuild->value(), 100);

    zet::db::Table t(QStringLiteral("t"));
    t.setDatabaseName(folder.path());
    t.setTableName(QStringLiteral("Units.DB"));
    t.open();
    EXPECT_EQ(t.recordCount(), 25);
}

TEST(TableUtility, ProgressGoesToTheBarOfItsPhase)
{
    data::TFrm_TableUtility form;
    form.ClearDisplay();
    // Each phase moves only its own bar; header and rebuild stay at the 0 that ClearDisplay left.
    form.TableUtilityProgress(zet::paradox::UtilityPhase::Indexes, 40);
    form.TableUtilityProgress(zet::paradox::UtilityPhase::Data, 70);
    EXPECT_EQ(form.PBHeader->value(), 0);
    EXPECT_EQ(form.PBIndexes->value(), 40);
    EXPECT_EQ(form.PBData->value(), 70);
    EXPECT_EQ(form.PBRebuild->value(), 0);
}

TEST(TableUtility, RebuildTableWaitsSoTheResultCanBeRead)
{
    zet::test::TempFolder folder;
    const QString path = makeTable(folder, 3);
    QElapsedTimer clock;
    clock.start();
    // With true, the call must not return before RebuildResultPauseMs has passed, and it must
    // leave no visible top-level window behind.
    data::RebuildTable(path, true);
    EXPECT_GE(clock.elapsed(), data::RebuildResultPauseMs);
    EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty() ||
                std::none_of(QApplication::topLevelWidgets().begin(), QApplication::topLevelWidgets().end(),
                             [](QWidget* w) { return w->isVisible(); }));
}

TEST(TableUtility, UnreadableTableIsReportedNotThrown)
{
    zet::test::TempFolder folder;
    data::TFrm_TableUtility form;
    form.ClearDisplay();
    // The path names a file that was never created. The failure must end up in MessageLB and
    // RowsLB rather than escape as an exception from either call.
    form.ShowTableInfo(folder.file(QStringLiteral("Missing.DB")));
    form.VerifyAndRebuild();
    EXPECT_EQ(form.MessageLB->text(), QStringLiteral("Rebuild was NOT successful."));
    EXPECT_TRUE(form.RowsLB->text().contains(QStringLiteral("does not exist"))) << form.RowsLB->text().toStdString();
}

TEST(TableUtility, TableInUseIsNotTouched)
{
    zet::test::TempFolder folder;
    const QString path = makeTable(folder, 3);
    zet::db::Table holder(QStringLiteral("holder"));
    holder.setDatabaseName(folder.path());
    holder.setTableName(QStringLiteral("Units.DB"));
    // An exclusive open by another table object makes the file busy. RebuildTable must then throw
    // TableBusyError, and the absent Units_Backup.DB shows it stopped before writing a backup.
    holder.setExclusive(true);
    holder.open();
    EXPECT_THROW(data::RebuildTable(path, true), zet::db::TableBusyError);
    EXPECT_FALSE(QFileInfo::exists(folder.file(QStringLiteral("Units_Backup.DB"))));
}

namespace {

// Damages the table file, rebuilds it through the window and checks that
// what the window says matches what is in the table afterwards.
struct DamageCase {
    const char* name;
    std::function<void(QByteArray&)> damage;
    // True when every readable row is expected back. The window then reports success, and the row
    // text ends with a period instead of a count of rows not found.
    bool lossless;
};

int headerSizeOf(const QByteArray& b)
{
    // Reads bytes 2 and 3 as an unsigned little-endian 16-bit value. The casts keep a byte above
    // 0x7F from turning negative before the shift.
    return static_cast<unsigned char>(b[2]) | static_cast<unsigned char>(b[3]) << 8;
}

} // namespace

TEST(TableUtility, DamagedTablesAreRebuiltAndTheWindowSaysWhatHappened)
{
    const std::vector<DamageCase> cases{
        {"truncated to half", [](QByteArray& b) { b.truncate(b.size() / 2); }, false},
        {"garbled record count of block 1",
         [](QByteArray& b) {
             // Both writes land at header size + 4 and + 5, past the header. The header values the
             // window shows later therefore stay intact.
             b[headerSizeOf(b) + 4] = 0x77;
             b[headerSizeOf(b) + 5] = 0x77;
         },
         true},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.name);
        zet::test::TempFolder folder;
        const QString path = makeTable(folder, 400);
        {
            // The file is rewritten in place: resize(0) followed by write replaces the whole
            // content, so the truncated case really shrinks the file. The QFile closes at the end
            // of the block, before verifyTable reads it.
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            QByteArray bytes = f.readAll();
            c.damage(bytes);
            f.resize(0);
            f.write(bytes);
        }
        const zet::paradox::VerifyResult before = zet::paradox::verifyTable(path);
        // The damage must be detectable and still leave some rows readable; otherwise the
        // recovered count compared below would prove nothing.
        EXPECT_FALSE(before.ok);
        ASSERT_GT(before.readableRecords, 0);

        data::TFrm_TableUtility form;
        form.ClearDisplay();
        form.ShowTableInfo(path);
        // The header alone gives the counters, however damaged the blocks are.
        EXPECT_EQ(form.FieldsLB->text(), QStringLiteral("2"));
        EXPECT_EQ(form.BlockSizeLB->text(), QStringLiteral("2048"));
        form.VerifyAndRebuild();

        zet::db::Table t(QStringLiteral("t"));
        t.setDatabaseName(folder.path());
        t.setTableName(QStringLiteral("Units.DB"));
        t.open();
        // The rebuilt table must hold exactly as many rows as verifyTable could read before the
        // rebuild.
        EXPECT_EQ(t.recordCount(), before.readableRecords);
        EXPECT_EQ(form.MessageLB->text(), c.lossless ? QStringLiteral("Rebuild was successful.")
                                                     : QStringLiteral("Rebuild was NOT successful."));
        QString rows = QStringLiteral("%1 recovered, 0 moved to _Problem, 0 moved to _KeyViol").arg(t.recordCount());
        // For the lossy case, the tail counts what is missing out of the 400 written. For example,
        // 180 recovered gives ", 220 not found.".
        rows += c.lossless ? QStringLiteral(".") : QStringLiteral(", %1 not found.").arg(400 - t.recordCount());
        EXPECT_EQ(form.RowsLB->text(), rows);
        // The rows that are back are the original ones.
        for (t.first(); !t.eof(); t.next()) {
            const QString name = t.fieldByName(QStringLiteral("UnitName")).asString();
            // QString::arg on a double prints 7.0 as "7", so every recovered row must still pair
            // U<n> with FactorPos n.
            EXPECT_EQ(QStringLiteral("U%1").arg(t.fieldByName(QStringLiteral("FactorPos")).asFloat()), name);
        }
        // The rebuilt file must now pass verification.
        EXPECT_TRUE(zet::paradox::verifyTable(path).ok);
    }
}

TEST(TableUtility, RebuildTableShowsItsWindowWithTheResult)
{
    zet::test::TempFolder folder;
    const QString path = makeTable(folder, 3);
    QString seenTitle;
    QString seenMessage;
    // What the window shows last while it is open, however long the rebuild
    // takes on a loaded machine.
    QTimer watch;
    // A QTimer only fires while an event loop runs. These values are therefore set only if
    // RebuildTable processes events while its window is visible, and the last tick wins.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* form = qobject_cast<data::TFrm_TableUtility*>(w); form && form->isVisible()) {
                seenTitle = form->windowTitle();
                seenMessage = form->MessageLB->text();
            }
        }
    });
    watch.start(20);
    data::RebuildTable(path, false);
    watch.stop();
    EXPECT_EQ(seenTitle, QStringLiteral("Rebuild database table"));
    EXPECT_EQ(seenMessage, QStringLiteral("Rebuild was successful."));
    // Once RebuildTable has returned, no utility window may remain among the top-level widgets.
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<data::TFrm_TableUtility*>(w), nullptr);
}

TEST(TableUtility, TheWindowNamesTheRowsThatLostABlobField)
{
    zet::test::TempFolder folder;
    QString path;
    {
        zet::db::Table t(QStringLiteral("t"));
        t.setDatabaseName(folder.path());
        t.setTableName(QStringLiteral("Notes.DB"));
        t.fieldDefs.add(QStringLiteral("Name"), zet::db::FieldType::Alpha, 10);
        t.fieldDefs.add(QStringLiteral("Text"), zet::db::FieldType::Memo, 16);
        t.indexDefs.add(QString(), QStringLiteral("Name"));
        t.createTable();
        t.open();
        for (const char* name : {"A", "B"}) {
            t.append();
            t.fieldByName(QStringLiteral("Name")).setAsString(QString::fromLatin1(name));
            t.fieldByName(QStringLiteral("Text"))
                .setAsString(*name == 'A' ? QStringLiteral("a memo far longer than its part in the record")
                                          : QStringLiteral("short"));
            t.post();
        }
        path = t.tablePath();
    }
    // The blob file is removed while the table itself stays readable. The rebuild must keep both
    // rows and name the one whose memo could not be read back.
    ASSERT_TRUE(QFile::remove(folder.file(QStringLiteral("Notes.MB"))));
    data::TFrm_TableUtility form;
    form.ClearDisplay();
    form.ShowTableInfo(path);
    form.VerifyAndRebuild();
    EXPECT_EQ(form.MessageLB->text(), QStringLiteral("Rebuild was successful."));
    EXPECT_EQ(form.RowsLB->text(),
              QStringLiteral("2 recovered, 0 moved to _Problem, 0 moved to _KeyViol.\n"
                             "Kept without what the blob file could not give back (now empty):\n"
                             "Row 1 (Name A) lost \"Text\""));
    zet::db::Table t(QStringLiteral("t"));
    t.setDatabaseName(folder.path());
    t.setTableName(QStringLiteral("Notes.DB"));
    t.open();
    ASSERT_EQ(t.recordCount(), 2);
    // Rows come back in key order, A first. A's long memo is now null, while B's short memo is
    // still there.
    EXPECT_TRUE(t.fieldByName(QStringLiteral("Text")).isNull());
    t.next();
    EXPECT_EQ(t.fieldByName(QStringLiteral("Text")).asString(), QStringLiteral("short"));
}
