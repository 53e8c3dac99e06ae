#include "PxlibOracle.h"
#include "TempFolder.h"
#include "TestTables.h"

#include <zet/paradox/Paradox.h>

#include <QFile>

#include <gtest/gtest.h>

#include <cmath>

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

    int indexed = 0;
    for (const auto& [entryLevel, records] : zet::test::pxlibPrimaryIndex(dir.file("Mixed.PX"))) {
        indexed += records;
        EXPECT_EQ(entryLevel, 1);
    }
    EXPECT_EQ(indexed, 120);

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

TEST(Interop, EmptiedTableReadsInPxlib)
{
    TempFolder dir;
    const TableDef def = zet::test::analyserStyleTable(7, 1024);
    auto t = TableFile::create(dir.file("Empty.DB"), def);
    EXPECT_EQ(zet::test::pxlibRead(dir.file("Empty.DB"), dir.file("Empty.MB")).recordCount, 0);
    for (const auto& r : zet::test::analyserStyleRecords(def, 40))
        t->insert(r);
    t->flush(false);
    t->clear();
    t->flush(false);
    EXPECT_EQ(zet::test::pxlibRead(dir.file("Empty.DB"), dir.file("Empty.MB")).recordCount, 0);
    EXPECT_EQ(TableFile::open(dir.file("Empty.DB"))->recordCount(), 0);
    EXPECT_TRUE(verifyTable(dir.file("Empty.DB")).ok);
}

namespace {

TableDef bcdTable(int decimals)
{
    TableDef def;
    def.fields = {{QStringLiteral("Id"), FieldType::Long, 0}, {QStringLiteral("Amount"), FieldType::Bcd, decimals}};
    return def;
}

// pxlib's text of a BCD value ("12." when it has no decimals)
double pxNumber(const QString& text)
{
    return std::strtod(text.toLatin1().constData(), nullptr);
}

const std::vector<double>& bcdValues()
{
    static const std::vector<double> v{0.0, 1.0, -1.0, 12.25, -12.25, 0.5, -0.75, 123456789.5, -98765.125, 7.0};
    return v;
}

} // namespace

// BCD values of several precisions and both signs: what pxlib writes we read
// as pxlib reads it, and what we write pxlib reads back the same.
TEST(Interop, BcdValuesOfEveryPrecisionAndSign)
{
    for (int decimals : {0, 1, 2, 3, 8}) {
        SCOPED_TRACE(decimals);
        TempFolder dir;
        const TableDef def = bcdTable(decimals);
        std::vector<Record> rows;
        for (size_t i = 0; i < bcdValues().size(); ++i) {
            const double rounded = std::round(bcdValues()[i] * std::pow(10.0, decimals)) / std::pow(10.0, decimals);
            rows.push_back({std::int64_t(i), rounded});
        }
        zet::test::pxlibWrite(dir.file("ByPxlib.DB"), {}, def, rows);
        {
            // pxlib 0.6.8 stores every BCD value with 17 decimals (its field
            // length) whatever the field's decimals are, and then reads them
            // as null; with the header saying 17 it reads its own values.
            QFile f(dir.file("ByPxlib.DB"));
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            f.seek(0x78 + 3);
            f.write(QByteArray(1, char(17)));
        }
        {
            auto t = TableFile::open(dir.file("ByPxlib.DB"), TableFile::Mode::ReadOnly);
            const auto px = zet::test::pxlibRead(dir.file("ByPxlib.DB"));
            ASSERT_EQ(t->recordCount(), int(rows.size()));
            for (int i = 0; i < t->recordCount(); ++i) {
                const Record r = t->read(i);
                EXPECT_DOUBLE_EQ(std::get<double>(r[1]), std::get<double>(rows[size_t(i)][1])) << i;
                EXPECT_DOUBLE_EQ(std::get<double>(r[1]), pxNumber(px.rows[size_t(i)][1])) << i;
            }
        }
        {
            auto t = TableFile::create(dir.file("ByUs.DB"), def);
            for (const auto& r : rows)
                t->insert(r);
            t->flush(true);
        }
        const auto px = zet::test::pxlibRead(dir.file("ByUs.DB"));
        ASSERT_EQ(px.rows.size(), rows.size());
        for (size_t i = 0; i < rows.size(); ++i)
            EXPECT_DOUBLE_EQ(pxNumber(px.rows[i][1]), std::get<double>(rows[i][1])) << i;
    }
    // 32 decimals leave no integer digit.
    TempFolder dir;
    auto t = TableFile::create(dir.file("Fine.DB"), bcdTable(32));
    t->insert({std::int64_t(1), 0.5});
    EXPECT_DOUBLE_EQ(std::get<double>(t->read(0)[1]), 0.5);
    EXPECT_THROW(t->insert({std::int64_t(2), 1.5}), ParadoxError);
}

