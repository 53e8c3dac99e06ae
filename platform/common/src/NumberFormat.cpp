/*
 * Formats doubles as text by picture patterns or in a general form, parses decimal and integer
 * text, and rounds and divides with errors thrown on invalid input. A double is first turned into
 * a Decimal of at most 18 significant digits, which the rounding helpers trim in place. A pattern
 * is split into sections on unquoted ';' (positive, negative, zero); the chosen section is parsed
 * into a Layout, and formatFixed or formatScientific writes the digits that Layout asks for.
 * Formatting and TryStrToFloat share one process-wide decimal separator, which is taken from the
 * system locale on first use unless setDecimalSeparator replaces it.
 */
#include "zet/common/NumberFormat.h"

#include "zet/common/Error.h"

#include <QLocale>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

namespace zet {

namespace {

// The function-local static is set once, on the first call, from the system locale ('.' if the
// locale gives no decimal point); setDecimalSeparator writes through the returned reference.
QChar& separatorStore()
{
    static QChar sep = [] {
        const QString p = QLocale::system().decimalPoint();
        return p.isEmpty() ? QChar('.') : p.at(0);
    }();
    return sep;
}

// A decimal value as digits and a decimal exponent: value = 0.d1d2d3... * 10^exponent.
struct Decimal {
    bool negative = false;
    std::string digits; // no leading zeros; empty means zero
    int exponent = 0;
};

// The value with 18 significant digits (the class library's extended
// precision), correctly rounded.
Decimal toDecimal(double value)
{
    Decimal d;
    // signbit keeps -0.0 negative, so a negative zero becomes negative with empty digits.
    d.negative = std::signbit(value);
    if (value == 0.0)
        return d;
    char buf[64];
    // Example: 1234.5 prints as "1.23450000000000000e+03"; removing the point and trailing zeros
    // leaves digits "12345" and exponent 3+1 = 4, that is 0.12345 * 10^4.
    std::snprintf(buf, sizeof buf, "%.17e", std::fabs(value));
    // buf: d.ddddddddddddddddde[+-]xx
    std::string s(buf);
    const auto e = s.find('e');
    std::string mant = s.substr(0, e);
    const int exp10 = std::atoi(s.c_str() + e + 1);
    mant.erase(1, 1); // remove '.'
    d.digits = mant;
    d.exponent = exp10 + 1;
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    return d;
}

// Rounds to `decimals` digits after the point, halves away from zero.
void roundDecimals(Decimal& d, int decimals)
{
    if (d.digits.empty())
        return;
    // Example: 1234.5 (digits "12345", exponent 4) with decimals 0 gives keep 4; the dropped digit
    // is '5', so the digits become "1235". With keep 0, the first digit alone decides whether the
    // value becomes 10^exponent or zero.
    const int keep = d.exponent + decimals; // number of significant digits kept
    if (keep >= static_cast<int>(d.digits.size()))
        return;
    if (keep < 0) {
        d.digits.clear();
        return;
    }
    const bool up = d.digits[static_cast<size_t>(keep)] >= '5';
    d.digits.resize(static_cast<size_t>(keep));
    if (up) {
        int i = keep - 1;
        // The carry turns trailing '9's into '0's; if it runs past the first digit, a leading '1'
        // is added. Example: 9.99 ("999", exponent 1) at one decimal becomes "100", exponent 2,
        // which after stripping is "1", i.e. 10.
        while (i >= 0 && d.digits[static_cast<size_t>(i)] == '9') {
            d.digits[static_cast<size_t>(i)] = '0';
            --i;
        }
        if (i < 0) {
            d.digits.insert(d.digits.begin(), '1');
            ++d.exponent;
        } else {
            ++d.digits[static_cast<size_t>(i)];
        }
    }
    // Stripping keeps the no-trailing-zeros rule, so digits.size() stays the count of significant
    // digits.
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
}

// Rounds to `precision` significant digits, halves away from zero.
void roundSignificant(Decimal& d, int precision)
{
    // Significant digits become decimals relative to the exponent: 1234.5 at precision 2 rounds at
    // decimals -2, giving "12" with exponent 4, i.e. 1200.
    roundDecimals(d, precision - d.exponent);
}

char digitAt(const Decimal& d, int position) // position: power of ten (0 = units)
{
    // position 3 of 0.12345 * 10^4 maps to index 0 ('1'). Positions outside the stored digits read
    // '0'.
    const int index = d.exponent - 1 - position;
    if (index < 0 || index >= static_cast<int>(d.digits.size()))
        return '0';
    return d.digits[static_cast<size_t>(index)];
}

// Quote characters stay in the sections for parseLayout and unquote. "0;" yields two sections, the
// second empty.
QStringList splitSections(const QString& pattern)
{
    QStringList sections;
    QString current;
    QChar quote;
    for (const QChar c : pattern) {
        if (!quote.isNull()) {
            current += c;
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == '"' || c == '\'') {
            quote = c;
            current += c;
        } else if (c == ';') {
            sections << current;
            current.clear();
        } else {
            current += c;
        }
    }
    sections << current;
    return sections;
}

// The placeholder counts and literal text of one pattern section.
struct Layout {
    QString prefix, suffix;      // literal text around the number
    int intZeros = 0;            // '0' placeholders before the point
    int fracZeros = 0;           // '0' placeholders after the point
    int fracHashes = 0;          // '#' placeholders after the last '0' of the fraction
    bool thousands = false;
    bool hasPoint = false;
    bool scientific = false;
    bool expPlus = false;        // "E+" shows a plus sign for positive exponents
    int expDigits = 0;
    QChar expChar = 'E';
};

// Drops quote marks and keeps the text between them; an unclosed quote keeps everything after it.
QString unquote(const QString& text)
{
    QString out;
    QChar quote;
    for (const QChar c : text) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                out += c;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else {
            out += c;
        }
    }
    return out;
}

// first and last bound the span taken up by the number, ignoring quoted text. What lies outside
// that span becomes the prefix and suffix. A '#' before the point only widens the span.
Layout parseLayout(const QString& section)
{
    Layout l;
    int first = -1, last = -1;
    QChar quote;
    for (int i = 0; i < section.size(); ++i) {
        const QChar c = section.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == '"' || c == '\'') {
            quote = c;
            continue;
        }
        // After the exponent marker, only '0's count as exponent digits; the first other character
        // ends the scan.
        if (l.scientific) {
            if (c == '0') {
                ++l.expDigits;
                last = i;
                continue;
            }
            break;
        }
        if (c == '0' || c == '#') {
            if (first < 0)
                first = i;
            last = i;
            if (l.hasPoint) {
                if (c == '0') {
                    // A '0' after '#'s in the fraction makes those '#'s required too: "0.#0" gives
                    // fracZeros 2, fracHashes 0.
                    l.fracZeros += l.fracHashes + 1;
                    l.fracHashes = 0;
                } else {
                    ++l.fracHashes;
                }
            } else if (c == '0') {
                ++l.intZeros;
            }
        } else if (c == '.' && first >= 0 && !l.hasPoint) {
            l.hasPoint = true;
            last = i;
        } else if (c == '.' && first < 0 && !l.hasPoint) {
            first = i;
            last = i;
            l.hasPoint = true;
        } else if (c == ',' && first >= 0 && !l.hasPoint) {
            l.thousands = true;
            last = i;
        } else if ((c == 'E' || c == 'e') && first >= 0 && i + 1 < section.size()
                   && (section.at(i + 1) == '+' || section.at(i + 1) == '-')) {
            l.scientific = true;
            l.expChar = c;
            l.expPlus = section.at(i + 1) == '+';
            last = ++i;
        } else if (first >= 0 && !l.scientific) {
            // Literal inside the number: kept after it.
        }
    }
    // A section without placeholders or a point is all literal text.
    if (first < 0) {
        l.prefix = unquote(section);
        return l;
    }
    l.prefix = unquote(section.left(first));
    l.suffix = unquote(section.mid(last + 1));
    return l;
}

