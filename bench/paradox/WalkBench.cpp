// A walk of a table through the table engine's cursor (first(), next() to
// eof(), one field read per row), alone and beside another program that
// appends rows one synced post at a time.
//
//   table_walk_bench <folder> [records] [runs] [appends]
//
// appends: the appending program stops after that many rows (0: no walk
// beside it; default: it appends until the last walk ends). Every synced
// append makes a walker load the table again, so beside a large table walks
// finish only once the appends stop.
//
// Rows: the walk alone against the anchor, a read of every record through
// the file layer (the reads the cursor makes, without it); the walk beside
// the appending program, which must still see each of the table's first
// records once. Each row runs its sides in turn, median (range) of the runs.
#include <zet/benchsupport/BenchFigures.h>
#include <zet/benchsupport/ScanTable.h>

#include <zet/db/Db.h>
#include <zet/paradox/TableFile.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>

#include <cstdio>
#include <cstdlib>
#include <random>

using namespace zet;
using paradox::Record;
using paradox::TableFile;

namespace {

double ms(const QElapsedTimer& t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

// The walk: rows seen of the first `records` keys, each counted once.
int walk(const QString& path, int records, double& sum)
{
    db::Table t;
    t.setTableName(path);
    t.open();
    db::Field& key = t.fieldByName(QStringLiteral("TrialDateTime"));
    db::Field& value = t.fieldByName(QStringLiteral("Value1"));
    const QDateTime start(QDate(2000, 1, 1), QTime(0, 0));
    const QDateTime end = start.addSecs(qint64(records) * 60);
    int seen = 0;
    for (t.first(); !t.eof(); t.next()) {
        if (key.asDateTime() < end)
            ++seen;
        sum += value.asFloat();
    }
    return seen;
}

// The appending program: rows after the table's last key, one synced post
// each, until it is ended or has added `count` rows (count < 0: no bound).
int append(const QString& path, int from, int count)
{
    db::Table t;
    t.setTableName(path);
    t.open();
    std::mt19937 rng(7);
    std::printf("appending\n");
    std::fflush(stdout);
    for (int key = from; count < 0 || key < from + count; ++key) {
        const Record r = bench::ScanRecord(key, rng);
        t.append();
        for (int i = 0; i < t.fieldCount(); ++i)
            t.field(i).setValue(r[std::size_t(i)]);
        t.post();
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc >= 5 && QByteArray(argv[1]) == "append")
        return append(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]));
    if (argc < 2) {
        std::fprintf(stderr, "usage: table_walk_bench <folder> [records] [runs]\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    const int records = argc > 2 ? std::atoi(argv[2]) : 200000;
    const int runs = argc > 3 ? std::atoi(argv[3]) : 7;
    const int appends = argc > 4 ? std::atoi(argv[4]) : -1;
    const QString path = dir.filePath(QStringLiteral("Walk.DB"));
    {
        QElapsedTimer t;
        t.start();
        auto table = TableFile::create(path, bench::ScanTable());
        std::mt19937 rng(1);
        for (int k = 0; k < records; ++k)
            table->insert(bench::ScanRecord(k, rng));
        table->flush(true);
        std::printf("table: %d records, %.1f MB, written in %.2f s\n", records,
                    double(QFileInfo(path).size()) / 1e6, ms(t) / 1000);
    }
    double sum = 0;
    bool allSeen = true;
    const auto ours = [&] {
        QElapsedTimer t;
        t.start();
        const int seen = walk(path, records, sum);
        const double took = ms(t);
        allSeen = allSeen && seen == records;
        if (seen != records)
            std::printf("  a walk saw %d of the %d rows\n", seen, records);
        return took;
    };
    const auto anchor = [&] {
        QElapsedTimer t;
        t.start();
        auto file = TableFile::open(path, TableFile::Mode::ReadOnly);
        const int n = file->recordCount();
        for (int i = 0; i < n; ++i)
            sum += std::get<double>(file->read(i)[6]);
        return ms(t);
    };
    const auto print = [](const char* what, const bench::Figures& f) {
        std::printf("%-40s %9.1f ms (%.1f-%.1f)\n", what, f.median, f.low, f.high);
    };
    const auto [alone, file] = bench::FiguresInTurn(runs, ours, anchor);
    print("walk alone, ours", alone);
    print("every record read by the file layer", file);
    std::printf("%-40s %9.2fx\n", "walk / file-layer read", alone.median / file.median);

    if (appends == 0) {
        std::printf("(checksum %.0f)\n", sum);
        return allSeen ? 0 : 1;
    }
    QProcess appender;
    appender.start(QCoreApplication::applicationFilePath(),
                   {QStringLiteral("append"), path, QString::number(records), QString::number(appends)});
    if (!appender.waitForReadyRead(30000)) {
        std::fprintf(stderr, "the appending program did not start\n");
        return 1;
    }
    std::vector<double> beside;
    int besideRuns = 0; // walks that ended while the appending program still ran
    for (int i = 0; i < runs; ++i) {
        beside.push_back(ours());
        besideRuns += appender.state() != QProcess::NotRunning && !appender.waitForFinished(0);
    }
    appender.kill();
    appender.waitForFinished(30000);
    print("walk beside an appending program", bench::FiguresOf(beside));
    std::printf("walks that ended with the appending program still running: %d of %d\n", besideRuns, runs);
    db::Table t;
    t.setTableName(path);
    t.open();
    std::printf("rows appended meanwhile: %d; every walk saw each first row once: %s\n",
                t.recordCount() - records, allSeen ? "yes" : "NO");
    std::printf("(checksum %.0f)\n", sum);
    return allSeen ? 0 : 1;
}
