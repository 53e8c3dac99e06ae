#pragma once

#include <QDateTime>
#include <QString>

namespace zet {

// FormatDateTime with the class library's format letters:
//   d dd ddd dddd  day, with leading zero, short and long day name
//   m mm mmm mmmm  month (minutes when it follows h or hh), short/long name
//   yy yyyy        year
//   h hh           hour (12-hour when am/pm or a/p appears)
//   n nn           minute
//   s ss           second
//   z zzz          millisecond
//   am/pm a/p      the half of the day
//   /  :           date and time separators ("/" and ":")
//   "..." '...'    literal text
// Month and day names are English. Any other character is copied.
QString FormatDateTime(const QString& format, const QDateTime& value);

// The class library's date-time value: days since 30 December 1899 with the
// time of day as the fraction (local time, no zone).
double DateTimeToDouble(const QDateTime& value);
QDateTime DoubleToDateTime(double value);

} // namespace zet
