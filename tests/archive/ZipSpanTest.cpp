/*
 * Exercises multi-volume archives by writing a set with ZipWriter at a small volume capacity and
 * reading it back with ZipReader through a simulated single-slot drive. Writer and reader ask for
 * disks through the first callback given to setEvents. The tests' callbacks move volumes between
 * the drive path and a shelf of numbered copies, so the drive path always holds the disk last
 * inserted. Sets are also handed to the zip and unzip command-line tools, which must be on the
 * path, to check that they read as standard split archives. Further cases cover cancelled
 * requests, a wrong disk left in the drive, and volumes too small for a header.
 */
#include "ArchiveFixtures.h"
#include "TempFolder.h"
#include "zet/archive/ZipReader.h"
#include "zet/archive/ZipWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace zet::archive;
using zet::test::readAll;
using zet::test::runTool;
using zet::test::TempFolder;

namespace {

// 64 KiB per volume; the sources below are several times that size, so a set spans many volumes.
constexpr qint64 Capacity = 64 * 1024;

// A drive with one disk in it at a time: the archive path is the disk's
// file; volumes taken out are kept in "shelf" as disk1, disk2, ...
class FloppyDrive {
public:
    // Only a reference is kept, so the TempFolder must outlive the drive.
    explicit FloppyDrive(const TempFolder& tmp) : tmp_(tmp)
    {
        QDir().mkpath(tmp.file("drive"));
        QDir().mkpath(tmp.file("shelf"));
    }
    QString archive() const { return tmp_.file("drive/ZET_Data.ZIP"); }
    QString shelved(int disk) const { return tmp_.file(QStringLiteral("shelf/disk%1").arg(disk)); }

    // The written disk comes out; a fresh empty one goes in.
    void ejectWritten(int disk) { ASSERT_TRUE(QFile::rename(archive(), shelved(disk))); }
    // Replaces whatever is in the drive with a copy of the shelved disk. The old file is removed
    // first because QFile::copy does not overwrite, and the shelf keeps its copy, so a disk can go
    // in any number of times. ASSERT_TRUE returns only from this function, so the test carries on
    // after a failed step.
    void insert(int disk)
    {
        QFile::remove(archive());
        ASSERT_TRUE(QFile::copy(shelved(disk), archive()));
    }

private:
    const TempFolder& tmp_;
};

struct Source {
    QString name;
    QByteArray bytes;
};

// The table-like files compress well. The two noise files, 240000 bytes together, stay near full
// size and alone fill more than three 65536-byte volumes.
std::vector<Source> sources()
{
    return {
        {"ZETConfigTab_Vars.DB", zet::test::tableLikeBytes(300000, 7)},
        {"ZETDataTab_Trial.db", zet::test::noiseBytes(150000, 8)},
        {"ZETDataTab_Trial.PX", zet::test::tableLikeBytes(2048, 9)},
        {"ZETDataTab_Trend.DB", zet::test::noiseBytes(90000, 10)},
        {"ZETLibShip.DLL", zet::test::tableLikeBytes(400000, 11)},
    };
}

// Writes the sources as a spanned set; returns the disk numbers asked for.
std::vector<int> writeSpanned(const TempFolder& tmp, FloppyDrive& drive, const std::vector<Source>& files,
                              int* volumes)
{
    ZipWriter writer(drive.archive());
    writer.setVolumeCapacity(Capacity);
    for (const Source& s : files)
        writer.addFile(tmp.write(s.name, s.bytes));
    std::vector<int> asked;
    // The writer asks for disk N once disk N-1 is full, and shelving N-1 frees the drive path for
    // the new volume. No request means a single volume, so the count is the requests plus one; the
    // last volume, still at the drive path, is shelved afterwards.
    writer.setEvents({[&](int disk) {
                          asked.push_back(disk);
                          drive.ejectWritten(disk - 1);
                          return true;
                      },
                      {},
                      {}});
    const ZipResult r = writer.zip();
    EXPECT_EQ(r, ZipResult::Success) << writer.errorDescription(r).toStdString();
    *volumes = int(asked.size()) + 1;
    drive.ejectWritten(*volumes);
    return asked;
}

} // namespace

