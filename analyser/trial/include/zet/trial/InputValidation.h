#pragma once

#include "zet/data/TDM_System.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace zet::trial {

// True once a stored data set was shown (Load Data, Input Form): the input
// check then keeps the stored column-active flags instead of the criteria.
extern bool DataSetLoaded;
// The variable and status (1 range error, 2 data missing) of the clicked
// data-status button, for the data status dialog.
extern QString DataStatusVariable;
extern std::int32_t DataStatusState;

// Data statuses of values, rows and tabs.
inline constexpr int StatusOK = 0;
inline constexpr int StatusRange = 1;
inline constexpr int StatusMissing = 2;

// True when the criterion does not hold: the value (internal unit) shown in
// the unit compared exactly with the limit (displayed unit). Any operator
// other than ">", "<", "=", "<>" holds.
bool CriterionNotMet(const QString& op, const QString& unit, double value, double limit);

// The trial power of a displayed shaft power: rounded to a whole number as
// the "0" format shows it, read back.
double RoundedTrialPower(double displayedPower);
// The power of the trial table's current row: the shaft-power variable of
// the options (column 1, uncalibrated) in its displayed unit, rounded; none
// when the options name no variable of the variable table, or when that
// value is missing.
std::optional<double> TrialPowerOfCurrentRow(data::TDM_System& dm);
// Stores TrialPowerOfCurrentRow in the current row's TrialPower (edit and
// post); returns false, touching nothing, when there is none.
bool StoreTrialPower(data::TDM_System& dm);

} // namespace zet::trial
