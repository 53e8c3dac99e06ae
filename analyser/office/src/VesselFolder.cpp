/*
 * Turns a typed vessel name into a folder path under the vessels directory, and checks whether a
 * folder is a direct, non-link subfolder of that directory. VesselNameOf cuts the text to
 * VesselNameSize characters. VesselFolderText strips backslash, slash, colon and the other listed
 * characters. VesselFolderPath joins the result to the directory.
 */
#include "zet/office/VesselFolder.h"

#include <QDir>
#include <QFileInfo>

namespace zet::office {

QString VesselNameOf(const QString& typed)
{
    return typed.left(VesselNameSize);
}

QString VesselFolderText(const QString& vesselName)
{
    QString t = vesselName;
    for (const QChar c : QStringLiteral("\\/:*?\"><|"))
        t.remove(c);
    return t;
}

QString VesselFolderPath(const QString& vesselsDir, const QString& vesselName)
{
    const QString t = VesselFolderText(vesselName);
    bool onlyDotsAndBlanks = true;
    for (const QChar c : t)
        if (c != QLatin1Char('.') && !c.isSpace())
            onlyDotsAndBlanks = false;
    // A name left as only dots and blanks, such as "..", would point at the directory or its
    // parent, so an empty path is returned instead.
    if (onlyDotsAndBlanks)
        return {};
    QString dir = vesselsDir;
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir + t;
}

bool IsVesselFolder(const QString& vesselsDir, const QString& folder)
{
    if (folder.isEmpty() || vesselsDir.isEmpty())
        return false;
    QString f = folder;
    // Trailing slashes are dropped so fileName() gives the last name: "vessels/Ship/" becomes
    // "vessels/Ship".
    while (f.size() > 1 && f.endsWith(QLatin1Char('/')))
        f.chop(1);
    const QFileInfo info(f);
    if (info.isSymLink() || !info.isDir())
        return false;
    const QString parent = QFileInfo(info.absolutePath()).canonicalFilePath();
    const QString vessels = QFileInfo(vesselsDir).canonicalFilePath();
    const QString name = info.fileName();
    return !vessels.isEmpty() && parent == vessels && !name.isEmpty() && name != QLatin1String(".") &&
           name != QLatin1String("..");
}

} // namespace zet::office
