/*
 * Builds and inspects Paradox table files for restructure tests. writeSampleTable creates a keyed
 * three-field table with a chosen level, block size and strict-integrity setting, then fills it.
 * readAll reads every record back through the project's own file layer. familyBytes takes a
 * snapshot of the raw bytes of each family file so a test can compare them before and after.
 * readWithPxlib reads the header through pxlib, a second reader separate from the project's code.
 */
#pragma once

#include "zet/paradox/Family.h"
#include "zet/paradox/TableFile.h"

#include <QFile>
#include <QMap>
#include <QString>

extern "C" {
#include <paradox.h>
}

#include <memory>

namespace zet::test {

// A keyed table of a few records with the given physical settings.
inline void writeSampleTable(const QString& path, int level, int blockSize, bool strict, int records = 40)
{
    using namespace zet::paradox;
    TableDef def;
    def.fields = {{QStringLiteral("Id"), FieldType::Short, 0},
                  {QStringLiteral("Name"), FieldType::Alpha, 20},
                  {QStringLiteral("Value"), FieldType::Number, 0}};
    def.keyFieldCount = 1;
    def.level = level;
    def.blockSize = blockSize;
    def.strictIntegrity = strict;
    auto table = TableFile::create(path, def);
    for (int i = 0; i < records; ++i)
        table->insert({std::int64_t(i), QStringLiteral("Row %1").arg(i), i * 1.5});
    table->flush(true);
}

inline std::vector<zet::paradox::Record> readAll(const QString& path)
{
    auto table = zet::paradox::TableFile::open(path, zet::paradox::TableFile::Mode::ReadOnly);
    std::vector<zet::paradox::Record> rows;
    for (int i = 0; i < table->recordCount(); ++i)
        rows.push_back(table->read(i));
    return rows;
}

// The bytes of every file of the table's family, by file name.
inline QMap<QString, QByteArray> familyBytes(const QString& dbPath)
{
    QMap<QString, QByteArray> bytes;
    for (const QString& file : zet::paradox::familyFiles(dbPath)) {
        QFile f(file);
        // A family file that cannot be opened is left out of the map instead of being stored as an
        // empty array.
        if (f.open(QIODevice::ReadOnly))
            bytes[file] = f.readAll();
    }
    return bytes;
}

// The header as an independent reader sees it.
struct PxHeader {
    bool ok = false;
    int fileVersion = 0; // 30, 35, 40, 50, 70
    int blockSizeKb = 0;
    int records = 0;
};

// ok stays false and every count stays 0 when PX_new fails or the file cannot be opened; PX_close
// runs only after a successful open, while PX_delete runs for any allocated document.
inline PxHeader readWithPxlib(const QString& dbPath)
{
    PxHeader header;
    pxdoc_t* doc = PX_new();
    if (!doc)
        return header;
    if (PX_open_file(doc, QFile::encodeName(dbPath).constData()) >= 0) {
        header.ok = true;
        header.fileVersion = doc->px_head->px_fileversion;
        header.blockSizeKb = doc->px_head->px_maxtablesize;
        header.records = doc->px_head->px_numrecords;
        PX_close(doc);
    }
    PX_delete(doc);
    return header;
}

} // namespace zet::test