// Other programs leave files whose header counts more blocks than the file
// holds; when the chain is intact every record is read, as pxlib reads them,
// and the next change writes a consistent file.
TEST(Interop, HeaderCountingBlocksBeyondTheFileIsReadWhole)
{
    TempFolder dir;
    TableDef def = zet::test::analyserStyleTable(7, 2048, 1);
    def.fields.back().type = FieldType::Blob; // pxlib reads graphic fields its own way
    const QString path = dir.file("Long.DB");
    {
        auto t = TableFile::create(path, def);
        for (const auto& r : zet::test::analyserStyleRecords(def, 120))
            t->insert(r);
        t->flush(true);
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray bytes = f.readAll();
    const int blocks = static_cast<unsigned char>(bytes[0x0C]) | static_cast<unsigned char>(bytes[0x0D]) << 8;
    bytes[0x0C] = char((blocks + 1) & 0xFF);
    bytes[0x0D] = char((blocks + 1) >> 8);
    // The file ends where the records of its last block end.
    const qsizetype last = bytes.size() - 2048;
    const int recordSize = static_cast<unsigned char>(bytes[0]) | static_cast<unsigned char>(bytes[1]) << 8;
    const int lastOffset = std::int16_t(static_cast<unsigned char>(bytes[last + 4]) |
                                        static_cast<unsigned char>(bytes[last + 5]) << 8);
    bytes.truncate(last + 6 + lastOffset + recordSize);
    ASSERT_LT(bytes.size(), last + 2048);
    f.resize(0);
    f.write(bytes);
    f.close();

    const auto px = zet::test::pxlibRead(path, dir.file("Long.MB"));
    auto t = TableFile::open(path);
    EXPECT_EQ(t->recordCount(), 120);
    EXPECT_EQ(px.recordCount, 120);
    expectSameRows(px.rows, ourRows(*t));
    const VerifyResult v = verifyTable(path);
    EXPECT_TRUE(v.problems.join(' ').contains(QStringLiteral("counts %1 blocks").arg(blocks + 1)))
        << v.problems.join(' ').toStdString();
    EXPECT_EQ(v.readableRecords, 120);
    t->remove(0);
    t->flush(true);
    t.reset();
    EXPECT_TRUE(verifyTable(path).ok);
    EXPECT_EQ(TableFile::open(path)->recordCount(), 119);
}

// Keys arriving in descending order fill their blocks as keys in key order
// do: a full block is left as it is and the run goes on in a new block
// before it, from an empty table and after records in key order. pxlib reads
// the records in key order and every block through the primary index, and
// verify finds nothing.
TEST(Interop, DescendingKeysFillTheirBlocks)
{
    for (const int ascendingFirst : {0, 50}) {
        SCOPED_TRACE(ascendingFirst);
        TempFolder dir;
        TableDef def = zet::test::analyserStyleTable(7, 1024);
        def.fields.back().type = FieldType::Blob;
        const auto records = zet::test::analyserStyleRecords(def, 300);
        const QString path = dir.file("Falling.DB");
        int perBlock = 0;
        {
            auto t = TableFile::create(path, def);
            perBlock = (1024 - 6) / t->properties().recordSize;
            for (int i = 0; i < ascendingFirst; ++i)
                t->insert(records[size_t(i)]);
            for (int i = 299; i >= ascendingFirst; --i)
                t->insert(records[size_t(i)]);
            t->flush(true);
        }
        const auto px = zet::test::pxlibRead(path, dir.file("Falling.MB"));
        expectSameRows(px.rows, expectedRows(def, records));
        const auto index = zet::test::pxlibPrimaryIndex(dir.file("Falling.PX"));
        int indexed = 0;
        for (const auto& [level, count] : index)
            indexed += count;
        EXPECT_EQ(indexed, 300);
        // Full blocks but the last of each run.
        EXPECT_LE(int(index.size()), (300 + perBlock - 1) / perBlock + (ascendingFirst > 0 ? 1 : 0));
        const VerifyResult v = verifyTable(path);
        EXPECT_TRUE(v.ok) << v.problems.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(ourRows(*TableFile::open(path)), expectedRows(def, records));
    }
}

// A keyed table another program wrote out of key order: look-ups would miss,
// so it counts as damaged; the rebuild puts it in order and every key is found.
TEST(Interop, KeyedTableOutOfKeyOrderIsDamagedUntilRebuilt)
{
    TempFolder dir;
    const TableDef def = zet::test::analyserStyleTable(7, 2048, 1);
    auto records = zet::test::analyserStyleRecords(def, 300);
    std::reverse(records.begin(), records.end());
    const QString path = dir.file("Unsorted.DB");
    zet::test::pxlibWrite(path, dir.file("Unsorted.MB"), def, records);
    try {
        TableFile::open(path);
        ADD_FAILURE() << "opened";
    } catch (const ParadoxError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("not in key order"))) << e.message().toStdString();
    }
    const RebuildResult r = rebuildTable(path);
    EXPECT_EQ(r.recovered, 300);
    auto t = TableFile::open(path);
    for (const auto& rec : records)
        EXPECT_TRUE(t->findKey({rec[0]}).has_value());
    EXPECT_TRUE(verifyTable(path).ok);
}

