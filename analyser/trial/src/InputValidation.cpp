/*
 * Checks a reading against a limit and derives the trial's shaft power from the current trial row.
 * TrialPowerOfCurrentRow reads the option row that names the shaft power variable and its group,
 * finds that variable's unit, and converts the row's first column of that variable to display
 * units, rounded to whole numbers. StoreTrialPower writes this value into the TrialPower field.
 * The globals at the top hold the data set's load and status state.
 */
#include "zet/trial/InputValidation.h"

#include "zet/common/NumberFormat.h"
#include "zet/data/TDM_System.h"
#include "zet/data/Units.h"

namespace zet::trial {

bool DataSetLoaded = false;
QString DataStatusVariable;
std::int32_t DataStatusState = 0;

// Returns true when the value, converted to the display unit, breaks the criterion. For example,
// ">" with limit 5 and a displayed 5 gives true. An operator other than the four listed never
// fails.
bool CriterionNotMet(const QString& op, const QString& unit, double value, double limit)
{
    const double d = data::ToDisplayUnit(unit, value);
    if (op == QLatin1String(">"))
        return d <= limit;
    if (op == QLatin1String("<"))
        return d >= limit;
    if (op == QLatin1String("="))
        return d != limit;
    if (op == QLatin1String("<>"))
        return d == limit;
    return false;
}

double RoundedTrialPower(double displayedPower)
{
    // Rounds by formatting with the pattern "0" (no decimals) and parsing the text back, so 12.6
    // becomes 13.
    return StrToFloat(FormatFloat(QStringLiteral("0"), displayedPower));
}

std::optional<double> TrialPowerOfCurrentRow(data::TDM_System& dm)
{
    db::Table& options = dm.Tab_Options;
    // There is no power while either table is closed or has no rows.
    if (!options.active() || options.isEmpty() || !dm.Tab_TrialData.active() || dm.Tab_TrialData.isEmpty())
        return std::nullopt;
    options.first();
    const QString group = options.fieldByName(QStringLiteral("ShaftPowerVarGroup")).asString();
    const QString variable = options.fieldByName(QStringLiteral("ShaftPowerVariable")).asString();
    if (!dm.Tab_VarConfig.findKey({group, variable}))
        return std::nullopt;
    const QString unit = dm.Tab_VarConfig.fieldByName(QStringLiteral("Unit")).asString();
    // This is the variable's first column. For example, the variable "P" is read from the field
    // "P1".
    const db::Field& power = dm.Tab_TrialData.fieldByName(variable + QStringLiteral("1"));
    // No shaft power measured or entered: no power either.
    if (power.isNull())
        return std::nullopt;
    return RoundedTrialPower(data::ToDisplayUnit(unit, power.asFloat()));
}

bool StoreTrialPower(data::TDM_System& dm)
{
    const std::optional<double> power = TrialPowerOfCurrentRow(dm);
    if (!power)
        return false;
    db::Table& trial = dm.Tab_TrialData;
    db::Field& field = trial.fieldByName(QStringLiteral("TrialPower"));
    // An unchanged row in browse state has nothing to post.
    if (trial.state() == db::DataSetState::Browse && !field.isNull() && field.asFloat() == *power)
        return true;
    trial.edit();
    field.setAsFloat(*power);
    trial.post();
    return true;
}

} // namespace zet::trial
