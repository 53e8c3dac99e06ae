// Feeds arbitrary bytes to the table reader as a .DB file (and the same bytes
// as its blob file), in a folder held in memory: open, read every record,
// look keys up, verify. Any outcome but a clean ParadoxError is a finding.

#include "AsanOptions.h"
#include "MemoryFolder.h"
#include "TableInputs.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const QString folder = zet::durability::memoryFolder();
    zet::fuzz::RunReaderInput(folder, data, size);
    return 0;
}
