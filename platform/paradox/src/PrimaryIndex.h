#pragma once

#include "Format.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace zet::paradox {

// One entry of the primary index: the key of the first record of a block
// and the block it leads to.
struct IndexEntry {
    QByteArray key;
    int block = 0;
    int records = 0;
};

// Builds the .PX file for a table whose data blocks, in key order, start
// with the given keys. Levels are added until the top fits one block.
QByteArray buildPrimaryIndex(const format::Header& table, const std::vector<IndexEntry>& leaves);
// The same from keys held elsewhere (each key is the key size long).
struct IndexLeaf {
    const char* key;
    int block;
    int records;
};
QByteArray buildPrimaryIndex(const format::Header& table, const std::vector<IndexLeaf>& leaves);

// Reads the level-1 entries (those pointing to data blocks) in key order.
// Throws ParadoxError when the index file is damaged.
std::vector<IndexEntry> readPrimaryIndex(const QByteArray& bytes, const format::Header& table,
                                         const QString& file);

} // namespace zet::paradox
