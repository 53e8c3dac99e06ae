/*
 * Turns a stored ZIP member name into a bare file name. Names with NUL are refused; the rest are
 * decoded, their folder and drive parts are cut off, and unusable results become an empty string.
 */
#include "zet/archive/MemberName.h"

#include "zet/common/CodePage.h"

namespace zet::archive {

namespace {
constexpr qsizetype MaxNameBytes = 255;
}

bool isFolderName(const QByteArray& stored)
{
    return !stored.isEmpty() && (stored.endsWith('/') || stored.endsWith('\\'));
}

QString bareMemberName(const QByteArray& stored, bool utf8)
{
    if (stored.contains('\0'))
        return {};
    QString name = utf8 ? QString::fromUtf8(stored) : fromCp1252(stored);
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    name = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
    // For "C:a.txt" this leaves "a.txt".
    name = name.mid(name.lastIndexOf(QLatin1Char(':')) + 1);
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return {};
    if (name.toUtf8().size() > MaxNameBytes)
        return {};
    return name;
}

} // namespace zet::archive
