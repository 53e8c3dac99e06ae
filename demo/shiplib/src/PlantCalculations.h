#pragma once

namespace zet::demo {

class ShipArrays;

// The three calculation steps of the demo plant, on the arrays of the map in
// ShipArrayMap.h. Each step reads what it needs from the arrays, so a step run
// alone or out of order gives zeros or partial results, never a fault.

// Means of the inputs, totals, ship and shaft figures.
void calculateGeneral(ShipArrays& a);
// Boilers per column, their means and the boiler checks.
void calculateBoilers(ShipArrays& a);
// Turbines, condenser, feed heating, pumps, plant efficiency, deviations,
// the remaining checks and the trend fields.
void calculateSteamPlant(ShipArrays& a);

// Reference curves; design data from array D (defaults when 0).
double propellerLawPower(const ShipArrays& a, double shaftSpeed);
double speedPower(const ShipArrays& a, double shipSpeed);
double designSpecificFuel(const ShipArrays& a, double shaftPower);
double designBoilerEfficiency(const ShipArrays& a, double loadPercent);

} // namespace zet::demo
