#pragma once

#include <QString>

#include <cstdint>

// The analyser's shared globals that the data module owns. All are used on the
// user-interface thread only.
namespace zet::data {

// 0 normal (on board, with the data-logging program), 1 client (network
// version), 2 office (ashore, several vessels). Set only at the data module's
// creation.
inline constexpr std::uint8_t ModeNormal = 0;
inline constexpr std::uint8_t ModeClient = 1;
inline constexpr std::uint8_t ModeOffice = 2;

extern std::uint8_t ProgramMode;
extern QString ProgramDir;    // folder of the program file, ends in a separator
extern QString SharedDataDir; // the logger's shared tables (office: office program folder)
extern QString DataDir;       // the program's own tables (office: the current vessel's folder)

// Office mode: the name of the current vessel; empty until a vessel is
// opened. Survives the recreation of the data module.
extern QString CurrentVessel;

} // namespace zet::data
