/*
 * Keeps one process-wide set of 26 letter arrays behind instance(), where get and put map a letter
 * to its array and return 0 or do nothing for a bad letter or an index outside 0 .. ArraySize - 1.
 */
#include "ShipArrays.h"

namespace zet::demo {

ShipArrays& ShipArrays::instance()
{
    static ShipArrays arrays;
    return arrays;
}

// Maps 'C' and 'c' both to 2; any other character gives -1, which get and put treat as out of
// range.
int ShipArrays::slot(char letter)
{
    if (letter >= 'A' && letter <= 'Z')
        return letter - 'A';
    if (letter >= 'a' && letter <= 'z')
        return letter - 'a';
    return -1;
}

void ShipArrays::clear()
{
    for (auto& values : values_)
        values.fill(0.0);
}

double ShipArrays::get(char letter, std::int32_t index) const
{
    const int l = slot(letter);
    if (l < 0 || index < 0 || index >= shipmap::ArraySize)
        return 0.0;
    return values_[l][index];
}

void ShipArrays::put(char letter, std::int32_t index, double value)
{
    const int l = slot(letter);
    if (l < 0 || index < 0 || index >= shipmap::ArraySize)
        return;
    values_[l][index] = value;
}

// Column 1 and the mean get the same value.
void ShipArrays::setSingle(const shipmap::Entry& entry, double value)
{
    set(entry, 1, value);
    setMean(entry, value);
}

} // namespace zet::demo
