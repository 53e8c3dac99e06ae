#include "zet/help/ContextMap.h"
#include "zet/help/HelpFile.h"

#include <cstddef>
#include <cstdint>

// Input: one byte giving the share of the context table, then the table and
// the strings object; the rest of the bytes also serve as a help address.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const std::size_t split = std::min<std::size_t>(size - 1, static_cast<std::size_t>(data[0]) * 4);
    const auto* bytes = reinterpret_cast<const char*>(data + 1);
    const QByteArrayView ivb(bytes, static_cast<qsizetype>(split));
    const QByteArrayView strings(bytes + split, static_cast<qsizetype>(size - 1 - split));
    const auto map = zet::help::ContextMap::parse(ivb, strings);
    for (std::uint32_t context = 0; context < 8; ++context)
        (void)map.topic(context);
    (void)zet::help::SplitHelpAddress(QString::fromUtf8(strings));
    return 0;
}
