/*
 * Runs ZipReader against archives laid out byte by byte with rawZip, and one written by ZipWriter.
 * The cases check where members land, which names and which kinds of damage are refused with which
 * ZipResult, and that a failed member leaves nothing half-written. Each case builds its archive in
 * a TempFolder, extracts it through unzipInto and inspects the folder's full listing, so leftover
 * hidden files or directories show up as extra entries. The disk request callback set through
 * setEvents decides whether a missing or incomplete file turns into a request for another disk.
 */
#include "zet/archive/ZipReader.h"
#include "ArchiveFixtures.h"
#include "TempFolder.h"
#include "zet/archive/ZipWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>

using namespace zet::archive;
using zet::test::rawZip;
using zet::test::readAll;
using zet::test::TempFolder;

namespace {

// Hidden and system files and directories are listed too, sorted by name, so expected lists
// compare in a fixed order and nothing left behind goes unseen.
QStringList folderEntries(const QString& folder)
{
    return QDir(folder).entryList(
        QDir::Files | QDir::Hidden | QDir::System | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

// The folder is created first so that only the archive decides the result; text receives the
// reader's description of that result.
ZipResult unzipInto(const QString& archive, const QString& folder, bool skipIfExisting = false,
                    QString* text = nullptr)
{
    QDir().mkpath(folder);
    ZipReader reader(archive);
    reader.setUnzipToFolder(folder);
    reader.setSkipIfExisting(skipIfExisting);
    const ZipResult r = reader.unzip();
    if (text)
        *text = reader.errorDescription(r);
    return r;
}

} // namespace

TEST(ZipReader, HostileNamesLandUnderTheirBareNamesInsideTheFolder)
{
    TempFolder tmp;
    // sub/ is a directory entry with no data, and the expected listing shows it creates nothing,
    // not even a folder; checking box confirms nothing climbed into the target's parent.
    const QString archive = tmp.write(
        "hostile.zip",
        rawZip(
            {{"../x1", "one"}, {"/etc/x2", "two"}, {"C:\\x3", "three"}, {"a\\..\\b", "four"}, {"sub/", ""}}));
    ASSERT_EQ(unzipInto(archive, tmp.file("box/out")), ZipResult::Success);
    EXPECT_EQ(folderEntries(tmp.file("box/out")), QStringList({"b", "x1", "x2", "x3"}));
    EXPECT_EQ(readAll(tmp.file("box/out/x1")), "one");
    EXPECT_EQ(readAll(tmp.file("box/out/b")), "four");
    EXPECT_EQ(folderEntries(tmp.file("box")), QStringList({"out"}));
}

TEST(ZipReader, RefusesNamesThatAreNoFileName)
{
    // Each bad name gets its own archive and folder; the size is streamed because a name holding a
    // NUL cannot be printed whole.
    for (const QByteArray& bad :
         {QByteArray(""), QByteArray("."), QByteArray("dir/.."), QByteArray("x\0y", 3)}) {
        TempFolder tmp;
        const QString archive = tmp.write("bad.zip", rawZip({{bad, "data"}}));
        QString text;
        EXPECT_EQ(unzipInto(archive, tmp.file("out"), false, &text), ZipResult::InvalidMemberName)
            << bad.size();
        EXPECT_FALSE(text.isEmpty());
        EXPECT_TRUE(folderEntries(tmp.file("out")).isEmpty());
    }
}

TEST(ZipReader, NeverWritesThroughASymbolicLink)
{
    TempFolder tmp;
    const QString outside = tmp.write("outside.txt", "keep me");
    const QString archive = tmp.write("a.zip", rawZip({{"link.txt", "new content"}}));
    QDir().mkpath(tmp.file("out"));
    // One link points outside the target folder at a file whose contents must survive, and the
    // other dangles, so its target must never be created through it.
    ASSERT_TRUE(QFile::link(outside, tmp.file("out/link.txt")));
    QDir().mkpath(tmp.file("out2"));
    ASSERT_TRUE(QFile::link(tmp.file("missing-target"), tmp.file("out2/link.txt")));

    // Skipping existing files also skips links, dangling ones included.
    EXPECT_EQ(unzipInto(archive, tmp.file("out"), true), ZipResult::SkippedFiles);
    EXPECT_EQ(unzipInto(archive, tmp.file("out2"), true), ZipResult::SkippedFiles);
    EXPECT_FALSE(QFile::exists(tmp.file("missing-target")));
    EXPECT_EQ(readAll(outside), "keep me");

    // Overwriting replaces the link itself.
    EXPECT_EQ(unzipInto(archive, tmp.file("out"), false), ZipResult::Success);
    EXPECT_EQ(readAll(outside), "keep me");
    // Where the link was there is now a regular file, and the file it pointed to is untouched.
    EXPECT_FALSE(QFileInfo(tmp.file("out/link.txt")).isSymLink());
    EXPECT_EQ(readAll(tmp.file("out/link.txt")), "new content");
}

TEST(ZipReader, SkipIfExistingKeepsFilesAlreadyInTheFolder)
{
    TempFolder tmp;
    const QString archive = tmp.write(
        "a.zip", rawZip({{"ZETConfigTab_Vars.DB", "from archive"}, {"ZETDataTab_Trial.DB", "trial"}}));
    QDir().mkpath(tmp.file("out"));
    // The folder's own copy of the first member must survive, the second member is still
    // extracted, and SkippedFiles reports the skip.
    tmp.write("out/ZETConfigTab_Vars.DB", "vessel's own");
    EXPECT_EQ(unzipInto(archive, tmp.file("out"), true), ZipResult::SkippedFiles);
    EXPECT_EQ(readAll(tmp.file("out/ZETConfigTab_Vars.DB")), "vessel's own");
    EXPECT_EQ(readAll(tmp.file("out/ZETDataTab_Trial.DB")), "trial");

    // A file stored under another letter case is the same file.
    QDir().mkpath(tmp.file("other"));
    // The same member under a lower-case name; the listing shows no second copy under the
    // archive's spelling.
    tmp.write("other/zetconfigtab_vars.db", "kept");
    EXPECT_EQ(unzipInto(archive, tmp.file("other"), true), ZipResult::SkippedFiles);
    EXPECT_EQ(folderEntries(tmp.file("other")), QStringList({"ZETDataTab_Trial.DB", "zetconfigtab_vars.db"}));
    EXPECT_EQ(readAll(tmp.file("other/zetconfigtab_vars.db")), "kept");

    EXPECT_EQ(unzipInto(archive, tmp.file("out"), false), ZipResult::Success);
    EXPECT_EQ(readAll(tmp.file("out/ZETConfigTab_Vars.DB")), "from archive");
}

TEST(ZipReader, CrcMismatchLeavesNoHalfWrittenMember)
{
    TempFolder tmp;
    // good.DB comes first and extracts fully; bad.DB carries a flipped CRC.
    const QString archive = tmp.write("a.zip", rawZip({{"good.DB", "fine"}, {"bad.DB", "damaged", true}}));
    QString text;
    EXPECT_EQ(unzipInto(archive, tmp.file("out"), false, &text), ZipResult::CrcMismatch);
    EXPECT_TRUE(text.contains("bad.DB")) << text.toStdString();
    // Nothing of bad.DB remains under any name, since the listing includes hidden entries.
    EXPECT_EQ(folderEntries(tmp.file("out")), QStringList({"good.DB"}));

    ZipReader reader(archive);
    // test() reports the same mismatch without any target folder.
    EXPECT_EQ(reader.test(), ZipResult::CrcMismatch);
}

TEST(ZipReader, DamagedArchivesGiveClearErrors)
{
    TempFolder tmp;
    const QByteArray valid = rawZip({{"one.DB", zet::test::tableLikeBytes(3000, 1)}, {"two.DB", "second"}});
    // The end record is the last 22 bytes, and each central entry is 46 bytes plus its name; both
    // names here are 6 bytes long, so the directory starts 104 bytes before the end record.
    const qsizetype endRecord = valid.size() - 22;
    const qsizetype central = endRecord - 2 * (46 + 6);
    auto patched = [&](qsizetype at, QByteArray bytes) {
        QByteArray copy = valid;
        copy.replace(at, bytes.size(), bytes);
        return copy;
    };
    // Offsets follow rawZip's layout. In the end record, +8 holds both entry counts and +16 the
    // directory offset. In a central entry, +8 is the flags, +10 the method, +20 the two sizes,
    // +34 the starting disk and +42 the local header offset. Flag bit 1 marks encryption. 46 + 6 +
    // 42 reaches the second entry's offset, which is set to 0 so that entry shares the first
    // member's bytes.
    const struct {
        const char* what;
        QByteArray bytes;
        ZipResult expected;
    } cases[] = {
        {"empty file", {}, ZipResult::NotAnArchive},
        {"text file", "just some text, no archive", ZipResult::NotAnArchive},
        {"cut before the end record", valid.left(endRecord + 10), ZipResult::NotAnArchive},
        {"cut inside the central directory", valid.mid(0, central + 20) + valid.mid(endRecord),
         ZipResult::ArchiveDamaged},
        {"central directory beyond the file", patched(endRecord + 16, "\xff\xff\x00\x00"),
         ZipResult::ArchiveDamaged},
        {"entry count too large", patched(endRecord + 8, QByteArray("\xff\x00\xff\x00", 4)),
         ZipResult::ArchiveDamaged},
        {"member offset beyond the file", patched(central + 42, "\xff\xff\xff\x00"),
         ZipResult::ArchiveDamaged},
        {"member size beyond the file",
         patched(central + 20, QByteArray("\xff\xff\x0f\x00\xff\xff\x0f\x00", 8)), ZipResult::ArchiveDamaged},
        {"local header overwritten", patched(0, "XXXX"), ZipResult::ArchiveDamaged},
        {"both members at the same bytes", patched(central + 46 + 6 + 42, QByteArray(4, '\0')),
         ZipResult::ArchiveDamaged},
        {"unknown method", patched(central + 10, QByteArray("\x0e\x00", 2)), ZipResult::UnsupportedFeature},
        {"encrypted", patched(central + 8, QByteArray("\x01\x00", 2)), ZipResult::UnsupportedFeature},
        {"on a disk after the last", patched(central + 34, QByteArray("\x03\x00", 2)),
         ZipResult::ArchiveDamaged},
    };
    for (const auto& c : cases) {
        // Every case reuses case.zip but extracts into its own folder named after the case, and no
        // entry beginning with .zet may remain there after a failure.
        const QString archive = tmp.write("case.zip", c.bytes);
        const QString out =
            tmp.file(QStringLiteral("out-%1").arg(QString::fromLatin1(c.what).replace(' ', '-')));
        QString text;
        EXPECT_EQ(unzipInto(archive, out, false, &text), c.expected) << c.what;
        EXPECT_FALSE(text.isEmpty()) << c.what;
        for (const QString& name : folderEntries(out))
            EXPECT_FALSE(name.startsWith(".zet")) << c.what;
    }
}

TEST(ZipReader, CorruptDeflateStreamIsReported)
{
    TempFolder tmp;
    ZipWriter writer(tmp.file("a.zip"));
    writer.addFile(tmp.write("table.DB", zet::test::tableLikeBytes(50000, 3)));
    ASSERT_EQ(writer.zip(), ZipResult::Success);
    QByteArray bytes = readAll(tmp.file("a.zip"));
    // The 30-byte fixed local header and the 8-byte name table.DB put the data at byte 38 when no
    // extra field follows, so the loop XORs 64 bytes with 0x5A, starting 200 bytes into the
    // deflated stream.
    for (int i = 0; i < 64; ++i)
        bytes[30 + 8 + 200 + i] = char(bytes[30 + 8 + 200 + i] ^ 0x5A);
    const QString archive = tmp.write("bad.zip", bytes);
    const ZipResult r = unzipInto(archive, tmp.file("out"));
    // Damaged deflate data may fail to decode, or decode to wrong bytes that only the CRC catches;
    // either result is accepted, but no file may remain.
    EXPECT_TRUE(r == ZipResult::ArchiveDamaged || r == ZipResult::CrcMismatch) << int(r);
    EXPECT_TRUE(folderEntries(tmp.file("out")).isEmpty());
}

// Only a drive whose disk can be changed is asked for the last disk: a file
// on a fixed folder that is no archive at all is said to be none at once;
// one that begins as an archive may be the first disk of a set, and the
// last disk is asked for.
TEST(ZipReader, AFileThatIsNoArchiveIsSaidToBeNoneWithoutADiskRequest)
{
    TempFolder tmp;
    const QByteArray valid = rawZip({{"one.DB", "first"}});
    const struct {
        const char* what;
        QByteArray bytes;
        bool asks;
    } cases[] = {
        {"text", QByteArray(300, 'Z'), false},
        {"empty", {}, false},
        {"an archive cut before its end record", valid.left(valid.size() - 22), true},
        {"a first disk", QByteArray("PK\x07\x08", 4) + valid.left(valid.size() - 22), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString archive = tmp.write(QStringLiteral("ZET_Data.ZIP"), c.bytes);
        ZipReader reader(archive);
        reader.setUnzipToFolder(tmp.path());
        int asked = 0;
        // The disk request callback counts requests and always declines; even after a decline the
        // result stays NotAnArchive, not UserCancelled.
        reader.setEvents({[&](int) {
                              ++asked;
                              return false;
                          },
                          {},
                          {}});
        const ZipResult r = reader.unzip();
        EXPECT_EQ(asked, c.asks ? 1 : 0);
        EXPECT_EQ(r, ZipResult::NotAnArchive);
        // Only a file rejected outright gets the plain message naming its path.
        if (!c.asks) {
            EXPECT_TRUE(
                reader.errorDescription(r).contains(archive + QStringLiteral(" is not a ZIP archive.")))
                << reader.errorDescription(r).toStdString();
        }
    }
    // Paths under /media, /run/media and /mnt count as removable. /tmp/media and /mediax do not,
    // so the directory must lead the path and match whole; the relative path does not match
    // either.
    for (const char* removable :
         {"/media/user/STICK/ZET_Data.ZIP", "/run/media/user/A/x.zip", "/mnt/floppy/a.zip"})
        EXPECT_TRUE(zet::archive::IsOnRemovableMedium(QString::fromLatin1(removable))) << removable;
    for (const char* fixed : {"/home/user/ZET_Data.ZIP", "/tmp/media/x.zip", "/mediax/a.zip", "relative.zip"})
        EXPECT_FALSE(zet::archive::IsOnRemovableMedium(QString::fromLatin1(fixed))) << fixed;
}

TEST(ZipReader, MissingArchiveOrFolder)
{
    TempFolder tmp;
    // Without a callback, a missing archive is simply ArchiveNotFound.
    EXPECT_EQ(unzipInto(tmp.file("none.zip"), tmp.file("out")), ZipResult::ArchiveNotFound);

    // With a drive to ask for, a missing file is a disk not yet inserted.
    ZipReader reader(tmp.file("none.zip"));
    reader.setUnzipToFolder(tmp.file("out"));
    int asked = -1;
    // Disk 0 is the request for the last disk, and declining it cancels the whole extraction.
    reader.setEvents({[&](int disk) {
                          asked = disk;
                          return false;
                      },
                      {},
                      {}});
    EXPECT_EQ(reader.unzip(), ZipResult::UserCancelled);
    EXPECT_EQ(asked, 0);

    const QString archive = tmp.write("a.zip", rawZip({{"x", "y"}}));
    ZipReader toNowhere(archive);
    // Unlike unzipInto, this does not create the destination, so the reader meets a folder that
    // does not exist.
    toNowhere.setUnzipToFolder(tmp.file("no/such/folder"));
    EXPECT_EQ(toNowhere.unzip(), ZipResult::DestinationError);
}
