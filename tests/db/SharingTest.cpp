#include "DbTestSupport.h"
#include "PxlibOracle.h"

#include <zet/db/RowChangedRetry.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QMap>
#include <QProcess>

#include <algorithm>
#include <functional>

using namespace zet::db;
using namespace zet::db::test;

namespace {

QString runChild(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral(DB_CHILD_HELPER), args);
    if (!p.waitForFinished(30000))
        return QStringLiteral("timeout");
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

class SharingTest : public ::testing::Test {
protected:
    void SetUp() override { createVarTable(tmp.path()); }
    zet::test::TempFolder tmp;
};

} // namespace

TEST_F(SharingTest, AnotherProgramSeesAFlushedPostAndIsRefusedAnExclusiveOpen)
{
    Table t(QStringLiteral("Tab_VarConfig"));
    t.afterPost = [](Table& tab) { tab.flushBuffers(); };
    openOn(t, tmp.path());
    addVar(t, QStringLiteral("Boiler"), QStringLiteral("P1"), QStringLiteral("On-Line"));

    EXPECT_EQ(runChild({QStringLiteral("read"), tmp.path(), QStringLiteral("Boiler"), QStringLiteral("P1")}),
              QStringLiteral("On-Line"));
    EXPECT_EQ(runChild({QStringLiteral("exclusive"), tmp.path()}), QStringLiteral("busy"));
    t.close();
    EXPECT_EQ(runChild({QStringLiteral("exclusive"), tmp.path()}), QStringLiteral("ok"));
    // The locks live on the table's own file: nothing is left beside it.
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              QStringList({QStringLiteral("ZETConfigTab_Var.DB"), QStringLiteral("ZETConfigTab_Var.PX")}));
}

TEST_F(SharingTest, ExclusiveOpenCreateAndDeleteWaitForEveryOtherUser)
{
    QProcess child;
    child.start(QStringLiteral(DB_CHILD_HELPER), {QStringLiteral("hold"), tmp.path()});
    ASSERT_TRUE(child.waitForReadyRead(30000));
    ASSERT_EQ(child.readLine().trimmed(), QByteArray("open"));

    Table t;
    t.setExclusive(true);
    try {
        openOn(t, tmp.path());
        ADD_FAILURE() << "exclusive open while another program has the table";
    } catch (const TableBusyError& e) {
        EXPECT_TRUE(e.message().contains(QLatin1String("in use by another program")))
            << e.message().toStdString();
    }
    EXPECT_THROW(t.deleteTable(), TableBusyError);
    EXPECT_TRUE(t.exists());
    t.setExclusive(false);
    t.open(); // a shared open is fine
    t.close();

    child.write("\n");
    ASSERT_TRUE(child.waitForFinished(30000));
    t.setExclusive(true);
    t.open();
    // and now this process keeps everyone else out, other cursors here too
    EXPECT_EQ(
        runChild({QStringLiteral("read"), tmp.path(), QStringLiteral("G"), QStringLiteral("N")}).left(6),
        QStringLiteral("error:"));
    Table second;
    EXPECT_THROW(openOn(second, tmp.path()), TableBusyError);
}

TEST_F(SharingTest, RefreshAndEditTakeInAnotherProgramsChanges)
{
    Table t;
    openOn(t, tmp.path());
    addVar(t, QStringLiteral("Boiler"), QStringLiteral("P1"), QStringLiteral("On-Line"));

    ASSERT_EQ(runChild({QStringLiteral("set"), tmp.path(), QStringLiteral("Boiler"), QStringLiteral("P2"),
                        QStringLiteral("Manual")}),
              QStringLiteral("done"));
    t.refresh();
    EXPECT_EQ(t.recordCount(), 2);
    EXPECT_EQ(t.fieldByName(QStringLiteral("VarName")).asString(), QStringLiteral("P1")); // still on its row

    ASSERT_EQ(runChild({QStringLiteral("set"), tmp.path(), QStringLiteral("Boiler"), QStringLiteral("P1"),
                        QStringLiteral("Calculated")}),
              QStringLiteral("done"));
    // changed since this cursor read it: refused, and the cursor now shows the other program's value
    EXPECT_THROW(t.edit(), RowChangedError);
    EXPECT_EQ(t.fieldByName(QStringLiteral("VarType")).asString(), QStringLiteral("Calculated"));
    t.edit();
    t.fieldByName(QStringLiteral("AbsLimitMin")).setAsFloat(3);
    t.post();
    EXPECT_EQ(runChild({QStringLiteral("read"), tmp.path(), QStringLiteral("Boiler"), QStringLiteral("P1")}),
              QStringLiteral("Calculated"));
    // a post takes in the other program's rows first, it does not write over them
    ASSERT_EQ(runChild({QStringLiteral("set"), tmp.path(), QStringLiteral("Boiler"), QStringLiteral("P3"),
                        QStringLiteral("Manual")}),
              QStringLiteral("done"));
    addVar(t, QStringLiteral("Boiler"), QStringLiteral("P4"), QStringLiteral("Manual"));
    EXPECT_EQ(t.recordCount(), 4);
    EXPECT_EQ(runChild({QStringLiteral("read"), tmp.path(), QStringLiteral("Boiler"), QStringLiteral("P3")}),
              QStringLiteral("Manual"));

    // and a look-up takes in another program's new row by itself
    ASSERT_EQ(runChild({QStringLiteral("set"), tmp.path(), QStringLiteral("Boiler"), QStringLiteral("P5"),
                        QStringLiteral("Manual")}),
              QStringLiteral("done"));
    EXPECT_TRUE(t.findKey({QStringLiteral("Boiler"), QStringLiteral("P5")}));
}

