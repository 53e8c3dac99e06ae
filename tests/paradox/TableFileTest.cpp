/*
 * Tests TableFile, the Paradox table class, against in-memory models and against pxlib as an
 * outside reader. Keyed tables get random inserts, updates and removals checked against a std::map
 * whose order must match the table's key order; unkeyed tables are checked against a vector of
 * insertion positions. Other tests cover null against zero, refused values and definitions, blob
 * updates, read-only readers reloading after another writer's flush, and range reads of chosen
 * fields. Each test works in its own TempFolder, and most reopen the file after a flush to check
 * what reached disk.
 */
#include "PxlibOracle.h"
#include "TempFolder.h"
#include "TestTables.h"

#include <zet/paradox/Paradox.h>

#include <gtest/gtest.h>

#include <map>
#include <random>

using namespace zet::paradox;
using zet::test::TempFolder;

namespace {

// A two-field key (an 8-character text and a short), a 120-character payload that fills blocks
// with few records, and a memo keeping 16 bytes in the record.
TableDef keyedPair(int blockSize = 1024)
{
    TableDef def;
    def.blockSize = blockSize;
    def.keyFieldCount = 2;
    def.fields = {{QStringLiteral("Group"), FieldType::Alpha, 8},
                  {QStringLiteral("No"), FieldType::Short, 0},
                  {QStringLiteral("Payload"), FieldType::Alpha, 120},
                  {QStringLiteral("Notes"), FieldType::Memo, 16}};
    return def;
}

// The payload is derived from the key, e.g. ("B", 3) gives "payload B/3"; empty notes become a
// null memo, not an empty text.
Record pairRecord(const QString& group, int no, const QString& notes = {})
{
    return {group, std::int64_t(no), QStringLiteral("payload %1/%2").arg(group).arg(no),
            notes.isEmpty() ? Value() : Value(notes)};
}

} // namespace

