// What crash safety costs: a post (one row, flushed to disk) with the rollback
// journal against the same bytes written without one (the changed blocks and
// header in place, the primary index written aside and renamed, both files
// synced: the shape of a flush without a journal); the peak memory of a full
// scan against the file's size; a block-size restructure against a synced
// copy (cp, then sync). Each side runs 7 times; median and range.
// The two sides of each comparison run in turn, run by run.
// Usage: paradox_safety_bench <scratch folder> [records]

#include <zet/benchsupport/BenchFigures.h>
#include <zet/paradox/Paradox.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace zet::paradox;
using namespace zet::bench;

namespace {

TableDef benchTable(int blockSize = 4096)
{
    TableDef def;
    def.blockSize = blockSize;
    def.keyFieldCount = 1;
    def.fields.push_back({QStringLiteral("Id"), FieldType::Long, 0});
    def.fields.push_back({QStringLiteral("Description"), FieldType::Alpha, 40});
    for (int i = 1; i <= 14; ++i)
        def.fields.push_back({QStringLiteral("Value%1").arg(i), FieldType::Number, 0});
    return def;
}

Record benchRecord(int key)
{
    Record r;
    r.push_back(std::int64_t(key));
    r.push_back(QStringLiteral("Trial number %1").arg(key));
    for (int i = 0; i < 14; ++i)
        r.push_back(double(key) / (i + 1));
    return r;
}

void print(const char* what, const Figures& s, const char* unit)
{
    std::printf("%-44s median %9.3f %s  (range %.3f .. %.3f)\n", what, s.median, unit, s.low, s.high);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--scan") == 0) {
        // The scan whose peak memory is measured, in a fresh process: the
        // peak resident size is reset once the libraries are in, so what the
        // scan adds is told from what any program of ours holds anyway.
        const QString file = QString::fromLocal8Bit(argv[2]);
        (void)QFileInfo(file).size();
        const long before = ProcessStatusKiB("VmRSS:");
        {
            std::FILE* clear = std::fopen("/proc/self/clear_refs", "w");
            if (clear) {
                std::fputs("5", clear);
                std::fclose(clear);
            }
        }
        auto t = TableFile::open(file, TableFile::Mode::ReadOnly);
        std::size_t sink = 0;
        for (int i = 0; i < t->recordCount(); ++i)
            sink += t->read(i).size();
        std::printf("%ld %ld\n", ProcessStatusKiB("VmHWM:"), before);
        return sink > 0 ? 0 : 1;
    }
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: paradox_safety_bench <scratch folder> [records]\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    const int count = argc > 2 ? std::atoi(argv[2]) : 200000;
    constexpr int Runs = 7;
    constexpr int PostsPerRun = 20;

    const QString path = dir.filePath(QStringLiteral("Safety.DB"));
    {
        auto t = TableFile::create(path, benchTable());
        for (int i = 0; i < count; ++i)
            t->insert(benchRecord(2 * i));
        t->flush(true);
    }
    const double fileMb = double(QFileInfo(path).size()) / 1e6;
    std::printf("table: %d records, %.1f MB\n", count, fileMb);

    // 1. A post with the journal, and the same writes without one.
    int next = 1;
    std::mt19937 random(7);
    const auto [journal, bare] = FiguresInTurn(
        Runs,
        [&] {
            auto t = TableFile::open(path);
            QElapsedTimer clock;
            clock.start();
            for (int i = 0; i < PostsPerRun; ++i) {
                // odd keys spread over the table, each used once
                t->insert(benchRecord(int(2 * ((qint64(next++) * 7919) % count) + 1)));
                t->flush(true);
            }
            return double(clock.nsecsElapsed()) / 1e6 / PostsPerRun;
        },
        [&] {
            // One block, the header and the whole primary index, as a flush
            // writes them, without the journal's copy and its syncs.
            const QString px = dir.filePath(QStringLiteral("Safety.PX"));
            QFile pxFile(px);
            pxFile.open(QIODevice::ReadOnly);
            const QByteArray index = pxFile.readAll();
            pxFile.close();
            QFile db(path);
            db.open(QIODevice::ReadWrite | QIODevice::Unbuffered);
            const QByteArray header = db.read(4096);
            QElapsedTimer clock;
            clock.start();
            for (int i = 0; i < PostsPerRun; ++i) {
                const qint64 block = 1 + qint64(random() % 100);
                db.seek(4096 * block);
                const QByteArray bytes = db.read(4096);
                db.seek(4096 * block);
                db.write(bytes);
                db.seek(0);
                db.write(header);
                QFile out(px + QStringLiteral(".new"));
                out.open(QIODevice::WriteOnly | QIODevice::Truncate);
                out.write(index);
                out.flush();
                ::fsync(out.handle());
                out.close();
                ::rename(QFile::encodeName(px + QStringLiteral(".new")).constData(),
                         QFile::encodeName(px).constData());
                ::fsync(db.handle());
            }
            return double(clock.nsecsElapsed()) / 1e6 / PostsPerRun;
        });
    print("post with journal (flushed to disk)", journal, "ms");
    print("same writes without journal", bare, "ms");
    std::printf("%-44s %.2fx (goal 1.5x)\n", "ratio", journal.median / bare.median);

    // 2. Peak memory of a full scan, in a child process of its own: the
    // whole process's peak, and what the scan adds to the process as it
    // stood before the table was opened.
    std::vector<double> wholePeaks;
    std::vector<double> scanPeaks;
    for (int run = 0; run < Runs; ++run)
        scanPeaks.push_back([&] {
            const QByteArray file = QFile::encodeName(path);
            const QByteArray text = OutputOfThisProgram(argv[0], {"--scan", file.constData()});
            long hwm = 0;
            long base = 0;
            if (std::sscanf(text.constData(), "%ld %ld", &hwm, &base) != 2)
                return -1.0;
            wholePeaks.push_back(double(hwm) / 1024.0);
            return double(hwm - base) / 1024.0; // MB
        }());
    const Figures peak = FiguresOf(scanPeaks);
    print("full scan, peak memory the scan adds", peak, "MB");
    std::printf("%-44s %.1f%% of the file (goal under 10%%)\n", "", 100.0 * peak.median / fileMb);
    print("full scan, peak of the whole process", FiguresOf(wholePeaks), "MB");

    // 3. Restructure against cp + sync of the same family.
    bool big = false;
    const auto [rest, copy] = FiguresInTurn(
        Runs,
        [&] {
            QElapsedTimer clock;
            clock.start();
            restructure(path, QStringLiteral("BLOCK SIZE"),
                        big ? QStringLiteral("4096") : QStringLiteral("2048"));
            big = !big;
            return double(clock.nsecsElapsed()) / 1e9;
        },
        [&] {
            return CopyTableAndSyncSeconds(dir.path(), QStringLiteral("Safety"), QStringLiteral("Copy"));
        });
    print("restructure (block size)", rest, "s");
    print("cp + sync of the family", copy, "s");
    std::printf("%-44s %.2fx (goal 1.5x)\n", "ratio", rest.median / copy.median);
    return 0;
}
