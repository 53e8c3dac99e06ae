/*
 * Tests the sitemap parser and the topic search. names renders the parsed entries as one string,
 * so each parse case compares a single expected value. The cases cover nesting, mixed-case and
 * unquoted markup, entities, skipped objects, nameless entries, unclosed lists, truncation and
 * comments. A separate test checks that deep nesting is capped without losing entries. The search
 * test checks that every word is required, ranking by hits, ties broken by title, and the title
 * fallback.
 */
#include "zet/help/Sitemap.h"
#include "zet/help/TopicSearch.h"

#include <gtest/gtest.h>

using namespace zet::help;

namespace {

// Each entry becomes name=topics joined by +, then / and its child count, in flattened order. For
// example, A with one child B gives "A=a.htm/1 B=b.htm/0".
QString names(const Sitemap& map)
{
    QStringList out;
    for (const SitemapEntry* e : map.flattened())
        out.append(e->name + QLatin1Char('=') + e->topics.join(QLatin1Char('+')) + QLatin1Char('/') +
                   QString::number(e->children.size()));
    return out.join(QLatin1Char(' '));
}

TEST(Sitemap, ReadsNestedEntriesTolerantly)
{
    const struct {
        const char* name;
        const char* text;
        const char* entries;
    } cases[] = {
        {"nested",
         R"(<UL><LI><OBJECT type="text/sitemap"><param name="Name" value="A"><param name="Local" value="a.htm"></OBJECT>
            <UL><LI><OBJECT type="text/sitemap"><param name="Name" value="B"><param name="Local" value="b.htm"></OBJECT></UL>
            <LI><OBJECT type="text/sitemap"><param name="Name" value="C"></OBJECT></UL>)",
         "A=a.htm/1 B=b.htm/0 C=/0"},
        {"case, quotes and two topics",
         R"(<ul><li><object TYPE='Text/Sitemap'><PARAM NAME=name VALUE='Key &amp; word'><param name=local value=x.htm>
            <param name="Local" value="y.htm"></object></ul>)",
         "Key & word=x.htm+y.htm/0"},
        {"other objects and unnamed entries are skipped",
         R"(<OBJECT type="text/site properties"><param name="Name" value="P"></OBJECT>
            <UL><LI><OBJECT type="text/sitemap"><param name="Local" value="n.htm"></OBJECT></UL>)",
         ""},
        {"unclosed lists and a list before any entry",
         R"(<UL><UL><LI><OBJECT type="text/sitemap"><param name="Name" value="D"></OBJECT><UL>)", "D=/0"},
        {"truncated in a tag", R"(<UL><LI><OBJECT type="text/sitemap"><param name="Name" val)", ""},
        {"comment", R"(<!-- <OBJECT type="text/sitemap"><param name="Name" value="no"></OBJECT> -->)", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(names(Sitemap::parse(QByteArrayView(c.text))), QString::fromUtf8(c.entries)) << c.name;
}

TEST(Sitemap, NestingIsBounded)
{
    QByteArray text;
    // No list is ever closed, so entry i opens inside entry i-1 and the nesting would reach 100
    // levels.
    for (int i = 0; i < 100; ++i)
        text += "<UL><LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"L" + QByteArray::number(i) +
                "\"></OBJECT>";
    const Sitemap map = Sitemap::parse(text);
    EXPECT_EQ(map.flattened().size(), 100u);
    int depth = 0;
    // Walks down through the last child at each level, counting levels until one is empty.
    for (const std::vector<SitemapEntry>* level = &map.entries(); !level->empty(); level = &level->back().children)
        ++depth;
    EXPECT_LE(depth, Sitemap::MaxDepth);
    // All 100 entries are kept, but the depth stays within three levels below MaxDepth, so deeper
    // entries are placed at the capped depth.
    EXPECT_GT(depth, Sitemap::MaxDepth - 3);
}

TEST(TopicSearch, RanksByHitsAndNeedsEveryWord)
{
    TopicSearch search;
    search.addTopic("/a.htm", "<title>Alpha</title><p>steam steam plant</p>");
    search.addTopic("/b.htm", "<html><head><title>Beta</title><style>steam</style></head>steam plant plant</html>");
    search.addTopic("/c.htm", "<p>nothing about Steam&nbsp;here</p>");
    // Matching ignores case and needs every word, so c.htm, which lacks "plant", is left out.
    const auto hits = search.search("STEAM plant");
    ASSERT_EQ(hits.size(), 2u);
    // Beta's style text is not counted: one steam plus two plant gives 3, the same as Alpha's two
    // steam plus one plant.
    EXPECT_EQ(hits[0].title, "Alpha"); // 3 hits, then Beta with 3 too: by title
    EXPECT_EQ(hits[1].title, "Beta");
    // By steam alone, a.htm has two hits against one each for the others; &nbsp; still separates
    // "Steam" in c.htm.
    EXPECT_EQ(search.search("steam").at(0).topic, "/a.htm");
    EXPECT_EQ(search.search("steam").size(), 3u);
    // c.htm has no title element, so its title falls back to the topic path.
    EXPECT_EQ(search.search("here").at(0).title, "/c.htm");
    // A query of only spaces and punctuation has no words and finds nothing.
    EXPECT_TRUE(search.search(" ,. ").empty());
}

} // namespace
