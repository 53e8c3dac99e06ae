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

// This process's own folder for report work tables: "Work-<process id>" in
// the per-user folder of PrivateSessionDir, created for the owner only on
// first use and removed with its contents when the program ends. Work
// folders left behind by ended processes of the user are removed when it is
// created. Two users, or two copies of the program, never share one. Throws
// zet::Error as PrivateSessionDir does.
QString WorkTablesDir();

// Where the program writes beside itself (the lock-file clean-up):
// ProgramDir when it is writable, else a per-user application data folder
// (created when missing).
QString ProgramDataDir();

} // namespace zet::data
