#pragma once

#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <map>
#include <optional>

namespace zet::help {

// The context-number map of a compiled help file: the "/#IVB" object (a
// little-endian 32-bit byte count, then pairs of 32-bit context number and
// offset into "/#STRINGS") and the zero-terminated names in "/#STRINGS".
class ContextMap {
public:
    // Reads both objects with every count and offset checked against their
    // sizes; pairs that point outside the strings are skipped. Never throws.
    static ContextMap parse(QByteArrayView ivb, QByteArrayView strings);

    // The topic named for the number, as stored (a name or path of the file
    // the help project listed); nullopt for an unknown number.
    std::optional<QString> topic(std::uint32_t context) const;
    std::size_t size() const { return topics_.size(); }

private:
    std::map<std::uint32_t, QString> topics_;
};

} // namespace zet::help
