// The exports of the demo ship library; see zet/calclib/ZETLibShip.h for the
// contract and zet/demo/ShipArrayMap.h for the arrays.

#include "zet/calclib/ZETLibShip.h"

#include "ArraysWindow.h"
#include "PlantCalculations.h"
#include "ShipArrays.h"

#include <cstdio>
#include <exception>

using zet::demo::ShipArrays;

extern "C" {

// Every export works on the one process-wide ShipArrays instance, so values put by one call are
// what later calls read. This call empties that instance.
void InitiateArrays(void)
{
    ShipArrays::instance().clear();
}

void PutAValueIntoArray(char array, int32_t index, double value)
{
    ShipArrays::instance().put(array, index, value);
}

double ReturnAValueFromArray(char array, int32_t index)
{
    return ShipArrays::instance().get(array, index);
}

// SteamPlantCalc reads totals, specific fuel, heat input and boiler means that ZETCalcs and
// BoilerCalc store. Calling it before them means it works on stale or zero values.
void ZETCalcs(void)
{
    zet::demo::calculateGeneral(ShipArrays::instance());
}

void BoilerCalc(void)
{
    zet::demo::calculateBoilers(ShipArrays::instance());
}

void SteamPlantCalc(void)
{
    zet::demo::calculateSteamPlant(ShipArrays::instance());
}

void ShowArrays(void)
{
    // Nothing may leave an export as an exception.
    try {
        zet::demo::showArraysWindow(ShipArrays::instance());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ZETLibShip.dll: ShowArrays: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "ZETLibShip.dll: ShowArrays failed\n");
    }
}

// Y must point to writable storage. These curve exports read their design points from the shared
// store and fall back to each entry's typical value.
ZETLIB_EXPORT void REF_PropellerLaw(double X, double* Y)
{
    *Y = zet::demo::propellerLawPower(ShipArrays::instance(), X);
}

ZETLIB_EXPORT void REF_SpeedPower(double X, double* Y)
{
    *Y = zet::demo::speedPower(ShipArrays::instance(), X);
}

ZETLIB_EXPORT void REF_DesignSFC(double X, double* Y)
{
    *Y = zet::demo::designSpecificFuel(ShipArrays::instance(), X);
}

ZETLIB_EXPORT void REF_BoilerEfficiency(double X, double* Y)
{
    *Y = zet::demo::designBoilerEfficiency(ShipArrays::instance(), X);
}

} // extern "C"