TEST(ZipSpan, WritesVolumesInOrderAndReadsThemBack)
{
    TempFolder tmp;
    FloppyDrive drive(tmp);
    const auto files = sources();
    int volumes = 0;
    const std::vector<int> asked = writeSpanned(tmp, drive, files, &volumes);

    ASSERT_GE(volumes, 6);
    // Requests arrive as 2, 3, 4 and so on, one for each new volume, and no shelved volume exceeds
    // the capacity.
    for (std::size_t i = 0; i < asked.size(); ++i)
        EXPECT_EQ(asked[i], int(i) + 2);
    for (int disk = 1; disk <= volumes; ++disk)
        EXPECT_LE(QFileInfo(drive.shelved(disk)).size(), Capacity) << disk;
    // The first volume opens with the four-byte spanned-archive marker.
    EXPECT_EQ(readAll(drive.shelved(1)).left(4), QByteArray("PK\x07\x08"));

    // Reading starts with the first disk still in the drive.
    drive.insert(1);
    std::vector<int> requested;
    QDir().mkpath(tmp.file("out"));
    ZipReader reader(drive.archive());
    reader.setUnzipToFolder(tmp.file("out"));
    GlobalStatus last;
    // The reader first asks for disk 0, meaning the last disk, which the callback maps to the
    // highest volume number; every later request names a disk from 1 upward.
    reader.setEvents({[&](int disk) {
                          requested.push_back(disk);
                          drive.insert(disk == 0 ? volumes : disk);
                          return true;
                      },
                      {},
                      [&](const GlobalStatus& s) { last = s; }});
    const ZipResult r = reader.unzip();
    ASSERT_EQ(r, ZipResult::Success) << reader.errorDescription(r).toStdString();
    ASSERT_FALSE(requested.empty());
    EXPECT_EQ(requested.front(), 0);
    for (std::size_t i = 1; i < requested.size(); ++i)
        EXPECT_GT(requested[i], 0);
    for (const Source& s : files)
        EXPECT_EQ(readAll(tmp.file("out/" + s.name)), s.bytes) << s.name.toStdString();
    EXPECT_EQ(last.filesProcessed, qint64(files.size()));
    EXPECT_EQ(last.bytesPercent, 100);
}

// Info-ZIP's join (zip 3.0, "zip -s 0") drops the bytes of a member that
// crosses more than one volume boundary, also in sets it wrote itself, so
// the set it checks holds members that compress to less than one volume.
TEST(ZipSpan, InfoZipJoinsTheVolumes)
{
    TempFolder tmp;
    FloppyDrive drive(tmp);
    const std::vector<Source> files = {
        {"ZETConfigTab_Vars.DB", zet::test::tableLikeBytes(200000, 21)},
        {"ZETDataTab_Trial.db", zet::test::tableLikeBytes(300000, 22)},
        {"ZETDataTab_Trial.PX", zet::test::tableLikeBytes(4096, 23)},
        {"ZETDataTab_Trend.DB", zet::test::tableLikeBytes(250000, 24)},
        {"ZETLibShip.DLL", zet::test::noiseBytes(40000, 25)},
    };
    int volumes = 0;
    writeSpanned(tmp, drive, files, &volumes);
    ASSERT_GE(volumes, 3);

    // It expects the volumes named name.z01, name.z02, ..., name.zip.
    QDir().mkpath(tmp.file("split"));
    // Volumes 1 to N-1 become set.z01 onward with two zero-padded digits, and the last becomes
    // set.zip: disk 3 of 5 is set.z03.
    for (int disk = 1; disk <= volumes; ++disk) {
        const QString name = disk == volumes ? QStringLiteral("set.zip")
                                             : QStringLiteral("set.z%1").arg(disk, 2, 10, QLatin1Char('0'));
        ASSERT_TRUE(QFile::copy(drive.shelved(disk), tmp.file("split/" + name)));
    }
    QString output;
    // zip -s 0 joins the split set into one archive; unzip -t then tests every member, and unzip
    // -d extracts them for comparison.
    ASSERT_EQ(runTool("zip", {"-s", "0", "set.zip", "--out", "joined.zip"}, tmp.file("split"), &output), 0)
        << output.toStdString();
    ASSERT_EQ(runTool("unzip", {"-t", "joined.zip"}, tmp.file("split"), &output), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("No errors detected")) << output.toStdString();
    ASSERT_EQ(runTool("unzip", {"-q", "joined.zip", "-d", "out"}, tmp.file("split"), &output), 0);
    for (const Source& s : files)
        EXPECT_EQ(readAll(tmp.file("split/out/" + s.name)), s.bytes) << s.name.toStdString();
}