namespace {

// The table as an independent reader finds it on disk: "group/name" ->
// "type|decimals|limit".
QMap<QString, QString> onDisk(const QString& folder)
{
    QMap<QString, QString> rows;
    for (const QStringList& row : zet::test::pxlibRead(QDir(folder).filePath(QStringLiteral("ZETConfigTab_Var.DB"))).rows)
        rows.insert(row.value(0) + QLatin1Char('/') + row.value(1),
                    row.value(2) + QLatin1Char('|') + row.value(3) + QLatin1Char('|') + row.value(4));
    return rows;
}

// A program started now, waiting for a line before it goes on.
void startWaiting(QProcess& p, const QStringList& args)
{
    p.start(QStringLiteral(DB_CHILD_HELPER), args);
    ASSERT_TRUE(p.waitForReadyRead(30000)) << p.readAllStandardError().toStdString();
    ASSERT_EQ(p.readLine().trimmed(), QByteArray("open"));
}

} // namespace

// Another program deletes, inserts before or changes the row this cursor is
// on: an edit lands on that row, or is refused and writes nothing; never on
// a neighbour.
TEST_F(SharingTest, AnEditLandsOnItsOwnRowOrIsRefusedAfterAnotherProgramsChange)
{
    const QString B = QStringLiteral("Boiler");
    enum class Other { DeletesBeforeEdit, DeletesBeforePost, InsertsBefore, ChangesBeforeEdit, ChangesBeforePost };
    for (Other other : {Other::DeletesBeforeEdit, Other::DeletesBeforePost, Other::InsertsBefore,
                        Other::ChangesBeforeEdit, Other::ChangesBeforePost}) {
        SCOPED_TRACE(int(other));
        zet::test::TempFolder dir;
        createVarTable(dir.path());
        Table t(QStringLiteral("Tab_VarConfig"));
        openOn(t, dir.path());
        for (int i = 1; i <= 3; ++i)
            addVar(t, B, QStringLiteral("P%1").arg(i), QStringLiteral("Manual"), i);
        ASSERT_TRUE(t.findKey({B, QStringLiteral("P2")}));
        const auto child = [&](const QStringList& args) {
            ASSERT_EQ(runChild(QStringList{args[0], dir.path()} + args.mid(1)), QStringLiteral("done"));
        };
        QMap<QString, QString> expected = onDisk(dir.path());
        switch (other) {
        case Other::DeletesBeforeEdit:
            child({QStringLiteral("delete"), B, QStringLiteral("P2")});
            expected.remove(QStringLiteral("Boiler/P2"));
            EXPECT_THROW(t.edit(), RowChangedError);
            EXPECT_TRUE(t.rowLost());
            // still refused until the cursor is moved; then it edits what it is on
            EXPECT_THROW(t.edit(), RowChangedError);
            EXPECT_EQ(onDisk(dir.path()), expected);
            t.first();
            EXPECT_FALSE(t.rowLost());
            EXPECT_NO_THROW(t.edit());
            t.cancel();
            break;
        case Other::DeletesBeforePost:
            t.edit();
            t.fieldByName(QStringLiteral("AbsLimitMin")).setAsFloat(22);
            child({QStringLiteral("delete"), B, QStringLiteral("P2")});
            expected.remove(QStringLiteral("Boiler/P2"));
            try {
                t.post();
                ADD_FAILURE() << "a post of a deleted row";
            } catch (const RowChangedError& e) {
                EXPECT_EQ(e.message(),
                          QStringLiteral("Tab_VarConfig: The row was changed or deleted by another program."));
            }
            t.cancel();
            EXPECT_EQ(onDisk(dir.path()), expected);
            break;
        case Other::InsertsBefore:
            child({QStringLiteral("set"), B, QStringLiteral("P0"), QStringLiteral("Calculated")});
            t.edit();
            EXPECT_EQ(t.fieldByName(QStringLiteral("VarName")).asString(), QStringLiteral("P2"));
            t.fieldByName(QStringLiteral("AbsLimitMin")).setAsFloat(22);
            t.post();
            expected = onDisk(dir.path()); // P0 is the other program's
            expected[QStringLiteral("Boiler/P2")] = QStringLiteral("Manual|<null>|22");
            EXPECT_EQ(onDisk(dir.path()), expected);
            EXPECT_EQ(onDisk(dir.path()).value(QStringLiteral("Boiler/P0")), QStringLiteral("Calculated|<null>|0"));
            break;
        case Other::ChangesBeforeEdit:
            child({QStringLiteral("set"), B, QStringLiteral("P2"), QStringLiteral("Calculated")});
            expected[QStringLiteral("Boiler/P2")] = QStringLiteral("Calculated|<null>|2");
            EXPECT_THROW(t.edit(), RowChangedError);
            EXPECT_FALSE(t.rowLost()); // still there, now as the other program left it
            EXPECT_EQ(t.fieldByName(QStringLiteral("VarType")).asString(), QStringLiteral("Calculated"));
            EXPECT_EQ(onDisk(dir.path()), expected);
            t.edit(); // once seen, it may be changed
            t.fieldByName(QStringLiteral("AbsLimitMin")).setAsFloat(22);
            t.post();
            expected[QStringLiteral("Boiler/P2")] = QStringLiteral("Calculated|<null>|22");
            EXPECT_EQ(onDisk(dir.path()), expected);
            break;
        case Other::ChangesBeforePost:
            t.edit();
            t.fieldByName(QStringLiteral("AbsLimitMin")).setAsFloat(22);
            child({QStringLiteral("set"), B, QStringLiteral("P2"), QStringLiteral("Calculated")});
            expected[QStringLiteral("Boiler/P2")] = QStringLiteral("Calculated|<null>|2");
            EXPECT_THROW(t.post(), RowChangedError);
            t.cancel();
            EXPECT_EQ(onDisk(dir.path()), expected);
            break;
        }
    }
}

