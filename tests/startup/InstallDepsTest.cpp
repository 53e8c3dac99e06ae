// scripts/install-deps against a stand-in package database: it asks once for
// every package and installs only what is missing.
#include "TempFolder.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace {

class InstallDeps : public ::testing::Test {
protected:
    // Puts fake dpkg-query, apt-get and sudo scripts into bin; run() puts bin first on PATH, so
    // the install script calls these instead of the system tools.
    InstallDeps()
    {
        // dpkg-query reports every package asked for as installed, except
        // those named in MISSING; every call is logged.
        tool("dpkg-query", "printf '%s\\n' \"dpkg-query $*\" >> \"$LOG\"\n"
                           "for a in \"$@\"; do\n"
                           "  case \"$a\" in -*) continue ;; esac\n"
                           "  case \" $MISSING \" in *\" $a \"*) continue ;; esac\n"
                           "  echo \"$a install ok installed\"\n"
                           "done\n");
        tool("apt-get", "printf '%s\\n' \"apt-get $*\" >> \"$LOG\"\n");
        // sudo just runs its arguments, so a sudo apt-get from the script reaches the fake
        // apt-get.
        tool("sudo", "exec \"$@\"\n");
    }

    void tool(const QString& name, const QByteArray& body)
    {
        // Each tool is a shell script readable, writable and executable only by its owner.
        const QString path = bin.write(name, "#!/bin/sh\n" + body);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // Runs the script; the log of the tools it called.
    QStringList run(const QString& missing)
    {
        QProcess script;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("PATH", bin.path() + ":" + env.value("PATH"));
        // The fakes append to this file, so the log lists every tool call in order.
        env.insert("LOG", bin.file("log"));
        env.insert("MISSING", missing);
        script.setProcessEnvironment(env);
        script.start("bash", {QStringLiteral(ZET_SOURCE_DIR) + "/scripts/install-deps"});
        EXPECT_TRUE(script.waitForFinished(30000));
        EXPECT_EQ(script.exitCode(), 0) << script.readAllStandardError().toStdString();
        QFile log(bin.file("log"));
        // When no tool was called, there is no log file and the result is empty.
        if (!log.open(QIODevice::ReadOnly))
            return {};
        const QStringList lines = QString::fromUtf8(log.readAll()).split('\n', Qt::SkipEmptyParts);
        log.close();
        // The log is removed after reading, so the next run starts from an empty log.
        log.remove();
        return lines;
    }

    zet::test::TempFolder bin;
};

TEST_F(InstallDeps, AsksThePackageDatabaseOnceAndInstallsOnlyWhatIsMissing)
{
    // With nothing missing, the only call is a single query; " cmake " and " libssl-dev " with
    // spaces show that both names are whole arguments of that one call.
    QStringList calls = run(QString());
    ASSERT_EQ(calls.size(), 1) << calls.join('\n').toStdString();
    EXPECT_TRUE(calls[0].startsWith("dpkg-query -W"));
    EXPECT_TRUE(calls[0].contains(" cmake ") && calls[0].contains(" libssl-dev ")) << calls[0].toStdString();

    // With two missing packages, the script queries once, updates once and installs once. The
    // install line must end in "socat zip", which is not the order given in MISSING.
    calls = run(QStringLiteral("zip socat"));
    ASSERT_EQ(calls.size(), 3) << calls.join('\n').toStdString();
    EXPECT_TRUE(calls[0].startsWith("dpkg-query -W"));
    EXPECT_EQ(calls[1], "apt-get update -qq");
    EXPECT_TRUE(calls[2].startsWith("apt-get install ")) << calls[2].toStdString();
    EXPECT_TRUE(calls[2].endsWith(" socat zip")) << calls[2].toStdString();
}

} // namespace
