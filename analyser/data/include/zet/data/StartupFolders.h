#pragma once

#include <QString>

// Folders that the data module derives at start-up. Every folder returned
// ends in a separator.
namespace zet::data {

// The user's temporary folder: the environment variable TEMP when it holds 1
// to 256 characters, otherwise the system's temporary folder.
QString TempDir();

// The PATH of a database alias, cut to 255 characters. Throws zet::Error
// when the alias is unknown or its PATH is empty (a configuration error,
// never the file-system root).
QString AliasFolder(const QString& aliasName);

// A private folder of this user for a database session's temporary files:
// `name` inside a per-user folder in TempDir(), both created with access for
// the owner only. Throws zet::Error when a folder cannot be created or the
// per-user folder belongs to someone else.
QString PrivateSessionDir(const QString& name);

// Where the program writes beside itself (lock-file clean-up, the
// plant-operation work table): ProgramDir when it is writable, else a
// per-user application data folder (created when missing).
QString ProgramDataDir();

} // namespace zet::data
