#include "zet/serialtool/CaptureFormat.h"

#include "zet/common/CodePage.h"
#include "zet/common/NumberFormat.h"

#include <cstring>

namespace zet::serialtool {

QString TimeStampText(const QTime& time)
{
    const int ms = time.isValid() ? time.msecsSinceStartOfDay() : 0;
    const int h = ms / 3600000;
    const int m = ms / 60000 % 60;
    const int s = ms / 1000 % 60;
    const int c = ms % 1000 / 10;
    const auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    return two(h) + QLatin1Char(':') + two(m) + QLatin1Char(':') + two(s) + decimalSeparator() + two(c);
}

bool LineMatchesFilter(const QByteArray& line, const QByteArray& filter)
{
    return filter.isEmpty() || line.startsWith(filter);
}

QByteArray InsertStamps(const QByteArray& line, const QByteArray& stampString, const QStringList& stamps)
{
    QByteArray result = line;
    const qsizetype k = stampString.size();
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
