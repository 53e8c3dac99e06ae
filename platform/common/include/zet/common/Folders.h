#pragma once

#include <QString>
#include <QStringList>

namespace zet {

// A folder text always ends in the native separator: when the last character
// differs from it, the separator is appended, so an empty text becomes "/".
QString IncludeTrailingSeparator(const QString& folder);

// The path of the entry `name` in `folder`, matched ignoring letter case (the
// exact spelling wins when several match). Empty when there is none.
QString FindFileIgnoringCase(const QString& folder, const QString& name);

// FindFileIgnoringCase for several names in one folder, with one listing for
// all that are not there as spelt: element i answers names[i].
QStringList FindFilesIgnoringCase(const QString& folder, const QStringList& names);

// The files (no folders, no links to folders) in `folder` whose names begin
// with `prefix` in any letter case, in no particular order. Names are compared
// as the folder lists them and only those that match are decoded, so a folder
// of many files costs little more than its listing.
QStringList FolderFileNamesStartingWith(const QString& folder, const QString& prefix);

// True when FindFileIgnoringCase finds a regular file.
bool FileExistsIgnoringCase(const QString& folder, const QString& name);

// The path to use for `name` in `folder`: an existing entry in any letter
// case, else folder + name as given.
QString ResolveFileIgnoringCase(const QString& folder, const QString& name);

} // namespace zet
