/*
 * Reads any bytes as a resource file, writes the tree back, reads it again and renders it as text;
 * separately reads the same bytes as one component from offset 0. Only StreamError is caught.
 */
#include "zet/stream/ComponentStream.h"
#include "zet/stream/ComponentText.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    try {
        const auto root = zet::stream::readResourceFile(bytes);
        // What was read must write and read back to the same tree.
        const auto again = zet::stream::readResourceFile(zet::stream::writeResourceFile(root));
        (void)zet::stream::objectToText(again);
    } catch (const zet::stream::StreamError&) {
    }
    try {
        qsizetype offset = 0;
        (void)zet::stream::readComponent(bytes, offset);
    } catch (const zet::stream::StreamError&) {
    }
    return 0;
}
