#include "zet/common/Folders.h"

#include <QDir>
#include <QFileInfo>

namespace zet {

QString IncludeTrailingSeparator(const QString& folder)
{
    const QChar sep = QDir::separator();
    if (folder.isEmpty() || folder.back() != sep)
        return folder + sep;
    return folder;
}

QString FindFileIgnoringCase(const QString& folder, const QString& name)
{
    if (name.isEmpty())
        return {};
    const QString dirPath = folder.isEmpty() ? QStringLiteral(".") : folder;
    const QString prefix = folder.isEmpty() ? QString() : IncludeTrailingSeparator(folder);
    QDir dir(dirPath);
    if (QFileInfo::exists(dir.filePath(name)))
        return prefix + name;
    const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return prefix + entry;
    return {};
}

bool FileExistsIgnoringCase(const QString& folder, const QString& name)
{
    const QString path = FindFileIgnoringCase(folder, name);
    return !path.isEmpty() && QFileInfo(path).isFile();
}

QString ResolveFileIgnoringCase(const QString& folder, const QString& name)
{
    const QString found = FindFileIgnoringCase(folder, name);
    if (!found.isEmpty())
        return found;
    return folder.isEmpty() ? name : IncludeTrailingSeparator(folder) + name;
}

} // namespace zet
