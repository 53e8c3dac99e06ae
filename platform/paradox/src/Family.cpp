/*
 * Finds and handles the files of a table's family, meaning the table file and the companions that
 * share its base name. familyFiles lists them. Copy and rename first run recoverTable on the
 * source, refuse a missing source or an existing target, and then work file by file, undoing their
 * own steps when one step fails. Delete removes the family and then any journal or swap record
 * left under that table's name.
 */
#include "Errors.h"
#include "Journal.h"

#include <zet/paradox/Recovery.h>

#include <zet/common/Folders.h>
#include <zet/paradox/Family.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace zet::paradox {

namespace {

bool isHexDigit(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('A') && c <= QLatin1Char('F')) ||
           (c >= QLatin1Char('a') && c <= QLatin1Char('f'));
}

// The suffixes of a table's family, in any letter case: DB, PX, MB, VAL, TV,
// FAM, and the secondary indexes Xnn, Ynn, XGn, YGn (n hexadecimal). Checked
// by hand: this runs for every file of the folder on each change.
bool isCompanionSuffix(QStringView s)
{
    const auto is = [&](const char* t) { return s.compare(QLatin1String(t), Qt::CaseInsensitive) == 0; };
    if (s.size() == 2)
        return is("DB") || is("PX") || is("MB") || is("TV");
    if (s.size() != 3)
        return false;
    if (is("VAL") || is("FAM"))
        return true;
    const QChar first = s[0];
    if (first != QLatin1Char('X') && first != QLatin1Char('x') && first != QLatin1Char('Y') &&
        first != QLatin1Char('y'))
        return false;
    // Matches names such as X0A or Y1F, and XG3 or YGc, where G is followed by one hex digit.
    return ((s[1] == QLatin1Char('G') || s[1] == QLatin1Char('g')) && isHexDigit(s[2])) ||
           (isHexDigit(s[1]) && isHexDigit(s[2]));
}

QString targetName(const QString& toDbPath, const QString& source)
{
    const QFileInfo to(toDbPath);
    // The new base name with the source's suffix, in the target's folder: a target of NEW.DB and a
    // source of OLD.X01 give NEW.X01.
    return to.dir().filePath(to.completeBaseName() + QLatin1Char('.') + QFileInfo(source).suffix());
}

[[noreturn]] void fail(const QString& path, const QString& what)
{
    throw ParadoxError(QStringLiteral("Table \"%1\": %2.").arg(QDir::toNativeSeparators(path), what));
}

} // namespace

QStringList familyFiles(const QString& dbPath)
{
    const QFileInfo fi(dbPath);
    const QString base = fi.completeBaseName();
    QStringList out;
    const QDir dir = fi.dir();
    QStringList entries;
    // Only names that begin with the table's are decoded: a data folder holds
    // hundreds of files, and this runs on the first change of a table.
    for (const QString& e : zet::FolderFileNamesStartingWith(dir.path(), base + QLatin1Char('.'))) {
        const int dot = int(e.lastIndexOf(QLatin1Char('.')));
        // lastIndexOf matches completeBaseName, so base names that contain dots are compared
        // whole; a name whose dot is its first character is skipped.
        if (dot <= 0 || QStringView(e).left(dot).compare(base, Qt::CaseInsensitive) != 0)
            continue;
        if (isCompanionSuffix(QStringView(e).mid(dot + 1)))
            entries << e;
    }
    // Sorting gives the result a stable order whatever order the folder listing returns.
    std::sort(entries.begin(), entries.end());
    for (const QString& e : entries)
        out << dir.filePath(e);
    // Prefer the exact spelling when several files differ only in case.
    const QString exact = dir.filePath(fi.fileName());
    // When the given table file is among the results, other files with its suffix that differ only
    // in case are dropped. For example, with T.DB given, t.db is removed from the list but T.PX is
    // kept.
    if (out.contains(exact)) {
        QStringList filtered;
        for (const QString& f : out)
            if (f == exact || QFileInfo(f).suffix().compare(fi.suffix(), Qt::CaseInsensitive) != 0)
                filtered << f;
        out = filtered;
    }
    return out;
}

