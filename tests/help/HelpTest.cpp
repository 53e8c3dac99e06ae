/*
 * Checks the help support. HelpFile opens the delivered compiled help file and maps context
 * numbers to topics, and SplitHelpAddress parses topic addresses. DecodeHelpTopic turns topic
 * bytes into text, and ContextMap parses a context table against its string block. HelpSystem
 * shows topics in its own window and answers F1. le32 builds the little-endian numbers that the
 * context-map test feeds to the parser.
 */
#include "zet/help/ContextMap.h"
#include "zet/help/HelpBrowser.h"
#include "zet/help/HelpFile.h"
#include "zet/help/HelpSystem.h"

#include "TempFolder.h"

#include <QFile>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace zet::help;

namespace {

const QString DemoHelpFile = QStringLiteral(ZET_HELP_FILE);

// Writes v low byte first, so le32(0x01020304) gives the bytes 04 03 02 01.
QByteArray le32(std::uint32_t v)
{
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    return bytes;
}

// Every help context number that the program's windows and dialogs use opens
// a topic of the delivered help file.
TEST(DemoHelpFile, EveryContextNumberOpensATopic)
{
    const auto file = HelpFile::open(DemoHelpFile);
    ASSERT_TRUE(file) << DemoHelpFile.toStdString();
    for (const int context :
         {101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 113, 114, 115, 122, 123, 124, 127, 201}) {
        const auto topic = file->contextTopic(static_cast<std::uint32_t>(context));
        ASSERT_TRUE(topic) << context;
        const auto html = file->read(*topic);
        ASSERT_TRUE(html) << context;
        EXPECT_TRUE(html->contains("<title>")) << context;
    }
    // Context topics keep their leading slash.
    EXPECT_EQ(file->contextTopic(101).value_or(QString()), QStringLiteral("/About.htm"));
    EXPECT_EQ(file->contextTopic(102).value_or(QString()), QStringLiteral("/InputData.htm"));
    EXPECT_FALSE(file->contextTopic(999));
    // A missing path gives no file object rather than throwing.
    EXPECT_FALSE(HelpFile::open(DemoHelpFile + QStringLiteral(".missing")));
}

TEST(HelpAddress, SplitsFileTopicAndWindowType)
{
    struct Case {
        QString address, file, topic, window;
    };
    const Case cases[] = {
        {"/opt/zet/ZET_Help.chm::/About.htm>ZETIndex", "/opt/zet/ZET_Help.chm", "/About.htm", "ZETIndex"},
        {"::/About.htm", "", "/About.htm", ""},
        {"InputData.htm", "", "/InputData.htm", ""},
        {"x.chm::\\sub\\Page.htm>ZET", "x.chm", "/sub/Page.htm", "ZET"},
    };
    for (const auto& c : cases) {
        const HelpAddress parts = SplitHelpAddress(c.address);
        EXPECT_EQ(parts.file, c.file) << c.address.toStdString();
        EXPECT_EQ(parts.topic, c.topic) << c.address.toStdString();
        EXPECT_EQ(parts.windowType, c.window) << c.address.toStdString();
    }
}

TEST(HelpTopicText, FollowsTheNamedCharacterSetOrTheBytes)
{
    struct Case {
        QByteArray bytes;
        QString text;
    };
    const QString degree = QStringLiteral("90 \u00B0C");
    const Case cases[] = {
        {"<p>90 \xC2\xB0"
         "C</p>",
         "<p>" + degree + "</p>"},
        {"<p>90 \xB0"
         "C</p>",
         "<p>" + degree + "</p>"},
        {"<meta charset=\"windows-1252\"><p>90 \xB0"
         "C</p>",
         "<meta charset=\"windows-1252\"><p>" + degree + "</p>"},
        {"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\xC2\xB0",
         "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\u00B0"},
        {"\xEF\xBB\xBF<p>\xC2\xB0</p>", "<p>\u00B0</p>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecodeHelpTopic(c.bytes), c.text) << c.bytes.toStdString();
}

TEST(ContextMap, ChecksCountsAndOffsetsAgainstTheObjects)
{
    // 35 bytes: the literal's 34 characters plus its closing NUL. Offset 1 is "/src/About.htm",
    // offset 16 is "Input.htm" and offset 26 is "Last.htm".
    const QByteArray strings = QByteArray("\0/src/About.htm\0Input.htm\0Last.htm", 35);
    // Three pairs, the third pointing past the strings, and a count that
    // claims one more pair than the object holds.
    QByteArray ivb = le32(32) + le32(101) + le32(1) + le32(102) + le32(16) + le32(103) + le32(400);
    const ContextMap map = ContextMap::parse(ivb, strings);
    EXPECT_EQ(map.topic(101).value_or(QString()), QStringLiteral("/src/About.htm"));
    EXPECT_EQ(map.topic(102).value_or(QString()), QStringLiteral("Input.htm"));
    EXPECT_FALSE(map.topic(103));
    EXPECT_EQ(map.size(), 2u);

    // A name without its terminator at the end of the strings still counts.
    EXPECT_EQ(ContextMap::parse(le32(8) + le32(7) + le32(26), strings).topic(7).value_or(QString()),
              QStringLiteral("Last.htm"));
    // A half pair and objects too short to hold a count give nothing.
    EXPECT_EQ(ContextMap::parse(le32(8) + le32(7) + QByteArray(2, '\1'), strings).size(), 0u);
    EXPECT_EQ(ContextMap::parse(QByteArray(3, '\0'), strings).size(), 0u);
    // An empty string block gives nothing, even for a whole pair.
    EXPECT_EQ(ContextMap::parse(le32(8) + le32(7) + le32(0), QByteArray()).size(), 0u);
}

TEST(HelpSystem, OpensContextsTopicsAndLinksInItsWindow)
{
    HelpSystem help(DemoHelpFile);
    // No window exists until the first topic is shown.
    EXPECT_FALSE(help.window());
    ASSERT_TRUE(help.showContext(104));
    ASSERT_TRUE(help.window());
    EXPECT_TRUE(help.window()->isVisible());
    EXPECT_EQ(help.window()->windowTitle(), QStringLiteral("Numeric Results"));

    ASSERT_TRUE(help.showTopic(DemoHelpFile + QStringLiteral("::/About.htm>ZETSearch")));
    EXPECT_EQ(help.window()->currentTopic(), QStringLiteral("/About.htm"));
    // A link of the topic opens inside the same file.
    help.window()->setSource(help.window()->source().resolved(QUrl(QStringLiteral("Results.htm"))));
    EXPECT_EQ(help.window()->windowTitle(), QStringLiteral("Numeric Results"));
    EXPECT_TRUE(help.window()->toPlainText().contains(QStringLiteral("plant operation summary")));

    EXPECT_FALSE(help.showContext(999));
    EXPECT_FALSE(help.showTopic(QStringLiteral("::/NoSuchTopic.htm")));
    // A topic in another help file is refused.
    EXPECT_FALSE(help.showTopic(QStringLiteral("/elsewhere/Other.chm::/About.htm")));
    // quit closes the window and drops it.
    help.quit();
    EXPECT_FALSE(help.window());
}

TEST(HelpSystem, F1OpensTheContextOfTheFocusedControlOrItsParent)
{
    HelpSystem help(DemoHelpFile);
    QWidget form;
    HelpSystem::setHelpContext(&form, 105);
    auto* edit = new QLineEdit(&form);
    auto* plain = new QLineEdit(&form);
    // plain has no context of its own, so F1 there falls back to the form's 105.
    HelpSystem::setHelpContext(edit, 108);
    form.show();

    QTest::keyClick(edit, Qt::Key_F1);
    ASSERT_TRUE(help.window());
    EXPECT_EQ(help.window()->windowTitle(), QStringLiteral("Trend Chart"));
    QTest::keyClick(plain, Qt::Key_F1);
    EXPECT_EQ(help.window()->windowTitle(), QStringLiteral("Heat Balance Diagram"));
}

TEST(HelpSystem, AMissingOrDamagedFileShowsNothing)
{
    zet::test::TempFolder folder;
    // Both a path with no file and a 600-byte file of 'x' fail to open, and no window is created.
    for (const QString& path : {folder.file("ZET_Help.chm"), folder.write("Bad.chm", QByteArray(600, 'x'))}) {
        HelpSystem help(path);
        EXPECT_FALSE(help.showContext(101)) << path.toStdString();
        EXPECT_FALSE(help.showTopic(QStringLiteral("::/About.htm"))) << path.toStdString();
        EXPECT_FALSE(help.window());
    }
}

} // namespace
