// Feeds arbitrary bytes (up to 64 KB) to the parts of the table layer that
// change files. Each input runs one operation, so that an input costs one
// pass over a small table. The first byte s chooses:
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
#include <QTemporaryDir>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include "AsanOptions.h"
#include "FileRecorder.h"
#include "ScratchFile.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace {

using namespace zet::paradox;

enum class Body { Table, Journal, Swap };
constexpr int BodyCount = 3;

enum class Operation {
    Change,        // delete the first record, insert it again, insert an empty record, flush
    Update,        // change the first record, give it another's values, or empty the table; flush
    Verify,        // verify, and read the properties from the header
    Rebuild,       // salvage into a new family, keeping the old one as a backup
    BlockSize,     // restructure: BLOCK SIZE
    Level,         // restructure: LEVEL
    Integrity,     // restructure: STRICTINTEGRTY
};
constexpr int OperationCount = 7;

// Scratch files are cleared with plain system calls, and the folder stays
// open: Qt's folder class would allocate a 32 KB buffer for each listing.
void clearFolder(DIR* dir)
{
    ::rewinddir(dir);
    while (const dirent* e = ::readdir(dir)) {
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
            ::unlinkat(::dirfd(dir), e->d_name, 0);
    }
}

// The small valid table that the journal and swap cases start from. Its
// files are the same for every input, so they are made once and copied in.
struct SeedFiles {
    std::vector<std::pair<QString, QByteArray>> files; // suffix after "Fuzz", contents
};

const SeedFiles& smallTable()
{
    static const SeedFiles family = [] {
        QTemporaryDir dir(zet::durability::memoryScratchRoot() + QStringLiteral("/zet-fuzz-table-XXXXXX"));
        const QString db = dir.filePath(QStringLiteral("Fuzz.DB"));
        TableDef def;
        def.fields = {{QStringLiteral("Id"), FieldType::Long, 0}, {QStringLiteral("Text"), FieldType::Memo, 10}};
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
                f.files.emplace_back(name, in.readAll());
        }
        return f;
    }();
    return family;
}

void writeSmallTable(const QDir& dir)
{
    for (const auto& [name, bytes] : smallTable().files)
        WriteScratchFile(QFile::encodeName(dir.filePath(name)).constData(), bytes.constData(),
                         std::size_t(bytes.size()));
}

template <class F> void guarded(F&& f)
{
    try {
        f();
    } catch (const ParadoxError&) {
    }
}

void change(const QString& db, bool toDisk)
{
    auto t = TableFile::open(db);
    const TableDef& def = t->definition();
    if (t->recordCount() > 0) {
        const Record r = t->read(0);
        t->remove(0);
        guarded([&] { t->insert(r); });
    }
    guarded([&] { t->insert(Record(def.fields.size())); });
    t->flush(toDisk);
}

void update(const QString& db, int variant)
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
            guarded([&] { t->update(0, r); });
        }
        break;
    case 1:
        // Another record's values: a key violation for a keyed table.
        if (count > 1)
            guarded([&] { t->update(0, t->read(count - 1)); });
        break;
    default:
        t->clear();
        break;
    }
    t->flush(variant & 1);
}

void verify(const QString& db)
{
    guarded([&] { (void)verifyTable(db); });
    guarded([&] { (void)readProperties(db); });
}

template <std::size_t N> QString pick(const std::array<const char*, N>& values, int variant)
{
    return QString::fromLatin1(values[std::size_t(variant) % N]);
}

void run(Operation op, const QString& db, int variant)
{
    // The first value of each list is a change that the seed tables take
    // (strict integrity: all but the level 3 one); the last is always refused.
    static constexpr std::array blockSizes{"4096", "2048", "1024", "16384", "32768", "3072"};
    static constexpr std::array levels{"5", "7", "4", "3", "6"};
    static constexpr std::array integrity{"TRUE", "FALSE", "MAYBE"};
    switch (op) {
    case Operation::Change:
        change(db, variant & 1);
        break;
    case Operation::Update:
        update(db, variant);
        break;
    case Operation::Verify:
        verify(db);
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1 || size > 64 * 1024)
        return 0;
    static QTemporaryDir dir(zet::durability::memoryScratchRoot() + QStringLiteral("/zet-fuzz-XXXXXX"));
    static const bool inMemory = (zet::durability::answerSyncsInMemory(true), true);
    (void)inMemory;
    static DIR* const folder = ::opendir(QFile::encodeName(dir.path()).constData());
    if (!folder)
        return 0;
    clearFolder(folder);
    const QString db = dir.filePath(QStringLiteral("Fuzz.DB"));
    const char* body = reinterpret_cast<const char*>(data + 1);
    const std::size_t length = size - 1;
    const auto kind = Body(data[0] % BodyCount);
    const auto op = Operation(data[0] / BodyCount % OperationCount);
    const int variant = data[0] / (BodyCount * OperationCount);
    switch (kind) {
    case Body::Table:
        WriteScratchFile(QFile::encodeName(db).constData(), body, length);
        WriteScratchFile(QFile::encodeName(dir.filePath(QStringLiteral("Fuzz.MB"))).constData(), body, length);
        break;
    case Body::Journal:
        writeSmallTable(QDir(dir.path()));
        WriteScratchFile(QFile::encodeName(dir.filePath(QStringLiteral("Fuzz.JNL"))).constData(), body, length);
        break;
    case Body::Swap:
        writeSmallTable(QDir(dir.path()));
        WriteScratchFile(QFile::encodeName(dir.filePath(QStringLiteral("Fuzz.SWAP"))).constData(), body, length);
        break;
    }
    guarded([&] { run(op, db, variant); });
    return 0;
}
