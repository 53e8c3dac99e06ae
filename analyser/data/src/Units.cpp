/*
 * Converts values between internal, display and calculation units using rows looked up in a
 * UnitTable, with overloads that use a process-wide table set by setCurrentUnitTable or, when none
 * is set, a fallback that knows no units. Every lookup first cuts the unit text to UnitNameLength
 * characters, and an unknown unit leaves a display conversion unchanged. A display value is the
 * internal value times a factor plus an offset, with factorNeg used for negative values when it is
 * nonzero. FromCalcConversion does its lookups once so apply can be run on many values;
 * FromCalcUnits is a single use of it.
 */
#include "zet/data/Units.h"

namespace zet::data {

namespace {

// The pointer lives in a function-local static and is never deleted here, so the installed table
// must outlive its installation.
UnitTable*& current()
{
    static UnitTable* table = nullptr;
    return table;
}

// Used when no table is installed: every unit is unknown.
class NoUnits : public UnitTable {
public:
    std::optional<UnitRow> find(const QString&) override { return std::nullopt; }
};

// Falls back to a static NoUnits, so the global overloads never work on a null table.
UnitTable& installed()
{
    static NoUnits none;
    return current() ? *current() : none;
}

std::optional<UnitRow> lookUp(UnitTable& units, const QString& unit)
{
    const QString name = UnitName(unit);
    // Empty text finds nothing without asking the table.
    if (name.isEmpty())
        return std::nullopt;
    return units.find(name);
}

// Works back from a display value: subtract the offset, then divide by factorNeg when the
// difference is negative and factorNeg is nonzero, else by factorPos; e.g. offset 32, factorPos
// 1.8, value 212 gives 180 / 1.8 = 100, and with both factors zero the result is 0.
double fromDisplay(const std::optional<UnitRow>& row, double value)
{
    if (!row)
        return value;
    const double d = value - row->offset;
    if (d < 0 && row->factorNeg != 0)
        return d / row->factorNeg;
    if (row->factorPos != 0)
        return d / row->factorPos;
    return 0;
}

} // namespace

void setCurrentUnitTable(UnitTable* table)
{
    current() = table;
}
UnitTable* currentUnitTable()
{
    return current();
}

QString UnitName(const QString& text)
{
    return text.left(UnitNameLength);
}

bool UnitExists(UnitTable& units, const QString& unit)
{
    return lookUp(units, unit).has_value();
}

double ToDisplayUnit(UnitTable& units, const QString& unit, double value)
{
    const auto row = lookUp(units, unit);
    if (!row)
        return value;
    // E.g. factorPos 1.8, offset 32, value 100 gives 212; factorNeg is chosen only for a negative
    // input and only when it is nonzero.
    const double factor = (value < 0 && row->factorNeg != 0) ? row->factorNeg : row->factorPos;
    return value * factor + row->offset;
}

double FromDisplayUnit(UnitTable& units, const QString& unit, double value)
{
    return fromDisplay(lookUp(units, unit), value);
}

QString InternalUnitOf(UnitTable& units, const QString& unit)
{
    const auto row = lookUp(units, unit);
    // The internal name is also cut to UnitNameLength; an unknown unit gives an empty string,
    // which matches none of the names tested below.
    return row ? UnitName(row->internal) : QString();
}

namespace {

bool contains(const QString& unit, const char* text)
{
    return unit.contains(QLatin1String(text), Qt::CaseSensitive);
}
bool equals(const QString& unit, const char* text)
{
    return unit == QLatin1String(text);
}

} // namespace

// Changes v in place, applying every matching step in turn; the tests look at the cut unit name or
// its internal unit, and several steps can apply to one unit, while the Rad/sec case converts
// through the Rev/Min row instead of the /Min step.
void ToCalcUnits(UnitTable& units, const QString& unitText, double& v)
{
    const QString unit = UnitName(unitText);
    if (equals(InternalUnitOf(units, unit), "Bar rel"))
        v = static_cast<double>(static_cast<long double>(v) + 1.0133L);
    if (equals(InternalUnitOf(units, unit), "Rad/sec"))
        v = ToDisplayUnit(units, QStringLiteral("Rev/Min"), v);
    else if (contains(unit, "/Min"))
        v = v * 3600;
    if (contains(unit, "/Hr"))
        v = v * 3600;
    if (contains(unit, "/Day"))
        v = v * 3600;
    if (equals(unit, "Percent"))
        v = v * 100;
    if (equals(unit, "Knots"))
        v = ToDisplayUnit(units, QStringLiteral("Knots"), v);
    if (equals(unit, "Degrees"))
        v = ToDisplayUnit(units, QStringLiteral("Degrees"), v);
}

// Checks the same conditions as ToCalcUnits plus Ton(m) and kg/kJ, storing flags and the rows it
// needs; absolutePressure true turns off the Bar rel step.
FromCalcConversion::FromCalcConversion(UnitTable& units, const QString& unitText, bool absolutePressure)
{
    const QString unit = UnitName(unitText);
    const auto row = lookUp(units, unit);
    const QString internal = row ? UnitName(row->internal) : QString();
    barRel_ = equals(internal, "Bar rel") && !absolutePressure;
    if (equals(internal, "Rad/sec"))
        revPerMin_ = lookUp(units, QStringLiteral("Rev/Min"));
    else
        perMin_ = contains(unit, "/Min");
    perHour_ = contains(unit, "/Hr");
    perDay_ = contains(unit, "/Day");
    tonnes_ = contains(unit, "Ton(m)");
    perKilojoule_ = equals(internal, "kg/kJ");
    percent_ = equals(unit, "Percent");
    if (equals(unit, "Knots"))
        knots_ = lookUp(units, QStringLiteral("Knots"));
    if (equals(unit, "Degrees"))
        degrees_ = lookUp(units, QStringLiteral("Degrees"));
}

// Runs the steps in the same order as ToCalcUnits but reversed in sense: subtract instead of add,
// divide instead of multiply, fromDisplay instead of ToDisplayUnit; a row that was not found stays
// empty and its step is skipped.
void FromCalcConversion::apply(double& v) const
{
    if (barRel_)
        v = static_cast<double>(static_cast<long double>(v) - 1.0133L);
    if (revPerMin_)
        v = fromDisplay(*revPerMin_, v);
    else if (perMin_)
        v = v / 3600;
    if (perHour_)
        v = v / 3600;
    if (perDay_)
        v = v / 3600;
    if (tonnes_)
        v = v * 1000;
    if (perKilojoule_)
        v = v / 3600000;
    if (percent_)
        v = v / 100;
    if (knots_)
        v = fromDisplay(*knots_, v);
    if (degrees_)
        v = fromDisplay(*degrees_, v);
}

void FromCalcUnits(UnitTable& units, const QString& unitText, double& v, bool absolutePressure)
{
    FromCalcConversion(units, unitText, absolutePressure).apply(v);
}

// These overloads use the installed table, or the no-units fallback when none is set.
bool UnitExists(const QString& unit)
{
    return UnitExists(installed(), unit);
}
double ToDisplayUnit(const QString& unit, double value)
{
    return ToDisplayUnit(installed(), unit, value);
}
double FromDisplayUnit(const QString& unit, double value)
{
    return FromDisplayUnit(installed(), unit, value);
}
QString InternalUnitOf(const QString& unit)
{
    return InternalUnitOf(installed(), unit);
}
void ToCalcUnits(const QString& unit, double& value)
{
    ToCalcUnits(installed(), unit, value);
}
void FromCalcUnits(const QString& unit, double& value, bool absolutePressure)
{
    FromCalcUnits(installed(), unit, value, absolutePressure);
}

} // namespace zet::data
