/*
 * Checks the help system against the demo help file. First it checks the file alone: every context
 * number must lead to a topic that appears in both the contents and the index and has real text.
 * Then an offscreen main window is built on a temporary folder holding a copy of the file. Through
 * it the tests check that the Help menu items, F1, search, index typing, links and Back/Forward
 * all work on one shared help window. The fixture clears the main window hooks before and after
 * each test, so no test sees another's help window.
 */
#include "zet/help/HelpWindow.h"
#include "zet/common/Messages.h"
#include "zet/data/Globals.h"
#include "zet/help/HelpBrowser.h"
#include "zet/help/HelpFile.h"
#include "zet/help/HelpSystem.h"
#include "zet/mainwindow/MainGlobals.h"
#include "zet/mainwindow/MainWindowHooks.h"
#include "zet/mainwindow/TFrm_AboutBox.h"
#include "zet/mainwindow/TFrm_Main.h"

#include "TempFolder.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace zet::help;
using namespace zet::mainwindow;

namespace {

const QString DemoHelpFile = QStringLiteral(ZET_HELP_FILE);

// The context numbers that the program's windows and dialogs use.
const int Contexts[] = {101, 102, 103, 104, 105, 106, 107, 108, 109, 110,
                        111, 113, 114, 115, 122, 123, 124, 127, 201};

// Every context number's topic has an entry in the contents and a keyword in
// the index of the delivered help file.
TEST(DemoHelpFile, ContentsAndIndexCoverEveryContextNumber)
{
    const auto file = HelpFile::open(DemoHelpFile);
    ASSERT_TRUE(file);
    // Flattens the sitemap tree and resolves each entry's topic links to the file's topic paths. A
    // link that does not resolve becomes an empty string, which never matches, because empty
    // context topics fail the assertion below.
    const auto topicsOf = [&](const Sitemap& map) {
        QStringList topics;
        for (const SitemapEntry* e : map.flattened())
            for (const QString& t : e->topics)
                topics.append(file->resolve(t).value_or(QString()));
        return topics;
    };
    const QStringList contents = topicsOf(file->contents());
    const QStringList index = topicsOf(file->index());
    ASSERT_FALSE(contents.isEmpty());
    for (const int context : Contexts) {
        // The table holds ints, but contextTopic takes an unsigned 32-bit number.
        const QString topic = file->contextTopic(static_cast<std::uint32_t>(context)).value_or(QString());
        ASSERT_FALSE(topic.isEmpty()) << context;
        EXPECT_TRUE(contents.contains(topic)) << context << " " << topic.toStdString();
        EXPECT_TRUE(index.contains(topic)) << context << " " << topic.toStdString();
        // A topic worth reading: more than a line of text.
        const QString text = TopicSearch::plainText(DecodeHelpTopic(*file->read(topic))).simplified();
        EXPECT_GT(text.size(), 150) << context;
    }
}

// The main window's Help menu, offscreen, with the demo help file beside it.
class HelpMenuTest : public ::testing::Test {
protected:
    HelpMenuTest()
    {
        // The main window is built from the folder path, so the file must be copied there before
        // any test constructs it.
        QFile::copy(DemoHelpFile, folder.file("ZET_Help.chm"));
        // Clears what a previous main window installed, so HelpHook starts empty; the destructor
        // clears it again.
        mainWindowHooks() = {};
        zet::data::ProgramMode = zet::data::ModeNormal;
    }
    ~HelpMenuTest() override { mainWindowHooks() = {}; }

    QAction* helpItem(TFrm_Main& window, const char* name)
    {
        auto* action = window.findChild<QAction*>(QString::fromLatin1(name));
        EXPECT_NE(action, nullptr) << name;
        return action;
    }

