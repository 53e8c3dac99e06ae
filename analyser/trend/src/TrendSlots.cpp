/*
 * Manages the trend slots of a settings row and the track-bar scale of trend limits. Picked
 * descriptions move from the available list into the selected list, and each selected entry's
 * position is its slot number in the settings row's slot fields. Removing an entry shifts the
 * later slots down by one and clears the last one. Track-bar positions mirror values across the
 * scale, so that the highest value sits at the lowest position.
 */
#include "zet/trend/TrendSlots.h"

#include "zet/db/Table.h"
#include "zet/trend/Trend.h"

#include <cmath>

namespace zet::trend {

namespace {

// With the default rounding mode std::nearbyint sends halves to the even neighbour, so 2.5 gives 2
// and 3.5 gives 4.
int roundHalfEven(double value)
{
    return static_cast<int>(std::nearbyint(value));
}

// Works on the table's current row, so the caller positions it first.
void copySlot(db::Table& settings, int from, int to)
{
    settings.edit();
    settings.fieldByName(TrendSlotField(to))
        .setAsString(settings.fieldByName(TrendSlotField(from)).asString());
    settings.fieldByName(TrendSlotMinField(to))
        .setAsFloat(settings.fieldByName(TrendSlotMinField(from)).asFloat());
    settings.fieldByName(TrendSlotMaxField(to))
        .setAsFloat(settings.fieldByName(TrendSlotMaxField(from)).asFloat());
    settings.post();
}

void clearSlot(db::Table& settings, int slot)
{
    settings.edit();
    settings.fieldByName(TrendSlotField(slot)).setAsString(QString());
    settings.fieldByName(TrendSlotMinField(slot)).setAsFloat(0);
    settings.fieldByName(TrendSlotMaxField(slot)).setAsFloat(0);
    settings.post();
}

} // namespace

// Inserts after every entry that compares less or equal, ignoring case, so a sorted list stays
// sorted and an equal entry goes after its duplicates: for example, "B" into ["a","c"] lands at
// index 1.
void InsertAvailable(QStringList& available, const QString& description)
{
    int at = 0;
    while (at < available.size() && QString::compare(available.at(at), description, Qt::CaseInsensitive) <= 0)
        ++at;
    available.insert(at, description);
}

int AddTrendItems(TrendLists& lists, const QList<int>& picked, db::Table& settings, db::Table& config)
{
    settings.first();
    settings.edit();
    int refused = 0;
    // Walks backwards so that removeAt leaves the lower indices, which picked still refers to,
    // unchanged.
    for (int index = static_cast<int>(lists.available.size()) - 1; index >= 0; --index) {
        if (!picked.contains(index))
            continue;
        // Picks beyond the slot limit stay available and are only counted.
        if (lists.selected.size() >= TrendSlotCount) {
            ++refused;
            continue;
        }
        const QString description = lists.available.at(index);
        lists.selected.append(description);
        const int slot = static_cast<int>(lists.selected.size()) - 1;
        // Without a matching config row the slot keeps the limits it already had.
        if (config.active() && config.locate(QStringLiteral("Description"), description)) {
            settings.fieldByName(TrendSlotMinField(slot))
                .setAsFloat(config.fieldByName(QStringLiteral("Minimum")).asFloat());
            settings.fieldByName(TrendSlotMaxField(slot))
                .setAsFloat(config.fieldByName(QStringLiteral("Maximum")).asFloat());
        }
        lists.available.removeAt(index);
    }
    settings.post();
    return refused;
}

bool RemoveTrendItem(TrendLists& lists, int index, db::Table& settings)
{
    if (index < 0 || index >= lists.selected.size())
        return false;
    InsertAvailable(lists.available, lists.selected.takeAt(index));
    const int count = static_cast<int>(lists.selected.size());
    settings.first();
    // For example, removing index 0 of three leaves count 2: slots 1 and 2 move to 0 and 1, and
    // old slot 2 is cleared.
    for (int j = index; j < count; ++j)
        copySlot(settings, j + 1, j);
    clearSlot(settings, count);
    return true;
}

TrackBarScale TrackScaleFor(double minimum, double maximum)
{
    TrackBarScale scale;
    scale.max = roundHalfEven(maximum);
    scale.min = roundHalfEven(minimum);
    // For example, minimum 0 and maximum 100 give a tick frequency of 10.
    scale.frequency = roundHalfEven((scale.max - scale.min) / 10.0);
    return scale;
}

int TrackPositionOf(const TrackBarScale& scale, double value)
{
    // Mirrors the value, so on scale 0..100 the value 30 sits at position 70. TrackValueOf undoes
    // it.
    return roundHalfEven(scale.max - value + scale.min);
}

int TrackValueOf(const TrackBarScale& scale, int position)
{
    return scale.max + scale.min - position;
}

int PushedMinPosition(int minPosition, int maxPosition, int frequency)
{
    // Keeps the minimum's position at least one frequency above the maximum's. With max position
    // 40, frequency 10 and min position 45, the result is 50.
    return minPosition < maxPosition + frequency ? maxPosition + frequency : minPosition;
}

int PushedMaxPosition(int maxPosition, int minPosition, int frequency)
{
    return maxPosition > minPosition - frequency ? minPosition - frequency : maxPosition;
}

} // namespace zet::trend
