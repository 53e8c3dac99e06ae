#include "zet/common/Folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zet {

QString IncludeTrailingSeparator(const QString& folder)
{
    const QChar sep = QDir::separator();
    if (folder.isEmpty() || folder.back() != sep)
        return folder + sep;
    return folder;
}

QStringList FolderEntryNames(const QString& folder, bool filesOnly)
{
    QStringList out;
    const QByteArray path = QFile::encodeName(folder.isEmpty() ? QStringLiteral(".") : folder);
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return out;
    alignas(8) char buffer[8192];
    for (;;) {
        const ssize_t n = ::getdents64(fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        for (ssize_t at = 0; at < n;) {
            const auto* entry = reinterpret_cast<const struct dirent64*>(buffer + at);
            at += entry->d_reclen;
            const char* name = entry->d_name;
            if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
                continue;
            if (filesOnly) {
                bool isFolder = entry->d_type == DT_DIR;
                if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
                    struct stat st {};
                    isFolder = ::fstatat(fd, name, &st, 0) == 0 && S_ISDIR(st.st_mode);
                }
                if (isFolder)
                    continue;
            }
            out << QFile::decodeName(name);
        }
    }
    ::close(fd);
    return out;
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
    // Of several spellings that match, the first in code order, so the
    // answer does not depend on the order the folder lists them in.
    QString best;
    for (const QString& entry : FolderEntryNames(dirPath))
        if (entry.compare(name, Qt::CaseInsensitive) == 0 && (best.isNull() || entry < best))
            best = entry;
    return best.isNull() ? QString() : prefix + best;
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
