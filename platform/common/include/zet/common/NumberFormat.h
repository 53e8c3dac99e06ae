#pragma once

#include <QChar>
#include <QString>

#include <cstdint>

namespace zet {

// Number texts with the class library's semantics. All functions use the
// process's decimal separator (decimalSeparator()), which starts as the
// system locale's.

QChar decimalSeparator();
void setDecimalSeparator(QChar separator);

// FormatFloat: patterns of '0' and '#' digit placeholders, '.', ',' (thousands),
// "E+"/"E-" exponents, quoted literals and up to three ';' sections
// (positive;negative;zero). Halves are rounded away from zero; a value that
// rounds to zero is never shown with a minus sign. An empty pattern, and a
// value of 1E18 or more in magnitude for a pattern without exponent, give
// FloatToStr's text.
QString FormatFloat(const QString& pattern, double value);

// FloatToStr: general format with 15 significant digits, fixed notation from
// 0.0001 up to 15 integer digits, else scientific ("1E-5", "1.5E20").
QString FloatToStr(double value);

// StrToFloat: leading and trailing blanks allowed, the decimal separator,
// an optional exponent. Throws ConvertError("'<text>' is not a valid floating
// point value").
double StrToFloat(const QString& text);
bool TryStrToFloat(const QString& text, double& value);

// StrToInt: throws ConvertError("'<text>' is not a valid integer value").
int StrToInt(const QString& text);
bool TryStrToInt(const QString& text, int& value);

// Round: nearest integer, halves to even. Throws Error when the value is not
// finite or does not fit.
std::int64_t Round(double value);

// Integer division truncating toward zero; throws Error on a zero divisor.
std::int64_t DivTrunc(std::int64_t a, std::int64_t b);

} // namespace zet
