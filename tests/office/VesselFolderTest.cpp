/*
 * Pure checks on how a typed vessel name becomes its folder: VesselFolderPath, VesselNameOf and
 * IsVesselFolder. Only the last one touches the disk, on a temporary tree with a nested folder and
 * a symbolic link.
 */
#include "TempFolder.h"

#include "zet/office/VesselFolder.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace zet::office;

// Slashes and the other characters in the second case are dropped from the folder name, while
// apostrophes and a leading ".." followed by more text are kept. An empty name, ".", "..", a name
// that is empty once stripped such as "///", and " . " give an empty path, meaning refused.
TEST(VesselFolder, NamesBecomeFoldersOfTheirOwn)
{
    const QString vessels = QStringLiteral("/office/Vessels/");
    const struct {
        QString name;
        QString folder; // empty: refused
    } cases[] = {
        {QStringLiteral("A/B"), QStringLiteral("/office/Vessels/AB")},
        {QStringLiteral("x\\/:*?\"><|y"), QStringLiteral("/office/Vessels/xy")},
        {QStringLiteral("Ship's Pride"), QStringLiteral("/office/Vessels/Ship's Pride")},
        {QStringLiteral("..x"), QStringLiteral("/office/Vessels/..x")},
        {QString(), QString()},
        {QStringLiteral("."), QString()},
        {QStringLiteral(".."), QString()},
        {QStringLiteral("///"), QString()},
        {QStringLiteral(" . "), QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VesselFolderPath(vessels, c.name), c.folder) << c.name.toStdString();
    // A 31-character name is cut to its first 30.
    const QString typed(31, QLatin1Char('N'));
    EXPECT_EQ(VesselNameOf(typed), QString(30, QLatin1Char('N')));
}

TEST(VesselFolder, OnlyRealDirectChildrenOfTheVesselsFolderCount)
{
    zet::test::TempFolder f;
    const QString vessels = f.file(QStringLiteral("Vessels"));
    QDir().mkpath(vessels + QStringLiteral("/Ship/PDF"));
    QDir().mkpath(f.file(QStringLiteral("outside")));
    ASSERT_TRUE(QFile::link(f.file(QStringLiteral("outside")), vessels + QStringLiteral("/Link")));
    // A trailing separator on either argument is accepted.
    EXPECT_TRUE(IsVesselFolder(vessels, vessels + QStringLiteral("/Ship")));
    EXPECT_TRUE(IsVesselFolder(vessels + QLatin1Char('/'), vessels + QStringLiteral("/Ship/")));
    // Refused are: an empty path, the vessels folder itself with or without a separator, a folder
    // nested one level deeper, a link to a folder outside, the dot entries, a missing folder, and
    // the parent of the vessels folder.
    for (const QString& bad :
         {QString(), vessels, vessels + QStringLiteral("/"), vessels + QStringLiteral("/Ship/PDF"),
          vessels + QStringLiteral("/Link"), vessels + QStringLiteral("/."), vessels + QStringLiteral("/.."),
          vessels + QStringLiteral("/Missing"), f.path()})
        EXPECT_FALSE(IsVesselFolder(vessels, bad)) << bad.toStdString();
}