// Random inserts, updates (key changes included) and removals against a
// reference map: key order, positions and lookups stay right across block
// splits and emptied blocks, in memory, after reopening and in pxlib.
TEST(KeyedTable, RandomOperationsKeepKeyOrder)
{
    TempFolder dir;
    auto t = TableFile::create(dir.file("Keyed.DB"), keyedPair());
    std::map<std::pair<QString, int>, QString> model;
    // A fixed seed replays the same 3000 steps on every run.
    std::mt19937 rng(7);
    // "B" and "b" are both used, so the table must order case-distinct keys as the map does.
    const QStringList groups{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("b"),
                             QStringLiteral("Zeta")};
    for (int step = 0; step < 3000; ++step) {
        const QString g = groups[int(rng() % 4)];
        // Key numbers from -200 to 199, negatives included.
        const int no = int(rng() % 400) - 200;
        // Every seventh step carries a memo, e.g. step 14 gives "note 14 " five times, 40
        // characters, more than the memo's 16-byte record part.
        const QString notes = step % 7 == 0 ? QStringLiteral("note %1 ").arg(step).repeated(5) : QString();
        // Values 0 to 5 insert, 6 and 7 remove, 8 and 9 update; with an empty model a remove or
        // update does nothing.
        const int op = int(rng() % 10);
        if (op < 6) {
            // Every other insert goes the way a rebuild does, answered
            // instead of thrown.
            const bool answered = step % 2 == 1;
            // A key already in the model must be refused on both insert paths.
            if (model.count({g, no})) {
                if (answered)
                    EXPECT_EQ(t->insertUnlessKeyTaken(pairRecord(g, no, notes)), std::nullopt);
                else
                    EXPECT_THROW(t->insert(pairRecord(g, no, notes)), KeyViolationError);
            } else {
                // value_or(-1) makes a wrong refusal fail the position check.
                const int pos = answered ? t->insertUnlessKeyTaken(pairRecord(g, no, notes)).value_or(-1)
                                         : t->insert(pairRecord(g, no, notes));
                model[{g, no}] = notes;
                // The returned position must equal the number of smaller keys in the map.
                EXPECT_EQ(pos, std::distance(model.begin(), model.find({g, no})));
            }
        } else if (op < 8 && !model.empty()) {
            // The iterator is taken before the table changes, so the same record goes from both.
            const int pos = int(rng() % model.size());
            auto it = std::next(model.begin(), pos);
            t->remove(pos);
            model.erase(it);
        } else if (!model.empty()) {
            const int pos = int(rng() % model.size());
            auto it = std::next(model.begin(), pos);
            const auto newKey = std::make_pair(g, no);
            // Moving a record onto another existing key is refused; keeping its own key is
            // allowed, and the map entry is then replaced.
            if (newKey != it->first && model.count(newKey)) {
                EXPECT_THROW(t->update(pos, pairRecord(g, no, notes)), KeyViolationError);
            } else {
                t->update(pos, pairRecord(g, no, notes));
                model.erase(it);
                model[newKey] = notes;
            }
        }
        // Runs at step 0 and every 500 steps, so flushed blocks are changed again afterwards.
        if (step % 500 == 0)
            t->flush(false);
    }
    t->flush(true);

    // Walks the map in order: each record's key fields must match, and findKey must return the
    // same position.
    auto check = [&](const TableFile& table) {
        ASSERT_EQ(table.recordCount(), int(model.size()));
        int pos = 0;
        for (const auto& [key, notes] : model) {
            const Record r = table.read(pos);
            EXPECT_EQ(std::get<QString>(r[0]), key.first);
            EXPECT_EQ(std::get<std::int64_t>(r[1]), key.second);
            // The memo is only read when notes are non-empty, since empty notes were stored as
            // null and std::get would throw.
            EXPECT_EQ(notes.isEmpty() ? QString() : std::get<QString>(r[3]), notes);
            EXPECT_EQ(table.findKey({key.first, std::int64_t(key.second)}), pos);
            ++pos;
        }
    };
    check(*t);
    auto reopened = TableFile::open(dir.file("Keyed.DB"));
    check(*reopened);
    // pxlib reads the same file with its blob file; its first and last rows must carry the model's
    // lowest and highest keys.
    const auto px = zet::test::pxlibRead(dir.file("Keyed.DB"), dir.file("Keyed.MB"));
    ASSERT_EQ(px.rows.size(), model.size());
    EXPECT_EQ(px.rows.front()[0], model.begin()->first.first);
    EXPECT_EQ(px.rows.back()[1], QString::number(model.rbegin()->first.second));
    // pxlib reads the root level of the primary index; it counts every record.
    const auto index = zet::test::pxlibPrimaryIndex(dir.file("Keyed.PX"));
    int indexed = 0;
    int maxLevel = 0;
    for (const auto& [level, records] : index) {
        indexed += records;
        maxLevel = std::max(maxLevel, level);
    }
    // The entries' record counts must add up to the table's record count.
    EXPECT_EQ(indexed, int(model.size()));
    EXPECT_GE(maxLevel, 2);
    // The table's own consistency check must pass on the final file.
    EXPECT_TRUE(verifyTable(dir.file("Keyed.DB")).ok);
}

TEST(KeyedTable, PartialAndNearestKeys)
{
    TempFolder dir;
    auto t = TableFile::create(dir.file("K.DB"), keyedPair(2048));
    for (const auto& [g, n] :
         std::vector<std::pair<QString, int>>{{"B", 2}, {"A", 5}, {"B", -1}, {"C", 0}, {"A", 1}})
        t->insert(pairRecord(g, n));
    // Byte order of the key: A1 A5 B-1 B2 C0
    EXPECT_EQ(t->findKey({QStringLiteral("B")}), 2);
    EXPECT_EQ(t->findKey({QStringLiteral("B"), std::int64_t(2)}), 3);
    // A full key with no exact match gives nullopt.
    EXPECT_EQ(t->findKey({QStringLiteral("B"), std::int64_t(3)}), std::nullopt);
    // Lower-case "a" matches nothing, so the search is case-sensitive.
    EXPECT_EQ(t->findKey({QStringLiteral("a")}), std::nullopt);
    // findNearest gives the first key not below the one asked for: (B, 0) lands on B2 at 3.
    EXPECT_EQ(t->findNearest({QStringLiteral("B"), std::int64_t(0)}), 3);
    // "Bz" sorts after every B key and before C0, so 4.
    EXPECT_EQ(t->findNearest({QStringLiteral("Bz")}), 4);
    // A key beyond all others gives 5, the record count.
    EXPECT_EQ(t->findNearest({QStringLiteral("D")}), 5);
    EXPECT_EQ(t->findNearest({QStringLiteral("")}), 0);
    // Three values for a two-field key are refused.
    EXPECT_THROW(t->findKey({QStringLiteral("A"), std::int64_t(1), QStringLiteral("x")}), ParadoxError);
}

