/*
 * Tests that only one copy of the program runs at a time. InstanceLock is checked in process:
 * acquiring a name fails while another object holds it and succeeds again once that object is
 * destroyed. ZetProcess then starts the real executable headless with a private runtime folder,
 * where the lock file lives, to show that a second copy exits quietly with code 0 and that a
 * killed first copy does not block the next start.
 */
#include "zet/mainwindow/InstanceLock.h"

#include "TempFolder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>
#include <QUuid>

#include <gtest/gtest.h>

using zet::mainwindow::InstanceLock;

namespace {

TEST(InstanceLock, OneHolderAtATimeAndFreedWithTheObject)
{
    // A fresh UUID makes the name unique, so other runs and leftover files cannot interfere.
    const QString name = QStringLiteral("zet-test-") + QUuid::createUuid().toString(QUuid::Id128);
    auto first = InstanceLock::acquire(name);
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->held());
    EXPECT_FALSE(InstanceLock::acquire(name));
    first.reset();
    auto again = InstanceLock::acquire(name);
    EXPECT_TRUE(again && again->held());
    again.reset();
    // Releasing the lock leaves its file behind, so the test deletes it.
    QFile::remove(InstanceLock::lockFilePath(name));
}

// Runs ZET headless with its own runtime folder, so its lock is private to
// the test.
class ZetProcess {
public:
    // Offscreen needs no display; the runtime folder puts the lock file in the test's folder; the
    // settings file named here is never written, so it is absent.
    explicit ZetProcess(const zet::test::TempFolder& folder)
    {
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("XDG_RUNTIME_DIR", folder.path());
        env.insert("ZET_REGISTRY", folder.file("registry.ini"));
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(folder.path());
        process.start(QStringLiteral(ZET_EXE), {});
    }
    // Kills a copy still running so a failed assertion leaves no process behind.
    ~ZetProcess()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }
    QProcess process;
};

TEST(SingleInstance, SecondCopyEndsSilentlyAndACrashReleasesTheName)
{
    zet::test::TempFolder folder;
    // The runtime folder is made owner-only, as the XDG base directory specification requires of
    // XDG_RUNTIME_DIR.
    QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString lockFile = folder.file("Orvel Steam Analyzer.lock");

    ZetProcess first(folder);
    ASSERT_TRUE(first.process.waitForStarted(10000));
    const QByteArray pid = QByteArray::number(first.process.processId());
    // The holder writes its process id into the lock file once it holds it.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            QFile f(lockFile);
            return f.open(QIODevice::ReadOnly) && f.readAll().trimmed() == pid;
        },
        20000));

    ZetProcess second(folder);
    // The second copy must end on its own with code 0 while the first keeps running.
    ASSERT_TRUE(second.process.waitForFinished(20000));
    EXPECT_EQ(second.process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.process.exitCode(), 0);
    EXPECT_EQ(first.process.state(), QProcess::Running);

    // The first copy dies without cleaning up; the next start runs.
    first.process.kill();
    ASSERT_TRUE(first.process.waitForFinished(5000));
    ZetProcess third(folder);
    ASSERT_TRUE(third.process.waitForStarted(10000));
    // The third copy must still be running after 2 s; if it exits, its error output is printed.
    EXPECT_FALSE(third.process.waitForFinished(2000)) << third.process.readAllStandardError().toStdString();
}

} // namespace
