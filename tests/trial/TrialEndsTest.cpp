// However the program ends while a logged trial runs, its row ends up
// either measured (the means of what the logger logged, the time logged as
// its duration) or plainly not measured; never empty yet looking like a
// measurement. The program and the logger stand-in run as processes of
// their own on a demo installation; the trial table is read back from disk
// by pxlib.
#include "PxlibOracle.h"

#include "DemoInstallation.h"
#include "TempFolder.h"

#include "zet/db/Table.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <functional>
#include <map>
#include <stdexcept>
#include <vector>

#include <signal.h>

extern "C" {
#include <paradox.h>
}

namespace zet::test {
namespace {

const QString TrialTable = QStringLiteral("ZETDataTab_Trial.DB");

bool waitUntil(const std::function<bool()>& done, int ms = 300000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms)
            return false;
        QTest::qWait(20);
    }
    return true;
}

// The duration a trial that logged `seconds` is stored with: whole minutes,
// the nearest (halves to even), at least one; "0hrs 0min." for none.
QString durationFor(double seconds)
{
    if (!(seconds > 0))
        return QStringLiteral("0hrs 0min.");
    const int minutes = std::max(1, int(std::nearbyint(seconds / 60.0)));
    return QStringLiteral("%1hrs %2min.").arg(minutes / 60).arg(minutes % 60);
}

// pxlib reports a null number as 0; a null is told from a stored 0 by the
// record's bytes, read through pxlib: Paradox stores a null as all zero
// bytes (and the number 0 as 80 00 ...). For every record, whether each
// field is null.
std::vector<std::vector<bool>> pxlibNulls(const QString& dbPath)
{
    pxlibRead(dbPath); // starts pxlib, and checks that it reads the table
    pxdoc_t* px = PX_new();
    std::vector<std::vector<bool>> nulls;
    if (PX_open_file(px, dbPath.toLocal8Bit().constData()) < 0) {
        PX_delete(px);
        throw std::runtime_error("pxlib cannot open " + dbPath.toStdString());
    }
    const pxhead_t* h = px->px_head;
    std::vector<char> record(std::size_t(h->px_recordsize));
    for (int r = 0; r < h->px_numrecords; ++r) {
        if (!PX_get_record(px, r, record.data()))
            break;
        std::vector<bool> row;
        int offset = 0;
        for (int i = 0; i < h->px_numfields; ++i) {
            const int length = h->px_fields[i].px_flen;
            bool allZero = true;
            for (int b = offset; b < offset + length && b < int(record.size()); ++b)
                allZero = allZero && record[std::size_t(b)] == 0;
            row.push_back(allZero);
            offset += length;
        }
        nulls.push_back(std::move(row));
    }
    PX_close(px);
    PX_delete(px);
    return nulls;
}

