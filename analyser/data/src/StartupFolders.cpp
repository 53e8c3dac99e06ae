/*
 * Works out the folders the program uses: the temporary folder, the table folder of a database
 * alias, a writable program data folder, and private folders under a per-user, owner-only folder
 * in the temporary folder. That user folder holds a work folder for each process, named after its
 * pid. The work folder is tracked in a function-local static, which removes it at exit. Work
 * folders of ended processes are removed whenever a new work folder is created. The user folder is
 * checked for ownership and permissions each time it is used.
 */
#include "zet/data/StartupFolders.h"

#include "zet/common/Error.h"
#include "zet/common/Folders.h"
#include "zet/data/Globals.h"
#include "zet/db/DbConfig.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zet::data {

namespace {

// A TEMP value longer than 256 characters is ignored in favour of Qt's temporary path.
constexpr int MaxTempLength = 256;

// Creates `folder` (one level) for the owner only, or checks that an
// existing one is a real folder of ours, and makes it owner-only.
void makeOwnerOnlyFolder(const QString& folder)
{
    const QByteArray native = QFile::encodeName(QDir::cleanPath(folder));
    // EEXIST is accepted so an existing folder goes on to the checks below instead of failing.
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        throw Error(QStringLiteral("Cannot create %1").arg(folder));
    struct stat info {};
    // lstat does not follow symbolic links, so a symlink in place of the folder fails the S_ISDIR
    // test.
    if (::lstat(native.constData(), &info) != 0 || !S_ISDIR(info.st_mode))
        throw Error(QStringLiteral("Cannot create %1").arg(folder));
    if (info.st_uid != ::geteuid())
        throw Error(QStringLiteral("The private folder %1 belongs to another user.").arg(folder));
    // chmod runs only when any group or other permission bit is set.
    if ((info.st_mode & 0077) != 0 && ::chmod(native.constData(), 0700) != 0)
        throw Error(QStringLiteral("Cannot protect the private folder %1").arg(folder));
}

// For example, with TEMP=/tmp and effective uid 1000 this is "/tmp/ZET-1000"; TempDir already ends
// in a separator.
QString userTempFolder()
{
    return TempDir() + QStringLiteral("ZET-%1").arg(::geteuid());
}

// This process's work folder; removed with its contents when the program
// ends (or when the temporary folder changes under a running process).
class WorkFolder {
public:
    // Because the instance is a function-local static, this destructor runs at normal program
    // exit.
    ~WorkFolder() { drop(); }
    void drop()
    {
        if (!path.isEmpty())
            QDir(path).removeRecursively();
        path.clear();
    }
    QString path;
};

WorkFolder& workFolder()
{
    static WorkFolder folder;
    return folder;
}

const QString WorkPrefix = QStringLiteral("Work-");

// Work folders of this user's processes that have ended without removing
// theirs (a crash, a kill).
void removeOrphanedWorkFolders(const QString& base)
{
    const QDir dir(base);
    for (const QString& name :
         dir.entryList({WorkPrefix + QLatin1Char('*')}, QDir::Dirs | QDir::NoSymLinks)) {
        bool ok = false;
        // "Work-4321" gives pid 4321. Names that do not parse, non-positive numbers and this
        // process's own folder are skipped.
        const qint64 pid = name.mid(WorkPrefix.size()).toLongLong(&ok);
        if (!ok || pid <= 0 || pid == ::getpid())
            continue;
        // Signal 0 only probes for the process. A folder is removed only on ESRCH (no such
        // process), so a live process of another user, which yields EPERM, keeps its folder.
        if (::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
            QDir(dir.filePath(name)).removeRecursively();
    }
}

} // namespace

// The result always ends with a separator, whichever source is used.
QString TempDir()
{
    const QString temp = qEnvironmentVariable("TEMP");
    if (!temp.isEmpty() && temp.size() <= MaxTempLength)
        return IncludeTrailingSeparator(temp);
    return IncludeTrailingSeparator(QDir::tempPath());
}

// Throws Error for an unknown alias, with a different message depending on whether the
// configuration file exists, and for an alias whose PATH is blank. Otherwise it returns the path
// with a trailing separator.
QString AliasFolder(const QString& aliasName)
{
    const db::Alias* alias = db::DbConfig::global().find(aliasName);
    if (alias == nullptr) {
        const QString file = db::DbConfig::filePath();
        if (!QFileInfo::exists(file))
            throw Error(QStringLiteral("Unknown database alias: %1. The database configuration %2 does not "
                                       "exist; create it, or name the file in the environment variable "
                                       "ZET_DBCONFIG.")
                            .arg(aliasName, file));
        throw Error(
            QStringLiteral("Unknown database alias: %1. The database configuration %2 does not define "
                           "it (the environment variable ZET_DBCONFIG names the file).")
                .arg(aliasName, file));
    }
    // Linux paths are not cut: a long folder is used as it is.
    const QString path = alias->path;
    if (path.trimmed().isEmpty())
        throw Error(QStringLiteral("The database alias \"%1\" has no PATH. Please set the folder of its "
                                   "tables in the database configuration %2.")
                        .arg(aliasName, db::DbConfig::filePath()));
    return IncludeTrailingSeparator(path);
}

QString WorkTablesDir()
{
    const QString base = userTempFolder();
    // For example, "/tmp/ZET-1000/Work-4321" for pid 4321.
    const QString wanted = IncludeTrailingSeparator(base) + WorkPrefix + QString::number(::getpid());
    WorkFolder& work = workFolder();
    // The folder is made again when TEMP now points elsewhere or the folder was deleted. The old
    // folder is dropped only when the path differs, so a vanished folder is simply recreated.
    if (work.path != wanted || !QFileInfo(wanted).isDir()) {
        if (work.path != wanted)
            work.drop();
        makeOwnerOnlyFolder(base);
        // Cleanup runs only while a work folder is being made, not on every call.
        removeOrphanedWorkFolders(base);
        makeOwnerOnlyFolder(wanted);
        work.path = wanted;
    }
    return IncludeTrailingSeparator(wanted);
}

// Unlike the work folder, these folders are not removed at exit, so each name is shared by all
// runs of the same user.
QString PrivateSessionDir(const QString& name)
{
    const QString base = userTempFolder();
    makeOwnerOnlyFolder(base);
    const QString folder = IncludeTrailingSeparator(base) + name;
    makeOwnerOnlyFolder(folder);
    return IncludeTrailingSeparator(folder);
}

QString ProgramDataDir()
{
    // ProgramDir is used only when it is a writable folder; otherwise the per-user generic data
    // location is used.
    if (!ProgramDir.isEmpty()) {
        const QFileInfo info(ProgramDir);
        if (info.isDir() && info.isWritable())
            return IncludeTrailingSeparator(ProgramDir);
    }
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Orvel/ZET");
    QDir().mkpath(folder);
    return IncludeTrailingSeparator(folder);
}

} // namespace zet::data
