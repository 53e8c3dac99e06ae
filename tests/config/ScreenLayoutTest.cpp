/*
 * Checks ReadScreenLayout on the fixture's layout. The pages of a screen come in the order their
 * tab first occurs, tabs that differ only in case form one page, a row with no label gives no
 * line, and the table is left unfiltered afterwards. SameTabName matches whole names and ignores
 * case.
 */
#include "ScreenLayoutFixture.h"

#include <zet/data/ScreenLayout.h>

using namespace zet;
using namespace zet::data;

namespace {

class ScreenLayoutReader : public ScreenLayoutFixture {};

TEST_F(ScreenLayoutReader, PagesInFirstOccurrenceOrderTabNamesIgnoringCase)
{
    db::Table& t = dm().Tab_ScreenSystem;
    const std::vector<LayoutPage> pages = ReadScreenLayout(t, "InputGroups");
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].tab, "Boilers");
    EXPECT_EQ(pages[0].varGroup, "Boilers"); // from the page's first row
    ASSERT_EQ(pages[0].lines.size(), 2u);
    EXPECT_EQ(pages[0].lines[1].label, "Drum pressure");
    EXPECT_EQ(pages[0].lines[1].variable, "BoilerDrumPressure");
    EXPECT_EQ(pages[1].tab, "Pumps' Page");
    EXPECT_EQ(pages[1].lines.size(), 1u); // the unlabelled row is no line
    EXPECT_FALSE(t.filtered());
    EXPECT_EQ(ReadScreenLayout(t, "Results").size(), 2u);
    EXPECT_TRUE(ReadScreenLayout(t, "Nothing").empty());
    EXPECT_TRUE(SameTabName("Pumps' Page", "PUMPS' PAGE"));
    EXPECT_FALSE(SameTabName("Pumps", "Pumps'"));
}

} // namespace
