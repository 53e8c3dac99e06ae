/*
 * Parses any text into objects and passes each through a binary write and read. Invalid UTF-8 is
 * replaced while decoding, and only StreamError is caught.
 */
#include "zet/stream/ComponentStream.h"
#include "zet/stream/ComponentText.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    try {
        for (const auto& object : zet::stream::textToObjects(text))
            (void)zet::stream::readComponent(zet::stream::writeComponent(object));
    } catch (const zet::stream::StreamError&) {
    }
    return 0;
}