// Inserts a comma before each group of three digits counted from the right: "1234567" becomes
// "1,234,567". The comma is fixed and does not follow the decimal separator.
QString groupThousands(const QString& digits)
{
    QString out;
    const int n = digits.size();
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += ',';
        out += digits.at(i);
    }
    return out;
}

QString formatFixed(const Layout& l, Decimal d)
{
    // Example: "#,##0.0#" with 1234.567 rounds to two decimals, writes "1234", groups it as
    // "1,234" and keeps "57". A value below one with no '0' before the point gets no integer
    // digits: "#.##" with 0.25 gives ".25".
    const int maxDecimals = l.fracZeros + l.fracHashes;
    roundDecimals(d, maxDecimals);
    QString intPart;
    const int intDigits = std::max(d.exponent, 0);
    for (int p = intDigits - 1; p >= 0; --p)
        intPart += QLatin1Char(digitAt(d, p));
    while (intPart.size() < l.intZeros)
        intPart.prepend('0');
    if (l.thousands)
        intPart = groupThousands(intPart);
    QString frac;
    for (int k = 1; k <= maxDecimals; ++k)
        frac += QLatin1Char(digitAt(d, -k));
    // Trailing zeros are dropped only from the optional '#' positions.
    while (frac.size() > l.fracZeros && frac.endsWith('0'))
        frac.chop(1);
    QString out = intPart;
    if (!frac.isEmpty())
        out += decimalSeparator() + frac;
    return out;
}

