#include "PxlibOracle.h"
#include "TempFolder.h"
#include "TestTables.h"

#include <zet/paradox/Paradox.h>

#include <gtest/gtest.h>

using namespace zet::paradox;
using zet::test::TempFolder;

namespace {

std::vector<QStringList> ourRows(const TableFile& t)
{
    std::vector<QStringList> rows;
    for (int i = 0; i < t.recordCount(); ++i)
        rows.push_back(zet::test::recordText(t.definition(), t.read(i)));
    return rows;
}

std::vector<QStringList> expectedRows(const TableDef& def, std::vector<Record> records)
{
    if (def.keyFieldCount > 0)
        std::sort(records.begin(), records.end(), [](const Record& a, const Record& b) {
            return std::get<std::int64_t>(a[0]) < std::get<std::int64_t>(b[0]);
        });
    std::vector<QStringList> rows;
    for (const auto& r : records)
        rows.push_back(zet::test::recordText(def, r));
    return rows;
}

// pxlib reports a null number, date or time as its zero value; null texts
// and blobs it reports as null.
void expectSameRows(const std::vector<QStringList>& pxlib, const std::vector<QStringList>& expected)
{
    ASSERT_EQ(pxlib.size(), expected.size());
    static const QStringList zeroTexts{QStringLiteral("0"),
                                       QStringLiteral("0000-00-00"),
                                       QStringLiteral("-001-12-31 00:00:00"),
                                       QStringLiteral("00:00:00"),
                                       QString(),
                                       QStringLiteral("false")};
    for (size_t r = 0; r < pxlib.size(); ++r) {
        ASSERT_EQ(pxlib[r].size(), expected[r].size());
        for (int f = 0; f < pxlib[r].size(); ++f) {
            if (expected[r][f] == QLatin1String("<null>") && zeroTexts.contains(pxlib[r][f]))
                continue;
            EXPECT_EQ(pxlib[r][f], expected[r][f]) << "record " << r << " field " << f;
        }
    }
}

struct Layout {
    int level;
    int blockSize;
};

class WrittenByUs : public ::testing::TestWithParam<Layout> {};

} // namespace

// Every level and block size: records inserted out of key order, read back by
// pxlib in key order with the same values, nulls and blobs.
TEST_P(WrittenByUs, PxlibReadsTheSameRecords)
{
    const auto [level, blockSize] = GetParam();
    TempFolder dir;
    TableDef def = zet::test::analyserStyleTable(level, blockSize);
    if (level >= 4)
        def.fields.back().type = FieldType::Blob; // pxlib reads graphic fields its own way
    auto records = zet::test::analyserStyleRecords(def, 120);
    std::reverse(records.begin(), records.begin() + 60); // out of order
    {
        auto t = TableFile::create(dir.file("Mixed.DB"), def);
        for (const auto& r : records)
            t->insert(r);
        t->flush(true);
    }
    const bool blobs = level >= 4;
    const auto px = zet::test::pxlibRead(dir.file("Mixed.DB"), blobs ? dir.file("Mixed.MB") : QString());
    EXPECT_EQ(px.recordCount, 120);
    EXPECT_EQ(px.blockSizeKb * 1024, blockSize);
    EXPECT_EQ(px.keyFieldCount, 1);
    const std::map<int, int> versions{{3, 35}, {4, 40}, {5, 50}, {7, 70}};
    EXPECT_EQ(px.fileVersion, versions.at(level));
    expectSameRows(px.rows, expectedRows(def, records));

    auto reopened = TableFile::open(dir.file("mixed.db"));
    EXPECT_EQ(ourRows(*reopened), expectedRows(def, records));
}

INSTANTIATE_TEST_SUITE_P(Layouts, WrittenByUs,
                         ::testing::Values(Layout{3, 1024}, Layout{3, 4096}, Layout{4, 2048}, Layout{4, 3072},
                                           Layout{5, 1024}, Layout{5, 16384}, Layout{7, 2048},
                                           Layout{7, 4096}, Layout{7, 8192}, Layout{7, 32768}),
                         [](const auto& info) {
                             return "Level" + std::to_string(info.param.level) + "Block" +
                                    std::to_string(info.param.blockSize);
                         });

TEST(Interop, TablesWrittenByPxlibReadInOurs)
{
    TempFolder dir;
    TableDef def = zet::test::analyserStyleTable(7, 2048, 0);
    def.fields.pop_back(); // pxlib writes the data of memo fields only
    const auto records = zet::test::analyserStyleRecords(def, 50);
    zet::test::pxlibWrite(dir.file("fromPx.db"), dir.file("fromPx.mb"), def, records);

    auto t = TableFile::open(dir.file("FROMPX.DB"));
    EXPECT_EQ(t->definition().fields, def.fields);
    EXPECT_EQ(ourRows(*t), expectedRows(def, records));

    // Changed by us, still read by pxlib.
    t->remove(0);
    t->update(0, records[7]);
    t->insert(records[2]);
    t->flush(false);
    auto expected = expectedRows(def, records);
    expected.erase(expected.begin());
    expected[0] = zet::test::recordText(def, records[7]);
    expected.push_back(zet::test::recordText(def, records[2]));
    expectSameRows(zet::test::pxlibRead(dir.file("fromPx.db"), dir.file("fromPx.mb")).rows, expected);
}