TEST(ZipSpan, CentralDirectoryOverSeveralVolumes)
{
    TempFolder tmp;
    FloppyDrive drive(tmp);
    ZipWriter writer(drive.archive());
    // 4096-byte volumes and 150 small members make the central directory span volumes. Each entry
    // is at least 46 bytes plus a name of 17 to 19 bytes, so 9640 bytes or more in all, over two
    // volumes.
    writer.setVolumeCapacity(4096);
    std::vector<Source> files;
    for (int i = 0; i < 150; ++i) {
        files.push_back({QStringLiteral("ZETConfigTab_%1.DB").arg(i), zet::test::tableLikeBytes(300 + i, i)});
        writer.addFile(tmp.write(files.back().name, files.back().bytes));
    }
    // Starts at 1 because a set that never asks for a second disk is one volume; each request
    // raises it to the disk asked for.
    int volumes = 1;
    writer.setEvents({[&](int disk) {
                          drive.ejectWritten(disk - 1);
                          volumes = disk;
                          return true;
                      },
                      {},
                      {}});
    ASSERT_EQ(writer.zip(), ZipResult::Success);
    drive.ejectWritten(volumes);
    ASSERT_GE(volumes, 4);

    // Unlike the first reading test, this one starts with the last disk in the drive.
    drive.insert(volumes);
    QDir().mkpath(tmp.file("out"));
    ZipReader reader(drive.archive());
    reader.setUnzipToFolder(tmp.file("out"));
    reader.setEvents({[&](int disk) {
                          drive.insert(disk == 0 ? volumes : disk);
                          return true;
                      },
                      {},
                      {}});
    const ZipResult r = reader.unzip();
    ASSERT_EQ(r, ZipResult::Success) << reader.errorDescription(r).toStdString();
    for (const Source& s : files)
        ASSERT_EQ(readAll(tmp.file("out/" + s.name)), s.bytes) << s.name.toStdString();

    // The same set must also join and test cleanly with the command-line tools.
    QDir().mkpath(tmp.file("split"));
    for (int disk = 1; disk <= volumes; ++disk) {
        const QString name = disk == volumes ? QStringLiteral("set.zip")
                                             : QStringLiteral("set.z%1").arg(disk, 2, 10, QLatin1Char('0'));
        ASSERT_TRUE(QFile::copy(drive.shelved(disk), tmp.file("split/" + name)));
    }
    QString output;
    ASSERT_EQ(runTool("zip", {"-s", "0", "set.zip", "--out", "joined.zip"}, tmp.file("split"), &output), 0)
        << output.toStdString();
    ASSERT_EQ(runTool("unzip", {"-t", "joined.zip"}, tmp.file("split"), &output), 0) << output.toStdString();
}

TEST(ZipSpan, SmallArchiveStaysOneVolume)
{
    TempFolder tmp;
    FloppyDrive drive(tmp);
    int volumes = 0;
    writeSpanned(tmp, drive, {{"ZETConfigTab_Units.DB", zet::test::tableLikeBytes(100000, 5)}}, &volumes);
    EXPECT_EQ(volumes, 1);
    QString output;
    // The single volume must pass unzip -t as it is, without joining.
    EXPECT_EQ(runTool("unzip", {"-t", drive.shelved(1)}, tmp.path(), &output), 0) << output.toStdString();
}

TEST(ZipSpan, CancellingADiskRequestFails)
{
    TempFolder tmp;
    FloppyDrive drive(tmp);
    const auto files = sources();

    ZipWriter writer(drive.archive());
    writer.setVolumeCapacity(Capacity);
    for (const Source& s : files)
        writer.addFile(tmp.write(s.name, s.bytes));
    int prompts = 0;
    // Declining the request for disk 3 stops the writer after two prompts, one for disk 2 and one
    // for disk 3.
    writer.setEvents({[&](int disk) {
                          ++prompts;
                          if (disk == 3)
                              return false;
                          drive.ejectWritten(disk - 1);
                          return true;
                      },
                      {},
                      {}});
    const ZipResult r = writer.zip();
    EXPECT_EQ(r, ZipResult::UserCancelled);
    EXPECT_FALSE(isSuccess(r));
    EXPECT_FALSE(writer.errorDescription(r).isEmpty());
    EXPECT_EQ(prompts, 2);

    // A complete set, read with the user cancelling the request for disk 2.
    TempFolder tmp2;
    FloppyDrive drive2(tmp2);
    int volumes = 0;
    writeSpanned(tmp2, drive2, files, &volumes);
    drive2.insert(volumes);
    QDir().mkpath(tmp2.file("out"));
    ZipReader reader(drive2.archive());
    reader.setUnzipToFolder(tmp2.file("out"));
    // Reading begins at the last disk, and the request for disk 2 is declined.
    reader.setEvents({[&](int disk) {
                          if (disk == 2)
                              return false;
                          drive2.insert(disk == 0 ? volumes : disk);
                          return true;
                      },
                      {},
                      {}});
    const ZipResult rr = reader.unzip();
    EXPECT_EQ(rr, ZipResult::UserCancelled);
    EXPECT_FALSE(reader.errorDescription(rr).isEmpty());
    // Whatever was extracted before the cancel must equal the source written under the same name
    // at tmp2's root, hidden files included, so a partial file fails the comparison.
    for (const QString& name : QDir(tmp2.file("out")).entryList(QDir::Files | QDir::Hidden))
        EXPECT_EQ(readAll(tmp2.file("out/" + name)), readAll(tmp2.file(name))) << name.toStdString();
}