class TrialEnds : public ::testing::Test {
protected:
    TrialEnds() { qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8()); }
    ~TrialEnds() override
    {
        for (QProcess* p : {&zet, &logger})
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(10000);
            }
    }

    QString shared(const char* file) const { return demo.layout.sharedDir() + QString::fromLatin1(file); }
    QString trialPath() const { return demo.layout.dataDir() + TrialTable; }

    void startLogger(int intervalMs)
    {
        logger.setProgram(QStringLiteral(ZET_DEMO_LOGGER));
        logger.setArguments({QStringLiteral("--interval-ms"), QString::number(intervalMs)});
        logger.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        logger.start();
        ASSERT_TRUE(logger.waitForReadyRead(120000));
        loggerOutput = logger.readAllStandardOutput();
    }
    bool loggerSaid(const char* text)
    {
        waitUntil(
            [&] {
                loggerOutput += logger.readAllStandardOutput();
                return loggerOutput.contains(text) || logger.state() != QProcess::Running;
            },
            60000);
        loggerOutput += logger.readAllStandardOutput();
        return loggerOutput.contains(text);
    }
    void startZet(const QStringList& arguments)
    {
        zetOutput.clear();
        zet.setProgram(QStringLiteral(ZET_TRIAL_CHILD));
        zet.setArguments(arguments);
        zet.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        zet.start();
        ASSERT_TRUE(zet.waitForStarted(60000));
    }
    bool zetSaid(const QString& text, int ms = 300000)
    {
        waitUntil(
            [&] {
                zetOutput += QString::fromLocal8Bit(zet.readAllStandardOutput());
                return zetOutput.contains(text) || zet.state() != QProcess::Running;
            },
            ms);
        zetOutput += QString::fromLocal8Bit(zet.readAllStandardOutput());
        return zetOutput.contains(text);
    }
    // Ends the program with a signal and waits for it to end by itself.
    void endZet(int signal)
    {
        ASSERT_EQ(::kill(pid_t(zet.processId()), signal), 0);
        ASSERT_TRUE(zet.waitForFinished(120000));
        zetOutput += QString::fromLocal8Bit(zet.readAllStandardOutput());
    }
    void killZet()
    {
        zet.kill();
        ASSERT_TRUE(zet.waitForFinished(60000));
    }
    // The logger's time sum as stored.
    double loggedTime() const
    {
        db::Table sums;
        sums.setTableName(shared("QUBDataTab_Var.DB"));
        sums.open();
        return sums.findKey({QStringLiteral("Time Trial")}) ? sums.fieldByName("AccTrial").asFloat() : 0.0;
    }
    // A trial started by the program, logged for a second or more.
    void startLoggedTrial(const QString& description)
    {
        startZet({QStringLiteral("--start"), description, QStringLiteral("5"),
                  QStringLiteral("--end-wait-ms"), QStringLiteral("1000")});
        ASSERT_TRUE(zetSaid(QStringLiteral("started"))) << zetOutput.toStdString();
        ASSERT_TRUE(waitUntil([&] { return loggedTime() >= 1.0; })) << "the stand-in logs nothing";
    }

    // The trial row of that description, every field by name, as pxlib reads
    // it ("<null>" for a missing value, see pxlibNulls).
    std::map<QString, QString> trialRow(const QString& description)
    {
        if (names.empty())
            readSignals();
        const PxlibTable px = pxlibRead(trialPath());
        const auto nulls = pxlibNulls(trialPath());
        std::map<QString, QString> row;
        for (std::size_t r = 0; r < px.rows.size() && r < nulls.size(); ++r) {
            const QStringList& values = px.rows[r];
            if (values.value(1) != description)
                continue;
            for (int i = 0; i < int(names.size()) && i < values.size(); ++i)
                row[names[std::size_t(i)]] = nulls[r][std::size_t(i)] ? QStringLiteral("<null>") : values[i];
        }
        return row;
    }
    // The on-line value fields of the trial table and the Value of the
    // logger signal each averages.
    void readSignals()
    {
        db::Table trial;
        trial.setTableName(trialPath());
        trial.open();
        for (int i = 0; i < trial.fieldCount(); ++i)
            names.push_back(trial.field(i).fieldName());
        db::Table vars;
        vars.setTableName(demo.layout.dataDir() + QStringLiteral("ZETConfigTab_Var.DB"));
        vars.open();
        db::Table sums;
        sums.setTableName(shared("QUBDataTab_Var.DB"));
        sums.open();
        for (vars.first(); !vars.eof(); vars.next()) {
            if (vars.fieldByName("VarType").asString() != QLatin1String("On-Line"))
                continue;
            for (int n = 1; n <= 4; ++n) {
                const QString field = vars.fieldByName("VarName").asString() + QString::number(n);
                const QString ref = vars.fieldByName(QStringLiteral("QUBRef%1").arg(n)).asString();
                if (ref.isEmpty() || std::find(names.begin(), names.end(), field) == names.end())
                    continue;
                if (sums.findKey({ref}))
                    online[field] = sums.fieldByName("Value").asFloat();
            }
        }
    }
    void expectMeasured(const std::map<QString, QString>& row, double tolerance)
    {
        ASSERT_FALSE(row.empty());
        ASSERT_GT(online.size(), 5u);
        for (const auto& [field, value] : online) {
            ASSERT_NE(row.at(field), QStringLiteral("<null>")) << field.toStdString();
            EXPECT_NEAR(row.at(field).toDouble(), value, std::abs(value) * tolerance + 1e-9)
                << field.toStdString();
        }
        EXPECT_NE(row.at(QStringLiteral("TrialPower")), QStringLiteral("<null>"));
    }
    void expectNotMeasured(const std::map<QString, QString>& row)
    {
        ASSERT_FALSE(row.empty());
        for (const auto& [field, value] : online)
            EXPECT_EQ(row.at(field), QStringLiteral("<null>")) << field.toStdString();
        EXPECT_EQ(row.at(QStringLiteral("TrialPower")), QStringLiteral("<null>"));
        EXPECT_EQ(row.at(QStringLiteral("TrialDuration")), QStringLiteral("0hrs 0min."));
    }

    DemoInstallation demo;
    TempFolder runtime;
    std::vector<QString> names;
    std::map<QString, double> online;
    QProcess logger;
    QByteArray loggerOutput;
    QProcess zet;
    QString zetOutput;
};

