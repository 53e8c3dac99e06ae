/*
 * Process-wide program mode, starting at ModeNormal, and folder and vessel names, empty until set.
 */
#include "zet/data/Globals.h"

namespace zet::data {

std::uint8_t ProgramMode = ModeNormal;
QString ProgramDir;
QString SharedDataDir;
QString DataDir;
QString CurrentVessel;

} // namespace zet::data