    zet::test::TempFolder folder;
    // Collects the messages the program reports, so tests can check their texts or that there were
    // none.
    zet::ScopedMessageRecorder messages;
};

TEST_F(HelpMenuTest, EachWindowTypeOpensOnItsPane)
{
    TFrm_Main window(folder.path());
    ASSERT_TRUE(HelpHook);
    const struct {
        const char* item;
        HelpWindow::Pane pane;
    } cases[] = {
        {"Mnu_Index", HelpWindow::Pane::Index},
        {"Mnu_Search", HelpWindow::Pane::Search},
        {"Mnu_Contents", HelpWindow::Pane::Contents},
    };
    for (const auto& c : cases) {
        // Every item should open on the About topic; only the pane changes.
        helpItem(window, c.item)->trigger();
        HelpWindow* help = HelpHook->helpWindow();
        ASSERT_TRUE(help) << c.item;
        EXPECT_TRUE(help->isVisible()) << c.item;
        EXPECT_EQ(help->currentPane(), c.pane) << c.item;
        EXPECT_EQ(help->browser()->currentTopic(), "/About.htm") << c.item;
    }
    EXPECT_GT(HelpHook->helpWindow()->contentsTree()->topLevelItemCount(), 0);
    // The index should have more entries than the 19 context numbers in Contexts.
    EXPECT_GT(HelpHook->helpWindow()->indexList()->count(), 19);

    // One window: it keeps its size and place between requests.
    HelpWindow* help = HelpHook->helpWindow();
    // Moves and resizes the window before the next request, so an unchanged pointer and size show
    // the window was reused rather than rebuilt.
    help->setGeometry(40, 50, 700, 500);
    helpItem(window, "Mnu_Search")->trigger();
    EXPECT_EQ(HelpHook->helpWindow(), help);
    EXPECT_EQ(help->size(), QSize(700, 500));
    window.close();
    // Closing the main window tears down the help hook.
    EXPECT_FALSE(HelpHook);
    EXPECT_TRUE(messages->empty());
}

TEST_F(HelpMenuTest, SearchIndexLinksAndBack)
{
    // Uses a HelpSystem directly, without a main window.
    HelpSystem system(DemoHelpFile);
    // The argument is the file path, "::", the topic path, and after ">" a window name.
    ASSERT_TRUE(system.showTopic(DemoHelpFile + "::/About.htm>ZETSearch"));
    HelpWindow* help = system.helpWindow();

    // A word of one topic lists that topic first.
    QTest::keyClicks(help->searchEdit(), "discard");
    QTest::keyClick(help->searchEdit(), Qt::Key_Return);
    ASSERT_GT(help->searchResults()->count(), 0);
    EXPECT_EQ(help->searchResults()->item(0)->text(), "Stop Performance Trial");
    help->searchResults()->setCurrentRow(0);
    // Selects the row, then emits the activation signal itself, standing in for a double-click.
    emit help->searchResults()->itemActivated(help->searchResults()->item(0));
    EXPECT_EQ(help->browser()->currentTopic(), "/StopTrial.htm");
    EXPECT_EQ(help->windowTitle(), "Stop Performance Trial");

    // The index finds a keyword as it is typed.
    help->showPane(HelpWindow::Pane::Index);
    // A partial keyword followed by Return should open the first matching keyword's topic.
    QTest::keyClicks(help->indexEdit(), "range e");
    QTest::keyClick(help->indexEdit(), Qt::Key_Return);
    EXPECT_EQ(help->browser()->currentTopic(), "/RangeError.htm");

    // A link followed, then Back and Forward.
    const QUrl link = help->browser()->source().resolved(QUrl("InputData.htm"));
    help->browser()->setSource(link);
    EXPECT_EQ(help->browser()->currentTopic(), "/InputData.htm");
    ASSERT_TRUE(help->backButton()->isEnabled());
    QTest::mouseClick(help->backButton(), Qt::LeftButton);
    EXPECT_EQ(help->browser()->currentTopic(), "/RangeError.htm");
    QTest::mouseClick(help->forwardButton(), Qt::LeftButton);
    EXPECT_EQ(help->browser()->currentTopic(), "/InputData.htm");
    // The contents follow the topic shown.
    ASSERT_TRUE(help->contentsTree()->currentItem());
    EXPECT_EQ(help->contentsTree()->currentItem()->text(0), "Input Data");
}

TEST_F(HelpMenuTest, F1OnADialogOpensItsTopic)
{
    TFrm_Main window(folder.path());
    ASSERT_TRUE(HelpHook);
    TFrm_AboutBox about(&window);
    about.show();
    // The About box is expected to map F1 to its own context topic.
    QTest::keyClick(&about, Qt::Key_F1);
    ASSERT_TRUE(HelpHook->window());
    EXPECT_EQ(HelpHook->window()->currentTopic(), "/About.htm");
    EXPECT_TRUE(HelpHook->helpWindow()->isVisible());
}

TEST_F(HelpMenuTest, ATruncatedHelpFileGivesTheMessageAndTheProgramGoesOn)
{
    QFile full(DemoHelpFile);
    ASSERT_TRUE(full.open(QIODevice::ReadOnly));
    const QByteArray bytes = full.readAll();
    QFile::remove(folder.file("ZET_Help.chm"));
    // Keeps only the first third of the bytes, so the file exists but cannot be read.
    folder.write("ZET_Help.chm", bytes.left(bytes.size() / 3));
    TFrm_Main window(folder.path());
    EXPECT_EQ(messages->texts(),
              QStringList{"The Help system could not be initiated, can not find the specified helpfile : " +
                          folder.file("ZET_Help.chm")});
    EXPECT_FALSE(HelpHook);
    // A menu request after the failed start tries the file again but adds no second message.
    helpItem(window, "Mnu_Contents")->trigger(); // tries the file, shows nothing
    EXPECT_EQ(messages->texts().size(), 1);
}

} // namespace
