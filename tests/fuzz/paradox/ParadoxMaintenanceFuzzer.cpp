// Feeds arbitrary bytes (up to 64 KB) to the parts of the table layer that
// change files: the first byte chooses what the rest is.
//   0: a .DB that is changed (insert, delete, flush), verified, rebuilt and
//      restructured;
//   1: a change journal beside a small valid table, which the next open
//      rolls back;
//   2: a swap record beside a small valid table, which the next open
//      finishes.
// Any outcome but a clean ParadoxError is a finding.

#include <zet/paradox/Paradox.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "FileRecorder.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace {

using namespace zet::paradox;

void writeFile(const QString& path, const char* data, std::size_t size)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(data, qint64(size));
}

void clearFolder(const QString& folder)
{
    QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden))
        dir.remove(name);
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
        writeFile(dir.filePath(name), bytes.constData(), std::size_t(bytes.size()));
}

template <class F> void guarded(F&& f)
{
    try {
        f();
    } catch (const ParadoxError&) {
    }
}

void changeAndMaintain(const QString& folder, const QString& db)
{
    guarded([&] {
        auto t = TableFile::open(db);
        const TableDef& def = t->definition();
        if (t->recordCount() > 0) {
            const Record r = t->read(0);
            t->remove(0);
            guarded([&] { t->insert(r); });
        }
        guarded([&] { t->insert(Record(def.fields.size())); });
        t->flush(false);
    });
    guarded([&] { (void)verifyTable(db); });
    guarded([&] { (void)readProperties(db); });
    guarded([&] { (void)rebuildTable(db); });
    guarded([&] { restructure(db, QStringLiteral("BLOCK SIZE"), QStringLiteral("4096")); });
    guarded([&] { (void)TableFile::open(db, TableFile::Mode::ReadOnly)->recordCount(); });
    (void)folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1 || size > 64 * 1024)
        return 0;
    static QTemporaryDir dir(zet::durability::memoryScratchRoot() + QStringLiteral("/zet-fuzz-XXXXXX"));
    static const bool inMemory = (zet::durability::answerSyncsInMemory(true), true);
    (void)inMemory;
    clearFolder(dir.path());
    const QString db = dir.filePath(QStringLiteral("Fuzz.DB"));
    const char* body = reinterpret_cast<const char*>(data + 1);
    const std::size_t length = size - 1;
    switch (data[0] % 3) {
    case 0:
        writeFile(db, body, length);
        writeFile(dir.filePath(QStringLiteral("Fuzz.MB")), body, length);
        changeAndMaintain(dir.path(), db);
        break;
    case 1:
        writeSmallTable(QDir(dir.path()));
        writeFile(dir.filePath(QStringLiteral("Fuzz.JNL")), body, length);
        changeAndMaintain(dir.path(), db);
        break;
    default:
        writeSmallTable(QDir(dir.path()));
        writeFile(dir.filePath(QStringLiteral("Fuzz.SWAP")), body, length);
        guarded([&] { recoverTable(db); });
        guarded([&] { (void)TableFile::open(db)->recordCount(); });
        break;
    }
    return 0;
}