QString formatScientific(const Layout& l, Decimal d)
{
    // Example: "0.00E+00" with 12345 gives precision 3 and digits "123" with exponent 5. The shown
    // exponent is 5-1 = 4, and the mantissa is written as 1.23, so the result is "1.23E+04".
    const int precision = std::max(1, l.intZeros + l.fracZeros + l.fracHashes);
    // The integer placeholders hold the leading digits.
    const int intDigits = std::max(1, l.intZeros);
    roundSignificant(d, std::min(precision, 18));
    int exponent = d.digits.empty() ? 0 : d.exponent - intDigits;
    Decimal m = d;
    // Placing the kept digits at exponent intDigits makes formatFixed write them as intDigits
    // integer digits followed by the fraction.
    m.exponent = d.digits.empty() ? 0 : intDigits;
    Layout fixed = l;
    fixed.thousands = false;
    QString out = formatFixed(fixed, m);
    QString exp = QString::number(std::abs(exponent));
    while (exp.size() < l.expDigits)
        exp.prepend('0');
    out += l.expChar;
    if (exponent < 0)
        out += '-';
    else if (l.expPlus)
        out += '+';
    out += exp;
    return out;
}

// A fixed section is tested at its displayed decimals (0.004 under "0.00" counts as zero). A
// scientific section counts as zero only for a value that is exactly zero.
bool roundsToZero(const Layout& l, Decimal d)
{
    if (l.scientific)
        return d.digits.empty();
    roundDecimals(d, l.fracZeros + l.fracHashes);
    return d.digits.empty();
}

} // namespace

QChar decimalSeparator() { return separatorStore(); }
void setDecimalSeparator(QChar separator) { separatorStore() = separator; }

QString FormatFloat(const QString& pattern, double value)
{
    // Empty patterns and NaN or infinity fall back to FloatToStr.
    if (pattern.isEmpty() || !std::isfinite(value))
        return FloatToStr(value);
    const QStringList sections = splitSections(pattern);
    const Decimal d = toDecimal(value);

    QString section = sections.at(0);
    bool showMinus = d.negative;
    if (d.negative && sections.size() >= 2 && !sections.at(1).isEmpty()) {
        section = sections.at(1);
        showMinus = false; // the negative section carries its own sign
    }
    Layout layout = parseLayout(section);
    // A number with more than 18 digits before the point (beyond what
    // 18 significant digits hold) is written in the general format: fixed
    // placeholders would give a row of made-up digits.
    if (!layout.scientific && d.exponent > 18)
        return FloatToStr(value);
    // For a value that shows as zero, a non-empty third section is used. Otherwise a negative
    // value drops back to the first section: "0.0;(0.0)" with -0.04 gives "0.0". Either way no
    // minus sign is written.
    if (roundsToZero(layout, d)) {
        if (sections.size() >= 3 && !sections.at(2).isEmpty()) {
            section = sections.at(2);
            layout = parseLayout(section);
        } else if (d.negative && sections.size() >= 2 && !sections.at(1).isEmpty()) {
            section = sections.at(0);
            layout = parseLayout(section);
        }
        showMinus = false;
    }
    const bool hasPlaceholders = section.contains('0') || section.contains('#');
    // A section without '0' or '#' yields only its prefix text, without any sign.
    if (!hasPlaceholders)
        return layout.prefix;
    Decimal abs = d;
    abs.negative = false;
    QString number = layout.scientific ? formatScientific(layout, abs) : formatFixed(layout, abs);
    return (showMinus ? QStringLiteral("-") : QString()) + layout.prefix + number + layout.suffix;
}

