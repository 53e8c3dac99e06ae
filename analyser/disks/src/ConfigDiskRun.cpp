/*
 * Runs the disk creation. execute() resets the previous results, checks that the target's medium
 * exists, removes an old archive and creates the target folder. It then collects the files of each
 * checked group in DiskGroup order and packs them with a disk-spanning ZipWriter. The trial and
 * trend groups go through addIncrementOrAll: on an incremental transfer it copies the newer rows
 * into increment tables by batch move and packs those instead of the whole data. A guard object
 * deletes the increment tables whenever execute() leaves, by return or by exception. The transfer
 * dates in the options row are set only after a successful write.
 */
#include "zet/disks/ConfigDiskRun.h"

#include "zet/archive/ZipWriter.h"
#include "zet/common/Folders.h"
#include "zet/data/Globals.h"
#include "zet/data/TDM_System.h"
#include "zet/disks/DiskFiles.h"
#include "zet/paradox/Family.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <exception>

namespace zet::disks {

using namespace zet::data;

namespace {

const QString LibShipMask = QStringLiteral("ZETLibShip.DLL");
const QString TrialIncrement = QStringLiteral("ZETDataTab_TrialInc.DB");
const QString TrendIncrement = QStringLiteral("ZETDataTab_TrendInc.DB");

// A stored transfer date counts when it is after the day zero of the
// class library's date-time (1.0 = 31 December 1899).
bool isStoredDate(const QDateTime& value)
{
    return value.isValid() && value > QDateTime(QDate(1899, 12, 31), QTime(0, 0));
}

} // namespace

// Checks dataDir before programDir, so a library in the data folder wins when both have one.
QString LibShipFolder(const QString& dataDir, const QString& programDir)
{
    for (const QString& folder : {dataDir, programDir})
        if (!FilesMatching(folder, LibShipMask).isEmpty())
            return folder;
    return {};
}

// The folders start from the globals DataDir and ProgramDir and can be overwritten before
// execute().
ConfigDiskRun::ConfigDiskRun(TDM_System& dm) : dataDir(DataDir), programDir(ProgramDir), dm_(dm) {}

ConfigDiskRun::~ConfigDiskRun() = default;

QString ConfigDiskRun::archivePath() const
{
    // The separator is added here, so targetFolder need not end in one.
    return IncludeTrailingSeparator(targetFolder) + QLatin1String(ArchiveName);
}

QString ConfigDiskRun::insertDiskText(int diskNumber)
{
    return QStringLiteral("Floppy disk is full, please insert a new floppy disk and press OK.") +
           QStringLiteral("\n\r") + QStringLiteral("Please label the new disk 'Disk # ") +
           QString::number(diskNumber) + QStringLiteral("'");
}

QString ConfigDiskRun::libraryMissingText() const
{
    const QString data = IncludeTrailingSeparator(dataDir);
    const QString program = IncludeTrailingSeparator(programDir);
    const QString head = QStringLiteral("The disk carries no ship library: ZETLibShip.dll is ");
    // One folder is named when there is no program folder or both match once a separator is added.
    // Example: "/opt/zet" and "/opt/zet/" give "... is not in /opt/zet/.".
    if (programDir.isEmpty() || program == data)
        return head + QStringLiteral("not in ") + data + QStringLiteral(".");
    return head + QStringLiteral("neither in ") + data + QStringLiteral(" nor in ") + program +
           QStringLiteral(".");
}

qint64 ConfigDiskRun::groupSizeKiB(DiskGroup group) const
{
    // The figures come from fixed masks over the whole folder, not from an increment.
    switch (group) {
    case DiskGroup::Config:
        return KiBOfFilesMatching(dataDir, QStringLiteral("*Config*.*"));
    case DiskGroup::Trial:
        return KiBOfFilesMatching(dataDir, QStringLiteral("*Data*Trial.*"));
    case DiskGroup::Trend:
        return KiBOfFilesMatching(dataDir, QStringLiteral("*Data*Trend.*"));
    case DiskGroup::LibShip:
        return KiBOfFilesMatching(LibShipFolder(dataDir, programDir), LibShipMask);
    }
    // Reached only for a value outside the enum.
    return 0;
}

void ConfigDiskRun::status(const QString& text)
{
    if (onStatus)
        onStatus(text);
}

void ConfigDiskRun::add(const QString& folder, const QString& mask)
{
    files_ << FilesMatching(folder, mask);
}

void ConfigDiskRun::addIncrementOrAll(DiskGroup group)
{
    const bool trial = group == DiskGroup::Trial;
    db::Table& data = trial ? dm_.Tab_TrialData : dm_.Tab_TrendData;
    db::BatchMove& move = trial ? dm_.BatchMove_Trial : dm_.BatchMove_Trend;
    const QString name = trial ? QStringLiteral("Trial") : QStringLiteral("Trend");
    const auto count = [&](int n) {
        if (onRecordCount)
            onRecordCount(group, QString::number(n) + QStringLiteral(" records."));
    };

    db::Table& options = dm_.Tab_Options;
    options.first();
    const QDateTime last =
        options.fieldByName(trial ? QStringLiteral("LastTransferTrial") : QStringLiteral("LastTransferTrend"))
            .asDateTime();
    // Only a transfer disk with Incremental selected uses increments. The trial group then always
    // does, and the trend group only once a transfer date has been stored.
    const bool increment = tab == DiskTab::Transfer && incremental && (trial || isStoredDate(last));
    // Otherwise every file carrying the group's name is packed and the whole table's record count
    // is reported.
    if (!increment) {
        add(dataDir, QStringLiteral("*") + name + QStringLiteral("*.*"));
        count(data.recordCount());
        return;
    }

    int n = 0;
    if (!data.isEmpty()) {
        // The first row not earlier than the last transfer; the last row
        // when every row is earlier. Without a date every row is newer.
        if (last.isValid())
            data.findNearest({last});
        else
            data.first();
        // Counts from the current row to the end. Example: 100 rows with the nearest at recNo 91
        // give n = 10.
        n = data.recordCount() - data.recNo() + 1;
    }
    count(n);
    // An empty table packs nothing for the group and runs no batch move.
    if (n <= 0)
        return;
    // The batch move is limited to n records before it writes the increment table. The increment
    // files and the group's ConfigTab files are then packed.
    move.recordCount = n;
    move.execute();
    add(dataDir, QStringLiteral("*Data*") + name + QStringLiteral("Inc.*"));
    add(dataDir, QStringLiteral("*ConfigTab_") + name + QStringLiteral("*.*"));
}

void ConfigDiskRun::deleteIncrements()
{
    for (db::Table* table : {&dm_.Tab_TrendData_Inc, &dm_.Tab_TrialData_Inc}) {
        // Closed first so that its files can be removed.
        table->close();
        // Both the fixed name in dataDir and the table's own path are removed, so the increment is
        // deleted even when the table points elsewhere. If tablePath throws, only the fixed name
        // is tried.
        QStringList paths{IncludeTrailingSeparator(dataDir) +
                          (table == &dm_.Tab_TrialData_Inc ? TrialIncrement : TrendIncrement)};
        try {
            paths << table->tablePath();
        } catch (const std::exception&) {
        }
        for (const QString& path : paths) {
            try {
                paradox::deleteFamily(path);
            } catch (const std::exception&) {
                // A file that cannot be removed stays; the next run replaces it.
            }
        }
    }
}

ConfigDiskRun::Outcome ConfigDiskRun::execute()
{
    // Results of a previous run are cleared, so a reused object reports only this run.
    files_.clear();
    failure_.clear();
    libraryMissing_ = false;
    result_ = archive::ZipResult::Success;
    // Its destructor deletes the increment tables on every exit from execute(), including
    // exceptions and the early returns.
    struct CleanUp {
        ConfigDiskRun& run;
        ~CleanUp() { run.deleteIncrements(); }
    } cleanUp{*this};

    // The medium, then the archive's place.
    const QString target = IncludeTrailingSeparator(targetFolder);
    const QString medium = MediumFolder(target);
    // This check comes before any change, so a missing medium throws with nothing removed or
    // created.
    if (!QFileInfo(medium).isDir())
        throw MediumNotAccessibleError(medium + QStringLiteral(" is not accessible"));
    const QString archive = archivePath();
    // The exact name and any differently cased copy of the archive are removed, so no old archive
    // is left beside the new one.
    for (const QString& old : {archive, FindFileIgnoringCase(target, QLatin1String(ArchiveName))})
        if (!old.isEmpty() && QFileInfo(old).isFile())
            QFile::remove(old);
    if (!QFileInfo(target).isDir() && !QDir().mkpath(target))
        throw Error(QStringLiteral("The folder ") + target + QStringLiteral(" cannot be created."));

    if (checked[std::size_t(DiskGroup::Config)]) {
        status(QStringLiteral("Adding Config files to ZIP ..."));
        add(dataDir, QStringLiteral("*Config*.*"));
        add(dataDir, QStringLiteral("HeatBalance.res"));
    }
    if (checked[std::size_t(DiskGroup::Trial)]) {
        status(QStringLiteral("Adding Trial Data to ZIP ..."));
        addIncrementOrAll(DiskGroup::Trial);
    }
    if (checked[std::size_t(DiskGroup::Trend)]) {
        status(QStringLiteral("Adding Trend Data to ZIP ..."));
        addIncrementOrAll(DiskGroup::Trend);
    }
    if (checked[std::size_t(DiskGroup::LibShip)]) {
        status(QStringLiteral("Adding LibShip to ZIP ..."));
        const qsizetype before = files_.size();
        add(LibShipFolder(dataDir, programDir), LibShipMask);
        // Nothing added means neither folder held the library.
        libraryMissing_ = files_.size() == before;
    }

    status(QStringLiteral("Preparing ZIP file, please wait ..."));
    // Returns before a writer exists, so no archive file is created.
    if (files_.isEmpty())
        return Outcome::NothingToZip;
    archive::ZipWriter writer(archive);
    writer.setCompressionLevel(6);
    writer.setSpanMultipleDisks(true);
    // A capacity of 0 leaves the writer to use the medium's free space.
    writer.setVolumeCapacity(volumeCapacity);
    writer.setEvents(zipEvents);
    for (const QString& file : files_)
        writer.addFile(file);
    result_ = writer.zip();
    if (!archive::isSuccess(result_)) {
        failure_ = writer.errorDescription(result_);
        return Outcome::ZipFailed;
    }

    // Dates are stamped only after the archive was written, in one edit and post, and only for the
    // checked data groups. The Full selection stamps them as well.
    if (tab == DiskTab::Transfer) {
        const QDateTime now = QDateTime::currentDateTime();
        db::Table& options = dm_.Tab_Options;
        options.first();
        options.edit();
        if (checked[std::size_t(DiskGroup::Trend)])
            options.fieldByName(QStringLiteral("LastTransferTrend")).setAsDateTime(now);
        if (checked[std::size_t(DiskGroup::Trial)])
            options.fieldByName(QStringLiteral("LastTransferTrial")).setAsDateTime(now);
        options.post();
    }
    return Outcome::Created;
}

} // namespace zet::disks
