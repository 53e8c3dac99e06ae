/*
 * Formats what goes into a capture file: an HH:MM:SS time stamp with hundredths and the separator
 * from decimalSeparator(), a prefix filter for received lines, stamps inserted after each
 * occurrence of a stamp string, and the " - " separated, CRLF-ended file line. Byte results are
 * built from QString text with toCp1252.
 */
#include "zet/serialtool/CaptureFormat.h"

#include "zet/common/CodePage.h"
#include "zet/common/NumberFormat.h"

#include <cstring>

namespace zet::serialtool {

namespace {

// HH:MM:SS?cc into eleven characters, '?' being the separator.
void FormatStamp(char* out, const QTime& time, char separator)
{
    const int ms = time.isValid() ? time.msecsSinceStartOfDay() : 0;
    // Each part is written as two digits. 13:05:07.456 gives 13, 5, 7 and 45, hence "13:05:07.45".
    // An invalid time gives all zeros, and no terminating NUL is written.
    const int parts[] = {ms / 3600000, ms / 60000 % 60, ms / 1000 % 60, ms % 1000 / 10};
    const char marks[] = {':', ':', separator};
    for (int i = 0; i < 4; ++i) {
        out[3 * i] = static_cast<char>('0' + parts[i] / 10 % 10);
        out[3 * i + 1] = static_cast<char>('0' + parts[i] % 10);
        if (i < 3)
            out[3 * i + 2] = marks[i];
    }
}

} // namespace

QString TimeStampText(const QTime& time)
{
    char text[11];
    FormatStamp(text, time, '.');
    QString result = QString::fromLatin1(text, 11);
    // Index 8 holds the separator before the hundredths. The decimal separator may lie outside
    // Latin-1, so it is set on the QString.
    result[8] = decimalSeparator();
    return result;
}

void AppendTimeStamp(QByteArray& out, const QTime& time)
{
    const QChar separator = decimalSeparator();
    // An ASCII separator is written as its own byte straight into the array; any other goes
    // through the QString form.
    if (separator.unicode() < 0x80) {
        char text[11];
        FormatStamp(text, time, static_cast<char>(separator.unicode()));
        out.append(text, 11);
    } else {
        out += toCp1252(TimeStampText(time));
    }
}

bool LineMatchesFilter(const QByteArray& line, const QByteArray& filter)
{
    // An empty filter accepts every line; otherwise the line must begin with exactly the filter's
    // bytes, case included.
    return filter.isEmpty() || line.startsWith(filter);
}

QByteArray InsertStamps(const QByteArray& line, const QByteArray& stampString, const QStringList& stamps)
{
    QByteArray result = line;
    const qsizetype k = stampString.size();
    // Stamps are used from the last one backwards, so the rightmost occurrence gets the newest
    // stamp, and surplus stamps or occurrences stay unpaired. With line "AxA", string "A" and
    // stamps s1, s2, the result is "A s1 xA s2 ".
    qsizetype i = stamps.size() - 1;
    if (k == 0 || i < 0)
        return result;
    // Right to left, so the positions still to be scanned do not move.
    for (qsizetype p = line.size() - k; p >= 0 && i >= 0; --p) {
        if (std::memcmp(line.constData() + p, stampString.constData(), static_cast<size_t>(k)) == 0) {
            result.insert(p + k, ' ' + toCp1252(stamps.at(i)) + ' ');
            --i;
        }
    }
    return result;
}

QByteArray CaptureFileLine(const QString& lineStamp, const QByteArray& line)
{
    return toCp1252(lineStamp) + " - " + line + "\r\n";
}

} // namespace zet::serialtool
