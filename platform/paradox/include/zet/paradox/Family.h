#pragma once

#include <QString>
#include <QStringList>

namespace zet::paradox {

// A table's family: the .DB and every companion with the same base name
// (.PX, .MB, .VAL, .Xnn, .Ynn, .XGn, .YGn, .TV, .FAM ...), found ignoring case.
// Companions are carried under the new base name with their own extension.
QStringList familyFiles(const QString& dbPath);
// The .DB file as it exists on disk (any letter case), or empty.
QString findTableFile(const QString& dbPath);
bool tableExists(const QString& dbPath);
// Each throws ParadoxError and leaves the files as they were when the source
// is missing or the target exists (copy and rename) or a step fails.
void copyFamily(const QString& fromDbPath, const QString& toDbPath);
void renameFamily(const QString& fromDbPath, const QString& toDbPath);
void deleteFamily(const QString& dbPath);

} // namespace zet::paradox