QString findTableFile(const QString& dbPath)
{
    const QFileInfo fi(dbPath);
    const QString found = zet::FindFileIgnoringCase(fi.path(), fi.fileName());
    // Empty when nothing matches or when the match is not a plain file.
    if (found.isEmpty() || !QFileInfo(found).isFile())
        return {};
    return found;
}

bool tableExists(const QString& dbPath)
{
    return !findTableFile(dbPath).isEmpty();
}

void copyFamily(const QString& fromDbPath, const QString& toDbPath)
{
    recoverTable(fromDbPath);
    if (!tableExists(fromDbPath))
        fail(fromDbPath, QStringLiteral("the table does not exist"));
    if (tableExists(toDbPath))
        fail(toDbPath, QStringLiteral("the table exists already"));
    const QStringList files = familyFiles(fromDbPath);
    QStringList temps;
    QStringList targets;
    auto cleanup = [&]() {
        for (const QString& t : temps)
            QFile::remove(t);
    };
    for (const QString& f : files) {
        const QString target = targetName(toDbPath, f);
        const QString temp = target + QStringLiteral(".copying");
        // A stale .copying file left over from an earlier run is removed before copying.
        QFile::remove(temp);
        if (!QFile::copy(f, temp)) {
            cleanup();
            fail(toDbPath, QStringLiteral("\"%1\" cannot be copied").arg(QDir::toNativeSeparators(f)));
        }
        temps << temp;
        targets << target;
    }
    // Every file is copied before any target name is created, so a failed copy leaves no part of
    // the new family under its real names.
    for (int i = 0; i < temps.size(); ++i) {
        if (!QFile::rename(temps[i], targets[i])) {
            // Targets already renamed are removed; cleanup then removes the temporary files that
            // remain.
            for (int j = 0; j < i; ++j)
                QFile::remove(targets[j]);
            cleanup();
            fail(toDbPath,
                 QStringLiteral("\"%1\" cannot be written").arg(QDir::toNativeSeparators(targets[i])));
        }
    }
}

void renameFamily(const QString& fromDbPath, const QString& toDbPath)
{
    recoverTable(fromDbPath);
    if (!tableExists(fromDbPath))
        fail(fromDbPath, QStringLiteral("the table does not exist"));
    if (tableExists(toDbPath))
        fail(toDbPath, QStringLiteral("the table exists already"));
    const QStringList files = familyFiles(fromDbPath);
    QStringList done;
    for (const QString& f : files) {
        const QString target = targetName(toDbPath, f);
        // An existing target is never overwritten; on any failure, the files already moved are
        // renamed back to their old names.
        if (QFileInfo::exists(target) || !QFile::rename(f, target)) {
            for (const QString& d : done)
                QFile::rename(targetName(toDbPath, d), d);
            fail(fromDbPath, QStringLiteral("\"%1\" cannot be renamed").arg(QDir::toNativeSeparators(f)));
        }
        done << f;
    }
}

void deleteFamily(const QString& dbPath)
{
    // Stops at the first file that cannot be removed, and the files after it remain.
    for (const QString& f : familyFiles(dbPath))
        if (!QFile::remove(f))
            fail(dbPath, QStringLiteral("\"%1\" cannot be deleted").arg(QDir::toNativeSeparators(f)));
    // A journal or swap record of the deleted table must not act on a new
    // table of the same name.
    for (const QString& leftover : {journalPath(dbPath), swapRecordPath(dbPath)})
        if (QFileInfo::exists(leftover) && !QFile::remove(leftover))
            fail(dbPath, QStringLiteral("\"%1\" cannot be deleted").arg(QDir::toNativeSeparators(leftover)));
}

} // namespace zet::paradox
