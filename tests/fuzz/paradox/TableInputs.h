#pragma once

// What one input of the table fuzz targets does, in an empty folder: the
// targets run it in the memory folder, and the memory folder's own test runs
// it on a disk as well, to see both give the same files and messages.
//
// The reader input is a .DB file (and the same bytes as its blob file):
// open, read every record, look keys up, verify.
//
// The maintenance input feeds arbitrary bytes (up to 64 KB) to the parts of
// the table layer that change files. Each input runs one operation, so that
// an input costs one pass over a small table. The first byte s chooses:
//   what the rest is (s % 3):
//     0: a .DB (and the same bytes as its .MB);
//     1: a change journal beside a small valid table, rolled back or
//        settled by the operation's own open;
//     2: a swap record beside a small valid table, finished or dropped by
//        the operation's own open;
//   the operation ((s / 3) % 7), see Operation below;
//   its variant (s / 21): the restructure value, a flush to disk or not,
//   which record an update takes.
// Any outcome but a clean ParadoxError is a finding.

#include <zet/paradox/Paradox.h>

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include "ScratchFile.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace zet::fuzz {

using namespace zet::paradox;

// The messages of the errors an input met, in order (null: not kept).
using Messages = QStringList*;

namespace detail {

enum class Body { Table, Journal, Swap };
constexpr int BodyCount = 3;

enum class Operation {
    Change,    // delete the first record, insert it again, insert an empty record, flush
    Update,    // change the first record, give it another's values, or empty the table; flush
    Verify,    // verify, and read the properties from the header
    Rebuild,   // salvage into a new family, keeping the old one as a backup
    BlockSize, // restructure: BLOCK SIZE
    Level,     // restructure: LEVEL
    Integrity, // restructure: STRICTINTEGRTY
};
constexpr int OperationCount = 7;

// The small valid table that the journal and swap cases start from. Its
// files are the same for every input, so they are made once and copied in.
using SeedFiles = std::vector<std::pair<QString, QByteArray>>; // file name, contents

inline const SeedFiles& smallTable()
{
    static const SeedFiles family = [] {
        QTemporaryDir dir;
        const QString db = dir.filePath(QStringLiteral("Fuzz.DB"));
        TableDef def;
        def.fields = {{QStringLiteral("Id"), FieldType::Long, 0},
                      {QStringLiteral("Text"), FieldType::Memo, 10}};
        def.keyFieldCount = 1;
        def.blockSize = 1024;
        {
            auto t = TableFile::create(db, def);
            for (int i = 0; i < 40; ++i)
                t->insert({std::int64_t(i), QStringLiteral("text %1 ").arg(i).repeated(i % 4 ? 1 : 5)});
            t->flush(false);
        }
        SeedFiles f;
        const QDir d(dir.path());
        for (const QString& name : d.entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
            QFile in(d.filePath(name));
            if (in.open(QIODevice::ReadOnly))
                f.emplace_back(name, in.readAll());
        }
        return f;
    }();
    return family;
}

inline void writeFile(const QString& folder, const char* name, const char* data, std::size_t size)
{
    WriteScratchFile(QFile::encodeName(folder + QLatin1Char('/') + QLatin1String(name)).constData(), data,
                     size);
}

inline void writeSmallTable(const QString& folder)
{
    for (const auto& [name, bytes] : smallTable())
        WriteScratchFile(QFile::encodeName(folder + QLatin1Char('/') + name).constData(), bytes.constData(),
                         std::size_t(bytes.size()));
}

template <class F> void guarded(Messages messages, F&& f)
{
    try {
        f();
    } catch (const ParadoxError& e) {
        if (messages)
            messages->append(e.message());
    }
}

inline void change(const QString& db, bool toDisk, Messages messages)
{
    auto t = TableFile::open(db);
    const TableDef& def = t->definition();
    if (t->recordCount() > 0) {
        const Record r = t->read(0);
        t->remove(0);
        guarded(messages, [&] { t->insert(r); });
    }
    guarded(messages, [&] { t->insert(Record(def.fields.size())); });
    t->flush(toDisk);
}

inline void update(const QString& db, int variant, Messages messages)
{
    auto t = TableFile::open(db);
    const int count = t->recordCount();
    switch (variant % 3) {
    case 0:
        // The first record with its last field emptied: for a table whose
        // fields are all key fields, a changed key that moves the record.
        if (count > 0) {
            Record r = t->read(0);
            r.back() = Value();
            guarded(messages, [&] { t->update(0, r); });
        }
        break;
    case 1:
        // Another record's values: a key violation for a keyed table.
        if (count > 1)
            guarded(messages, [&] { t->update(0, t->read(count - 1)); });
        break;
    default:
        t->clear();
        break;
    }
    t->flush(variant & 1);
}

inline void verify(const QString& db, Messages messages)
{
    guarded(messages, [&] { (void)verifyTable(db); });
    guarded(messages, [&] { (void)readProperties(db); });
}

template <std::size_t N> QString pick(const std::array<const char*, N>& values, int variant)
{
    return QString::fromLatin1(values[std::size_t(variant) % N]);
}

inline void run(Operation op, const QString& db, int variant, Messages messages)
{
    // The first value of each list is a change that the seed tables take
    // (strict integrity: all but the level 3 one); the last is always refused.
    static constexpr std::array blockSizes{"4096", "2048", "1024", "16384", "32768", "3072"};
    static constexpr std::array levels{"5", "7", "4", "3", "6"};
    static constexpr std::array integrity{"TRUE", "FALSE", "MAYBE"};
    switch (op) {
    case Operation::Change:
        change(db, variant & 1, messages);
        break;
    case Operation::Update:
        update(db, variant, messages);
        break;
    case Operation::Verify:
        verify(db, messages);
        break;
    case Operation::Rebuild:
        (void)rebuildTable(db);
        break;
    case Operation::BlockSize:
        restructure(db, QStringLiteral("BLOCK SIZE"), pick(blockSizes, variant));
        break;
    case Operation::Level:
        restructure(db, QStringLiteral("LEVEL"), pick(levels, variant));
        break;
    case Operation::Integrity:
        restructure(db, QStringLiteral("STRICTINTEGRTY"), pick(integrity, variant));
        break;
    }
}

} // namespace detail

