/*
 * Checks the pure text helpers behind the capture file: turning a time into a stamp text with the
 * current decimal separator, matching a line against the start filter, inserting collected stamps
 * after occurrences of the stamp string, and assembling one file line. Each test walks a table of
 * cases and names the failing case in its message.
 */
#include "zet/serialtool/CaptureFormat.h"
#include "zet/common/NumberFormat.h"

#include <gtest/gtest.h>

using namespace zet::serialtool;

namespace {

// Pins the process-wide decimal separator to '.' for each test and restores the saved one
// afterwards, so expected texts depend neither on the locale nor on what an earlier test left
// behind.
class DecimalPoint : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_ = zet::decimalSeparator();
        zet::setDecimalSeparator('.');
    }
    void TearDown() override { zet::setDecimalSeparator(saved_); }
    QChar saved_;
};

using TimeStampTextTest = DecimalPoint;

// Milliseconds are cut to hundredths, not rounded: 310 gives ".31", 999 gives ".99" (never a carry
// into the seconds), and 9 gives ".00".
TEST_F(TimeStampTextTest, TruncatesWholeMilliseconds)
{
    const struct {
        QTime time;
        const char* text;
    } cases[] = {
        {QTime(9, 15, 2, 400), "09:15:02.40"},   {QTime(9, 15, 2, 310), "09:15:02.31"},
        {QTime(0, 0, 0, 0), "00:00:00.00"},      {QTime(0, 0, 0, 9), "00:00:00.00"},
        {QTime(12, 5, 9, 999), "12:05:09.99"},   {QTime(13, 59, 59, 999), "13:59:59.99"},
        {QTime(23, 59, 59, 999), "23:59:59.99"}, {QTime(10, 0, 0, 10), "10:00:00.01"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TimeStampText(c.time), c.text) << c.text;

    // Changed inside the test; TearDown puts the saved separator back.
    zet::setDecimalSeparator(',');
    EXPECT_EQ(TimeStampText(QTime(9, 15, 2, 400)), "09:15:02,40");
}

// A case-sensitive prefix test. An empty filter matches every line, even an empty one, and a line
// shorter than the filter ("$G") never matches.
TEST(CaptureFormat, FilterMatchesLineStartCaseSensitive)
{
    const struct {
        const char* line;
        const char* filter;
        bool matches;
    } cases[] = {
        {"$GPGGA,1", "$GP", true},
        {"$PTXT,2", "$GP", false},
        {"$gpgga", "$GP", false},
        {"$G", "$GP", false},
        {"", "", true},
        {"anything", "", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LineMatchesFilter(c.line, c.filter), c.matches) << c.line << " / " << c.filter;
}

// Stamps are paired from the right. In ">a>b>c" with two stamps, the two rightmost '>' get " S1 "
// and " S2 " and the first gets nothing. In "a>>>b", ">>" occurs at 1 and 2: " S1 " goes after
// index 3 and " S2 " after index 4.
TEST(CaptureFormat, InsertsNewestStampAtRightmostOccurrence)
{
    const struct {
        const char* line;
        const char* stampString;
        QStringList stamps;
        const char* result;
    } cases[] = {
        {"A>B", ">", {"S1"}, "A> S1 B"},
        {"A>", ">", {"S1"}, "A> S1 "},                   // occurrence at the very end
        {">a>b>c", ">", {"S1", "S2"}, ">a> S1 b> S2 c"}, // leftmost occurrence gets none
        {"a>b", ">", {"old", "S1", "S2"}, "a> S2 b"},    // older stamps dropped
        {"a>b", ">", {}, "a>b"},                         // no stamps collected
        {"xx", ">", {"S1"}, "xx"},                       // no occurrence
        {"a>>>b", ">>", {"S1", "S2"}, "a>> S1 > S2 b"},  // overlapping occurrences
        {"<tag>x<tag>", "<tag>", {"S1", "S2"}, "<tag> S1 x<tag> S2 "},
        {">", ">>", {"S1"}, ">"}, // line shorter than the string
    };
    for (const auto& c : cases)
        EXPECT_EQ(InsertStamps(c.line, c.stampString, c.stamps), QByteArray(c.result)) << c.line;
}

// The line stamp, " - ", the line and CR LF are joined as given, so an empty stamp still leaves
// the leading space.
TEST(CaptureFormat, FileLineHasStampDashLineAndCrLf)
{
    EXPECT_EQ(CaptureFileLine("09:15:02.40", "A> 09:15:02.31 B"), "09:15:02.40 - A> 09:15:02.31 B\r\n");
    EXPECT_EQ(CaptureFileLine({}, "A>B"), " - A>B\r\n");
    EXPECT_EQ(CaptureFileLine({}, {}), " - \r\n");
}

} // namespace
