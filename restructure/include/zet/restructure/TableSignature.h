#pragma once

#include <QByteArrayView>

namespace zet::restructure {

// Whether the first bytes of a file (at least the 88 bytes of the base
// header; fewer mean no) carry the marks of a Paradox data file: a record
// size, the file type of a table with or without a key, a block size of 1 to
// 32 KB and a known version byte. A file with these marks that still cannot
// be opened is a damaged table; any other file is no Paradox table at all.
bool LooksLikeParadoxTable(QByteArrayView head);

} // namespace zet::restructure