QString FloatToStr(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    // Shows up to 15 significant digits. The decimal exponent picks the form: 0.0001 (exponent -3)
    // is written fixed as "0.0001", while 0.00001 gives "1E-5" and 1e20 gives "1E20".
    Decimal d = toDecimal(value);
    roundSignificant(d, 15);
    if (d.digits.empty())
        return QStringLiteral("0");
    QString out = d.negative ? QStringLiteral("-") : QString();
    const bool fixed = d.exponent <= 15 && d.exponent >= -3;
    if (fixed) {
        QString intPart;
        for (int p = d.exponent - 1; p >= 0; --p)
            intPart += QLatin1Char(digitAt(d, p));
        if (intPart.isEmpty())
            intPart = QStringLiteral("0");
        QString frac;
        const int fracDigits = static_cast<int>(d.digits.size()) - d.exponent;
        for (int k = 1; k <= fracDigits; ++k)
            frac += QLatin1Char(digitAt(d, -k));
        out += intPart;
        if (!frac.isEmpty())
            out += decimalSeparator() + frac;
        return out;
    }
    out += QLatin1Char(d.digits[0]);
    if (d.digits.size() > 1)
        out += decimalSeparator() + QString::fromLatin1(d.digits.c_str() + 1);
    out += 'E' + QString::number(d.exponent - 1);
    return out;
}

bool TryStrToFloat(const QString& text, double& value)
{
    // Only ASCII digits, an optional sign, the current decimal separator and an optional exponent
    // are accepted, after trimming the ends. The separator is rewritten as '.' for strtod, so with
    // ',' as separator "1.5" is rejected. "5." and ".5" pass.
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    std::string s;
    s.reserve(static_cast<size_t>(t.size()));
    const QChar sep = decimalSeparator();
    int i = 0;
    auto at = [&](int k) { return k < t.size() ? t.at(k) : QChar(); };
    if (at(i) == '+' || at(i) == '-')
        s += static_cast<char>(t.at(i++).unicode());
    int digits = 0;
    while (at(i).isDigit() && at(i).unicode() < 128) {
        s += static_cast<char>(t.at(i++).unicode());
        ++digits;
    }
    if (at(i) == sep) {
        s += '.';
        ++i;
        while (at(i).isDigit() && at(i).unicode() < 128) {
            s += static_cast<char>(t.at(i++).unicode());
            ++digits;
        }
    }
    if (digits == 0)
        return false;
    if (at(i) == 'e' || at(i) == 'E') {
        s += 'e';
        ++i;
        if (at(i) == '+' || at(i) == '-')
            s += static_cast<char>(t.at(i++).unicode());
        int expDigits = 0;
        while (at(i).isDigit() && at(i).unicode() < 128) {
            s += static_cast<char>(t.at(i++).unicode());
            ++expDigits;
        }
        if (expDigits == 0)
            return false;
    }
    if (i != t.size())
        return false;
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    // An overflow to infinity is rejected.
    if (end != s.c_str() + s.size() || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

double StrToFloat(const QString& text)
{
    double v = 0;
    if (!TryStrToFloat(text, v))
        throw ConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    return v;
}

bool TryStrToInt(const QString& text, int& value)
{
    const QString t = text.trimmed();
    bool ok = false;
    int v = 0;
    // A leading '$' means hexadecimal. A bare sign, an empty text and out-of-range values leave ok
    // false.
    if (t.startsWith('$'))
        v = t.mid(1).toInt(&ok, 16);
    else if (!t.isEmpty() && (t.at(0).isDigit() || ((t.at(0) == '-' || t.at(0) == '+') && t.size() > 1)))
        v = t.toInt(&ok, 10);
    if (!ok)
        return false;
    value = v;
    return true;
}

int StrToInt(const QString& text)
{
    int v = 0;
    if (!TryStrToInt(text, v))
        throw ConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return v;
}

std::int64_t Round(double value)
{
    // The bound stays below the int64 maximum (about 9.22e18), so the cast never overflows.
    // nearbyint follows the current rounding mode, which by default rounds halves to even (2.5 to
    // 2).
    if (!std::isfinite(value) || std::fabs(value) >= 9.2e18)
        throw Error(QStringLiteral("Invalid floating point operation"));
    return static_cast<std::int64_t>(std::nearbyint(value));
}

std::int64_t DivTrunc(std::int64_t a, std::int64_t b)
{
    if (b == 0)
        throw Error(QStringLiteral("Division by zero"));
    // Dividing the minimum by -1 would overflow; other quotients truncate toward zero (-7 / 2 =
    // -3).
    if (a == std::numeric_limits<std::int64_t>::min() && b == -1)
        throw Error(QStringLiteral("Integer overflow"));
    return a / b;
}

} // namespace zet