TEST(ZipSpan, AsksAgainWhileTheWrongDiskIsIn)
{
    TempFolder tmp;
    FloppyDrive drive(tmp);
    const auto files = sources();
    int volumes = 0;
    writeSpanned(tmp, drive, files, &volumes);

    // The first time disk 1 is asked for, the last disk stays in the drive.
    drive.insert(volumes);
    std::vector<int> requested;
    QDir().mkpath(tmp.file("out"));
    ZipReader reader(drive.archive());
    reader.setUnzipToFolder(tmp.file("out"));
    bool fooled = false;
    // The last disk is already in, so the first request is for disk 1. Answering it with the last
    // disk still in place forces the reader to notice the wrong disk and ask for disk 1 again.
    reader.setEvents({[&](int disk) {
                          requested.push_back(disk);
                          if (disk == 1 && !fooled) {
                              fooled = true;
                              drive.insert(volumes);
                              return true;
                          }
                          drive.insert(disk == 0 ? volumes : disk);
                          return true;
                      },
                      {},
                      {}});
    const ZipResult r = reader.unzip();
    ASSERT_EQ(r, ZipResult::Success) << reader.errorDescription(r).toStdString();
    ASSERT_GE(requested.size(), 2u);
    EXPECT_EQ(requested[0], 1);
    EXPECT_EQ(requested[1], 1);
}

TEST(ZipSpan, WriterAsksAgainWhileTheWrittenDiskIsStillIn)
{
    TempFolder tmp;
    FloppyDrive drive(tmp);
    ZipWriter writer(drive.archive());
    writer.setVolumeCapacity(Capacity);
    writer.addFile(tmp.write("ZETDataTab_Trend.DB", zet::test::noiseBytes(100000, 31)));
    std::vector<int> asked;
    // The first request for disk 2 is answered without ejecting, so disk 1 is still at the drive
    // path; the writer asks again, and the second answer shelves disk 1.
    writer.setEvents({[&](int disk) {
                          asked.push_back(disk);
                          if (asked.size() > 1) // the user forgot to change the disk the first time
                              drive.ejectWritten(disk - 1);
                          return true;
                      },
                      {},
                      {}});
    ASSERT_EQ(writer.zip(), ZipResult::Success);
    EXPECT_EQ(asked, (std::vector<int>{2, 2}));
    // The shelved disk 1 is the set's first volume and opens with the spanning marker.
    EXPECT_EQ(readAll(drive.shelved(1)).left(4), QByteArray("PK\x07\x08"));

    // A caller that never changes the disk gets an error, not an endless loop.
    TempFolder tmp2;
    ZipWriter stuck(tmp2.file("ZET_Data.ZIP"));
    stuck.setVolumeCapacity(Capacity);
    stuck.addFile(tmp2.write("ZETDataTab_Trend.DB", zet::test::noiseBytes(100000, 31)));
    // This callback always says yes without touching the file, so every check finds the same disk
    // in place.
    stuck.setEvents({[](int) { return true; }, {}, {}});
    EXPECT_EQ(stuck.zip(), ZipResult::WrongDisk);
}

TEST(ZipSpan, VolumeTooSmallForAHeaderFails)
{
    TempFolder tmp;
    ZipWriter writer(tmp.file("ZET_Data.ZIP"));
    // 40 bytes is less than the 30-byte fixed local header plus the 21-byte name, which come to 51
    // bytes.
    writer.setVolumeCapacity(40);
    writer.addFile(tmp.write("ZETConfigTab_Units.DB", zet::test::noiseBytes(1000, 3)));
    writer.setEvents({[](int) { return true; }, {}, {}});
    const ZipResult r = writer.zip();
    EXPECT_EQ(r, ZipResult::DiskTooSmall);
    EXPECT_FALSE(writer.errorDescription(r).isEmpty());
    // The failed write leaves no archive file behind.
    EXPECT_FALSE(QFile::exists(tmp.file("ZET_Data.ZIP")));
}
