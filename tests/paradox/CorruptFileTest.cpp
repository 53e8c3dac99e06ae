/*
 * Builds a healthy keyed table with a blob file, then damages a fresh copy of its .DB bytes in one
 * way per case and checks that opening the copy fails with a ParadoxError. That error must name
 * the file and contain the case's expected words. A second test cuts the blob file short and
 * checks that only some records fail to read. It also checks that the table no longer opens once
 * its blob file is gone, and that a table that does not exist never opens.
 */
#include "TempFolder.h"
#include "TestTables.h"

#include <zet/paradox/Paradox.h>

#include <QFile>

#include <gtest/gtest.h>

#include <functional>

using namespace zet::paradox;
using zet::test::TempFolder;

namespace {

// Writes v low byte first: v = 0x1234 at 0 puts 0x34 in b[0] and 0x12 in b[1]. The caller must
// keep at + 1 inside the array.
void put16(QByteArray& b, int at, int v)
{
    b[at] = char(v & 0xFF);
    b[at + 1] = char((v >> 8) & 0xFF);
}

// Reads two bytes back in the same low-first order. The unsigned char casts stop bytes of 0x80 and
// above from sign-extending into the result.
int get16(const QByteArray& b, int at)
{
    return static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8;
}

// One way to damage the file: a label for failure messages, the edit to the bytes, and a fragment
// the error message must contain.
struct Corruption {
    const char* name;
    std::function<void(QByteArray&)> damage;
    const char* expected; // part of the message
};

} // namespace

// Each damaged file gives a ParadoxError that names the file and what is
// wrong; none crashes, hangs or reads out of bounds (the sanitizers watch).
TEST(CorruptFiles, EachGivesAClearError)
{
    TempFolder dir;
    const TableDef def = zet::test::analyserStyleTable(7, 1024, 1);
    {
        auto t = TableFile::create(dir.file("Good.DB"), def);
        for (const auto& r : zet::test::analyserStyleRecords(def, 40))
            t->insert(r);
        t->flush(true);
    }
    QFile f(dir.file("Good.DB"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray good = f.readAll();
    // The header size is stored at offset 2, and the first data block starts right after the
    // header.
    const int headerSize = get16(good, 2);
    // The cases that capture by reference use block1 as the first block's offset. Since this
    // table's blocks are 1024 bytes, block1 + 1024 is where the second block starts.
    const int block1 = headerSize;

    const std::vector<Corruption> cases{
        {"empty file", [](QByteArray& b) { b.clear(); }, "header is truncated"},
        {"truncated header", [](QByteArray& b) { b.truncate(60); }, "header"},
        {"truncated blocks", [](QByteArray& b) { b.truncate(b.size() - 700); },
         "cut off by the end of the file"},
        {"unknown version", [](QByteArray& b) { b[0x39] = 0x42; }, "version byte 0x42"},
        {"block size 0", [](QByteArray& b) { b[0x05] = 0; }, "block size"},
        {"block size 200 KB", [](QByteArray& b) { b[0x05] = char(200); }, "block size"},
        {"record size huge", [](QByteArray& b) { put16(b, 0, 0xFFFF); }, "record size"},
        {"record size small", [](QByteArray& b) { put16(b, 0, 3); }, "add up to"},
        {"header size huge", [](QByteArray& b) { put16(b, 2, 0xFFFF); }, "header size"},
        {"field count 0", [](QByteArray& b) { put16(b, 0x21, 0); }, "field count 0"},
        {"field count lies", [](QByteArray& b) { put16(b, 0x21, 200); }, "field"},
        {"key longer than fields", [](QByteArray& b) { put16(b, 0x23, 30); }, "key has more fields"},
        {"unknown field type", [](QByteArray& b) { b[0x78] = 0x33; }, "unknown type"},
        {"record count lies", [](QByteArray& b) { b[0x06] = char(b[0x06] - 1); },
         "records but the blocks hold"},
        {"record count huge",
         [](QByteArray& b) {
             put16(b, 0x06, 0xFFFF);
             put16(b, 0x08, 0x7FFF);
         },
         "more than its"},
        {"first block beyond file", [](QByteArray& b) { put16(b, 0x0E, 0x4000); }, "beyond"},
        {"link beyond file", [&](QByteArray& b) { put16(b, block1, 0x3000); }, "beyond"},
        {"link loops", [&](QByteArray& b) { put16(b, block1, 1); }, "loops back"},
        {"wrong back link", [&](QByteArray& b) { put16(b, block1 + 1024 + 2, 5); }, "links back"},
        {"impossible record count in block", [&](QByteArray& b) { put16(b, block1 + 4, 0x7001); },
         "impossible record count"},
        {"chain ends early", [&](QByteArray& b) { put16(b, block1, 0); }, "chain ends at block 1"},
        {"password", [](QByteArray& b) { b[0x5C] = 1; }, "password protected"},
    };
    for (const auto& c : cases) {
        // Each case starts again from the good bytes, so no damage carries over into the next
        // case.
        QByteArray bytes = good;
        c.damage(bytes);
        const QString path = dir.write("Bad.DB", bytes);
        // Giving Bad.DB the good blob file means an error can only come from the damaged .DB.
        // QFile::copy does not overwrite an existing file, so the removal at the end of the loop
        // lets each case get a fresh copy.
        QFile::copy(dir.file("Good.MB"), dir.file("Bad.MB"));
        try {
            auto t = TableFile::open(path);
            // Getting here means the damaged file was accepted, which the test treats as a
            // failure.
            ADD_FAILURE() << c.name << ": opened";
        } catch (const ParadoxError& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("Bad.DB")))
                << c.name << ": " << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QLatin1String(c.expected)))
                << c.name << ": " << e.message().toStdString();
        }
        QFile::remove(dir.file("Bad.MB"));
    }
}

TEST(CorruptFiles, BlobProblemsNameTheTable)
{
    TempFolder dir;
    const TableDef def = zet::test::analyserStyleTable(7, 2048, 1);
    {
        auto t = TableFile::create(dir.file("Memo.DB"), def);
        for (const auto& r : zet::test::analyserStyleRecords(def, 3))
            t->insert(r);
        t->flush(true);
    }
    // A blob file cut short: the table opens, the record with a lost blob
    // gives an error, the others read.
    QFile mb(dir.file("Memo.MB"));
    ASSERT_TRUE(mb.open(QIODevice::ReadWrite));
    // Keeps only the start of the blob file, so blobs stored beyond 4196 bytes are lost. At least
    // one record, but not all three, must then fail to read.
    mb.resize(4096 + 100);
    mb.close();
    auto t = TableFile::open(dir.file("Memo.DB"));
    int failures = 0;
    for (int i = 0; i < t->recordCount(); ++i) {
        try {
            t->read(i);
        } catch (const ParadoxError& e) {
            ++failures;
            EXPECT_TRUE(e.message().contains(QStringLiteral("Memo.DB"))) << e.message().toStdString();
        }
    }
    EXPECT_GT(failures, 0);
    EXPECT_LT(failures, t->recordCount());
    // Closes the table before its blob file is removed. Opening the table again without that file
    // must then throw.
    t.reset();
    QFile::remove(dir.file("Memo.MB"));
    EXPECT_THROW(TableFile::open(dir.file("Memo.DB")), ParadoxError);
    EXPECT_THROW(TableFile::open(dir.file("Nothing.DB")), ParadoxError);
}
