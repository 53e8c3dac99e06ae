/*
 * Formats a QDateTime from a pattern of letter runs and converts between QDateTime and a day count
 * held in a double. FormatDateTime scans the pattern once, left to right. Each run of d, m, y, h,
 * n, s or z takes its width from countRun, quoted text is copied as it stands, and any other
 * character is copied unchanged. The double form counts whole days from 1899-12-30 and holds the
 * time of day as the fraction of a day. DateTimeToDouble and DoubleToDateTime are inverses,
 * including before that epoch.
 */
#include "zet/common/DateTimeFormat.h"

#include <cmath>

namespace zet {

namespace {

// Months are indexed by month - 1. Days are indexed by QDate::dayOfWeek() % 7, so Qt's Sunday (7)
// lands on index 0.
const char* const kShortMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const kLongMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};
const char* const kShortDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kLongDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// Width is a minimum only, so pad(2024, 2) gives "2024".
QString pad(int value, int width) { return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0')); }

// c must be lower case, because each character is lowered before it is compared.
int countRun(const QString& f, int i, QChar c)
{
    int n = 0;
    while (i + n < f.size() && f.at(i + n).toLower() == c)
        ++n;
    return n;
}

// mid() clips at the end of the string, so a tail shorter than text never matches.
bool startsWithCi(const QString& f, int i, const char* text)
{
    return f.mid(i, static_cast<int>(qstrlen(text))).compare(QLatin1String(text), Qt::CaseInsensitive) == 0;
}

} // namespace

// For example, "hh:nn am/pm" at 13:05 gives "01:05 pm". An unclosed quote copies the rest of the
// pattern as literal text.
QString FormatDateTime(const QString& format, const QDateTime& value)
{
    const QDate date = value.date();
    const QTime time = value.time();
    const bool twelveHour = format.contains(QLatin1String("am/pm"), Qt::CaseInsensitive)
                            || format.contains(QLatin1String("a/p"), Qt::CaseInsensitive);
    QString out;
    // Lets an m run directly after an h run mean minutes. Only d, m, y, n and s clear it, so the
    // literal ':' in "h:mm" leaves it set.
    bool lastWasHour = false;
    int i = 0;
    while (i < format.size()) {
        const QChar c = format.at(i);
        const QChar lc = c.toLower();
        if (c == '"' || c == '\'') {
            const int end = format.indexOf(c, i + 1);
            const int stop = end < 0 ? format.size() : end;
            out += format.mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        // The case of the whole marker follows its first letter only, so "AM/pm" prints "AM" or
        // "PM".
        if (lc == 'a' && startsWithCi(format, i, "am/pm")) {
            out += time.hour() < 12 ? QStringLiteral("am") : QStringLiteral("pm");
            if (format.at(i).isUpper())
                out = out.left(out.size() - 2) + (time.hour() < 12 ? "AM" : "PM");
            i += 5;
            continue;
        }
        if (lc == 'a' && startsWithCi(format, i, "a/p")) {
            const bool upper = format.at(i).isUpper();
            QString s = time.hour() < 12 ? QStringLiteral("a") : QStringLiteral("p");
            out += upper ? s.toUpper() : s;
            i += 3;
            continue;
        }
        // One d gives the day without padding, two give it padded, three give the short weekday
        // name, and four or more give the long name.
        if (lc == 'd') {
            const int n = countRun(format, i, 'd');
            if (n == 1)
                out += QString::number(date.day());
            else if (n == 2)
                out += pad(date.day(), 2);
            else if (n == 3)
                out += QLatin1String(kShortDays[date.dayOfWeek() % 7]);
            else
                out += QLatin1String(kLongDays[date.dayOfWeek() % 7]);
            i += n;
            lastWasHour = false;
            continue;
        }
        if (lc == 'm') {
            const int n = countRun(format, i, 'm');
            // Only one or two m after an hour become minutes; "mmm" still gives the short month
            // name.
            if (lastWasHour && n <= 2) {
                out += n == 1 ? QString::number(time.minute()) : pad(time.minute(), 2);
            } else if (n == 1) {
                out += QString::number(date.month());
            } else if (n == 2) {
                out += pad(date.month(), 2);
            } else if (n == 3) {
                out += QLatin1String(kShortMonths[date.month() - 1]);
            } else {
                out += QLatin1String(kLongMonths[date.month() - 1]);
            }
            i += n;
            lastWasHour = false;
            continue;
        }
        if (lc == 'y') {
            const int n = countRun(format, i, 'y');
            // One or two y give the last two digits (2024 gives "24"); three or more give four
            // digits.
            out += n <= 2 ? pad(date.year() % 100, 2) : pad(date.year(), 4);
            i += n;
            lastWasHour = false;
            continue;
        }
        if (lc == 'h') {
            const int n = countRun(format, i, 'h');
            int hour = time.hour();
            // On a 12-hour clock, midnight and noon both show as 12.
            if (twelveHour) {
                hour %= 12;
                if (hour == 0)
                    hour = 12;
            }
            out += n == 1 ? QString::number(hour) : pad(hour, 2);
            i += n;
            lastWasHour = true;
            continue;
        }
        if (lc == 'n') {
            const int n = countRun(format, i, 'n');
            out += n == 1 ? QString::number(time.minute()) : pad(time.minute(), 2);
            i += n;
            lastWasHour = false;
            continue;
        }
        if (lc == 's') {
            const int n = countRun(format, i, 's');
            out += n == 1 ? QString::number(time.second()) : pad(time.second(), 2);
            i += n;
            lastWasHour = false;
            continue;
        }
        // A z run leaves lastWasHour as it was. One or two z print the milliseconds without
        // padding, and three or more pad them to three digits.
        if (lc == 'z') {
            const int n = countRun(format, i, 'z');
            out += n >= 3 ? pad(time.msec(), 3) : QString::number(time.msec());
            i += n;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

// For example, 1900-01-01 12:00 gives 2.5, and 1899-12-29 06:00 gives -1 - 0.25 = -1.25.
double DateTimeToDouble(const QDateTime& value)
{
    static const QDate epoch(1899, 12, 30);
    const double days = static_cast<double>(epoch.daysTo(value.date()));
    const double fraction = value.time().msecsSinceStartOfDay() / 86400000.0;
    // Before the epoch the fraction still counts forward in the class library.
    return days >= 0 ? days + fraction : days - fraction;
}

QDateTime DoubleToDateTime(double value)
{
    static const QDate epoch(1899, 12, 30);
    const double whole = std::trunc(value);
    const double fraction = std::fabs(value - whole);
    const QDate date = epoch.addDays(static_cast<qint64>(whole));
    auto ms = static_cast<int>(std::llround(fraction * 86400000.0));
    // A fraction such as 0.99999999999 rounds up to a whole day, which is not a valid time, so it
    // is held at the last millisecond.
    if (ms >= 86400000)
        ms = 86399999;
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(ms));
}

} // namespace zet
