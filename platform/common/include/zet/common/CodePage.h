#pragma once

#include <QByteArray>
#include <QString>

namespace zet {

// Windows code page 1252, the code page of the tables, diagram files and
// settings files written on board. Bytes without a character in 1252 (0x81,
// 0x8D, 0x8F, 0x90, 0x9D) map to the C1 control of the same value, so every
// byte round-trips. Characters outside 1252 become '?'.
QString fromCp1252(const QByteArray& bytes);
QString fromCp1252(const char* data, qsizetype size);
QByteArray toCp1252(const QString& text);

// Text in the code page numbered `codePage` (a DOS or Windows code page as
// Paradox tables name it in their header: 437, 850, 852, 865, 866, 1250 ...),
// converted through the C library's iconv. 1252, 0 and numbers the C library
// does not know are read and written as 1252. Bytes without a character in
// the code page become U+FFFD; characters it cannot hold become '?'.
QString fromCodePage(int codePage, const char* data, qsizetype size);
QString fromCodePage(int codePage, const QByteArray& bytes);
QByteArray toCodePage(int codePage, const QString& text);

} // namespace zet
