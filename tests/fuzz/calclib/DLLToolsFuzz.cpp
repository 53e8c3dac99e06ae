// Feeds arbitrary bytes to the export lister's ELF reader: it must either list
// names or throw DLLToolsError, never read outside the image.
#include "zet/calclib/DLLTools.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::size_t total = 0;
    try {
        zet::calclib::WalkExportNames(
            {data, size},
            [](void* context, const QString& name, std::uint64_t) {
                *static_cast<std::size_t*>(context) += static_cast<std::size_t>(name.size());
                return true;
            },
            &total, QStringLiteral("fuzz.dll"));
    } catch (const zet::calclib::DLLToolsError&) {
    }
    return 0;
}