// SIGTERM (a session or service manager ending the program), SIGHUP (its
// terminal gone) and SIGINT (Ctrl+C) end the trial as Keep does, then the
// program: the row holds the means of what was logged and the time logged.
class TrialEndsBySignal : public TrialEnds, public ::testing::WithParamInterface<int> {};

TEST_P(TrialEndsBySignal, TheValuesMeasuredSoFarAreStoredThenTheProgramEnds)
{
    const QString description = QStringLiteral("Signal %1").arg(GetParam());
    startLogger(100);
    startLoggedTrial(description);
    endZet(GetParam());
    EXPECT_EQ(zet.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(zet.exitCode(), 0);
    EXPECT_TRUE(loggerSaid("stopped, kept")) << loggerOutput.toStdString();
    const auto row = trialRow(description);
    expectMeasured(row, 0.012);
    if (!row.empty()) {
        const double logged = loggedTime();
        EXPECT_LT(logged, 240.0);
        EXPECT_EQ(row.at(QStringLiteral("TrialDuration")), durationFor(logged));
    }
}

INSTANTIATE_TEST_SUITE_P(Signals, TrialEndsBySignal, ::testing::Values(SIGTERM, SIGHUP, SIGINT));

// Killed (as by a lost display, a crash or a power cut, which no handler
// sees): the row says that it is not finished, and the next start completes
// it from the logger's sums (the logger, still running, is stopped first)
// and says which trial and what was kept.
TEST_F(TrialEnds, KilledMidTrialIsCompletedAtTheNextStart)
{
    const QString description = QStringLiteral("Killed mid-trial");
    startLogger(100);
    startLoggedTrial(description);
    killZet();
    const auto left = trialRow(description);
    ASSERT_FALSE(left.empty());
    EXPECT_EQ(left.at(QStringLiteral("TrialDuration")), QStringLiteral("Running"));
    EXPECT_EQ(left.at(QStringLiteral("TrialPower")), QStringLiteral("<null>"));

    startZet({QStringLiteral("--end-wait-ms"), QStringLiteral("1000")});
    const QString told = QStringLiteral("box: The performance trial \"%1\" of ").arg(description);
    EXPECT_TRUE(zetSaid(told)) << zetOutput.toStdString();
    EXPECT_TRUE(
        zetSaid(QStringLiteral("was not finished: the program ended while it ran. | The values measured "
                               "during")))
        << zetOutput.toStdString();
    EXPECT_TRUE(loggerSaid("stopped, kept")) << loggerOutput.toStdString();
    endZet(SIGTERM);
    EXPECT_EQ(zet.exitCode(), 0);
    const auto row = trialRow(description);
    expectMeasured(row, 0.012);
    if (!row.empty()) {
        EXPECT_EQ(row.at(QStringLiteral("TrialDuration")), durationFor(loggedTime()));
    }
    // Told once: a start after that finds nothing left to complete.
    startZet({});
    EXPECT_FALSE(zetSaid(QStringLiteral("box:"), 3000)) << zetOutput.toStdString();
    endZet(SIGTERM);
}

// Killed before the logger logged anything, the logger killed too: the next
// start marks the trial as not measured and says so.
TEST_F(TrialEnds, KilledBeforeAnythingWasLoggedIsStoredAsNotMeasured)
{
    const QString description = QStringLiteral("Nothing logged");
    startLogger(60000); // no sample within the test
    startZet({QStringLiteral("--start"), description, QStringLiteral("5")});
    ASSERT_TRUE(zetSaid(QStringLiteral("started"))) << zetOutput.toStdString();
    killZet();
    logger.kill();
    ASSERT_TRUE(logger.waitForFinished(60000));
    EXPECT_EQ(trialRow(description).at(QStringLiteral("TrialDuration")), QStringLiteral("Running"));

    startZet({});
    EXPECT_TRUE(zetSaid(QStringLiteral("box: The performance trial \"%1\" of ").arg(description)))
        << zetOutput.toStdString();
    EXPECT_TRUE(zetSaid(QStringLiteral("The QUB Log software logged no time for it. Nothing was measured")))
        << zetOutput.toStdString();
    endZet(SIGTERM);
    expectNotMeasured(trialRow(description));
}

} // namespace
} // namespace zet::test
