/*
 * Tests ReceiveScanner, which cuts a received byte stream into lines ended by CR LF and reports
 * each trigger string when its last byte arrives, whatever the split into reads. Table tests fix
 * the framing rules, hand-made reads fix the trigger order, the removal and the length bound, and
 * a seeded random test compares the scanner, event by event, with a plain byte-by-byte model of
 * the same rules.
 */
#include "zet/serialtool/ReceiveScanner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

namespace zet::serialtool {
// Lets googletest print a mismatched event as a line text or a trigger handle instead of raw
// bytes.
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

// Line events carry handle 0; trigger events carry no text.
ReceiveEvent line(const char* text)
{
    return {Kind::Line, 0, text};
}
ReceiveEvent trigger(int handle)
{
    return {Kind::Trigger, handle, {}};
}

// Collects the events of all reads in order, as one stream would give them.
std::vector<ReceiveEvent> feedAll(ReceiveScanner& scanner, const QList<QByteArray>& reads)
{
    std::vector<ReceiveEvent> all;
    for (const QByteArray& r : reads)
        for (ReceiveEvent& e : scanner.feed(r))
            all.push_back(std::move(e));
    return all;
}

// Only the pair CR LF ends a line: a lone CR or LF stays in the text, in "x\r\r\n" the first CR is
// content, and data with no CR LF gives no event yet.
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
    // "A<" and "T" complete nothing; the '>' completes ">" and "<T>" together, reported in the
    // order they were added, and the later '>' adds another. All of these come before the line
    // that holds them.
    EXPECT_EQ(feedAll(scanner, {"A<", "T", ">B>\r", "\n"}),
              (std::vector<ReceiveEvent>{trigger(gt), trigger(tag), trigger(gt), line("A<T>B>")}));

    // Case-sensitive; a removed trigger is silent.
    EXPECT_TRUE(scanner.removeTrigger(tag));
    // A handle that is already removed gives false.
    EXPECT_FALSE(scanner.removeTrigger(tag));
    EXPECT_EQ(feedAll(scanner, {"<t><T>\r\n"}),
              (std::vector<ReceiveEvent>{trigger(gt), trigger(gt), line("<t><T>")}));
}

// An empty trigger is refused with 0. A line longer than MaxLineLength comes out as one line of
// exactly that length, and the rest starts the next line.
TEST(ReceiveScanner, RefusesEmptyTriggerAndBoundsLines)
{
    ReceiveScanner scanner;
    EXPECT_EQ(scanner.addTrigger(""), 0);
    const QByteArray longData(ReceiveScanner::MaxLineLength + 10, 'x');
    const auto events = feedAll(scanner, {longData, "\r\n"});
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].line.size(), ReceiveScanner::MaxLineLength);
    EXPECT_EQ(events[1].line, QByteArray(10, 'x'));

    // Reset drops the unfinished "half", so it does not prefix the next line.
    scanner.feed("half");
    scanner.reset();
    EXPECT_EQ(feedAll(scanner, {"line\r\n"}), std::vector<ReceiveEvent>{line("line")});
}

} // namespace

namespace {

// The framing rules byte by byte, as plainly as they can be written: the
// scanner must give the same events for any stream and any split into reads.
class ByteByByteModel {
public:
    int addTrigger(const QByteArray& text)
    {
        // Cut to MaxTriggerLength, the same bound the scanner uses on trigger text.
        triggers_.push_back({next_, text.left(ReceiveScanner::MaxTriggerLength), {}});
        return next_++;
    }
    std::vector<ReceiveEvent> feed(const QByteArray& bytes)
    {
        std::vector<ReceiveEvent> events;
        for (const char c : bytes) {
            for (auto& t : triggers_) {
                t.recent.append(c);
                // Keeps only the last text.size() bytes, so a match is found wherever the text
                // ends, overlaps included: "aa" matches twice in "aaa".
                if (t.recent.size() > t.text.size())
                    t.recent.remove(0, 1);
                if (t.recent == t.text)
                    events.push_back(trigger(t.handle));
            }
            pending_.append(c);
            if (pending_.endsWith("\r\n")) {
                pending_.chop(2);
                events.push_back({Kind::Line, 0, pending_});
                pending_.clear();
            } else if (pending_.size() >= ReceiveScanner::MaxLineLength && !pending_.endsWith('\r')) {
                events.push_back({Kind::Line, 0, pending_});
                pending_.clear();
            }
        }
        return events;
    }

private:
    struct T {
        int handle;
        QByteArray text;
        QByteArray recent;
    };
    std::vector<T> triggers_;
    QByteArray pending_;
    int next_ = 1;
};

} // namespace

TEST(ReceiveScanner, AgreesWithTheByteByByteRulesOnRandomStreams)
{
    // A small alphabet makes CR LF pairs, overlapping triggers ("aa" in
    // "aaa") and long lines frequent; some streams cross the length limit.
    const char alphabet[] = {'a', 'a', 'b', '\r', '\n', '<', 'T', '>', 'x'};
    std::uint32_t seed = 12345;
    // A linear congruential step with a fixed seed, so every run sees the same streams and a
    // failing round repeats. The low 8 bits are dropped since the lowest bits of such a generator
    // repeat quickly.
    const auto random = [&seed](std::uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    for (int round = 0; round < 60; ++round) {
        ReceiveScanner scanner;
        ByteByByteModel model;
        // Each trigger is added with even odds, and both sides must return the same handle.
        // "\r\n<" spans a line end.
        for (const char* t : {"<T>", "aa", ">", "\r\n<"}) {
            if (random(2) == 0) {
                EXPECT_EQ(scanner.addTrigger(t), model.addTrigger(t));
            }
        }
        // Every tenth round makes 3 × MaxLineLength bytes of mostly 'x' and CR with rare other
        // bytes, so lines pass the limit and CRs fall on the cut.
        const bool longLines = round % 10 == 0;
        const qsizetype size = longLines ? 3 * ReceiveScanner::MaxLineLength : 4000;
        QByteArray stream;
        for (qsizetype i = 0; i < size; ++i)
            stream.append(longLines && random(20000) != 0 ? (random(2) ? 'x' : '\r')
                                                           : alphabet[random(sizeof alphabet)]);
        std::vector<ReceiveEvent> got;
        std::vector<ReceiveEvent> expected;
        for (qsizetype at = 0; at < stream.size();) {
            // Reads of 1 to 64 bytes, or up to 70000 in long rounds, clipped to what is left of
            // the stream.
            const qsizetype n = std::min<qsizetype>(stream.size() - at, 1 + random(longLines ? 70000 : 64));
            const QByteArray read = stream.mid(at, n);
            for (auto& e : scanner.feed(read))
                got.push_back(std::move(e));
            for (auto& e : model.feed(read))
                expected.push_back(std::move(e));
            at += n;
        }
        // Stops at the first round that differs, naming it.
        ASSERT_EQ(got, expected) << "round " << round;
    }
}
