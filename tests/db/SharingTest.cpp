#include "DbTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>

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
    t.edit(); // sees the other program's value before changing the row
    EXPECT_EQ(t.fieldByName(QStringLiteral("VarType")).asString(), QStringLiteral("Calculated"));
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
