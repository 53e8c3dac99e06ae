/*
 * Lists and sizes the files of a folder that match a wildcard mask, and maps a mounted path to the
 * folder of its medium. FilesMatching drops any name that IsTableWorkFile accepts before it
 * applies the mask. KiBOfFilesMatching sums the sizes of FilesMatching's result. MediumFolder
 * stands alone and only reads the path text.
 */
#include "zet/disks/DiskFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace zet::disks {

// True for names starting with "." or "_zetnew", ending in a listed tail, or ending in two
// extensions of which the last is exactly six letters or digits: "plant.dat.a1B2c3" and
// "plant.cfg.backup" match, "plant.dat" does not.
bool IsTableWorkFile(const QString& fileName)
{
    if (fileName.startsWith(QLatin1Char('.')) ||
        fileName.startsWith(QLatin1String("_zetnew"), Qt::CaseInsensitive))
        return true;
    for (const char* tail : {".new", ".copying", "-journal", ".journal", ".jnl", ".swap", "~"})
        if (fileName.endsWith(QLatin1String(tail), Qt::CaseInsensitive))
            return true;
    // "<name>.<ext>.XXXXXX": a file being replaced through a temporary copy.
    static const QRegularExpression replacement(QStringLiteral("\\.[^.]+\\.[A-Za-z0-9]{6}$"));
    return replacement.match(fileName).hasMatch();
}

QStringList FilesMatching(const QString& folder, const QString& mask)
{
    // The converted wildcard is anchored, so "*Config*.*" needs a dot somewhere after "Config" in
    // the name.
    const QRegularExpression pattern(QRegularExpression::wildcardToRegularExpression(mask),
                                     QRegularExpression::CaseInsensitiveOption);
    QStringList out;
    const QDir dir(folder);
    // A QDir of an empty path is the current directory, so an empty folder is refused explicitly
    // and yields no files.
    if (folder.isEmpty() || !dir.exists())
        return out;
    for (const QFileInfo& info : dir.entryInfoList(QDir::Files, QDir::Name)) {
        const QString name = info.fileName();
        if (!info.isFile() || IsTableWorkFile(name) || !pattern.match(name).hasMatch())
            continue;
        out << info.absoluteFilePath();
    }
    return out;
}

qint64 KiBOfFilesMatching(const QString& folder, const QString& mask)
{
    qint64 bytes = 0;
    for (const QString& file : FilesMatching(folder, mask))
        bytes += QFileInfo(file).size();
    // Bytes are summed before dividing, so two files of 600 bytes give 1 KiB; the remainder is
    // dropped.
    return bytes / 1024;
}

// Keeps as many path levels as the mount root implies: "/media/u/USB/x" gives "/media/u/USB/",
// "/run/media/u/USB/x" gives "/run/media/u/USB/", "/mnt/usb/x" gives "/mnt/usb/". Any other or
// relative path gives "/", and a path shorter than its depth is kept whole.
QString MediumFolder(const QString& target)
{
    const QString clean = QDir::cleanPath(target);
    const QStringList parts = clean.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // Levels below the root down to the medium's own folder.
    int depth = 0;
    if (parts.size() >= 1 && parts[0] == QLatin1String("media"))
        depth = 3;
    else if (parts.size() >= 2 && parts[0] == QLatin1String("run") && parts[1] == QLatin1String("media"))
        depth = 4;
    else if (parts.size() >= 1 && parts[0] == QLatin1String("mnt"))
        depth = 2;
    if (!clean.startsWith(QLatin1Char('/')) || depth == 0)
        return QStringLiteral("/");
    const int n = std::min(depth, int(parts.size()));
    return QLatin1Char('/') + parts.mid(0, n).join(QLatin1Char('/')) + QLatin1Char('/');
}

} // namespace zet::disks
