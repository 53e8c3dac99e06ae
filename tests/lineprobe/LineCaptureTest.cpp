/*
 * Drives LineCapture against a fake trigger source and a temporary folder, then checks what lands
 * in the capture file. It covers the filter, the line and string stamps, when data is flushed, the
 * open modes, the length limit on the stamp string, and that a failed start leaves no trigger
 * registered and an existing file untouched. The fake keeps every trigger text it was given and
 * the set of live handles, so registration and removal can both be asserted.
 */
#include "zet/serialtool/LineCapture.h"
#include "zet/common/Error.h"
#include "zet/common/NumberFormat.h"

#include "TempFolder.h"

#include <QFile>

#include <gtest/gtest.h>

#include <set>

using namespace zet::serialtool;

namespace {

// Throws on an empty text, like a source that refuses a trigger. Handles count up from 7, so only
// the handle actually returned by addDataTrigger matches one given to onTrigger.
class FakeTriggers : public DataTriggers {
public:
    int addDataTrigger(const QByteArray& text) override
    {
        if (text.isEmpty())
            throw zet::Error("refused");
        added.push_back(text);
        active.insert(next);
        return next++;
    }
    void removeTrigger(int handle) override { active.erase(handle); }

    std::vector<QByteArray> added;
    std::set<int> active;
    int next = 7;
};

// Gives "<missing>" when the file cannot be opened, so a missing file never compares equal to an
// empty one.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

class LineCaptureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_ = zet::decimalSeparator();
        zet::setDecimalSeparator('.');
    }
    void TearDown() override { zet::setDecimalSeparator(saved_); }

    // Only the file name is set; the other fields keep their defaults, which (see the " - new"
    // results below) means no line stamp and no filter.
    CaptureSettings settings(const QString& name) const
    {
        CaptureSettings s;
        s.fileName = dir.file(name);
        return s;
    }

    zet::test::TempFolder dir;
    FakeTriggers triggers;
    QChar saved_;
};

TEST_F(LineCaptureTest, WritesFilteredLinesWithBothStampsAndFlushesEachChunk)
{
    CaptureSettings s = settings("cap.txt");
    s.filter = "$GP";
    s.stampOnCrLf = true;
    s.stampOnString = true;
    s.stampString = ">";
    LineCapture capture(triggers);
    capture.start(s);
    ASSERT_TRUE(capture.capturing());
    ASSERT_EQ(triggers.added, std::vector<QByteArray>{">"});
    // The one active handle is the one just added for ">".
    const int handle = *triggers.active.begin();

    capture.onTrigger(handle, QTime(9, 15, 2, 310));
    // Not a registered handle, so no stamp is collected for it.
    capture.onTrigger(handle + 1, QTime(9, 15, 2, 320)); // not ours
    // A filtered-out line keeps the collected stamp for the next written one.
    EXPECT_FALSE(capture.onLine("$PTXT>,2", QTime(9, 15, 2, 350)));
    EXPECT_TRUE(capture.onLine("$GPA>B", QTime(9, 15, 2, 400)));
    // In the file, while the capture runs, once the received chunk is handled.
    EXPECT_EQ(readAll(s.fileName), "");
    // endBatch writes out what the handled chunk produced, so the file is complete while the
    // capture is still running.
    EXPECT_TRUE(capture.endBatch());
    // The stamp collected at 09:15:02.310 sits after the '>' as "09:15:02.31", and the line's own
    // time of 400 ms leads as "09:15:02.40".
    EXPECT_EQ(readAll(s.fileName), "09:15:02.40 - $GPA> 09:15:02.31 B\r\n");
    // The single collected stamp was used by the previous line, so this line gets only its line
    // stamp, although it contains '>'.
    EXPECT_TRUE(capture.onLine("$GP>", QTime(9, 15, 3, 0)));

    // Stop removes the trigger and closes the file; later lines are refused.
    capture.stop();
    EXPECT_FALSE(capture.capturing());
    EXPECT_TRUE(triggers.active.empty());
    EXPECT_FALSE(capture.onLine("$GP late", QTime(9, 16, 0, 0)));
    EXPECT_EQ(readAll(s.fileName), "09:15:02.40 - $GPA> 09:15:02.31 B\r\n09:15:03.00 - $GP>\r\n");
}

