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
//    be added to cases.txt; at the end the reach: per dialog, how often
//    each kind of input was given.
//  Findings of a kind listed in open-faults.txt (faults known and being
//  mended elsewhere) are printed but fail nothing, unless
//  ZET_EXPLORE_STRICT=1; empty the file once the mending is in.
//  ZET_EXPLORE_SECOND_USER=1 lets a second program change the tables the
//  open dialog shows between steps (random sessions only).

#include "Explorer.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>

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

bool secondUser()
{
    return env("ZET_EXPLORE_SECOND_USER") == QStringLiteral("1");
}

using Reach = std::map<QString, std::map<QString, int>>;

void addReach(Reach& total, const Outcome& outcome)
{
    for (const auto& [dialog, kinds] : outcome.reach)
        for (const auto& [kind, n] : kinds)
            total[dialog][kind] += n;
}

void printReach(const Reach& reach)
{
    std::map<QString, int> byKind;
    for (const auto& [dialog, kinds] : reach) {
        QStringList parts;
        for (const auto& [kind, n] : kinds) {
            parts << QStringLiteral("%1 %2").arg(kind).arg(n);
            byKind[kind] += n;
        }
        std::fprintf(stderr, "explore: reach \"%s\": %s\n", qPrintable(dialog), qPrintable(parts.join(QStringLiteral(", "))));
    }
    QStringList parts;
    for (const auto& [kind, n] : byKind)
        parts << QStringLiteral("%1 %2").arg(kind).arg(n);
    std::fprintf(stderr, "explore: reach in all: %s\n", qPrintable(parts.join(QStringLiteral(", "))));
}

// The kinds of finding excused as open faults: one a line, "#" comments.
const std::set<QString>& openFaults()
{
    static const std::set<QString> kinds = [] {
        std::set<QString> out;
        if (env("ZET_EXPLORE_STRICT") == QStringLiteral("1"))
            return out;
        QFile file(QStringLiteral(ZET_SOURCE_DIR "/tests/explore/open-faults.txt"));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return out;
        for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
            const QString kind = line.section(QLatin1Char('#'), 0, 0).trimmed();
            if (!kind.isEmpty())
                out.insert(kind);
        }
        return out;
    }();
    return kinds;
}

// Findings that fail the run: those of no open fault's kind.
int failures(const Outcome& outcome)
{
    int n = 0;
    for (const Finding& f : outcome.findings)
        n += openFaults().count(f.kind) ? 0 : 1;
    return n;
}

void report(const QString& name, const Outcome& outcome, std::uint64_t seed)
{
    std::fprintf(stderr, "%s %s\n%s\n%s\n",
                 failures(outcome) > 0 ? "EXPLORE FAILURE" : "EXPLORE OPEN FAULT", qPrintable(name),
                 qPrintable(FormatFindings(outcome)), qPrintable(FormatCase(name, outcome, seed)));
    std::fflush(stderr);
}

void expectClean(const QString& name, const Outcome& outcome, std::uint64_t seed)
{
    if (!outcome.findings.empty())
        report(name, outcome, seed);
    EXPECT_EQ(failures(outcome), 0) << name.toStdString() << "\n" << FormatFindings(outcome).toStdString();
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
        options.secondUser = secondUser();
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
    int openOnly = 0; // sessions whose findings are all open faults
    int steps = 0;
    int otherChanges = 0;
    Reach reach;
    while (clock.elapsed() < limit) {
        SessionOptions options;
        options.seed = next++;
        options.secondUser = secondUser();
        std::fprintf(stderr, "explore: seed %llu\n", static_cast<unsigned long long>(options.seed));
        std::fflush(stderr);
        const Outcome outcome = RunSession(options);
        ++sessions;
        steps += int(outcome.steps.size());
        otherChanges += outcome.secondUserChanges;
        addReach(reach, outcome);
        if (outcome.findings.empty())
            continue;
        if (failures(outcome) > 0)
            ++failing;
        else
            ++openOnly;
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
    if (openOnly > 0)
        std::fprintf(stderr, "explore: %d of them found only open faults (open-faults.txt)\n", openOnly);
    if (secondUser())
        std::fprintf(stderr, "explore: the second user changed %d rows\n", otherChanges);
    printReach(reach);
    for (const auto& [kind, where] : firstOfKind)
        std::fprintf(stderr, "explore: first [%s] %s\n", qPrintable(kind), qPrintable(where));
    EXPECT_EQ(failing, 0);
}

} // namespace
} // namespace zet::explore
