#pragma once

#include <QString>

namespace zet::office {

// Characters a vessel's VesselName keeps.
inline constexpr int VesselNameSize = 30;

// The typed name as the vessel list keeps it: cut to VesselNameSize.
QString VesselNameOf(const QString& typed);

// The vessel name without the characters a folder name cannot hold
// (\ / : * ? " > < |).
QString VesselFolderText(const QString& vesselName);

// The vessel's folder, `vesselsDir` + the folder text, without a final
// separator; empty when the text cannot name a folder of its own (empty,
// ".", "..", or only dots and blanks).
QString VesselFolderPath(const QString& vesselsDir, const QString& vesselName);

// True when `folder` is a real folder (not a link) directly inside
// `vesselsDir` (and not that folder itself).
bool IsVesselFolder(const QString& vesselsDir, const QString& folder);

} // namespace zet::office