// Whole-table walks while another program adds rows that sort before them,
// one post at a time: every walk sees each of the walked rows once.
TEST_F(SharingTest, EveryWalkSeesEachRowOnceWhileAnotherProgramAppends)
{
    constexpr int Rows = 3000;
    {
        Table t;
        openOn(t, tmp.path());
        t.postTogether([&] {
            for (int i = 1; i <= Rows; ++i)
                addVar(t, QStringLiteral("M"), QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')),
                       QStringLiteral("Manual"));
        });
    }
    Table t;
    openOn(t, tmp.path());
    QProcess child;
    startWaiting(child, {QStringLiteral("fill"), tmp.path(), QStringLiteral("A"), QString::number(Rows)});
    child.write("\n");
    ASSERT_TRUE(child.waitForBytesWritten(30000));
    // Forward, backward and through a filter in turn: twice each while the
    // other program adds rows (what it adds makes every walk beside it load
    // the table again many times), and once each after it is done. The
    // walks beside it are few and fixed: they slow its synced posts, and it
    // sets how long the test runs.
    constexpr int WalksBeside = 6;
    int walks = 0;
    int walksBeside = 0;
    bool done = false;
    for (int lastRound = 0; lastRound < 3; ++walks) {
        if (!done && walksBeside == WalksBeside) {
            ASSERT_TRUE(child.waitForFinished(240000)) << "the other program did not finish its rows";
            done = true;
        }
        done = done || child.state() == QProcess::NotRunning || child.waitForFinished(0);
        if (done)
            ++lastRound;
        else
            ++walksBeside;
        const int kind = walks % 3;
        if (kind == 2)
            t.applyFilter([](const Row& r) { return r.asString(QStringLiteral("VarGroup")) == QStringLiteral("M"); });
        QStringList seen;
        if (kind == 1) {
            for (t.last(); !t.bof(); t.prior())
                if (t.fieldByName(QStringLiteral("VarGroup")).asString() == QStringLiteral("M"))
                    seen << t.fieldByName(QStringLiteral("VarName")).asString();
            std::reverse(seen.begin(), seen.end());
        } else {
            for (t.first(); !t.eof(); t.next())
                if (t.fieldByName(QStringLiteral("VarGroup")).asString() == QStringLiteral("M"))
                    seen << t.fieldByName(QStringLiteral("VarName")).asString();
        }
        if (kind == 2)
            t.removeFilter();
        ASSERT_EQ(seen.size(), Rows) << "walk " << walks << " (kind " << kind << ")";
        for (int i = 0; i < Rows; ++i)
            ASSERT_EQ(seen[i].toInt(), i + 1) << "walk " << walks;
    }
    EXPECT_EQ(QString::fromUtf8(child.readAllStandardOutput()).trimmed(), QStringLiteral("done"))
        << child.readAllStandardError().toStdString();
    EXPECT_GT(walksBeside, 0) << "no walk ran while the other program wrote";
    t.first();
    EXPECT_EQ(t.recordCount(), 2 * Rows);
}

