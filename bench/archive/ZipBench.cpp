/*
 * Benchmarks ZipWriter and ZipReader against the zip and unzip command-line tools on generated
 * table files. It writes about the requested number of megabytes (argument 1, default 50) of
 * synthetic files into a temporary directory. It then packs them with ZipWriter and with zip -6,
 * and unpacks each archive into its own folder. It prints the times, the throughput measured
 * against the input size, and both archive sizes. Any failure to write, pack or unpack ends the
 * run with status 1, and zip and unzip must be found on the path.
 */
#include "zet/archive/ZipReader.h"
#include "zet/archive/ZipWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

using namespace zet::archive;

namespace {

// Linear congruential step. The top 24 bits are returned because the low bits of such a generator
// repeat with short periods.
std::uint32_t next(std::uint32_t& state)
{
    state = state * 1664525u + 1013904223u;
    return state >> 8;
}

// One table file: 2 KiB blocks with a small header and 64-byte records
// (date, four readings in 1/8 steps, a padded text), the last records of a
// block often unused.
QByteArray tableFile(qsizetype size, std::uint32_t seed)
{
    static const char* const words[] = {"Boiler", "Turbine", "Condenser", "Feed pump", "Deaerator",
                                        "Trial",  "Manual",  "HP heater", "LP heater", "Economiser"};
    QByteArray out(size, '\0');
    std::uint32_t state = seed;
    double value = 100.0;
    std::uint32_t day = 730000 + seed;
    // A trailing part shorter than 2048 bytes stays zero. The record bound admits 31 records per
    // block, the most that used can ask for, so the header count and the records written agree.
    for (qsizetype block = 0; block + 2048 <= size; block += 2048) {
        // Each block holds 16 to 31 records, and the count is stored as a native 4-byte int at the
        // start of the block.
        const int used = 16 + int(next(state) % 16);
        std::memcpy(out.data() + block, &used, sizeof used);
        for (int r = 0; r < used && 6 + (r + 1) * 64 <= 2048; ++r) {
            char* rec = out.data() + block + 6 + r * 64;
            ++day;
            std::memcpy(rec, &day, sizeof day);
            for (int i = 0; i < 4; ++i) {
                // A random walk: each reading moves from the previous one by -1 to +1 in steps of
                // one eighth.
                value += double(int(next(state) % 17) - 8) / 8.0;
                std::memcpy(rec + 8 + i * 8, &value, sizeof value);
            }
            const char* word = words[next(state) % 10];
            // The word fills the start of the text field at offset 40, and the rest of the record
            // stays zero.
            std::memcpy(rec + 40, word, std::strlen(word));
        }
    }
    return out;
}

double seconds(QElapsedTimer& t)
{
    return double(t.nsecsElapsed()) / 1e9;
}

int run(const QString& program, const QStringList& args, const QString& dir)
{
    QProcess p;
    p.setWorkingDirectory(dir);
    p.start(program, args);
    // -1 covers a program that cannot start, such as a missing zip. waitForFinished(-1) waits with
    // no time limit.
    if (!p.waitForStarted() || !p.waitForFinished(-1))
        return -1;
    return p.exitCode();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const qint64 megabytes = argc > 1 ? QString::fromLocal8Bit(argv[1]).toLongLong() : 50;
    QTemporaryDir work(QDir::tempPath() + QStringLiteral("/zet-bench-zip-XXXXXX"));
    QDir(work.path()).mkpath(QStringLiteral("tables"));

    // A few large tables and many small configuration tables, as on board.
    QStringList files;
    qint64 total = 0;
    // Decimal megabytes: 50 gives 50,000,000 bytes.
    const qint64 target = megabytes * 1000 * 1000;
    for (int i = 0; total < target; ++i) {
        // Every fourth file is 8 MiB. The others are 256 to 640 KiB in 64 KiB steps, and the last
        // file is cut so the total hits the target exactly.
        const qsizetype size =
            std::min<qint64>(target - total, i % 4 == 0 ? 8 * 1024 * 1024 : 256 * 1024 + (i % 7) * 64 * 1024);
        const QString path =
            work.filePath(QStringLiteral("tables/ZETTab_%1.DB").arg(i, 3, 10, QLatin1Char('0')));
        QFile f(path);
        // The seed i + 1 makes each file different and each run identical.
        if (!f.open(QIODevice::WriteOnly) || f.write(tableFile(size, std::uint32_t(i + 1))) != size) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
        files << path;
        total += size;
    }
    const double mb = double(total) / 1e6;
    std::printf("%lld files, %.1f MB of table data\n", static_cast<long long>(files.size()), mb);

    QElapsedTimer t;
    ZipWriter writer(work.filePath(QStringLiteral("ours.zip")));
    // Files are added before the timer starts, so only zip() is measured.
    for (const QString& f : files)
        writer.addFile(f);
    t.start();
    const ZipResult r = writer.zip();
    const double ourZip = seconds(t);
    if (!isSuccess(r)) {
        std::fprintf(stderr, "%s\n", qPrintable(writer.errorDescription(r)));
        return 1;
    }

    t.start();
    // -j stores bare file names, and -q keeps the tool's output out of the report.
    if (run(QStringLiteral("zip"),
            QStringList{QStringLiteral("-q"), QStringLiteral("-6"), QStringLiteral("-j"),
                        QStringLiteral("theirs.zip")} +
                files,
            work.path()) != 0) {
        std::fprintf(stderr, "zip failed\n");
        return 1;
    }
    const double theirZip = seconds(t);

    QDir(work.path()).mkpath(QStringLiteral("ours-out"));
    ZipReader reader(work.filePath(QStringLiteral("ours.zip")));
    reader.setUnzipToFolder(work.filePath(QStringLiteral("ours-out")));
    t.start();
    const ZipResult u = reader.unzip();
    const double ourUnzip = seconds(t);
    if (!isSuccess(u)) {
        std::fprintf(stderr, "%s\n", qPrintable(reader.errorDescription(u)));
        return 1;
    }
    t.start();
    // -o overwrites without asking, so the tool never stops to wait for input.
    if (run(QStringLiteral("unzip"),
            {QStringLiteral("-q"), QStringLiteral("-o"), QStringLiteral("theirs.zip"), QStringLiteral("-d"),
             QStringLiteral("theirs-out")},
            work.path()) != 0) {
        std::fprintf(stderr, "unzip failed\n");
        return 1;
    }
    const double theirUnzip = seconds(t);

    const qint64 ourSize = QFileInfo(work.filePath(QStringLiteral("ours.zip"))).size();
    const qint64 theirSize = QFileInfo(work.filePath(QStringLiteral("theirs.zip"))).size();
    // Every line's throughput is the input size divided by the measured time.
    std::printf("pack    ZipWriter level 6 : %6.2f s  %7.1f MB/s  archive %lld bytes\n", ourZip, mb / ourZip,
                static_cast<long long>(ourSize));
    std::printf("pack    zip -6            : %6.2f s  %7.1f MB/s  archive %lld bytes\n", theirZip,
                mb / theirZip, static_cast<long long>(theirSize));
    std::printf("unpack  ZipReader         : %6.2f s  %7.1f MB/s\n", ourUnzip, mb / ourUnzip);
    std::printf("unpack  unzip             : %6.2f s  %7.1f MB/s\n", theirUnzip, mb / theirUnzip);
    return 0;
}