TEST(UnkeyedTable, KeepsInsertionOrderAndPositions)
{
    TempFolder dir;
    TableDef def = keyedPair(1024);
    def.keyFieldCount = 0;
    auto t = TableFile::create(dir.file("U.DB"), def);
    std::vector<int> model;
    std::mt19937 rng(3);
    for (int i = 0; i < 400; ++i) {
        // Every third insert appends with -1; the others go to a random position from 0 to the
        // current size inclusive.
        const int pos = i % 3 == 0 ? -1 : int(rng() % (model.size() + 1));
        t->insert(pairRecord(QStringLiteral("G"), i), pos);
        model.insert(pos < 0 ? model.end() : model.begin() + pos, i);
        // Every fifth iteration also removes a random record, so positions shift both ways.
        if (i % 5 == 4) {
            const int victim = int(rng() % model.size());
            t->remove(victim);
            model.erase(model.begin() + victim);
        }
    }
    t->flush(false);
    auto check = [&](const TableFile& table) {
        ASSERT_EQ(table.recordCount(), int(model.size()));
        for (size_t i = 0; i < model.size(); ++i)
            EXPECT_EQ(std::get<std::int64_t>(table.read(int(i))[1]), model[i]);
    };
    check(*t);
    // Opened as "u.db", so the test requires the file "U.DB" to be found by a name in another
    // case.
    check(*TableFile::open(dir.file("u.db")));
    // A table with no key fields refuses key searches.
    EXPECT_THROW(t->findKey({QStringLiteral("G")}), ParadoxError);
}

// Null, zero, false and empty stay apart where the format can tell them
// apart; an empty text is stored as null.
TEST(Values, NullIsDistinctFromZero)
{
    TempFolder dir;
    const TableDef def = zet::test::analyserStyleTable(7, 2048, 0);
    auto t = TableFile::create(dir.file("V.DB"), def);
    // One value of each field set to zero, false, empty or the earliest date.
    Record zeros{std::int64_t(0), QString(),
                 std::int64_t(0), 0.0,
                 false,           QDateTime(QDate(1, 1, 1), QTime(0, 0)),
                 QDate(1, 1, 1),  QTime(0, 0),
                 QString(),       QByteArray()};
    // Default-constructed Values are null for every field.
    Record nulls(def.fields.size());
    t->insert(zeros);
    t->insert(nulls);
    t->flush(false);
    auto r = TableFile::open(dir.file("V.DB"));
    const Record z = r->read(0);
    EXPECT_EQ(z[0], Value(std::int64_t(0)));
    // An empty text comes back as null, unlike the zero and false beside it.
    EXPECT_TRUE(isNull(z[1])); // empty text
    EXPECT_EQ(z[2], Value(std::int64_t(0)));
    EXPECT_EQ(z[3], Value(0.0));
    EXPECT_EQ(z[4], Value(false));
    EXPECT_EQ(z[5], Value(QDateTime(QDate(1, 1, 1), QTime(0, 0))));
    EXPECT_EQ(z[6], Value(QDate(1, 1, 1)));
    EXPECT_EQ(z[7], Value(QTime(0, 0)));
    for (const Value& v : r->read(1))
        EXPECT_TRUE(isNull(v));
}

TEST(Values, ValuesThatDoNotFitAreRefused)
{
    TempFolder dir;
    const TableDef def = zet::test::analyserStyleTable(7, 2048, 0);
    auto t = TableFile::create(dir.file("V.DB"), def);
    Record r(def.fields.size());
    // 40000 is outside a short's range, so it is refused, not cut.
    r[2] = std::int64_t(40000); // short
    EXPECT_THROW(t->insert(r), ParadoxError);
    // A text in a numeric field is refused.
    r[2] = QStringLiteral("12");
    EXPECT_THROW(t->insert(r), ParadoxError);
    r[2] = std::monostate{};
    // A long text is cut, not refused; the expected value shows the field keeps 20 characters.
    r[1] = QStringLiteral("a text longer than twenty characters is cut");
    t->insert(r);
    EXPECT_EQ(std::get<QString>(t->read(0)[1]), QStringLiteral("a text longer than t"));
    // A record with the wrong number of values is refused.
    EXPECT_THROW(t->insert(Record(3)), ParadoxError);
    // Refused inserts leave nothing behind: only the cut record counts.
    EXPECT_EQ(t->recordCount(), 1);
}