// Tables other programs wrote in DOS and Windows code pages: texts and memos
// read as pxlib reads them, and what we change is written in the table's
// code page, so pxlib reads it back the same.
TEST(Interop, TablesInOtherCodePagesReadAsPxlibReadsThem)
{
    struct Case {
        int codePage;
        QString text;
    };
    const std::vector<Case> cases{
        {437, QStringLiteral("Größe ½° ±ü")},   {850, QStringLiteral("Ærø Ñandú ¿ß")},
        {852, QStringLiteral("Łódź Šťř ĂŐ")},  {865, QStringLiteral("Søndre Ø øå")},
        {866, QStringLiteral("Пароход ёЁ №")}, {1250, QStringLiteral("Příliš žluťoučký")},
        {1251, QStringLiteral("Котёл Љуб")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.codePage);
        TempFolder dir;
        TableDef def;
        def.fields = {{QStringLiteral("Id"), FieldType::Long, 0},
                      {QStringLiteral("Name"), FieldType::Alpha, 30},
                      {QStringLiteral("Notes"), FieldType::Memo, 10}};
        const QString memo = QStringList(8, c.text).join(QLatin1Char('\n'));
        const std::vector<Record> rows{{std::int64_t(1), c.text, memo},
                                       {std::int64_t(2), QStringLiteral("plain"), c.text.left(5)}};
        zet::test::pxlibWrite(dir.file("Cp.DB"), dir.file("Cp.MB"), def, rows, c.codePage);

        const auto expected = expectedRows(def, rows);
        ASSERT_EQ(zet::test::pxlibRead(dir.file("Cp.DB"), dir.file("Cp.MB")).rows, expected);
        auto t = TableFile::open(dir.file("Cp.DB"));
        EXPECT_EQ(t->definition().codePage, c.codePage);
        EXPECT_EQ(ourRows(*t), expected);

        std::vector<Record> changed = rows;
        QString reversed = c.text;
        std::reverse(reversed.begin(), reversed.end());
        changed[0][1] = reversed;
        changed[1][2] = memo + memo;
        t->update(0, changed[0]);
        t->update(1, changed[1]);
        t->flush(false);
        EXPECT_EQ(zet::test::pxlibRead(dir.file("Cp.DB"), dir.file("Cp.MB")).rows, expectedRows(def, changed));
    }
}

namespace {

QByteArray somePicture(int size)
{
    QByteArray b;
    for (int i = 0; i < size; ++i)
        b.append(char(i * 7 + 3));
    return b;
}

} // namespace

// A graphic blob holds an 8-byte header in front of the picture: a picture
// written by pxlib reads back without it, and pxlib reads ours byte for byte.
TEST(Interop, GraphicFieldsKeepTheHeaderOtherProgramsWrite)
{
    TempFolder dir;
    const QByteArray picture = somePicture(3000);
    QByteArray stored("\x01\x00\x00\x01", 4);
    for (int i = 0; i < 4; ++i)
        stored.append(char(picture.size() >> (8 * i) & 0xFF));
    stored += picture;

    // pxlib 0.6.8 writes the data of memo fields only: it writes what a
    // graphic field holds into a memo field, which is then typed as graphic.
    TableDef def;
    def.fields = {{QStringLiteral("Id"), FieldType::Long, 0}, {QStringLiteral("Picture"), FieldType::Memo, 10}};
    zet::test::pxlibWrite(dir.file("ByPxlib.DB"), dir.file("ByPxlib.MB"), def, {{std::int64_t(1), stored}});
    {
        QFile f(dir.file("ByPxlib.DB"));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek(0x78 + 2);
        f.write(QByteArray(1, char(FieldType::Graphic)));
    }
    const QString hex = QString::fromLatin1(picture.toHex());
    ASSERT_EQ(zet::test::pxlibRead(dir.file("ByPxlib.DB"), dir.file("ByPxlib.MB")).rows[0][1], hex);
    EXPECT_EQ(std::get<QByteArray>(TableFile::open(dir.file("ByPxlib.DB"))->read(0)[1]), picture);

    def.fields[1].type = FieldType::Graphic;
    {
        auto t = TableFile::create(dir.file("ByUs.DB"), def);
        t->insert({std::int64_t(1), picture});
        t->insert({std::int64_t(2), stored}); // copied with its header: not given a second one
        t->flush(true);
    }
    const auto px = zet::test::pxlibRead(dir.file("ByUs.DB"), dir.file("ByUs.MB"));
    EXPECT_EQ(px.rows[0][1], hex);
    EXPECT_EQ(px.rows[1][1], hex);
    QFile mb(dir.file("ByUs.MB"));
    ASSERT_TRUE(mb.open(QIODevice::ReadOnly));
    EXPECT_TRUE(mb.readAll().contains(stored));
    auto ours = TableFile::open(dir.file("ByUs.DB"));
    EXPECT_EQ(std::get<QByteArray>(ours->read(0)[1]), picture);
    EXPECT_EQ(std::get<QByteArray>(ours->read(1)[1]), picture);
}

