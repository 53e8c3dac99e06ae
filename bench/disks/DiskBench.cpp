/*
 * Measures how fast a backup disk run copies a data folder, and compares it with the zip command
 * on the same files. It writes a demo vessel into a temporary folder and loads the data module
 * from it. It then fills the data folder with generated table files up to the requested size. Five
 * rounds each time a ConfigDiskRun backup and a zip -6 of the files that backup listed, and the
 * program prints the median and range in MB/s. The data module is created before DataDir is read
 * and is freed only on the successful path.
 */
#include "zet/common/Folders.h"
#include "zet/data/Globals.h"
#include "zet/data/TDM_System.h"
#include "zet/db/DbConfig.h"
#include "zet/demovessel/DemoVessel.h"
#include "zet/disks/ConfigDiskRun.h"

#include <QApplication>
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
#include <exception>
#include <vector>

namespace {

// Advances a linear congruential state, wrapping modulo 2^32 as unsigned arithmetic does, and
// returns its upper 24 bits; the caller owns the state, so a seed always gives the same sequence.
std::uint32_t next(std::uint32_t& state)
{
    state = state * 1664525u + 1013904223u;
    return state >> 8;
}

// 2 KiB blocks of 64-byte records (date, four readings, a text), as a table.
QByteArray tableFile(qsizetype size, std::uint32_t seed)
{
    QByteArray out(size, '\0');
    std::uint32_t state = seed;
    double value = 100.0;
    std::uint32_t day = 730000 + seed;
    // Only whole 2048-byte blocks are filled; a shorter tail stays zero, so a size of 5000 gives
    // two blocks and 904 zero bytes.
    for (qsizetype block = 0; block + 2048 <= size; block += 2048) {
        // The first bytes of each block hold its record count, 16 to 31; the records themselves
        // start at offset 6.
        const int used = 16 + int(next(state) % 16);
        std::memcpy(out.data() + block, &used, sizeof used);
        // The bound keeps each 64-byte record inside its block; with at most 31 records the last
        // one ends at byte 1990.
        for (int r = 0; r < used && 6 + (r + 1) * 64 <= 2048; ++r) {
            char* rec = out.data() + block + 6 + r * 64;
            // The day rises by one per record and carries on across blocks.
            ++day;
            std::memcpy(rec, &day, sizeof day);
            for (int i = 0; i < 4; ++i) {
                // Each reading moves the value by -1 to +1 in eighths: a draw of 12 gives 12 - 8 =
                // 4, which adds 0.5.
                value += double(int(next(state) % 17) - 8) / 8.0;
                std::memcpy(rec + 8 + i * 8, &value, sizeof value);
            }
            std::memcpy(rec + 40, "Trial", 5);
        }
    }
    return out;
}

// Sums the sizes of the files directly in the folder; subfolders are not counted.
qint64 folderBytes(const QString& folder)
{
    qint64 n = 0;
    for (const QFileInfo& f : QDir(folder).entryInfoList(QDir::Files))
        n += f.size();
    return n;
}

struct Stats {
    double median, low, high;
};

// Sorts its own copy; with the five rounds used here the median is element 2.
Stats stats(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return {v[v.size() / 2], v.front(), v.back()};
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv); // the data module needs fonts
    // Decimal megabytes from the first argument, 50 by default; text that is not a number gives 0,
    // and then no file is written.
    const qint64 megabytes = argc > 1 ? QString::fromLocal8Bit(argv[1]).toLongLong() : 50;
    QTemporaryDir work(QDir::tempPath() + QStringLiteral("/zet-bench-disks-XXXXXX"));
    const QString root = work.path();
    zet::demovessel::DemoLayout layout;
    layout.root = root;
    try {
        zet::demovessel::WriteDemoVessel(root, QStringLiteral(ZET_DEMO_SHIPLIB));
        qputenv("ZET_REGISTRY", layout.registryFile().toUtf8());
        qputenv("ZET_DBCONFIG", layout.aliasFile().toUtf8());
        zet::db::DbConfig::reloadGlobal();
        zet::data::CreateDataModule();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    const QString data = zet::data::DataDir;
    zet::data::ProgramDir = data;
    const qint64 target = megabytes * 1000 * 1000;
    // Each pass re-measures the folder and adds a file of at most 4 MiB. From an empty folder, 50
    // MB becomes eleven full files and a twelfth of 3,862,656 bytes. The index names the files 00,
    // 01, … and seeds their content.
    for (int i = 0; folderBytes(data) < target; ++i) {
        const qint64 size = std::min<qint64>(target - folderBytes(data), 4 * 1024 * 1024);
        QFile f(data + QStringLiteral("ZETDataTab_TrialHistory%1.DB").arg(i, 2, 10, QLatin1Char('0')));
        if (!f.open(QIODevice::WriteOnly) || f.write(tableFile(size, std::uint32_t(i + 1))) != size)
            return 1;
    }
    const QString out = root + QStringLiteral("/disk/");
    QDir().mkpath(out);

    std::vector<double> ours, zip;
    QStringList files;
    double mb = 0;
    // Each round builds a fresh run on the same output folder, and only execute() is timed.
    for (int round = 0; round < 5; ++round) {
        zet::disks::ConfigDiskRun run(*zet::data::DM_System);
        run.targetFolder = out;
        run.tab = zet::disks::DiskTab::Backup;
        run.checked = {true, true, true, true};
        QElapsedTimer t;
        t.start();
        const auto outcome = run.execute();
        const double s = double(t.nsecsElapsed()) / 1e9;
        if (outcome != zet::disks::ConfigDiskRun::Outcome::Created) {
            std::fprintf(stderr, "backup failed: %s\n", qPrintable(run.failureText()));
            return 1;
        }
        files = run.filesToProcess();
        // Duplicates are dropped so no file is counted twice in the total or passed twice to zip.
        files.removeDuplicates();
        qint64 bytes = 0;
        for (const QString& f : files)
            bytes += QFileInfo(f).size();
        mb = double(bytes) / 1e6;
        ours.push_back(mb / s);

        // Removing the previous archive makes zip build a new one instead of updating the last
        // round's.
        QFile::remove(out + QStringLiteral("theirs.zip"));
        QProcess p;
        p.setWorkingDirectory(out);
        t.start();
        // -j stores the files without their folders; the timing includes starting the process.
        p.start(QStringLiteral("zip"), QStringList{QStringLiteral("-q"), QStringLiteral("-6"),
                                                   QStringLiteral("-j"), QStringLiteral("theirs.zip")} +
                                           files);
        if (!p.waitForFinished(-1) || p.exitCode() != 0) {
            std::fprintf(stderr, "zip failed\n");
            return 1;
        }
        // Uses the same MB as the backup, so both rates refer to the same input.
        zip.push_back(mb / (double(t.nsecsElapsed()) / 1e9));
    }
    const Stats a = stats(ours), b = stats(zip);
    std::printf("%lld files, %.1f MB\n", static_cast<long long>(files.size()), mb);
    std::printf("backup disk (ConfigDiskRun) : median %6.1f MB/s  range %6.1f .. %6.1f\n", a.median, a.low,
                a.high);
    std::printf("zip -6 (same files)         : median %6.1f MB/s  range %6.1f .. %6.1f\n", b.median, b.low,
                b.high);
    zet::data::FreeDataModule();
    return 0;
}
