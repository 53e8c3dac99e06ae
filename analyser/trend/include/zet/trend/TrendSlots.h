#pragma once

#include <QList>
#include <QStringList>

namespace zet::db {
class Table;
}

// The slot operations of the trend setup, without widgets: the available
// and selected lists as texts, the trend plot settings row and the
// configuration table.
namespace zet::trend {

// The descriptions offered (sorted, ignoring case) and the ones chosen, in
// slot order (at most four).
struct TrendLists {
    QStringList available;
    QStringList selected;
};

// Puts a description into the sorted available list.
void InsertAvailable(QStringList& available, const QString& description);

// Add: the available items at `picked` (indexes into the available list),
// from the last to the first. Each goes to the end of the selected list
// while it holds fewer than four; its slot takes the configuration row's
// Minimum and Maximum as its scale (looked up by Description); it leaves the
// available list. The settings row is posted at the end. Returns how many
// items were refused because four were already selected.
int AddTrendItems(TrendLists& lists, const QList<int>& picked, db::Table& settings, db::Table& config);

// Remove: the selected item at `index` goes back to the available list and
// the slots after it move up one (description, Min and Max; one post per
// slot); the last slot in use is cleared. Colours stay with their slot.
// Without a selected item (index -1) nothing changes. Returns whether an
// item was removed.
bool RemoveTrendItem(TrendLists& lists, int index, db::Table& settings);

// Track bars show values upside down: value = Max + Min - Position.
struct TrackBarScale {
    int min = 0;
    int max = 10;
    int frequency = 1;
};
// The track bars of a slot from the configuration's Minimum and Maximum.
TrackBarScale TrackScaleFor(double minimum, double maximum);
int TrackPositionOf(const TrackBarScale& scale, double value);
int TrackValueOf(const TrackBarScale& scale, int position);
// Moving the minimum keeps it at least one Frequency step below the maximum,
// moving the maximum keeps it one step above the minimum: the positions the
// moved bar is pushed to.
int PushedMinPosition(int minPosition, int maxPosition, int frequency);
int PushedMaxPosition(int maxPosition, int minPosition, int frequency);

} // namespace zet::trend
