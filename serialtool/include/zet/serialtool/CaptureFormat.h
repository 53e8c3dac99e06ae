#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTime>

namespace zet::serialtool {

// The time stamp text HH:MM:SS.ss of a time of day, from its whole
// milliseconds and truncated (59.999 s gives "59.99"); the decimal separator
// is the process's (zet::decimalSeparator()).
QString TimeStampText(const QTime& time);
// Appends the same text in the capture file's code page.
void AppendTimeStamp(QByteArray& out, const QTime& time);

// True when the filter is empty or the line starts with it (case-sensitive).
bool LineMatchesFilter(const QByteArray& line, const QByteArray& filter);

// Inserts " " + stamp + " " behind occurrences of the stamp string, the
// newest stamp (stamps are oldest first) behind the rightmost occurrence, the
// one before it behind the next occurrence to the left, and so on. Left-over
// occurrences get none, left-over older stamps are dropped.
QByteArray InsertStamps(const QByteArray& line, const QByteArray& stampString, const QStringList& stamps);

// A capture file line: the line stamp (may be empty), " - ", the line, CR LF.
QByteArray CaptureFileLine(const QString& lineStamp, const QByteArray& line);

} // namespace zet::serialtool
