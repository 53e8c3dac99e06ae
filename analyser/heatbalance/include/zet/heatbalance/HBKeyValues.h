#pragma once

#include "zet/data/TDM_System.h"

namespace zet::heatbalance {

// Recomputes VarValue and VarUnit of every row of Tab_HBKeyValues from the
// calculation library and leaves the table on its first row. A row whose
// (VarGroup, VarName) is a key of Tab_VarConfig gets the first column's value
// (CalcRefIndex1, also for groups of several columns) in the displayed unit,
// pressures relative, with the variable's decimals, and the Displayed text of
// its unit ("N/A" when the unit is not in Tab_Units); any other row, and a
// variable without a CalcRefArray, gets "0" and an empty unit. The texts are
// cut to 15 and 10 characters.
//
// "ReturnAValueFromArray" is bound before the first row: without it the
// calclib::CalcLibError is thrown and no row is rewritten. Moves the cursors
// of the variable and units tables.
void RefreshHBKeyValues(data::TDM_System& dm);
// The same on DM_System; throws zet::Error when there is no data module.
void RefreshHBKeyValues();

} // namespace zet::heatbalance
