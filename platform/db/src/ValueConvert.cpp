/*
 * Converts field values between the stored variant, QVariant and text, choosing the rule by the
 * field's type. textToStored parses text: text fields are cut to size and stored null when empty,
 * integers are range-checked, logicals take a fixed word set, and dates, times and time stamps use
 * the fixed formats below. toStored sends strings and text fields through textToStored and
 * converts other variants directly. toVariant and storedToText visit the held alternative to go
 * back, and sameValue compares two stored values.
 */
#include "ValueConvert.h"

#include <zet/common/CodePage.h>
#include <zet/common/DateTimeFormat.h>
#include <zet/common/NumberFormat.h>
#include <zet/db/DbError.h>

#include <cmath>
#include <limits>

namespace zet::db {

using paradox::FieldType;
using paradox::Value;

namespace {
// Parsing and printing share these formats, so a value written by storedToText reads back through
// textToStored.
const QString DateFormat = QStringLiteral("dd/MM/yyyy");
const QString TimeFormat = QStringLiteral("HH:mm:ss");

bool isText(FieldType t)
{
    return t == FieldType::Alpha || t == FieldType::Memo || t == FieldType::FmtMemo;
}
bool isInteger(FieldType t)
{
    return t == FieldType::Short || t == FieldType::Long || t == FieldType::AutoInc;
}
bool isFloat(FieldType t)
{
    return t == FieldType::Number || t == FieldType::Currency || t == FieldType::Bcd;
}

std::int64_t checkedInteger(double v, FieldType t)
{
    // The range is symmetric, so -32768 is refused for Short. For example, 40000 for a Short field
    // throws, and 3.6 for a Long field gives 4 through llround. NaN and infinity are always
    // refused.
    const double lo = t == FieldType::Short ? -32767.0 : -2147483647.0;
    const double hi = t == FieldType::Short ? 32767.0 : 2147483647.0;
    if (!std::isfinite(v) || v < lo || v > hi)
        throw DbError(QStringLiteral("%1 is out of range for an integer field.").arg(v));
    return std::int64_t(std::llround(v));
}

QString textOf(const QString& s, FieldType t, int size)
{
    // Only Alpha is cut, and only when size is positive: "abcdef" with size 3 gives "abc". Memo
    // texts keep their full length.
    if (t == FieldType::Alpha && size > 0 && s.size() > size)
        return s.left(size);
    return s;
}
} // namespace

Value textToStored(const QString& text, FieldType type, int size)
{
    // Text fields are not trimmed, so blanks are kept; only a fully empty text becomes null.
    if (isText(type)) {
        const QString s = textOf(text, type, size);
        if (s.isEmpty())
            return Value{};
        return Value{s};
    }
    // Every other kind is trimmed first, so a text of blanks stores null.
    const QString t = text.trimmed();
    if (t.isEmpty())
        return Value{};
    // An integer field takes whole numbers only: a fraction is refused, not
    // rounded.
    if (isInteger(type))
        return Value{checkedInteger(double(StrToInt(t)), type)};
    if (isFloat(type))
        return Value{StrToFloat(t)};
    if (type == FieldType::Logical) {
        // Upper-casing makes the words case-insensitive ("yes" gives true); any other word throws.
        const QString u = t.toUpper();
        if (u == QLatin1String("TRUE") || u == QLatin1String("T") || u == QLatin1String("YES") ||
            u == QLatin1String("Y") || u == QLatin1String("1"))
            return Value{true};
        if (u == QLatin1String("FALSE") || u == QLatin1String("F") || u == QLatin1String("NO") ||
            u == QLatin1String("N") || u == QLatin1String("0"))
            return Value{false};
        throw DbError(QStringLiteral("'%1' is not a valid boolean value").arg(text));
    }
    if (type == FieldType::Date) {
        const QDate d = QDate::fromString(t, DateFormat);
        if (!d.isValid())
            throw DbError(QStringLiteral("'%1' is not a valid date").arg(text));
        return Value{d};
    }
    if (type == FieldType::Time) {
        const QTime tm = QTime::fromString(t, TimeFormat);
        if (!tm.isValid())
            throw DbError(QStringLiteral("'%1' is not a valid time").arg(text));
        return Value{tm};
    }
    if (type == FieldType::Timestamp) {
        QDateTime dt = QDateTime::fromString(t, DateFormat + QLatin1Char(' ') + TimeFormat);
        // A time stamp given as a date alone is taken at midnight.
        if (!dt.isValid()) {
            const QDate d = QDate::fromString(t, DateFormat);
            if (d.isValid())
                dt = QDateTime(d, QTime(0, 0));
        }
        if (!dt.isValid())
            throw DbError(QStringLiteral("'%1' is not a valid date and time").arg(text));
        return Value{dt};
    }
    // Any other type stores the untrimmed text as bytes through toCp1252.
    return Value{toCp1252(text)};
}

Value toStored(const QVariant& value, FieldType type, int size)
{
    // An invalid or null variant always becomes the null value, whatever the field type.
    if (!value.isValid() || value.isNull())
        return Value{};
    const int id = value.typeId();
    // A string variant is parsed as text even for number fields, so it follows the StrToInt and
    // StrToFloat rules.
    if (id == QMetaType::QString)
        return textToStored(value.toString(), type, size);
    if (isText(type))
        return textToStored(value.toString(), type, size);
    if (isInteger(type) || isFloat(type)) {
        bool ok = false;
        // A non-string variant is converted through double, so an integer field rounds a fraction
        // here: 2.5 gives 3.
        const double d = value.toDouble(&ok);
        if (!ok)
            throw DbError(QStringLiteral("The value is not a number."));
        if (isInteger(type))
            return Value{checkedInteger(d, type)};
        return Value{d};
    }
    if (type == FieldType::Logical)
        return Value{value.toBool()};
    if (type == FieldType::Date)
        return Value{value.toDate()};
    if (type == FieldType::Time)
        return Value{value.toTime()};
    if (type == FieldType::Timestamp)
        return Value{value.toDateTime()};
    // Any remaining type is stored as the variant's raw bytes.
    return Value{value.toByteArray()};
}

QVariant toVariant(const Value& value)
{
    return std::visit(
        [](const auto& v) -> QVariant {
            using T = std::decay_t<decltype(v)>;
            // int64 is wrapped as qlonglong; every other alternative goes through
            // QVariant::fromValue.
            if constexpr (std::is_same_v<T, std::monostate>)
                return QVariant();
            else if constexpr (std::is_same_v<T, std::int64_t>)
                return QVariant(qlonglong(v));
            else
                return QVariant::fromValue(v);
        },
        value);
}

QString storedToText(const Value& value)
{
    return std::visit(
        [](const auto& v) -> QString {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>)
                return QString();
            else if constexpr (std::is_same_v<T, QString>)
                return v;
            else if constexpr (std::is_same_v<T, std::int64_t>)
                return QString::number(v);
            else if constexpr (std::is_same_v<T, double>)
                return FloatToStr(v);
            else if constexpr (std::is_same_v<T, bool>)
                return v ? QStringLiteral("True") : QStringLiteral("False");
            else if constexpr (std::is_same_v<T, QDate>)
                return v.toString(DateFormat);
            else if constexpr (std::is_same_v<T, QTime>)
                return v.toString(TimeFormat);
            else if constexpr (std::is_same_v<T, QDateTime>)
                return v.toString(DateFormat + QLatin1Char(' ') + TimeFormat);
            else
                return fromCp1252(v);
        },
        value);
}

