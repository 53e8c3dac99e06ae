#pragma once

// An independent reader and writer of Paradox files (the system's pxlib),
// used to check what this layer writes and to produce files it must read.

#include <zet/paradox/TableDef.h>

#include <QString>
#include <QStringList>

#include <vector>

namespace zet::test {

struct PxlibTable {
    int fileVersion = 0; // pxlib's notation: 70 for level 7 ...
    int blockSizeKb = 0;
    int recordCount = 0;
    int keyFieldCount = 0;
    QString tableName; // as the header stores it
    std::vector<std::pair<int, int>> fields; // type code, stored size
    std::vector<QStringList> rows;           // each value as text, see valueText
};

// Reads every record with pxlib; blob fields through mbPath when given.
// Tables in a code page other than 1252 have their texts converted by
// pxlib's own conversion, their memos by iconv (pxlib gives memos as stored).
PxlibTable pxlibRead(const QString& dbPath, const QString& mbPath = {});

// The entries pxlib reads from a primary index: (level, records) in file order.
std::vector<std::pair<int, int>> pxlibPrimaryIndex(const QString& pxPath);

// Writes a table with pxlib (level 7, its default block size); texts and
// memos in `codePage` (converted by iconv), which the header names.
void pxlibWrite(const QString& dbPath, const QString& mbPath, const paradox::TableDef& def,
                const std::vector<paradox::Record>& rows, int codePage = 1252);

// The text pxlibRead gives for a value of a field type: "<null>", numbers in
// shortest round-trip form, dates "YYYY-MM-DD", times "HH:MM:SS", blobs in hex.
QString valueText(paradox::FieldType type, const paradox::Value& v);
QStringList recordText(const paradox::TableDef& def, const paradox::Record& r);

} // namespace zet::test
