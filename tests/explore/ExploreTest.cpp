// The explorer as tests:
//  - Explore.Cases replays every case of cases.txt; a case marked "pending"
//    shows a fault whose mending is not in yet and is replayed only with
//    ZET_EXPLORE_PENDING=1 (remove the mark once it passes).
//  - Explore.Seeds runs a short fixed set of seeds.
//  - Explore.ForAWhile runs only when asked:
//      ZET_EXPLORE_SECONDS=<n>   random seeds for n seconds (from
//                                ZET_EXPLORE_FIRST_SEED, else from the clock)
//      ZET_EXPLORE_SEED=<n>      that seed alone, every step shown
//      ZET_EXPLORE_REPLAY=<file> the cases of a file, every step shown
//    Every failing session is printed as a case that replays it, ready to
//    be added to cases.txt.

#include "Explorer.h"

#include <QDateTime>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>

namespace zet::explore {
namespace {

QString casesFile()
{
    return QStringLiteral(ZET_SOURCE_DIR "/tests/explore/cases.txt");
}

QString env(const char* name)
{
    return QString::fromLocal8Bit(qgetenv(name));
}

void report(const QString& name, const Outcome& outcome, std::uint64_t seed)
{
    std::fprintf(stderr, "EXPLORE FAILURE %s\n%s\n%s\n", qPrintable(name), qPrintable(FormatFindings(outcome)),
                 qPrintable(FormatCase(name, outcome, seed)));
    std::fflush(stderr);
}

void expectClean(const QString& name, const Outcome& outcome, std::uint64_t seed)
{
    if (!outcome.findings.empty())
        report(name, outcome, seed);
    EXPECT_TRUE(outcome.findings.empty()) << name.toStdString() << "\n" << FormatFindings(outcome).toStdString();
}

TEST(Explore, Cases)
{
    const std::vector<Case> cases = ReadCases(casesFile());
    ASSERT_FALSE(cases.empty()) << casesFile().toStdString();
    const bool pending = env("ZET_EXPLORE_PENDING") == QStringLiteral("1");
    for (const Case& c : cases) {
        if (c.flags.contains(QStringLiteral("pending")) && !pending)
            continue;
        SCOPED_TRACE(c.name.toStdString());
        SessionOptions options;
        options.script = &c.steps;
        const Outcome outcome = RunSession(options);
        expectClean(c.name, outcome, 0);
        EXPECT_TRUE(outcome.divergences.isEmpty())
            << c.name.toStdString() << ": steps with nothing to act on: "
            << outcome.divergences.join(QStringLiteral(" / ")).toStdString();
    }
}

// Seeds that run clean on the code as it is: a slip in a dialog, the
// harness or the checks turns them red.
TEST(Explore, Seeds)
{
    for (const std::uint64_t seed : {1000u, 1001u, 1002u}) {
        SCOPED_TRACE(seed);
        SessionOptions options;
        options.seed = seed;
        expectClean(QStringLiteral("seed-%1").arg(seed), RunSession(options), seed);
    }
}

TEST(Explore, ForAWhile)
{
    const QString seconds = env("ZET_EXPLORE_SECONDS");
    const QString seed = env("ZET_EXPLORE_SEED");
    const QString replay = env("ZET_EXPLORE_REPLAY");
    if (seconds.isEmpty() && seed.isEmpty() && replay.isEmpty())
        GTEST_SKIP() << "set ZET_EXPLORE_SECONDS, ZET_EXPLORE_SEED or ZET_EXPLORE_REPLAY";
    if (!seed.isEmpty()) {
        SessionOptions options;
        options.seed = seed.toULongLong();
        options.verbose = true;
        const Outcome outcome = RunSession(options);
        std::fprintf(stderr, "%s", qPrintable(FormatCase(QStringLiteral("seed-") + seed, outcome, options.seed)));
        expectClean(QStringLiteral("seed-") + seed, outcome, options.seed);
        return;
    }
    if (!replay.isEmpty()) {
        for (const Case& c : ReadCases(replay)) {
            SessionOptions options;
            options.script = &c.steps;
            options.verbose = true;
            std::fprintf(stderr, "replaying %s\n", qPrintable(c.name));
            expectClean(c.name, RunSession(options), 0);
        }
        return;
    }
    const qint64 limit = seconds.toLongLong() * 1000;
    const QString first = env("ZET_EXPLORE_FIRST_SEED");
    std::uint64_t next = first.isEmpty() ? std::uint64_t(QDateTime::currentMSecsSinceEpoch()) % 1000000000u
                                         : first.toULongLong();
    QElapsedTimer clock;
    clock.start();
    std::map<QString, QString> firstOfKind; // kind -> when and where first seen
    int sessions = 0;
    int failing = 0;
    int steps = 0;
    while (clock.elapsed() < limit) {
        SessionOptions options;
        options.seed = next++;
        std::fprintf(stderr, "explore: seed %llu\n", static_cast<unsigned long long>(options.seed));
        std::fflush(stderr);
        const Outcome outcome = RunSession(options);
        ++sessions;
        steps += int(outcome.steps.size());
        if (outcome.findings.empty())
            continue;
        ++failing;
        for (const Finding& f : outcome.findings)
            if (!firstOfKind.count(f.kind))
                firstOfKind[f.kind] = QStringLiteral("after %1 s, seed %2, step %3: %4")
                                          .arg(clock.elapsed() / 1000)
                                          .arg(options.seed)
                                          .arg(f.step + 1)
                                          .arg(f.detail.simplified().left(200));
        report(QStringLiteral("seed-%1").arg(options.seed), outcome, options.seed);
    }
    std::fprintf(stderr, "explore: %d sessions, %d steps, %d failing, in %lld s\n", sessions, steps, failing,
                 static_cast<long long>(clock.elapsed() / 1000));
    for (const auto& [kind, where] : firstOfKind)
        std::fprintf(stderr, "explore: first [%s] %s\n", qPrintable(kind), qPrintable(where));
    EXPECT_EQ(failing, 0);
}

} // namespace
} // namespace zet::explore
