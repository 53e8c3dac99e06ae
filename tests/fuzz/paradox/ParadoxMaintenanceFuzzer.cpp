// Feeds arbitrary bytes to the parts of the table layer that change files,
// one operation per input (see TableInputs.h), in a folder held in memory.
// Any outcome but a clean ParadoxError is a finding.

#include "AsanOptions.h"
#include "MemoryFolder.h"
#include "TableInputs.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1 || size > 64 * 1024)
        return 0;
    static const QString folder = zet::durability::memoryFolder();
    zet::durability::clearMemoryFolder();
    zet::fuzz::RunMaintenanceInput(folder, data, size);
    return 0;
}
