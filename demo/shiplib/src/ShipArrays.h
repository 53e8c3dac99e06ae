#pragma once

#include "zet/demo/ShipArrayMap.h"

#include <array>
#include <cstdint>

namespace zet::demo {

// The library's arrays: one per letter A..Z (lower case names the same
// array), indexes 0 .. ArraySize - 1. Reads outside give 0, writes outside are
// ignored.
class ShipArrays {
public:
    static ShipArrays& instance();

    void clear();
    double get(char letter, std::int32_t index) const;
    void put(char letter, std::int32_t index, double value);

    double get(const shipmap::Entry& entry, int column = 1) const
    {
        return get(entry.letter, entry.at(column));
    }
    void set(const shipmap::Entry& entry, int column, double value)
    {
        put(entry.letter, entry.at(column), value);
    }
    // A single-column result: column 1 and the mean.
    void setSingle(const shipmap::Entry& entry, double value);
    void setMean(const shipmap::Entry& entry, double value) { put(entry.letter, entry.mean(), value); }

    // Calls f(letter, index, value) for every non-zero value, by letter, then index.
    template <typename F> void forEachNonZero(F f) const
    {
        for (int l = 0; l < Letters; ++l)
            for (std::int32_t i = 0; i < shipmap::ArraySize; ++i)
                if (values_[l][i] != 0.0)
                    f(static_cast<char>('A' + l), i, values_[l][i]);
    }

private:
    static constexpr int Letters = 26;
    static int slot(char letter);

    std::array<std::array<double, shipmap::ArraySize>, Letters> values_{};
};

} // namespace zet::demo
