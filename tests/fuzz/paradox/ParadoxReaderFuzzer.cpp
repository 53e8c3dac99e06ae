// Feeds arbitrary bytes to the table reader as a .DB file (and the same bytes
// as its blob file): open, read every record, look keys up, verify. Any
// outcome but a clean ParadoxError is a finding.

#include <zet/paradox/Paradox.h>

#include <QFile>
#include <QTemporaryDir>

#include "AsanOptions.h"
#include "FileRecorder.h"
#include "ScratchFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace zet::paradox;
    static QTemporaryDir dir(zet::durability::memoryScratchRoot() + QStringLiteral("/zet-fuzz-XXXXXX"));
    static const bool inMemory = (zet::durability::answerSyncsInMemory(true), true);
    (void)inMemory;
    static const QString db = dir.filePath(QStringLiteral("Fuzz.DB"));
    static const QByteArray dbName = QFile::encodeName(db);
    static const QByteArray mbName = QFile::encodeName(dir.filePath(QStringLiteral("Fuzz.MB")));
    WriteScratchFile(dbName.constData(), data, size);
    WriteScratchFile(mbName.constData(), data, size);
    try {
        auto t = TableFile::open(db, TableFile::Mode::ReadOnly);
        for (int i = 0; i < t->recordCount() && i < 2000; ++i) {
            try {
                const Record r = t->read(i);
                if (t->definition().keyFieldCount > 0)
                    (void)t->findNearest(Record(r.begin(), r.begin() + 1));
            } catch (const ParadoxError&) {
            }
        }
        (void)t->properties();
    } catch (const ParadoxError&) {
    }
    try {
        (void)verifyTable(db);
    } catch (const ParadoxError&) {
    }
    return 0;
}
