#pragma once

#include "zet/calclib/CalcLibrary.h"

#include <QDateTime>
#include <QString>

#include <cstdint>

// The analyser's binding to the current vessel's ship calculation library.
// Every call below looks its export up by name just before the call and throws
// zet::calclib::CalcLibError (naming the export and "ZETLibShip.dll") when no
// library is loaded or the library lacks the export; the caller's action then
// stops and the error reaches the error box. User-interface thread only.
namespace zet::data {

// The module of the current vessel's library, or none. Set only by
// LoadCalcLib (the data module's creation) and emptied by ReleaseCalcLib (the
// vessel deletion).
extern calclib::CalcLibrary CalcLibHandle;

// Loads "ZETLibShip.dll" from `folder` into CalcLibHandle, replacing (and
// unloading) the library held before, and returns whether one is loaded. A
// folder without a loadable library leaves the handle empty, so a vessel
// without a library never computes with the previous vessel's one: the data
// module calls it at every creation, in office mode also when the folder
// holds no library. Loading the same folder again keeps the library's values.
bool LoadCalcLib(const QString& folder);
// Unloads the library; later calls throw until a library is loaded again.
void ReleaseCalcLib();

// The trial row (its TrialDateTime) whose inputs the library holds: set by
// TDM_System::LoadInputsIntoCalcLib, forgotten (null) when that row is posted
// again, a library is loaded or released, or a data module is created. A
// report of the input values reloads the library unless this is the row
// shown.
QDateTime LoadedTrialRow();
void SetLoadedTrialRow(const QDateTime& trialDateTime);
void ForgetLoadedTrialRow();

void InitiateArrays();
void PutAValueIntoArray(char letter, std::int32_t index, double value);
double ReturnAValueFromArray(char letter, std::int32_t index);
void ZETCalcs();
void BoilerCalc();
void SteamPlantCalc();
void ShowArrays();
// Y of the reference curve `exportName` at X; false (y unchanged) when the
// library lacks that export, so the caller skips the curve.
bool CallReferenceCurve(const QString& exportName, double x, double& y);

} // namespace zet::data
