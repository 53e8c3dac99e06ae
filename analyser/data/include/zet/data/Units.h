#pragma once

#include <QString>

#include <optional>

// Units of measure: the three scales of every plant value.
//
//   internal  (trial table, limits)  --ToDisplayUnit-->  displayed (screens, reports)
//   internal  --ToCalcUnits-->  the calculation library's units  --FromCalcUnits-->  internal
//
// The display conversions use the unit's row of the units table (factors for
// positive and negative values and an offset); the library conversions use
// fixed rules on the unit's name and its internal unit. Unit names are cut to
// 10 characters and compared case-sensitively.
namespace zet::data {

inline constexpr int UnitNameLength = 10;

struct UnitRow {
    QString unitName;
    QString displayed;
    QString internal;
    double factorPos = 1;
    double factorNeg = 0;
    double offset = 0;
};

// Where the conversions look units up: the data module's units table, or a
// fixture in tests. find() does an exact key search (it may move the table's
// cursor, as the original did).
class UnitTable {
public:
    virtual ~UnitTable() = default;
    virtual std::optional<UnitRow> find(const QString& unitName) = 0;
};

// The table the convenience overloads use; the data module installs its own
// and clears it when it goes away. Without one every unit is unknown.
void setCurrentUnitTable(UnitTable* table);
UnitTable* currentUnitTable();

QString UnitName(const QString& text); // cut to 10 characters

bool UnitExists(UnitTable& units, const QString& unit);
// An empty or unknown unit is not converted (factor 1, offset 0).
double ToDisplayUnit(UnitTable& units, const QString& unit, double value);
double FromDisplayUnit(UnitTable& units, const QString& unit, double value);
QString InternalUnitOf(UnitTable& units, const QString& unit);
void ToCalcUnits(UnitTable& units, const QString& unit, double& value);
void FromCalcUnits(UnitTable& units, const QString& unit, double& value, bool absolutePressure);

// FromCalcUnits for one unit and many values: the units are looked up once,
// and apply() then converts as FromCalcUnits(units, unit, value,
// absolutePressure) does.
class FromCalcConversion {
public:
    FromCalcConversion(UnitTable& units, const QString& unit, bool absolutePressure);
    void apply(double& value) const;

private:
    bool barRel_ = false;
    std::optional<UnitRow> revPerMin_; // a "Rad/sec" unit: by the Rev/Min row
    bool perMin_ = false;
    bool perHour_ = false;
    bool perDay_ = false;
    bool tonnes_ = false;
    bool perKilojoule_ = false;
    bool percent_ = false;
    std::optional<UnitRow> knots_;
    std::optional<UnitRow> degrees_;
};

bool UnitExists(const QString& unit);
double ToDisplayUnit(const QString& unit, double value);
double FromDisplayUnit(const QString& unit, double value);
QString InternalUnitOf(const QString& unit);
void ToCalcUnits(const QString& unit, double& value);
void FromCalcUnits(const QString& unit, double& value, bool absolutePressure);

} // namespace zet::data
