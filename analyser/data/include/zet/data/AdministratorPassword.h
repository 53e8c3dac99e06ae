#pragma once

#include "zet/data/RegistrySettings.h"

#include <QString>
#include <QStringList>

// The administrator password that opens administration mode. It is kept in
// the settings file (RegistryFilePath) under the program's key
// (ProgramModeKey), never in the program:
//   AdminPasswordSalt   = 32 hexadecimal digits, random per installation
//   AdminPasswordHashes = one SHA-256 digest (64 hexadecimal digits) per
//                         accepted spelling, separated by commas; each is the
//                         digest of the salt's bytes followed by the spelling
//                         in UTF-8.
namespace zet::data {

inline constexpr const char* AdminPasswordSaltValue = "AdminPasswordSalt";
inline constexpr const char* AdminPasswordHashesValue = "AdminPasswordHashes";

// True when `typed` is exactly one of the configured spellings: letter case
// and blanks count, nothing is trimmed. Without a salt or digests in the
// settings no text is accepted.
bool IsAdministratorPassword(const RegistrySettings& settings, const QString& typed);
// The same with the settings file at RegistryFilePath().
bool IsAdministratorPassword(const QString& typed);

// The accepted spellings of a password word: all lower case, first letter
// capital and the rest lower case, all upper case; each once.
QStringList AdministratorPasswordSpellings(const QString& word);

// Stores the digests of `spellings` with a new random salt in the settings
// file at `path`, replacing a password stored before and keeping every other
// value. Empty spellings are skipped; throws zet::Error when none is left or
// the file cannot be written.
void WriteAdministratorPassword(const QString& path, const QStringList& spellings);

} // namespace zet::data