TEST(Blobs, UpdatedAndRemovedBlobsReadBack)
{
    TempFolder dir;
    const TableDef def = zet::test::analyserStyleTable(7, 4096, 1);
    auto t = TableFile::create(dir.file("B.DB"), def);
    auto records = zet::test::analyserStyleRecords(def, 30);
    for (const auto& r : records)
        t->insert(r);
    t->flush(true);
    Record changed = t->read(4);
    // A memo longer than its in-record part and a 9000-byte blob both replace the old values.
    changed[8] = QStringLiteral("a new memo, far longer than the part of it kept in the record");
    changed[9] = QByteArray(9000, 'g');
    t->update(4, changed);
    Record same = t->read(5);
    t->update(5, same); // unchanged blobs are kept
    // Removing record 0 shifts the others down, so the changed record is read back at 3 and the
    // unchanged one at 4.
    t->remove(0);
    t->flush(true);
    auto r = TableFile::open(dir.file("b.db"));
    EXPECT_EQ(r->read(3), changed);
    EXPECT_EQ(r->read(4), same);
    EXPECT_TRUE(verifyTable(dir.file("B.DB")).ok);
}

TEST(TableFile, ReadOnlyReloadAndAutoIncrement)
{
    TempFolder dir;
    TableDef def;
    def.keyFieldCount = 1;
    def.fields = {{QStringLiteral("No"), FieldType::AutoInc, 0},
                  {QStringLiteral("Text"), FieldType::Alpha, 10}};
    auto writer = TableFile::create(dir.file("Log.DB"), def);
    // A null AutoInc value lets the table assign the number: 1, then 2.
    writer->insert({std::monostate{}, QStringLiteral("one")});
    writer->insert({std::monostate{}, QStringLiteral("two")});
    writer->flush(true);
    // Opened read-only and by a name in another case.
    auto reader = TableFile::open(dir.file("LOG.db"), TableFile::Mode::ReadOnly);
    EXPECT_EQ(reader->read(1), (Record{std::int64_t(2), QStringLiteral("two")}));
    // Nothing has changed since it was opened.
    EXPECT_FALSE(reader->reloadIfChanged());
    EXPECT_THROW(reader->insert({std::monostate{}, QStringLiteral("x")}), ParadoxError);

    const auto before = writer->changeCount();
    writer->insert({std::monostate{}, QStringLiteral("three")});
    writer->flush(false);
    // The writer's change count rises with the flushed insert, and the reader's reload sees that.
    EXPECT_GT(writer->changeCount(), before);
    EXPECT_TRUE(reader->reloadIfChanged());
    EXPECT_EQ(reader->recordCount(), 3);
    // A new writable open continues the numbering; the fourth record lands at position 3.
    EXPECT_EQ(TableFile::open(dir.file("Log.DB"))->insert({std::monostate{}, QStringLiteral("four")}), 3);
}

// Unchanged blocks are read from the file as they are used. A block that
// another writer has relinked since the table was opened is not read as if
// it were the old one: the table is read again, and reloadIfChanged says so.
TEST(TableFile, ABlockChangedUnderAReaderIsReadAgain)
{
    TempFolder dir;
    const QString path = dir.file("Pairs.DB");
    {
        // The scope closes the creating table before the reader opens the file.
        auto t = TableFile::create(path, keyedPair());
        for (int i = 0; i < 60; ++i)
            t->insert(pairRecord(QStringLiteral("B"), i));
        t->flush(true);
    }
    auto reader = TableFile::open(path, TableFile::Mode::ReadOnly);
    // The first block is read here, before the writer relinks it.
    EXPECT_EQ(reader->read(0), pairRecord(QStringLiteral("B"), 0));
    {
        // Rows before every other split the first block again and again.
        auto writer = TableFile::open(path);
        // "A" keys sort before every "B" key, so each insert lands in the first block.
        for (int i = 0; i < 60; ++i)
            writer->insert(pairRecord(QStringLiteral("A"), i));
        writer->flush(true);
    }
    // Position 6 now holds A6; reading the old block would give a B record.
    EXPECT_EQ(reader->read(6), pairRecord(QStringLiteral("A"), 6));
    // The reload is reported once; a second call finds nothing new.
    EXPECT_TRUE(reader->reloadIfChanged());
    EXPECT_FALSE(reader->reloadIfChanged());
    EXPECT_EQ(reader->recordCount(), 120);
    // B59, the highest key, is last of the 120 records.
    EXPECT_EQ(reader->findKey({QStringLiteral("B"), std::int64_t(59)}), 119);
}

