#pragma once

#include <zet/paradox/TableDef.h>

#include <vector>

namespace zet::test {

// A table with every field type the analyser writes, keyed on its first field.
paradox::TableDef analyserStyleTable(int level = 7, int blockSize = 2048, int keyFields = 1);
// Records for it: varied values, every field null in one record, texts with
// characters of code page 1252, memos longer and shorter than their record part.
std::vector<paradox::Record> analyserStyleRecords(const paradox::TableDef& def, int count);

} // namespace zet::test
