#pragma once

#include <QDate>
#include <QTimeZone>

#include <map>
#include <vector>

namespace zet {

// DoubleToDateTime(value).date() for many values in a row, with the same
// results but without building a local date-time for each. The system time
// zone is read once; its changes of offset are looked up once for each
// stretch of days asked about. On a day away from every change a local date
// and time stands for itself, so the date is found by arithmetic alone; the
// days next to a change take the long way (where the library in use moves
// a skipped wall-clock time, that may be another day). Not shared between
// threads.
class LocalDates {
public:
    LocalDates();
    LocalDates(const LocalDates&) = delete; // holds a pointer into its own cache
    LocalDates& operator=(const LocalDates&) = delete;
    LocalDates(LocalDates&&) = default;
    LocalDates& operator=(LocalDates&&) = default;

    QDate dateOf(double value);

private:
    // No change of the zone's offset on the day, nor on the days beside it.
    bool ordinaryDay(qint64 julianDay);
    const std::vector<qint64>& unusualDays(qint64 stretch);

    QTimeZone zone_;
    bool everyDayOrdinary_ = false; // a zone that never changes its offset
    bool noDayOrdinary_ = false;    // a zone whose changes cannot be listed
    std::map<qint64, std::vector<qint64>> unusual_; // by stretch of days
    qint64 lastStretch_ = 0;
    const std::vector<qint64>* lastUnusual_ = nullptr;
};

} // namespace zet
