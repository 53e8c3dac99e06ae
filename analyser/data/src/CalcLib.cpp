/*
 * Forwards every calculation call to the single process-wide CalcLibHandle. It also records the
 * date and time of the trial row last loaded into the library's arrays. Loading or releasing the
 * library clears that record, so a row loaded into an earlier library is not taken as loaded into
 * the new one.
 */
#include "zet/data/CalcLib.h"

namespace zet::data {

calclib::CalcLibrary CalcLibHandle;

namespace {
// A null QDateTime means that no row is recorded as loaded.
QDateTime loadedTrialRow;
} // namespace

QDateTime LoadedTrialRow()
{
    return loadedTrialRow;
}

void SetLoadedTrialRow(const QDateTime& trialDateTime)
{
    loadedTrialRow = trialDateTime;
}

void ForgetLoadedTrialRow()
{
    loadedTrialRow = QDateTime();
}

bool LoadCalcLib(const QString& folder)
{
    ForgetLoadedTrialRow();
    return CalcLibHandle.load(folder);
}

void ReleaseCalcLib()
{
    ForgetLoadedTrialRow();
    CalcLibHandle.release();
}

void InitiateArrays()
{
    CalcLibHandle.InitiateArrays();
}

void PutAValueIntoArray(char letter, std::int32_t index, double value)
{
    CalcLibHandle.PutAValueIntoArray(letter, index, value);
}

double ReturnAValueFromArray(char letter, std::int32_t index)
{
    return CalcLibHandle.ReturnAValueFromArray(letter, index);
}

void ZETCalcs()
{
    CalcLibHandle.ZETCalcs();
}

void BoilerCalc()
{
    CalcLibHandle.BoilerCalc();
}

void SteamPlantCalc()
{
    CalcLibHandle.SteamPlantCalc();
}

void ShowArrays()
{
    CalcLibHandle.ShowArrays();
}

bool CallReferenceCurve(const QString& exportName, double x, double& y)
{
    return CalcLibHandle.CallReferenceCurve(exportName, x, y);
}

} // namespace zet::data
