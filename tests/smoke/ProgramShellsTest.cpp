/*
 * Smoke-tests three programs with one parameterised suite; each ShellCase names a program, its
 * executable, a factory for its main window and the caption that window must show. One test builds
 * the window in-process and compares its title. The other starts the executable as a separate
 * process on the offscreen platform and expects it still to be running after 1.5 seconds, then
 * kills it.
 */
#include "zet/mainwindow/TFrm_Main.h"
#include "zet/restructure/TMainForm.h"
#include "zet/serialtool/TForm1.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

struct ShellCase {
    const char* name;
    const char* exe;
    // Returns a plain QWidget so every program's own main-window class fits the same case type.
    std::function<std::unique_ptr<QWidget>()> make;
    const char* caption;
};

// Lets gtest print a case by its name in failure output instead of dumping the struct's bytes.
void PrintTo(const ShellCase& c, std::ostream* os)
{
    *os << c.name;
}

class ProgramShell : public ::testing::TestWithParam<ShellCase> {};

TEST_P(ProgramShell, MainWindowShowsItsCaption)
{
    auto window = GetParam().make();
    window->show();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QString::fromLatin1(GetParam().caption));
}

// The real program starts headless and keeps running until it is stopped.
TEST_P(ProgramShell, ProgramStartsAndRuns)
{
    QProcess p;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    // A runtime folder of its own, so no other running copy holds ZET's
    // single-instance lock.
    QTemporaryDir runtime;
    env.insert("XDG_RUNTIME_DIR", runtime.path());
    p.setProcessEnvironment(env);
    p.start(QString::fromLocal8Bit(GetParam().exe), {});
    ASSERT_TRUE(p.waitForStarted(10000)) << GetParam().exe;
    // A timeout means the program is still running; if it exited early, its stderr is shown.
    EXPECT_FALSE(p.waitForFinished(1500)) << p.readAllStandardError().toStdString();
    p.kill();
    // Waiting after kill reaps the process before the QProcess is destroyed.
    p.waitForFinished(5000);
}

INSTANTIATE_TEST_SUITE_P(
    Programs, ProgramShell,
    ::testing::Values(ShellCase{"ZET", ZET_EXE, [] { return std::make_unique<zet::mainwindow::TFrm_Main>(); },
                                "Orvel Steam Analyzer"},
                      ShellCase{"Lineprobe", LINEPROBE_EXE,
                                [] { return std::make_unique<zet::serialtool::TForm1>(); },
                                "Orvel Lineprobe"},
                      ShellCase{"restructure", RESTRUCTURE_EXE,
                                [] { return std::make_unique<zet::restructure::TMainForm>(); },
                                "Table Restructure Utility"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
