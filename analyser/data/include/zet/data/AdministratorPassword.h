#pragma once

#include "zet/data/RegistrySettings.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The administrator password that opens administration mode. It is kept in
// the settings file (RegistryFilePath) under the program's key
// (ProgramModeKey), never in the program:
//   AdminPasswordKdf        = PBKDF2-HMAC-SHA256
//   AdminPasswordIterations = the iteration count, decimal
//   AdminPasswordSalt       = 32 hexadecimal digits, random per installation
//   AdminPasswordHashes     = one derived key (64 hexadecimal digits) per
//                             accepted spelling, separated by commas; each is
//                             PBKDF2-HMAC-SHA256 of the spelling in UTF-8
//                             with the salt and the iteration count.
// The algorithm and the count are stored beside the salt so that a later
// installation can raise the count without breaking a stored password.
namespace zet::data {

inline constexpr const char* AdminPasswordKdfValue = "AdminPasswordKdf";
inline constexpr const char* AdminPasswordIterationsValue = "AdminPasswordIterations";
inline constexpr const char* AdminPasswordSaltValue = "AdminPasswordSalt";
inline constexpr const char* AdminPasswordHashesValue = "AdminPasswordHashes";
inline constexpr const char* AdminPasswordKdfName = "PBKDF2-HMAC-SHA256";
// The count new passwords are stored with.
inline constexpr int AdminPasswordIterations = 200000;
// Counts read from the file outside this range make the password unusable
// (a count that would take minutes to check is refused as well).
inline constexpr int AdminPasswordMinIterations = 1000;
inline constexpr int AdminPasswordMaxIterations = 10000000;

// PBKDF2 with HMAC-SHA256: `keyBytes` bytes derived from `password` and
// `salt` in `iterations` rounds. Throws zet::Error on arguments out of range.
QByteArray Pbkdf2HmacSha256(const QByteArray& password, const QByteArray& salt, int iterations, int keyBytes);

// True when `typed` is exactly one of the configured spellings: letter case
// and blanks count, nothing is trimmed. Without a usable algorithm, count,
// salt and keys in the settings no text is accepted. The keys are compared
// in constant time.
bool IsAdministratorPassword(const RegistrySettings& settings, const QString& typed);
// The same with the settings file at RegistryFilePath().
bool IsAdministratorPassword(const QString& typed);

// The accepted spellings of a password word: all lower case, first letter
// capital and the rest lower case, all upper case; each once.
QStringList AdministratorPasswordSpellings(const QString& word);

// Stores the keys of `spellings` with a new random salt and `iterations`
// rounds in the settings file at `path`, replacing a password stored before
// and keeping every other value. Empty spellings are skipped; throws
// zet::Error when none is left or the file cannot be written.
void WriteAdministratorPassword(const QString& path, const QStringList& spellings,
                                int iterations = AdminPasswordIterations);

} // namespace zet::data
