/*
 * Refreshes the key-value table that the report prints. Each row's variable is found by VarGroup
 * and VarName and formatted without the mean column or absolute pressure, and its displayed unit
 * name is looked up. Value and unit texts are cut to 15 and 10 characters. Only rows whose stored
 * texts differ are edited, all inside one postTogether call.
 */
#include "zet/heatbalance/HBKeyValues.h"

#include "zet/common/Error.h"
#include "zet/data/TDM_System.h"
#include "zet/db/Table.h"
#include "zet/heatbalance/PlantValueText.h"

namespace zet::heatbalance {

namespace {

constexpr int ValueLength = 15;
constexpr int UnitLength = 10;

QString displayedUnit(db::Table& units, const QString& unit)
{
    // "N/A" covers both a closed unit table and a unit that has no matching row.
    if (!units.active())
        return QStringLiteral("N/A");
    const QVariant displayed =
        units.lookup({QStringLiteral("UnitName")}, {unit}, QStringLiteral("Displayed"));
    return displayed.isNull() ? QStringLiteral("N/A") : displayed.toString();
}

} // namespace

void RefreshHBKeyValues(data::TDM_System& dm)
{
    const ArrayReader read = BindArrayReader();
    db::Table& keyValues = dm.Tab_HBKeyValues;
    PlantTables tables(dm);
    // The rows that changed are written together, with one sync.
    keyValues.postTogether([&] {
        keyValues.first();
        while (!keyValues.eof()) {
            const QString group = keyValues.fieldByName(QStringLiteral("VarGroup")).asString();
            const QString name = keyValues.fieldByName(QStringLiteral("VarName")).asString();
            // A row whose variable is missing or has no array reference gets "0" and an empty
            // unit.
            QString value = QStringLiteral("0");
            QString unit;
            if (const std::optional<PlantVariable> variable = tables.Variable(group, name);
                variable && !variable->calcRefArray.isEmpty()) {
                value = VariableValueText(read, *variable, false, false);
                unit = displayedUnit(dm.Tab_Units, variable->unit);
            }
            value.truncate(ValueLength);
            unit.truncate(UnitLength);
            // A row that already holds these texts (printed again, or shown
            // again in the window) is not rewritten.
            db::Field& storedValue = keyValues.fieldByName(QStringLiteral("VarValue"));
            db::Field& storedUnit = keyValues.fieldByName(QStringLiteral("VarUnit"));
            if (storedValue.asString() != value || storedUnit.asString() != unit) {
                keyValues.edit();
                storedValue.setAsString(value);
                storedUnit.setAsString(unit);
                keyValues.post();
            }
            keyValues.next();
        }
    });
    // The cursor is left on the first row for whoever reads the table next.
    keyValues.first();
}

void RefreshHBKeyValues()
{
    // This overload uses the global plant database and throws when none is open.
    if (!data::DM_System)
        throw Error(QStringLiteral("The plant database is not open."));
    RefreshHBKeyValues(*data::DM_System);
}

} // namespace zet::heatbalance