// One maintenance input (size 1 to 64 KB) in the empty folder.
inline void RunMaintenanceInput(const QString& folder, const std::uint8_t* data, std::size_t size,
                                Messages messages = nullptr)
{
    using namespace detail;
    const QString db = folder + QStringLiteral("/Fuzz.DB");
    const char* body = reinterpret_cast<const char*>(data + 1);
    const std::size_t length = size - 1;
    const auto kind = Body(data[0] % BodyCount);
    const auto op = Operation(data[0] / BodyCount % OperationCount);
    const int variant = data[0] / (BodyCount * OperationCount);
    switch (kind) {
    case Body::Table:
        writeFile(folder, "Fuzz.DB", body, length);
        writeFile(folder, "Fuzz.MB", body, length);
        break;
    case Body::Journal:
        writeSmallTable(folder);
        writeFile(folder, "Fuzz.JNL", body, length);
        break;
    case Body::Swap:
        writeSmallTable(folder);
        writeFile(folder, "Fuzz.SWAP", body, length);
        break;
    }
    guarded(messages, [&] { run(op, db, variant, messages); });
}

// One reader input in the folder (its files are replaced).
inline void RunReaderInput(const QString& folder, const std::uint8_t* data, std::size_t size,
                           Messages messages = nullptr)
{
    using detail::guarded;
    const QString db = folder + QStringLiteral("/Fuzz.DB");
    const auto* bytes = reinterpret_cast<const char*>(data);
    detail::writeFile(folder, "Fuzz.DB", bytes, size);
    detail::writeFile(folder, "Fuzz.MB", bytes, size);
    guarded(messages, [&] {
        auto t = TableFile::open(db, TableFile::Mode::ReadOnly);
        for (int i = 0; i < t->recordCount() && i < 2000; ++i) {
            guarded(messages, [&] {
                const Record r = t->read(i);
                if (t->definition().keyFieldCount > 0)
                    (void)t->findNearest(Record(r.begin(), r.begin() + 1));
            });
        }
        (void)t->properties();
    });
    guarded(messages, [&] { (void)verifyTable(db); });
}

} // namespace zet::fuzz
