/*
 * Checks that alias configuration text is parsed into named aliases and that malformed input is
 * rejected with its line number and file name. It also checks that a saved file loads back and
 * becomes the global configuration when ZET_DBCONFIG points to it. The last test works through a
 * Session. Aliases are found by name without regard to case. A path changed on the session shows
 * through the default session but is not written to the file. isolateConfig at the end points the
 * global configuration away from the saved file again.
 */
#include "DbTestSupport.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace zet::db;

TEST(DbConfig, ReadsAliasesWithCommentsAndDefaults)
{
    // Comments start with ';' or '#'. A section header may have spaces around it, and keys match
    // whatever their case. An unknown key such as Description does not make the parse fail.
    const QByteArray text = "; installation\n"
                            "# another comment\n"
                            "[ZET]\n"
                            "type = standard\n"
                            "PATH=/srv/zet/data/\n"
                            "\n"
                            "  [QUB Common]  \n"
                            "path=/srv/qub\n"
                            "Description=ignored\n";
    const DbConfig c = DbConfig::parse(text);
    ASSERT_EQ(c.aliases().size(), 2u);
    // Lookup ignores case, and the stored type is upper-cased: 'standard' comes back as
    // 'STANDARD'.
    EXPECT_EQ(c.find(QStringLiteral("zet"))->type, QStringLiteral("STANDARD"));
    EXPECT_EQ(c.find(QStringLiteral("ZET"))->path, QStringLiteral("/srv/zet/data/"));
    // The alias keeps the header's own spelling, without the spaces that surrounded the brackets.
    EXPECT_EQ(c.find(QStringLiteral("qub common"))->name, QStringLiteral("QUB Common"));
    // A section with no type line gets STANDARD as its type.
    EXPECT_EQ(c.find(QStringLiteral("QUB Common"))->type, QStringLiteral("STANDARD"));
    EXPECT_EQ(c.find(QStringLiteral("Other")), nullptr);
}

TEST(DbConfig, MalformedLinesAreReportedWithTheirNumber)
{
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"PATH=/x\n", "Line 1"},
        {"[ZET\nPATH=/x\n", "Line 1"},
        {"[ZET]\nPATH=/x\n[zet]\n", "Line 3"},
        {"[ZET]\njust words\n", "Line 2"},
        {"[]\n", "Line 1"},
    };
    for (const Case& c : cases) {
        try {
            DbConfig::parse(c.text, QStringLiteral("cfg.ini"));
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const DbError& e) {
            // The message begins with the line number and names the file passed to parse.
            EXPECT_TRUE(e.message().startsWith(QLatin1String(c.expected))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QLatin1String("cfg.ini")));
        }
    }
}

TEST(DbConfig, SavedFileReadsBackAndEnvironmentChoosesIt)
{
    zet::test::TempFolder tmp;
    DbConfig c;
    c.setAlias(Alias{QStringLiteral("ZET Office Vessel"), QStringLiteral("STANDARD"), tmp.path()});
    const QString path = tmp.file(QStringLiteral("sub/db.ini"));
    c.save(path);
    EXPECT_EQ(DbConfig::load(path).find(QStringLiteral("ZET Office Vessel"))->path, tmp.path());
    // Loading a file that does not exist gives an empty configuration, not an error.
    EXPECT_TRUE(DbConfig::load(tmp.file(QStringLiteral("missing.ini"))).aliases().empty());

    // reloadGlobal reads the variable again, so filePath and the global aliases follow it.
    qputenv("ZET_DBCONFIG", path.toUtf8());
    DbConfig::reloadGlobal();
    EXPECT_EQ(DbConfig::filePath(), path);
    Session s(QStringLiteral("Session_ZETOfficeVessel"));
    // Sessions are registered by name, and find matches them without regard to case.
    EXPECT_EQ(Session::find(QStringLiteral("session_zetofficevessel")), &s);
    EXPECT_EQ(s.aliasParams(QStringLiteral("ZET Office Vessel")).path, tmp.path());
    EXPECT_THROW(s.aliasParams(QStringLiteral("Nope")), DbError);

    // re-pointing an alias lasts for this process and leaves the file alone
    s.modifyAliasPath(QStringLiteral("ZET Office Vessel"), QStringLiteral("/elsewhere"));
    EXPECT_EQ(Session::defaultSession().resolveFolder(QStringLiteral("ZET Office Vessel")),
              QStringLiteral("/elsewhere"));
    EXPECT_EQ(DbConfig::load(path).find(QStringLiteral("ZET Office Vessel"))->path, tmp.path());
    // Points the global configuration back at a nonexistent file, so later tests do not see this
    // alias.
    zet::db::test::isolateConfig();
}
