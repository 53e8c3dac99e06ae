/*
 * Tests ZipWriter and ZipReader against each other and against the Info-ZIP command-line tools.
 * Each test writes source files into a TempFolder, queues them with addFile and calls zip().
 * Progress arrives through the ZipEvents callbacks, which must be set with setEvents before zip()
 * runs. The archives are then checked with unzip -t and -v, extracted by both unzip and ZipReader,
 * and compared with the sources by bytes, timestamps and file count. The failure tests check the
 * ZipResult code, isSuccess, the errorDescription text, and that no archive file is left behind.
 */
#include "zet/archive/ZipWriter.h"
#include "ArchiveFixtures.h"
#include "TempFolder.h"
#include "zet/archive/ZipReader.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace zet::archive;
using zet::test::readAll;
using zet::test::runTool;
using zet::test::TempFolder;

namespace {

// One input file: the name it gets under data/ and inside the archive, together with its content.
struct Source {
    QString name;
    QByteArray bytes;
};

// The five files cover the writer's cases: a large and a small compressible table, noise that the
// test expects to be stored rather than deflated, an empty file, and a table with an odd size.
std::vector<Source> sampleFiles()
{
    return {
        {"ZETConfigTab_Vars.DB", zet::test::tableLikeBytes(150000, 1)},
        {"ZETConfigTab_Vars.PX", zet::test::tableLikeBytes(4096, 2)},
        {"HeatBalance.res", zet::test::noiseBytes(20000, 3)}, // does not compress: stored
        {"Empty.VAL", {}},
        {"ZETDataTab_Trial.db", zet::test::tableLikeBytes(70001, 4)},
    };
}

// The data folder is created first so that every write lands in an existing folder. The paths come
// back in the same order as files, which is the order the status checks expect.
QStringList writeSources(const TempFolder& folder, const std::vector<Source>& files)
{
    QDir().mkpath(folder.file("data"));
    QStringList paths;
    for (const Source& s : files)
        paths << folder.write("data/" + s.name, s.bytes);
    return paths;
}

} // namespace

TEST(ZipWriter, SingleVolumeIsReadByUnzipAndByOurReader)
{
    TempFolder tmp;
    const auto files = sampleFiles();
    const QString archive = tmp.file("ZET_Data.ZIP");
    ZipWriter writer(archive);
    for (const QString& path : writeSources(tmp, files))
        writer.addFile(path);

    // A name is added only when it differs from the previous one. Several fileStatus events for
    // one file therefore collapse into one entry, and the list shows the order in which files were
    // processed.
    QStringList statusNames;
    GlobalStatus last;
    ZipEvents events;
    events.fileStatus = [&](const FileStatus& s) {
        if (statusNames.isEmpty() || statusNames.last() != s.filename)
            statusNames << s.filename;
    };
    // Only the last globalStatus is kept, since it carries the final totals.
    events.globalStatus = [&](const GlobalStatus& s) { last = s; };
    // insertDisk is asked for a volume change. With one volume, any call fails the test and
    // answers false.
    events.insertDisk = [](int) -> bool {
        ADD_FAILURE() << "a single volume asks for no disk";
        return false;
    };
    writer.setEvents(events);
    ASSERT_EQ(writer.zip(), ZipResult::Success) << writer.errorDescription(ZipResult::Success).toStdString();

    EXPECT_EQ(statusNames, QStringList({"ZETConfigTab_Vars.DB", "ZETConfigTab_Vars.PX", "HeatBalance.res",
                                        "Empty.VAL", "ZETDataTab_Trial.db"}));
    // The expected total is the sum of the source sizes: 150000 + 4096 + 20000 + 0 + 70001 =
    // 244097. Both bytesTotal and bytesProcessed must reach this value.
    qint64 bytesTotal = 0;
    for (const auto& f : files)
        bytesTotal += f.bytes.size();
    EXPECT_EQ(last.filesTotal, 5);
    EXPECT_EQ(last.filesProcessed, 5);
    EXPECT_EQ(last.bytesTotal, bytesTotal);
    EXPECT_EQ(last.bytesProcessed, bytesTotal);
    EXPECT_EQ(last.bytesPercent, 100);
    // bytesOutput must equal the archive's size on disk, so it counts headers and the central
    // directory as well as the file data.
    EXPECT_EQ(last.bytesOutput, QFileInfo(archive).size());
    EXPECT_GT(last.compressionRatio, 50);

    QString output;
    // unzip -t tests every entry. Both exit code 0 and the "No errors detected" line are required.
    ASSERT_EQ(runTool("unzip", {"-t", archive}, tmp.path(), &output), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("No errors detected")) << output.toStdString();
    ASSERT_EQ(runTool("unzip", {"-v", archive}, tmp.path(), &output), 0);
    // unzip -v lists each entry's method: the noise file must be Stored and the large table
    // Defl:N.
    EXPECT_TRUE(output.contains(QRegularExpression("Stored.*HeatBalance.res"))) << output.toStdString();
    EXPECT_TRUE(output.contains(QRegularExpression("Defl:N.*ZETConfigTab_Vars.DB"))) << output.toStdString();

    // The archive is extracted twice, once per tool, into separate folders so that each result is
    // compared with the sources on its own.
    QDir().mkpath(tmp.file("byUnzip"));
    ASSERT_EQ(runTool("unzip", {"-q", archive, "-d", tmp.file("byUnzip")}, tmp.path(), &output), 0)
        << output.toStdString();
    QDir().mkpath(tmp.file("byReader"));
    ZipReader reader(archive);
    reader.setUnzipToFolder(tmp.file("byReader"));
    // unzip() is called a second time inside the message, but only when the assertion fails.
    ASSERT_EQ(reader.unzip(), ZipResult::Success) << reader.errorDescription(reader.unzip()).toStdString();
    for (const auto& f : files) {
        EXPECT_EQ(readAll(tmp.file("byUnzip/" + f.name)), f.bytes) << f.name.toStdString();
        EXPECT_EQ(readAll(tmp.file("byReader/" + f.name)), f.bytes) << f.name.toStdString();
        const QDateTime stamp = QFileInfo(tmp.file("data/" + f.name)).lastModified();
        // Modification times must survive to within 2 seconds, the resolution of the DOS time
        // fields that zip entries store.
        EXPECT_LE(std::abs(QFileInfo(tmp.file("byReader/" + f.name)).lastModified().secsTo(stamp)), 2);
    }
    // Hidden files are counted too, so any extra file the reader left behind would change the
    // count.
    EXPECT_EQ(QDir(tmp.file("byReader")).entryList(QDir::Files | QDir::Hidden).size(), int(files.size()));
}