double storedToFloat(const Value& value)
{
    // Dates convert through DateTimeToDouble, a plain date at midnight; a time and any other
    // alternative give 0.0.
    if (auto d = std::get_if<double>(&value))
        return *d;
    if (auto i = std::get_if<std::int64_t>(&value))
        return double(*i);
    if (auto b = std::get_if<bool>(&value))
        return *b ? 1.0 : 0.0;
    if (auto dt = std::get_if<QDateTime>(&value))
        return DateTimeToDouble(*dt);
    if (auto d = std::get_if<QDate>(&value))
        return DateTimeToDouble(QDateTime(*d, QTime(0, 0)));
    if (auto s = std::get_if<QString>(&value))
        return StrToFloat(*s);
    return 0.0;
}

bool sameValue(const Value& a, const Value& b, bool caseInsensitive)
{
    // Case is ignored only when both sides hold strings; otherwise the comparison below applies.
    if (caseInsensitive) {
        const auto* sa = std::get_if<QString>(&a);
        const auto* sb = std::get_if<QString>(&b);
        if (sa && sb)
            return sa->compare(*sb, Qt::CaseInsensitive) == 0;
    }
    // Different alternatives are equal only when both are numbers of equal value: int64 3 equals
    // double 3.0, but the string "3" never equals 3.
    if (a.index() != b.index()) {
        // numbers compare across the integer and float kinds
        const bool na = std::holds_alternative<double>(a) || std::holds_alternative<std::int64_t>(a);
        const bool nb = std::holds_alternative<double>(b) || std::holds_alternative<std::int64_t>(b);
        return na && nb && storedToFloat(a) == storedToFloat(b);
    }
    // Same alternatives use the variant's own equality, which is case-sensitive for strings.
    return a == b;
}

} // namespace zet::db
