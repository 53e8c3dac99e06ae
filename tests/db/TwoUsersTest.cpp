// Two real users share one table in a group-writable folder (files 664, one
// group). The suite starts them as root does on the test machines: each
// helper program drops to its own uid and the shared group before it runs.
#include "DbTestSupport.h"
#include "PxlibOracle.h"

#include <zet/paradox/Family.h>
#include <zet/paradox/Maintenance.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace zet::db;
using namespace zet::db::test;

namespace {

constexpr uid_t UserA = 65534; // nobody
constexpr uid_t UserB = 65533; // a spare uid
constexpr gid_t SharedGroup = 65530;
const QString TableFile = QStringLiteral("ZETConfigTab_Var.DB");

// The helper program running as user, in the shared group only, with the
// usual umask (022: what a user creates is not group-writable).
void startAs(QProcess& p, uid_t user, const QStringList& args)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), QStringLiteral("/tmp"));
    p.setProcessEnvironment(env);
    p.setChildProcessModifier([user] {
        const gid_t groups[] = {SharedGroup};
        if (::setgroups(1, groups) != 0 || ::setgid(SharedGroup) != 0 || ::setuid(user) != 0)
            ::_exit(127);
        ::umask(022);
    });
    p.start(QStringLiteral(DB_CHILD_HELPER), args);
}

QString runAs(uid_t user, const QStringList& args)
{
    QProcess p;
    startAs(p, user, args);
    if (!p.waitForFinished(60000))
        return QStringLiteral("timeout");
    return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError()).trimmed();
}

class TwoUsersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "two users are started by dropping root's rights to two uids; this suite "
                            "does not run as root, so the test cannot be made here";
        // The users reach the shared folder through the test's own.
        ASSERT_EQ(::chmod(QFile::encodeName(tmp.path()).constData(), 0711), 0);
        folder = tmp.file(QStringLiteral("shared"));
        ASSERT_TRUE(QDir().mkdir(folder));
        const QByteArray native = QFile::encodeName(folder);
        ASSERT_EQ(::chown(native.constData(), 0, SharedGroup), 0);
        ASSERT_EQ(::chmod(native.constData(), 02775), 0);
        // Set up by the administrator (as root), then handed to the users.
        createVarTable(folder);
        dbPath = QDir(folder).filePath(TableFile);
        shareFiles(0664);
    }

    void shareFiles(mode_t mode)
    {
        for (const QString& f : zet::paradox::familyFiles(dbPath)) {
            const QByteArray native = QFile::encodeName(f);
            ASSERT_EQ(::chown(native.constData(), UserA, SharedGroup), 0);
            ASSERT_EQ(::chmod(native.constData(), mode), 0);
        }
    }

    QStringList filesInFolder() const
    {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    zet::test::TempFolder tmp;
    QString folder;
    QString dbPath;
};

} // namespace

TEST_F(TwoUsersTest, BothWriteOneGroupWritableTableAtOnce)
{
    // One after the other: the second user is not refused while nobody
    // holds the table, not even an exclusive open.
    ASSERT_EQ(runAs(UserA, {QStringLiteral("set"), folder, QStringLiteral("A"), QStringLiteral("0"),
                            QStringLiteral("Manual")}),
              QStringLiteral("done"));
    EXPECT_EQ(runAs(UserB, {QStringLiteral("exclusive"), folder}), QStringLiteral("ok"));
    ASSERT_EQ(runAs(UserB, {QStringLiteral("set"), folder, QStringLiteral("B"), QStringLiteral("0"),
                            QStringLiteral("Manual")}),
              QStringLiteral("done"));

    // At once: both have the table open before either writes a row.
    constexpr int Rows = 150;
    QProcess a;
    QProcess b;
    startAs(a, UserA, {QStringLiteral("fill"), folder, QStringLiteral("A"), QString::number(Rows)});
    startAs(b, UserB, {QStringLiteral("fill"), folder, QStringLiteral("B"), QString::number(Rows)});
    for (QProcess* p : {&a, &b}) {
        ASSERT_TRUE(p->waitForReadyRead(60000));
        ASSERT_EQ(p->readLine().trimmed(), QByteArray("open")) << p->readAllStandardError().toStdString();
    }
    for (QProcess* p : {&a, &b}) {
        p->write("\n");
        ASSERT_TRUE(p->waitForBytesWritten(60000)); // both go, not one after the other
    }
    for (QProcess* p : {&a, &b}) {
        ASSERT_TRUE(p->waitForFinished(120000));
        EXPECT_EQ(QString::fromUtf8(p->readAllStandardOutput()).trimmed(), QStringLiteral("done"))
            << p->readAllStandardError().toStdString();
    }

    // Every row of both is there, and an independent reader agrees.
    QSet<QString> expected;
    for (const QString& user : {QStringLiteral("A"), QStringLiteral("B")})
        for (int i = 0; i <= Rows; ++i)
            expected.insert(user + QLatin1Char('/') + QString::number(i));
    const zet::test::PxlibTable read = zet::test::pxlibRead(dbPath);
    EXPECT_EQ(read.recordCount, int(expected.size()));
    QSet<QString> seen;
    for (const QStringList& row : read.rows)
        seen.insert(row.value(0) + QLatin1Char('/') + row.value(1));
    EXPECT_EQ(seen, expected);
    const zet::paradox::VerifyResult verified = zet::paradox::verifyTable(dbPath);
    EXPECT_TRUE(verified.ok) << verified.problems.join(QLatin1Char(' ')).toStdString();
    {
        Table t;
        openOn(t, folder);
        EXPECT_EQ(t.recordCount(), int(expected.size()));
    }
    // Nothing is left beside the table once everyone closed it.
    EXPECT_EQ(filesInFolder(), QStringList({TableFile, QStringLiteral("ZETConfigTab_Var.PX")}));
}

TEST_F(TwoUsersTest, AUserWhoMayOnlyReadGetsTheTableReadOnly)
{
    shareFiles(0644); // only its owner, user A, may write
    ASSERT_EQ(runAs(UserA, {QStringLiteral("set"), folder, QStringLiteral("A"), QStringLiteral("1"),
                            QStringLiteral("Manual")}),
              QStringLiteral("done"));
    EXPECT_EQ(runAs(UserB, {QStringLiteral("read"), folder, QStringLiteral("A"), QStringLiteral("1")}),
              QStringLiteral("Manual"));
    const QString post = runAs(UserB, {QStringLiteral("set"), folder, QStringLiteral("B"), QStringLiteral("1"),
                                       QStringLiteral("Manual")});
    EXPECT_TRUE(post.startsWith(QStringLiteral("error:")) && post.contains(QStringLiteral("reading only")))
        << post.toStdString();
    const QString exclusive = runAs(UserB, {QStringLiteral("hold-exclusive"), folder, TableFile});
    EXPECT_TRUE(exclusive.contains(QStringLiteral("can only be read by this user"))) << exclusive.toStdString();
    EXPECT_EQ(zet::test::pxlibRead(dbPath).recordCount, 1);
    EXPECT_EQ(filesInFolder(), QStringList({TableFile, QStringLiteral("ZETConfigTab_Var.PX")}));
}
