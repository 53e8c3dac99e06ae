#pragma once

#include "zet/paradox/TableDef.h"

#include <random>

namespace zet::bench {

// The table the file-layer and cursor benchmarks scan: about 20 fields of the
// types the analyser's trial and trend tables use, keyed by TrialDateTime.
paradox::TableDef ScanTable(int blockSize = 4096);

// The record of key `key` (one minute after 2000-01-01 a key), its values
// drawn from rng.
paradox::Record ScanRecord(int key, std::mt19937& rng);

} // namespace zet::bench
