#include "zet/common/LocalDates.h"

#include "zet/common/DateTimeFormat.h"

#include <algorithm>
#include <cmath>

namespace zet {

namespace {

constexpr qint64 DaysPerStretch = 1024;
constexpr qint64 MsPerDay = 86400000;
constexpr qint64 JulianDayOf1970 = 2440588;

qint64 stretchOf(qint64 julianDay)
{
    return julianDay >= 0 ? julianDay / DaysPerStretch : (julianDay + 1) / DaysPerStretch - 1;
}

qint64 julianDayOfMs(qint64 msSince1970)
{
    const qint64 days = msSince1970 >= 0 ? msSince1970 / MsPerDay : (msSince1970 + 1) / MsPerDay - 1;
    return days + JulianDayOf1970;
}

QDateTime utcMidnight(qint64 julianDay)
{
    return QDateTime(QDate::fromJulianDay(julianDay), QTime(0, 0), Qt::UTC);
}

} // namespace

LocalDates::LocalDates() : zone_(QTimeZone::systemTimeZone())
{
    if (!zone_.isValid()) {
        noDayOrdinary_ = true;
    } else if (!zone_.hasTransitions()) {
        // Without a list of its changes only a zone without daylight saving
        // is known to keep one offset.
        everyDayOrdinary_ = !zone_.hasDaylightTime();
        noDayOrdinary_ = !everyDayOrdinary_;
    }
}

QDate LocalDates::dateOf(double value)
{
    static const QDate epoch(1899, 12, 30);
    const QDate date = epoch.addDays(static_cast<qint64>(std::trunc(value)));
    if (date.isValid() && ordinaryDay(date.toJulianDay()))
        return date;
    return DoubleToDateTime(value).date();
}

bool LocalDates::ordinaryDay(qint64 julianDay)
{
    if (everyDayOrdinary_)
        return true;
    if (noDayOrdinary_)
        return false;
    const qint64 stretch = stretchOf(julianDay);
    if (!lastUnusual_ || stretch != lastStretch_) {
        lastUnusual_ = &unusualDays(stretch);
        lastStretch_ = stretch;
    }
    return !std::binary_search(lastUnusual_->begin(), lastUnusual_->end(), julianDay);
}

const std::vector<qint64>& LocalDates::unusualDays(qint64 stretch)
{
    const auto known = unusual_.find(stretch);
    if (known != unusual_.end())
        return known->second;
    const qint64 firstDay = stretch * DaysPerStretch;
    const qint64 endDay = firstDay + DaysPerStretch;
    std::vector<qint64> days;
    // Offsets lie within a day of UTC: the changes two days beyond the
    // stretch's ends cover every local day in it.
    const auto changes = zone_.transitions(utcMidnight(firstDay - 2), utcMidnight(endDay + 2));
    for (const QTimeZone::OffsetData& change : changes) {
        const qint64 at = change.atUtc.toMSecsSinceEpoch();
        const qint64 before = qint64(zone_.offsetFromUtc(QDateTime::fromMSecsSinceEpoch(at - 1, Qt::UTC))) * 1000;
        const qint64 after = qint64(change.offsetFromUtc) * 1000;
        // The local days the change touches (a skipped or doubled stretch
        // of wall-clock time), and one more on either side.
        const qint64 from = julianDayOfMs(at + std::min(before, after)) - 1;
        const qint64 to = julianDayOfMs(at + std::max(before, after)) + 1;
        for (qint64 day = std::max(from, firstDay); day <= to && day < endDay; ++day)
            days.push_back(day);
    }
    std::sort(days.begin(), days.end());
    days.erase(std::unique(days.begin(), days.end()), days.end());
    return unusual_.emplace(stretch, std::move(days)).first->second;
}

} // namespace zet
