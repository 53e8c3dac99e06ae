/*
 * Checks the date-time formatting letters and the conversion between QDateTime and a day count
 * whose fraction is the time of day. It also checks that the cached LocalDates look-up gives the
 * same date as DoubleToDateTime across the offset changes of several time zones.
 */
#include "zet/common/DateTimeFormat.h"
#include "zet/common/LocalDates.h"

#include "LocalZone.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace zet;

namespace {

TEST(FormatDateTime, FormatLetters)
{
    const QDateTime t(QDate(2024, 3, 5), QTime(14, 7, 9, 45));
    // Each pattern is applied to 14:07:09.045; quoted text is copied as written, and zzz gives
    // milliseconds as three digits.
    const std::pair<const char*, const char*> cases[] = {
        {"dd/mm/yyyy hh:nn:ss", "05/03/2024 14:07:09"},
        {"d mmm yyyy", "5 Mar 2024"},
        {"dd mmmm yy", "05 March 24"},
        {"ddd dddd", "Tue Tuesday"},
        {"hh:mm", "14:07"},          // m after h is minutes
        {"h:nn am/pm", "2:07 pm"},
        {"hh:nn:ss.zzz", "14:07:09.045"},
        {"'Day' d", "Day 5"},
        {"yyyy-mm-dd\"T\"hh", "2024-03-05T14"},
    };
    for (const auto& [format, expected] : cases)
        EXPECT_EQ(FormatDateTime(QString::fromLatin1(format), t), QString::fromLatin1(expected)) << format;
}

TEST(FormatDateTime, MidnightAndNoonInTwelveHours)
{
    // Hours 0 and 12 both print as 12 in twelve-hour form, and the am/pm marker keeps the case it
    // is written in.
    EXPECT_EQ(FormatDateTime("h am/pm", QDateTime(QDate(2024, 1, 1), QTime(0, 0))), "12 am");
    EXPECT_EQ(FormatDateTime("h AM/PM", QDateTime(QDate(2024, 1, 1), QTime(12, 0))), "12 PM");
}

TEST(DelphiDateTime, RoundTrip)
{
    // Whole days count from the zero point and the fraction is the time of day: two days on plus
    // 18 / 24 gives 2.75.
    EXPECT_DOUBLE_EQ(DateTimeToDouble(QDateTime(QDate(1899, 12, 30), QTime(0, 0))), 0.0);
    EXPECT_DOUBLE_EQ(DateTimeToDouble(QDateTime(QDate(1900, 1, 1), QTime(18, 0))), 2.75);
    const QDateTime t(QDate(2023, 7, 14), QTime(9, 30, 15, 250));
    EXPECT_EQ(DoubleToDateTime(DateTimeToDouble(t)), t);
    // For negative values the integer part still picks the day and the fraction is a positive
    // time, so -1.25 is one day back at 06:00, not 1.25 days back.
    EXPECT_EQ(DoubleToDateTime(-1.25), QDateTime(QDate(1899, 12, 29), QTime(6, 0)));
}

} // namespace

namespace {

using zet::test::LocalZone;

// Values in and around every change of the zone's offset in [from, to):
// every 10 minutes from two days before to two days after, and a spread
// of values in between.
std::vector<double> valuesAroundChanges(int fromYear, int toYear)
{
    std::vector<double> values;
    const QTimeZone zone = QTimeZone::systemTimeZone();
    const auto changes = zone.transitions(QDateTime(QDate(fromYear, 1, 1), QTime(0, 0), Qt::UTC),
                                          QDateTime(QDate(toYear, 1, 1), QTime(0, 0), Qt::UTC));
    for (const auto& change : changes) {
        // The instant of the change is shown in the offset that starts there, so floor(at) is the
        // local day of the change.
        const double at = DateTimeToDouble(change.atUtc.toOffsetFromUtc(change.offsetFromUtc));
        // A step of 1/144 day is ten minutes, so each change adds about 5 * 144 = 720 values
        // across five local days.
        for (double d = std::floor(at) - 2; d < std::floor(at) + 3; d += 1.0 / 144)
            values.push_back(d);
    }
    const double first = DateTimeToDouble(QDateTime(QDate(fromYear, 1, 1), QTime(0, 0)));
    const double last = DateTimeToDouble(QDateTime(QDate(toYear, 1, 1), QTime(0, 0)));
    // 0.37 of a day is 8.88 hours, so the sampled times of day keep shifting across the range.
    for (double d = first; d < last; d += 0.37)
        values.push_back(d);
    return values;
}

} // namespace

// The cached look-up gives what building a local date-time gives, also on
// the days the clock is put forward or back (and on the day Samoa skipped,
// and where the change falls at midnight).
TEST(LocalDates, DatesAsLocalDateTimesGiveThemInEveryZone)
{
    const struct {
        const char* zone;
        int fromYear;
        int toYear;
    } cases[] = {
        {"Europe/Berlin", 1970, 2045},   {"America/Sao_Paulo", 1985, 2020}, {"Pacific/Apia", 2009, 2022},
        {"Australia/Lord_Howe", 2000, 2030}, {"America/Havana", 2000, 2030}, {"UTC", 2000, 2002},
    };
    int zones = 0;
    for (const auto& c : cases) {
        // The values are built after this case's LocalZone exists, because valuesAroundChanges
        // reads the system zone.
        const LocalZone zone(c.zone);
        if (!zone.available())
            continue;
        ++zones;
        LocalDates dates;
        int differences = 0;
        for (double v : valuesAroundChanges(c.fromYear, c.toYear)) {
            const QDate expected = DoubleToDateTime(v).date();
            // Every difference is counted, but only the first five per zone are reported, which
            // keeps the output short.
            if (dates.dateOf(v) != expected && ++differences <= 5)
                ADD_FAILURE() << c.zone << ": " << v << " gives " << dates.dateOf(v).toString(Qt::ISODate).toStdString()
                              << ", a local date-time " << expected.toString(Qt::ISODate).toStdString();
        }
        EXPECT_EQ(differences, 0) << c.zone;
    }
    // The test is skipped only when no zone in the list could be set up.
    if (zones == 0)
        GTEST_SKIP() << "no time zone data on this system";
}
