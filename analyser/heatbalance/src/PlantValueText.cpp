/*
 * Turns calculation-library values into display text. A variable row gives an array letter, two
 * indexes, a unit and a decimal count. The value read from the array is converted from calculation
 * units to the display unit and formatted with that many decimals. PlantTables positions the group
 * and variable tables and reads the current variable row. BuildValueBoxLines combines these into
 * the text lines of one value box.
 */
#include "zet/heatbalance/PlantValueText.h"

#include "zet/calclib/ZETLibShip.h"
#include "zet/common/Error.h"
#include "zet/common/NumberFormat.h"
#include "zet/data/CalcLib.h"
#include "zet/data/TDM_System.h"
#include "zet/data/Units.h"
#include "zet/db/Table.h"

namespace zet::heatbalance {

ArrayReader BindArrayReader()
{
    const auto function = data::CalcLibHandle.bind<ZETLib_ReturnAValueFromArray>("ReturnAValueFromArray");
    // The library function is bound once here and then called for each letter and index.
    return [function](char letter, std::int32_t index) { return function(letter, index); };
}

QString FormatPlantValue(double value, int decimals)
{
    // The pattern is "0." followed by one zero per decimal: 2 decimals give "0.00", and a negative
    // count is treated as 0.
    return FormatFloat(QStringLiteral("0.") + QString(std::max(decimals, 0), QLatin1Char('0')), value);
}

QString VariableValueText(const ArrayReader& read, const PlantVariable& variable, bool meanColumn,
                          bool absolutePressure)
{
    if (variable.calcRefArray.isEmpty())
        throw Error(QStringLiteral("The variable has no array reference."));
    // Only the first character of CalcRefArray names the array.
    const char letter = variable.calcRefArray.at(0).toLatin1();
    double value = read(letter, meanColumn ? variable.calcRefIndexMean : variable.calcRefIndex1);
    data::FromCalcUnits(variable.unit, value, absolutePressure);
    value = data::ToDisplayUnit(variable.unit, value);
    return FormatPlantValue(value, variable.decimals);
}

PlantTables::PlantTables(db::Table& groups, db::Table& variables) : groups_(groups), variables_(variables) {}

PlantTables::PlantTables(data::TDM_System& dm) : PlantTables(dm.Tab_VarGroup, dm.Tab_VarConfig) {}

std::optional<int> PlantTables::GroupColumns(const QString& group)
{
    // findKey moves the group table's cursor, so NumColumns is read from the row it found.
    if (!groups_.active() || !groups_.findKey({group}))
        return std::nullopt;
    return groups_.fieldByName(QStringLiteral("NumColumns")).asInteger();
}

// Reads whatever row the variable table's cursor is on, so callers position it first with findKey
// or locate.
PlantVariable PlantTables::current() const
{
    const auto field = [this](const char* name) -> db::Field& {
        return variables_.fieldByName(QString::fromLatin1(name));
    };
    PlantVariable v;
    v.calcRefArray = field("CalcRefArray").asString();
    v.calcRefIndex1 = field("CalcRefIndex1").asInteger();
    v.calcRefIndexMean = field("CalcRefIndexMean").asInteger();
    v.unit = field("Unit").asString();
    v.decimals = field("Decimals").asInteger();
    return v;
}

std::optional<PlantVariable> PlantTables::Variable(const QString& group, const QString& name)
{
    if (!variables_.active() || !variables_.findKey({group, name}))
        return std::nullopt;
    return current();
}

std::optional<PlantVariable> PlantTables::VariableNamed(const QString& name)
{
    if (!variables_.active() || !variables_.locate(QStringLiteral("VarName"), name, true))
        return std::nullopt;
    return current();
}

std::vector<ValueBoxRow> RowsOfLists(const QStringList& lables, const QStringList& variables)
{
    std::vector<ValueBoxRow> rows;
    rows.reserve(static_cast<std::size_t>(lables.size()));
    for (qsizetype i = 0; i < lables.size(); ++i)
        rows.push_back({lables[i], variables.value(i)});
    return rows;
}

ValueBoxLines BuildValueBoxLines(PlantTables& tables, const ArrayReader& read, const QString& group,
                                 const std::vector<ValueBoxRow>& rows, bool stopAtMissingArray)
{
    ValueBoxLines result;
    const std::optional<int> columns = tables.GroupColumns(group);
    if (!columns)
        return result;
    result.groupKnown = true;
    // Groups with two or more columns read the mean index instead of index 1.
    const bool mean = *columns >= 2;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const ValueBoxRow& row = rows[i];
        // Empty labels produce no line. A label with no variable becomes a line of its own, with
        // no value.
        if (row.label.isEmpty())
            continue;
        if (row.variable.isEmpty()) {
            result.lines << row.label;
            continue;
        }
        const std::optional<PlantVariable> variable = tables.Variable(group, row.variable);
        // With stopAtMissingArray set, a found variable with no array ends the build and reports
        // its row index. The lines built so far are kept.
        if (variable && variable->calcRefArray.isEmpty() && stopAtMissingArray) {
            result.missingArrayRow = static_cast<qsizetype>(i);
            return result;
        }
        // Otherwise a missing variable or array shows as the label followed by "N/A". For example,
        // label "Flow: " with 12.5 at one decimal gives "Flow: 12.5".
        if (!variable || variable->calcRefArray.isEmpty())
            result.lines << row.label + QStringLiteral("N/A");
        else
            result.lines << row.label + VariableValueText(read, *variable, mean, true);
    }
    return result;
}

} // namespace zet::heatbalance
