/*
 * Turns the raw context-map objects into a number-to-name map: parse reads a byte count, walks the
 * 8-byte pairs after it and takes each name up to its zero byte in the strings object; topic looks
 * a number up.
 */
#include "zet/help/ContextMap.h"

namespace zet::help {

namespace {

std::optional<std::uint32_t> readU32(QByteArrayView bytes, qsizetype offset)
{
    // Written as offset > size - 4 rather than offset + 4 > size, with the size checked first so
    // the subtraction stays non-negative.
    if (offset < 0 || bytes.size() < 4 || offset > bytes.size() - 4)
        return std::nullopt;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data()) + offset;
    // Little-endian: bytes 01 02 00 00 give 0x0201, that is 513.
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

} // namespace

ContextMap ContextMap::parse(QByteArrayView ivb, QByteArrayView strings)
{
    ContextMap map;
    const auto declared = readU32(ivb, 0);
    if (!declared)
        return map;
    // The count may not claim more than the object holds.
    const qsizetype available = ivb.size() - 4;
    // Example: a declared 1000 with a 20-byte object leaves 16 bytes, so two pairs are read.
    const qsizetype length = std::min<qsizetype>(available, static_cast<qsizetype>(*declared));
    // A trailing partial pair is ignored.
    for (qsizetype at = 4; at + 8 <= 4 + length; at += 8) {
        const auto context = readU32(ivb, at);
        const auto offset = readU32(ivb, at + 4);
        if (!context || !offset || *offset >= static_cast<std::uint64_t>(strings.size()))
            continue;
        const qsizetype start = static_cast<qsizetype>(*offset);
        qsizetype end = start;
        // A name without its terminator runs to the end of the strings.
        while (end < strings.size() && strings[end] != '\0')
            ++end;
        const QString name = QString::fromUtf8(strings.sliced(start, end - start));
        // Empty names are dropped; emplace keeps the first name for a repeated number.
        if (!name.isEmpty())
            map.topics_.emplace(*context, name);
    }
    return map;
}

std::optional<QString> ContextMap::topic(std::uint32_t context) const
{
    const auto found = topics_.find(context);
    if (found == topics_.end())
        return std::nullopt;
    return found->second;
}

} // namespace zet::help