TEST(TableFile, CreateRefusesBadDefinitions)
{
    TempFolder dir;
    TableDef def = keyedPair();
    struct Case {
        const char* what;
        std::function<void(TableDef&)> change;
    };
    // Each case breaks one rule of an otherwise valid keyedPair definition.
    const std::vector<Case> cases{
        {"level 6", [](TableDef& d) { d.level = 6; }},
        {"8 KB blocks at level 4",
         [](TableDef& d) {
             d.level = 4;
             d.blockSize = 8192;
         }},
        {"logical at level 4",
         [](TableDef& d) {
             d.level = 4;
             d.fields[1].type = FieldType::Logical;
         }},
        {"memo at level 3", [](TableDef& d) { d.level = 3; }},
        {"record larger than a block",
         [](TableDef& d) {
             // Four 255-character texts with the key and memo part give 8 + 2 + 4 × 255 + 16 =
             // 1046 bytes, over the 1024-byte block.
             d.fields[2].size = 255;
             d.fields.push_back({"More", FieldType::Alpha, 255});
             d.fields.push_back({"Most", FieldType::Alpha, 255});
             d.fields.push_back({"Rest", FieldType::Alpha, 255});
         }},
        {"duplicate names", [](TableDef& d) { d.fields[1].name = QStringLiteral("GROUP"); }},
        {"blob in the key", [](TableDef& d) { d.keyFieldCount = 4; }},
        {"memo record part over 240", [](TableDef& d) { d.fields[3].size = 241; }},
        {"strict integrity at level 3",
         [](TableDef& d) {
             // The memo is dropped so that strict integrity is the only thing wrong at level 3.
             d.level = 3;
             d.fields.pop_back();
             d.strictIntegrity = true;
         }},
    };
    for (const auto& c : cases) {
        TableDef bad = def;
        c.change(bad);
        EXPECT_THROW(TableFile::create(dir.file("Bad.DB"), bad), ParadoxError) << c.what;
        // A refused create must leave no file of the table's family behind.
        EXPECT_TRUE(familyFiles(dir.file("Bad.DB")).isEmpty()) << c.what;
    }
    TableFile::create(dir.file("Good.DB"), def);
    // A name differing only in case is refused as already existing.
    EXPECT_THROW(TableFile::create(dir.file("GOOD.db"), def), ParadoxError);
}

// A range read decodes the fields asked for, in the order asked, over
// blocks on disk and blocks changed in memory alike; it is clipped to the
// table and refuses an index that names no field.
TEST(TableFile, ReadFieldsGivesTheFieldsAskedForOfARange)
{
    TempFolder dir;
    auto t = TableFile::create(dir.file("Range.DB"), keyedPair());
    for (int no = 0; no < 60; ++no)
        t->insert(pairRecord(QStringLiteral("A"), no, no % 5 == 0 ? QStringLiteral("note %1").arg(no) : QString()));
    t->flush(true);
    // Reopened so the first 60 records come from blocks on disk.
    t = TableFile::open(dir.file("Range.DB"));
    t->insert(pairRecord(QStringLiteral("A"), 1000)); // the last block changed, not flushed
    ASSERT_EQ(t->recordCount(), 61);

    // The order asked for is not field order; values must come back in this order.
    const std::vector<int> fields{3, 1, 0};
    std::vector<int> positions;
    // -4 to 100 is clipped to the 61 records the table has, in ascending position.
    t->readFields(-4, 100, fields, [&](int position, const Record& values) {
        positions.push_back(position);
        const Record whole = t->read(position);
        ASSERT_EQ(values.size(), 3u);
        EXPECT_EQ(values[0], whole[3]) << position;
        EXPECT_EQ(values[1], whole[1]) << position;
        EXPECT_EQ(values[2], whole[0]) << position;
    });
    ASSERT_EQ(positions.size(), 61u);
    for (int i = 0; i < 61; ++i)
        EXPECT_EQ(positions[std::size_t(i)], i);

    int count = 0;
    // Positions 20 to 24, five records: the end is exclusive, and each No equals its position
    // because all keys share group "A".
    t->readFields(20, 25, {1}, [&](int position, const Record& values) {
        EXPECT_EQ(values, Record{std::int64_t(position)});
        ++count;
    });
    EXPECT_EQ(count, 5);
    // A range whose start equals its end reads nothing.
    t->readFields(30, 30, {1}, [&](int, const Record&) { ADD_FAILURE() << "an empty range read a record"; });
    // Index 4 names no field of this four-field table.
    EXPECT_THROW(t->readFields(0, 1, {4}, [](int, const Record&) {}), ParadoxError);
}
