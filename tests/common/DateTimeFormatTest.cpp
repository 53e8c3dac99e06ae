#include "zet/common/DateTimeFormat.h"

#include <gtest/gtest.h>

using namespace zet;

namespace {

TEST(FormatDateTime, FormatLetters)
{
    const QDateTime t(QDate(2024, 3, 5), QTime(14, 7, 9, 45));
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
    EXPECT_EQ(FormatDateTime("h am/pm", QDateTime(QDate(2024, 1, 1), QTime(0, 0))), "12 am");
    EXPECT_EQ(FormatDateTime("h AM/PM", QDateTime(QDate(2024, 1, 1), QTime(12, 0))), "12 PM");
}

TEST(DelphiDateTime, RoundTrip)
{
    EXPECT_DOUBLE_EQ(DateTimeToDouble(QDateTime(QDate(1899, 12, 30), QTime(0, 0))), 0.0);
    EXPECT_DOUBLE_EQ(DateTimeToDouble(QDateTime(QDate(1900, 1, 1), QTime(18, 0))), 2.75);
    const QDateTime t(QDate(2023, 7, 14), QTime(9, 30, 15, 250));
    EXPECT_EQ(DoubleToDateTime(DateTimeToDouble(t)), t);
    EXPECT_EQ(DoubleToDateTime(-1.25), QDateTime(QDate(1899, 12, 29), QTime(6, 0)));
}

} // namespace