TEST(ZipReader, TakesArchivesWrittenByInfoZip)
{
    TempFolder tmp;
    const auto files = sampleFiles();
    writeSources(tmp, files);
    QString output;
    // -j stores bare names without folders. Only three of the five sources go into their.zip.
    ASSERT_EQ(runTool("zip",
                      {"-q", "-6", "-j", tmp.file("their.zip"), tmp.file("data/ZETConfigTab_Vars.DB"),
                       tmp.file("data/HeatBalance.res"), tmp.file("data/Empty.VAL")},
                      tmp.path(), &output),
              0)
        << output.toStdString();
    QDir().mkpath(tmp.file("out"));
    ZipReader reader(tmp.file("their.zip"));
    reader.setUnzipToFolder(tmp.file("out"));
    ASSERT_EQ(reader.unzip(), ZipResult::Success);
    // Indices 0, 2 and 3 are the three files put in their.zip: the deflated table, the noise file
    // and the empty file.
    for (int i : {0, 2, 3})
        EXPECT_EQ(readAll(tmp.file("out/" + files[i].name)), files[i].bytes);
}

TEST(ZipWriter, SkipsFoldersAndSecondFilesOfTheSameName)
{
    TempFolder tmp;
    QDir().mkpath(tmp.file("a"));
    QDir().mkpath(tmp.file("b"));
    const QString a = tmp.write("a/ZETConfigTab_Trend.DB", "first");
    // This name differs from a only in letter case. The test expects it to be skipped as a second
    // file of the same name, so names are compared ignoring case.
    const QString b = tmp.write("b/zetconfigtab_trend.db", "second");
    ZipWriter writer(tmp.file("ZET_Data.ZIP"));
    writer.addFile(a);
    // The same path queued twice.
    writer.addFile(a);
    writer.addFile(b);
    // A folder, which is skipped rather than written.
    writer.addFile(tmp.file("a"));
    GlobalStatus last;
    // Aggregate initialisation leaves the first two callbacks empty; the third is the one taking
    // GlobalStatus.
    writer.setEvents({{}, {}, [&](const GlobalStatus& s) { last = s; }});
    // Skips give SkippedFiles, which isSuccess still counts as success. One file is written and
    // three are skipped: the repeated path, the same name in another case, and the folder.
    EXPECT_EQ(writer.zip(), ZipResult::SkippedFiles);
    EXPECT_TRUE(isSuccess(ZipResult::SkippedFiles));
    EXPECT_EQ(last.filesProcessed, 1);
    EXPECT_EQ(last.filesSkipped, 3);

    QDir().mkpath(tmp.file("out"));
    ZipReader reader(tmp.file("ZET_Data.ZIP"));
    reader.setUnzipToFolder(tmp.file("out"));
    ASSERT_EQ(reader.unzip(), ZipResult::Success);
    EXPECT_EQ(QDir(tmp.file("out")).entryList(QDir::Files), QStringList{"ZETConfigTab_Trend.DB"});
    // The file queued first is the one kept.
    EXPECT_EQ(readAll(tmp.file("out/ZETConfigTab_Trend.DB")), "first");
}

TEST(ZipWriter, FailuresGiveACodeAndAText)
{
    TempFolder tmp;
    {
        ZipWriter writer(tmp.file("ZET_Data.ZIP"));
        // zip() with nothing queued.
        EXPECT_EQ(writer.zip(), ZipResult::NothingToDo);
        writer.addFile(tmp.path()); // only a folder: nothing written, so no success
        EXPECT_EQ(writer.zip(), ZipResult::NothingToDo);
        // NothingToDo leaves no archive on disk, even after a folder was queued.
        EXPECT_FALSE(QFile::exists(tmp.file("ZET_Data.ZIP")));
    }
    {
        ZipWriter writer(tmp.file("ZET_Data.ZIP"));
        writer.addFile(tmp.file("missing.DB"));
        const ZipResult r = writer.zip();
        // A missing source stops the run with SourceFileError. The error text names the file, and
        // no partial archive remains.
        EXPECT_EQ(r, ZipResult::SourceFileError);
        EXPECT_FALSE(isSuccess(r));
        EXPECT_TRUE(writer.errorDescription(r).contains("missing.DB"))
            << writer.errorDescription(r).toStdString();
        EXPECT_FALSE(QFile::exists(tmp.file("ZET_Data.ZIP")));
    }
    {
        // The target folder does not exist, so the archive cannot be created.
        ZipWriter writer(tmp.file("no/such/folder/ZET_Data.ZIP"));
        writer.addFile(tmp.write("x.DB", "x"));
        const ZipResult r = writer.zip();
        EXPECT_EQ(r, ZipResult::ArchiveWriteError);
        EXPECT_FALSE(writer.errorDescription(r).isEmpty());
    }
}
