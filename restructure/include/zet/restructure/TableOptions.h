#pragma once

#include "zet/restructure/TableEngine.h"

#include <cstdint>

namespace zet::restructure {

// Restructures the open table with one optional parameter: checks that it is
// open, exclusive and a Paradox table (RestructureError otherwise), closes it,
// runs the engine's restructure and opens it again, also after a failed
// restructure. The restructure's error is rethrown; when reopening fails as
// well, the reopening error is thrown instead.
void RestructureTableOption(TableEngine& table, const QString& name, const QString& value);

// "LEVEL" with the level in decimal.
void SetTableLevel(TableEngine& table, std::uint8_t level);
// "BLOCK SIZE" with the size in bytes in decimal.
void SetTableBlockSize(TableEngine& table, unsigned blockSize);
// "STRICTINTEGRTY" with "TRUE" or "FALSE".
void SetStrictIntegrity(TableEngine& table, bool strict);

} // namespace zet::restructure