// Two programs add 1 to the same row 300 times each, taking a refusal as a
// reason to read the row again and retry: no addition is lost.
TEST_F(SharingTest, TwoProgramsAddingToOneRowLoseNoAddition)
{
    {
        Table t;
        openOn(t, tmp.path());
        addRow(t, {QStringLiteral("VarGroup"), QStringLiteral("VarName"), QStringLiteral("Decimals")},
               {QStringLiteral("G"), QStringLiteral("N"), 0});
    }
    constexpr int Times = 300;
    QProcess a;
    QProcess b;
    const QStringList args{QStringLiteral("add-one"), tmp.path(), QStringLiteral("G"), QStringLiteral("N"),
                           QString::number(Times)};
    startWaiting(a, args);
    startWaiting(b, args);
    for (QProcess* p : {&a, &b}) {
        p->write("\n");
        ASSERT_TRUE(p->waitForBytesWritten(30000));
    }
    for (QProcess* p : {&a, &b}) {
        ASSERT_TRUE(p->waitForFinished(180000));
        EXPECT_TRUE(QString::fromUtf8(p->readAllStandardOutput()).startsWith(QStringLiteral("done")))
            << p->readAllStandardError().toStdString();
    }
    EXPECT_EQ(onDisk(tmp.path()).value(QStringLiteral("G/N")).section(QLatin1Char('|'), 1, 1), QStringLiteral("600"));
}

// A write refused because another program changed the row after this cursor
// read it is made again on the row read anew, and both changes are kept.
// Refused every time, the last refusal is thrown once the attempts are used
// up; any other error is thrown at once, not retried.
TEST_F(SharingTest, AWriteRefusedForAnotherProgramsChangeIsMadeAgainOnTheRowReadAnew)
{
    const QString B = QStringLiteral("Boiler");
    const QString P1 = QStringLiteral("P1");
    Table t(QStringLiteral("Tab_VarConfig"));
    openOn(t, tmp.path());
    addVar(t, B, P1, QStringLiteral("Manual"), 1);
    addVar(t, B, QStringLiteral("P2"), QStringLiteral("Manual"), 2);
    ASSERT_TRUE(t.findKey({B, P1}));

    int writes = 0;
    int reads = 0;
    const auto findAgain = [&] {
        ++reads;
        EXPECT_EQ(t.state(), DataSetState::Browse) << "the refused write was not cancelled";
        t.refresh();
        ASSERT_TRUE(t.findKey({B, P1}));
    };
    RetryWhenRowChanged(t, findAgain, [&] {
        ++writes;
        t.edit();
        t.fieldByName(QStringLiteral("AbsLimitMin")).setAsFloat(9);
        if (writes == 1) {
            ASSERT_EQ(runChild({QStringLiteral("set"), tmp.path(), B, P1, QStringLiteral("Calculated")}),
                      QStringLiteral("done"));
        }
        t.post();
    });
    EXPECT_EQ(writes, 2);
    EXPECT_EQ(reads, 1);
    const QMap<QString, QString> stored = onDisk(tmp.path());
    EXPECT_EQ(stored.value(QStringLiteral("Boiler/P1")), QStringLiteral("Calculated|<null>|9"));
    EXPECT_EQ(stored.value(QStringLiteral("Boiler/P2")), QStringLiteral("Manual|<null>|2"));

    const struct {
        const char* what;
        std::function<void()> refusal;
        int writes;
    } cases[] = {
        {"refused every time", [] { throw RowChangedError(QStringLiteral("changed")); }, 3},
        {"another error", [] { throw KeyViolationError(QStringLiteral("key taken")); }, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writes = 0;
        reads = 0;
        try {
            RetryWhenRowChanged(
                t, findAgain,
                [&] {
                    ++writes;
                    t.edit();
                    t.fieldByName(QStringLiteral("AbsLimitMin")).setAsFloat(5);
                    c.refusal();
                },
                3);
            ADD_FAILURE() << "nothing thrown";
        } catch (const DbError& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.writes == 1 ? "key taken" : "changed"));
        }
        t.cancel();
        EXPECT_EQ(writes, c.writes);
        EXPECT_EQ(reads, c.writes - 1);
    }
    EXPECT_EQ(onDisk(tmp.path()), stored);
}
