// Any bytes as the start of a file named *.db: the check reads only what is
// there, and a header cut shorter than the base header is never a table.
#include "zet/restructure/TableSignature.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView head(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const bool table = zet::restructure::LooksLikeParadoxTable(head);
    if (table && size < 0x58)
        std::abort();
    return 0;
}