// Open mode 1 appends and creates a missing file; mode 0 and any unknown value such as 5 replace
// the old content.
TEST_F(LineCaptureTest, OverwritesOrAppends)
{
    const struct {
        const char* name;
        bool existing;
        int openMode;
        const char* result;
    } cases[] = {
        {"overwrite", true, 0, " - new\r\n"},
        {"append", true, 1, "old\r\n - new\r\n"},
        {"append to missing file", false, 1, " - new\r\n"},
        {"unknown mode overwrites", true, 5, " - new\r\n"},
    };
    for (const auto& c : cases) {
        CaptureSettings s = settings(QString::fromLatin1(c.name) + ".txt");
        if (c.existing)
            dir.write(QString::fromLatin1(c.name) + ".txt", "old\r\n");
        s.openMode = c.openMode;
        LineCapture capture(triggers);
        capture.start(s);
        capture.onLine("new", QTime(1, 0));
        capture.stop();
        EXPECT_EQ(readAll(s.fileName), c.result) << c.name;
    }
}

TEST_F(LineCaptureTest, FailedStartLeavesNothingOpen)
{
    dir.write("plainfile", "x");
    LineCapture capture(triggers);

    // The file cannot be created.
    CaptureSettings bad = settings("plainfile/cap.txt");
    // The inner catch checks the message and rethrows, so EXPECT_THROW still sees the zet::Error.
    EXPECT_THROW(
        {
            try {
                capture.start(bad);
            } catch (const zet::Error& e) {
                EXPECT_EQ(e.message(), "Failed to write captured data. Please check file permissions.");
                throw;
            }
        },
        zet::Error);
    EXPECT_FALSE(capture.capturing());
    // Without a stamp string no trigger is needed, so the failing file leaves the fake untouched.
    EXPECT_TRUE(triggers.added.empty());

    // No stamp string: said so, and an existing file is left as it was.
    CaptureSettings s = settings("cap.txt");
    dir.write("cap.txt", "kept\r\n");
    s.stampOnString = true;
    // An empty stamp string is refused before the file is opened, which is why "kept" survives
    // below.
    s.stampString = "";
    try {
        capture.start(s);
        ADD_FAILURE() << "started";
    } catch (const zet::Error& e) {
        EXPECT_EQ(e.message(), LineCapture::noStampStringMessage());
    }
    EXPECT_FALSE(capture.capturing());
    EXPECT_FALSE(capture.onLine("line", QTime(1, 0)));
    EXPECT_EQ(readAll(s.fileName), "kept\r\n");

    // The file fails after the trigger was added: the trigger goes again.
    bad.stampOnString = true;
    bad.stampString = ">";
    EXPECT_THROW(capture.start(bad), zet::Error);
    EXPECT_EQ(triggers.added.size(), 1u);
    EXPECT_TRUE(triggers.active.empty());
    EXPECT_FALSE(capture.capturing());
}

// 300 characters are cut to 255 for the trigger. The 256-byte line holds that string at offsets 0
// and 1; the one stamp goes after the rightmost, which ends at the line end, so the stamp comes
// last, followed by a space.
TEST_F(LineCaptureTest, StampStringIsCutTo255Characters)
{
    CaptureSettings s = settings("cap.txt");
    s.stampOnString = true;
    s.stampString = QString(300, 'z');
    LineCapture capture(triggers);
    capture.start(s);
    ASSERT_EQ(triggers.added.size(), 1u);
    EXPECT_EQ(triggers.added[0].size(), 255);
    // next - 1 is the handle the fake returned last.
    capture.onTrigger(triggers.next - 1, QTime(2, 0));
    EXPECT_TRUE(capture.onLine(QByteArray(256, 'z'), QTime(2, 0, 1)));
    capture.stop();
    EXPECT_EQ(readAll(s.fileName), " - " + QByteArray(256, 'z') + " 02:00:00.00 \r\n");
}

} // namespace
