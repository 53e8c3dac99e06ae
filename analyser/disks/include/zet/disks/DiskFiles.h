#pragma once

#include <QString>
#include <QStringList>

namespace zet::disks {

// True for the files the table engine keeps beside its tables while it
// works: hidden files (such as the lock files ".<table>.lck" of earlier
// versions), tables and indexes
// being written aside ("_zetnew...", "... .new", "... .copying"), journals
// and swap records, and the temporary files of whole-file replacements
// ("<name>.<6 letters>").
// Such a file is never part of a disk.
bool IsTableWorkFile(const QString& fileName);

// The plain files of `folder` (no subfolders, no folders) whose names match
// the wildcard mask ("*" any run, "?" one character) ignoring letter case,
// in name order, as full paths; table work files are left out. A missing
// folder has none.
QStringList FilesMatching(const QString& folder, const QString& mask);

// The sum of the sizes in bytes of the files FilesMatching lists, divided by
// 1024 with the fraction dropped.
qint64 KiBOfFilesMatching(const QString& folder, const QString& mask);

// The folder that must already exist before anything is written into
// `target`: on removable media (below "/media/<user>/", "/run/media/<user>/"
// or "/mnt/") the medium's own folder ("/media/<user>/STICK/"), or the
// target itself when it is not that deep; elsewhere the root "/". Ends in
// a separator.
QString MediumFolder(const QString& target);

} // namespace zet::disks