// BCD bytes other engines leave: a nibble that is no digit after the last
// digit or inside the number, a decimals count beyond 32. Every record reads
// as pxlib reads it, in each precision and both signs, and verify names the
// field.
TEST(Interop, BcdBytesOtherEnginesLeaveReadAsPxlibReadsThem)
{
    for (int decimals : {0, 1, 2, 3, 8, 17, 32}) {
        SCOPED_TRACE(decimals);
        TempFolder dir;
        const TableDef def = bcdTable(decimals);
        const double scale = std::pow(10.0, decimals);
        {
            auto t = TableFile::create(dir.file("Odd.DB"), def);
            for (size_t i = 0; i < bcdValues().size(); ++i) {
                const double v = decimals == 32 ? bcdValues()[i] / 1e9 : bcdValues()[i];
                t->insert({std::int64_t(i), std::round(v * scale) / scale});
            }
            t->flush(true);
        }
        {
            QFile f(dir.file("Odd.DB"));
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            QByteArray bytes = f.readAll();
            const int headerSize = std::uint8_t(bytes[2]) | std::uint8_t(bytes[3]) << 8;
            for (int i = 0; i < int(bcdValues().size()); ++i) {
                char* bcd = bytes.data() + headerSize + 6 + i * 21 + 4;
                const bool negative = !(std::uint8_t(bcd[0]) & 0x80);
                const auto setNibble = [&](int k, int digitLike) {
                    const int stored = negative ? 0x0F - digitLike : digitLike;
                    auto& b = reinterpret_cast<std::uint8_t&>(bcd[1 + k / 2]);
                    b = k % 2 ? std::uint8_t((b & 0xF0) | stored) : std::uint8_t((b & 0x0F) | stored << 4);
                };
                if (i % 3 == 1)
                    setNibble(31, 0x0A + i % 6);
                else if (i % 3 == 2)
                    setNibble(decimals < 32 ? (32 - decimals) / 2 : 5, 0x0F - i % 4);
            }
            f.seek(0);
            f.write(bytes);
        }
        auto t = TableFile::open(dir.file("Odd.DB"), TableFile::Mode::ReadOnly);
        const auto px = zet::test::pxlibRead(dir.file("Odd.DB"));
        ASSERT_EQ(t->recordCount(), int(px.rows.size()));
        for (int i = 0; i < t->recordCount(); ++i) {
            const Value v = t->read(i)[1];
            if (px.rows[size_t(i)][1] == QLatin1String("<null>"))
                EXPECT_TRUE(isNull(v)) << i;
            else
                EXPECT_DOUBLE_EQ(std::get<double>(v), pxNumber(px.rows[size_t(i)][1])) << i;
        }
        t.reset();

        // A decimals count beyond 32 (which pxlib 0.6.8 reads as null, but
        // leaks its buffer for) gives a null value.
        {
            QFile f(dir.file("Odd.DB"));
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            const QByteArray head = f.read(4);
            const int headerSize = std::uint8_t(head[2]) | std::uint8_t(head[3]) << 8;
            f.seek(headerSize + 6 + 3 * 21 + 4);
            const auto b0 = std::uint8_t(f.read(1)[0]);
            f.seek(headerSize + 6 + 3 * 21 + 4);
            f.write(QByteArray(1, char((b0 & 0xC0) | 0x3F)));
        }
        EXPECT_TRUE(isNull(TableFile::open(dir.file("Odd.DB"), TableFile::Mode::ReadOnly)->read(3)[1]));
        const VerifyResult verified = verifyTable(dir.file("Odd.DB"));
        EXPECT_EQ(verified.damagedRecords, 0);
        EXPECT_EQ(verified.readableRecords, int(bcdValues().size()));
        ASSERT_FALSE(verified.problems.isEmpty());
        EXPECT_TRUE(verified.problems[0].contains(QLatin1String("\"Amount\""))) << verified.problems[0].toStdString();
    }
}
