/*
 * Exercises the disk-file helpers against a temporary folder. FilesMatching is expected to return
 * only regular files that sit directly in the folder and whose names match a wildcard mask
 * regardless of letter case. KiBOfFilesMatching is expected to add up the sizes of those same
 * files and divide by 1024, rounding down. MediumFolder maps a target path to its folder below
 * /media, /run/media or /mnt, and to / for any other path. Results are compared as sorted bare
 * file names, so the order in which the helpers return paths does not matter.
 */
#include "TempFolder.h"

#include "zet/disks/DiskFiles.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace zet::disks;

namespace {

// Reduces paths to bare file names and sorts them, so a comparison ignores both the folder prefix
// and the order of FilesMatching's result.
QStringList names(const QStringList& paths)
{
    QStringList out;
    for (const QString& p : paths)
        out << QFileInfo(p).fileName();
    out.sort();
    return out;
}

} // namespace

TEST(DiskFiles, MasksMatchPlainFilesOfOneFolderIgnoringCase)
{
    zet::test::TempFolder f;
    // Every file holds 10 bytes. The lock, suffixed-copy, journal and swap files would match the
    // masks below if they were treated as plain names, and the expectations leave every one of
    // them out.
    for (const char* name :
         {"ZETConfigTab_Units.DB", "ZETConfigTab_Units.PX", "zetconfigtab_MIXED.db", "ZETDataTab_Trial.db",
          "ZETDataTab_Trial.PX", "ZETDataTab_Trial.VAL", "ZETDataTab_TrialInc.DB", "heatbalance.RES",
          "ReadMe.txt",
          // the table engine's own files
          ".zetconfigtab_units.lck", "ZETConfigTab_Units.DB.a1B2c3", "ZETConfigTab_Units.PX.new",
          "ZETConfigTab_Var.DB.copying", "ZETConfigTab_Var.DB-journal", "ZETConfigTab_Units.JNL",
          "ZETDataTab_Trial.swap"})
        f.write(QString::fromLatin1(name), QByteArray(10, 'x'));
    // A matching name inside a subfolder, and a folder that itself matches the mask, show that the
    // search does not recurse and does not return folders.
    QDir().mkpath(f.file("Sub"));
    f.write(QStringLiteral("Sub/ZETConfigTab_Old.DB"), "x");
    QDir().mkpath(f.file("ZETConfigTab_Folder.DB"));

    // With "*Data*Trial.*", "Trial." must follow directly, so TrialInc.DB is left out; with
    // "*Trial*.*" it is included. With "*Config*.*", the lower-case "zetconfigtab_MIXED.db"
    // matches despite its different case.
    const struct {
        const char* mask;
        QStringList expected;
    } cases[] = {
        {"*Config*.*", {"ZETConfigTab_Units.DB", "ZETConfigTab_Units.PX", "zetconfigtab_MIXED.db"}},
        {"HeatBalance.res", {"heatbalance.RES"}},
        {"*Data*Trial.*", {"ZETDataTab_Trial.PX", "ZETDataTab_Trial.VAL", "ZETDataTab_Trial.db"}},
        {"*Trial*.*",
         {"ZETDataTab_Trial.PX", "ZETDataTab_Trial.VAL", "ZETDataTab_Trial.db", "ZETDataTab_TrialInc.DB"}},
        {"*Data*TrialInc.*", {"ZETDataTab_TrialInc.DB"}},
        {"ZETLibShip.DLL", {}},
    };
    // Each expected list is sorted here, so the table above can be written in any order. The mask
    // is streamed with a failure to name the case.
    for (const auto& c : cases) {
        QStringList expected = c.expected;
        expected.sort();
        EXPECT_EQ(names(FilesMatching(f.path(), QString::fromLatin1(c.mask))), expected) << c.mask;
    }
    // A folder that does not exist yields an empty list rather than an error.
    EXPECT_TRUE(FilesMatching(f.file("missing"), QStringLiteral("*.*")).isEmpty());
}

TEST(DiskFiles, GroupSizeIsTheSumOfBytesRoundedDown)
{
    zet::test::TempFolder f;
    f.write(QStringLiteral("a_Config.DB"), QByteArray(1500, 'x'));
    f.write(QStringLiteral("b_Config.PX"), QByteArray(1000, 'x'));
    f.write(QStringLiteral(".a_config.lck"), QByteArray(5000, 'x'));
    // 1500 + 1000 = 2500 bytes, and 2500 / 1024 = 2.44, which rounds down to 2. Counting the
    // 5000-byte hidden .lck file would give 7500 / 1024, which is 7.
    EXPECT_EQ(KiBOfFilesMatching(f.path(), QStringLiteral("*Config*.*")), 2); // 2500 bytes
    // A mask with no matching file gives 0.
    EXPECT_EQ(KiBOfFilesMatching(f.path(), QStringLiteral("*Trend*.*")), 0);
}

TEST(DiskFiles, MediumFolderOfATarget)
{
    const struct {
        const char* target;
        const char* medium;
    } cases[] = {
        {"/media/joe/STICK/ZET/backup/", "/media/joe/STICK/"},
        {"/media/joe/STICK", "/media/joe/STICK/"},
        {"/media/usb/", "/media/usb/"},
        {"/run/media/joe/DISK/a/", "/run/media/joe/DISK/"},
        {"/mnt/floppy/zet/", "/mnt/floppy/"},
        {"/home/joe/backups/zet/", "/"},
        {"/tmp/x/", "/"},
        {"/mediax/joe/", "/"},
    };
    // "/mediax/joe/" only shares a prefix with /media, so it falls back to /, like the home and
    // /tmp paths. A target without a trailing slash still yields a medium folder with one.
    for (const auto& c : cases)
        EXPECT_EQ(MediumFolder(QString::fromLatin1(c.target)), QString::fromLatin1(c.medium)) << c.target;
}
