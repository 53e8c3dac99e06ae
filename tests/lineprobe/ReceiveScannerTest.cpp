#include "zet/serialtool/ReceiveScanner.h"

#include <gtest/gtest.h>

namespace zet::serialtool {
void PrintTo(const ReceiveEvent& e, std::ostream* os)
{
    if (e.kind == ReceiveEvent::Kind::Line)
        *os << "line \"" << e.line.toStdString() << "\"";
    else
        *os << "trigger " << e.trigger;
}
} // namespace zet::serialtool

using namespace zet::serialtool;

namespace {

using Kind = ReceiveEvent::Kind;

ReceiveEvent line(const char* text)
{
    return {Kind::Line, 0, text};
}
ReceiveEvent trigger(int handle)
{
    return {Kind::Trigger, handle, {}};
}

std::vector<ReceiveEvent> feedAll(ReceiveScanner& scanner, const QList<QByteArray>& reads)
{
    std::vector<ReceiveEvent> all;
    for (const QByteArray& r : reads)
        for (ReceiveEvent& e : scanner.feed(r))
            all.push_back(std::move(e));
    return all;
}

TEST(ReceiveScanner, FramesLinesByCrLfAcrossReads)
{
    const struct {
        const char* name;
        QList<QByteArray> reads;
        std::vector<ReceiveEvent> events;
    } cases[] = {
        {"whole", {"one\r\ntwo\r\n"}, {line("one"), line("two")}},
        {"crlf split", {"one\r", "\ntwo\r\n"}, {line("one"), line("two")}},
        {"byte by byte", {"a", "b", "\r", "\n"}, {line("ab")}},
        {"empty lines", {"\r\n\r\n"}, {line(""), line("")}},
        {"lone cr and lf stay in line", {"a\rb\nc\r\n"}, {line("a\rb\nc")}},
        {"unfinished", {"partial"}, {}},
        {"cr cr lf", {"x\r\r\n"}, {line("x\r")}},
    };
    for (const auto& c : cases) {
        ReceiveScanner scanner;
        EXPECT_EQ(feedAll(scanner, c.reads), c.events) << c.name;
    }
}

TEST(ReceiveScanner, ReportsTriggersSplitOverReadsBeforeTheirLine)
{
    ReceiveScanner scanner;
    const int gt = scanner.addTrigger(">");
    const int tag = scanner.addTrigger("<T>");
    ASSERT_GT(gt, 0);
    ASSERT_NE(gt, tag);
    EXPECT_EQ(feedAll(scanner, {"A<", "T", ">B>\r", "\n"}),
              (std::vector<ReceiveEvent>{trigger(gt), trigger(tag), trigger(gt), line("A<T>B>")}));

    // Case-sensitive; a removed trigger is silent.
    EXPECT_TRUE(scanner.removeTrigger(tag));
    EXPECT_FALSE(scanner.removeTrigger(tag));
    EXPECT_EQ(feedAll(scanner, {"<t><T>\r\n"}),
              (std::vector<ReceiveEvent>{trigger(gt), trigger(gt), line("<t><T>")}));
}

TEST(ReceiveScanner, RefusesEmptyTriggerAndBoundsLines)
{
    ReceiveScanner scanner;
    EXPECT_EQ(scanner.addTrigger(""), 0);
    const QByteArray longData(ReceiveScanner::MaxLineLength + 10, 'x');
    const auto events = feedAll(scanner, {longData, "\r\n"});
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].line.size(), ReceiveScanner::MaxLineLength);
    EXPECT_EQ(events[1].line, QByteArray(10, 'x'));

    scanner.feed("half");
    scanner.reset();
    EXPECT_EQ(feedAll(scanner, {"line\r\n"}), std::vector<ReceiveEvent>{line("line")});
}

} // namespace
