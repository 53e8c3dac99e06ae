#pragma once

#include "zet/archive/ZipEvents.h"
#include "zet/archive/ZipResult.h"
#include "zet/common/Error.h"
#include "zet/data/TDM_System.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>

namespace zet::disks {

// The tabs of the disk dialog, by index.
enum class DiskTab { Config = 0, Backup = 1, Transfer = 2 };

// The file groups of a disk, in the order in which they are packed.
enum class DiskGroup { Config = 0, Trial = 1, Trend = 2, LibShip = 3 };

// The medium of the target folder is not there (a stick not plugged in).
class MediumNotAccessibleError : public Error {
public:
    using Error::Error;
};

// One run of "Create Disc(s)" without the dialog: chooses the files of the
// checked groups, writes the trial and trend increments of a transfer disk,
// packs everything into "ZET_Data.ZIP" in the target folder and, for a
// transfer disk that was written, stores the transfer dates in the options
// row. The increment tables never outlive execute().
class ConfigDiskRun {
public:
    static constexpr const char* ArchiveName = "ZET_Data.ZIP";

    // Works on the module's options, trial and trend tables and batch moves.
    explicit ConfigDiskRun(data::TDM_System& dm);
    ~ConfigDiskRun();
    ConfigDiskRun(const ConfigDiskRun&) = delete;
    ConfigDiskRun& operator=(const ConfigDiskRun&) = delete;

    // Where the groups are found: DataDir and ProgramDir unless set (the
    // library: see LibShipFolder).
    QString dataDir;
    QString programDir;
    // Folder that receives the archive; ends in a separator.
    QString targetFolder;
    DiskTab tab = DiskTab::Config;
    // The data selection of the transfer tab: true "Incremental", false "Full".
    bool incremental = true;
    std::array<bool, 4> checked{};
    // Bytes per disk; 0 takes the free space of the medium.
    qint64 volumeCapacity = 0;

    // Called during execute(): the status line, and for the trial and trend
    // groups their record count text ("<n> records.").
    std::function<void(const QString& status)> onStatus;
    std::function<void(DiskGroup group, const QString& text)> onRecordCount;
    // The writer's events (progress, file, next disk).
    archive::ZipEvents zipEvents;

    enum class Outcome {
        Created,      // the archive was written
        NothingToZip, // no file to pack; no archive
        ZipFailed     // the writer failed; failureText() says why
    };
    // Throws MediumNotAccessibleError when the medium is missing (nothing is
    // touched then) and zet::Error for a table, batch move or folder that
    // fails; the transfer dates change only with Outcome::Created.
    Outcome execute();

    QString archivePath() const;
    QStringList filesToProcess() const { return files_; }
    archive::ZipResult zipResult() const { return result_; }
    QString failureText() const { return failure_; }

    // The kilobyte figure of a group (its sizing masks).
    qint64 groupSizeKiB(DiskGroup group) const;

    // True when the library group was checked but no ship library was
    // found for it (the archive then carries none).
    bool libraryMissing() const { return libraryMissing_; }
    // What the dialog says about such a disk.
    QString libraryMissingText() const;

    // The question asked before disk `diskNumber` of a spanned archive.
    static QString insertDiskText(int diskNumber);

private:
    void status(const QString& text);
    void add(const QString& folder, const QString& mask);
    void addIncrementOrAll(DiskGroup group);
    void deleteIncrements();

    data::TDM_System& dm_;
    QStringList files_;
    archive::ZipResult result_ = archive::ZipResult::Success;
    QString failure_;
    bool libraryMissing_ = false;
};

// The folder whose ship library a disk carries: the data folder's, which is
// the library the program loads, or the program folder's when only that one
// exists; empty when neither folder holds "ZETLibShip.dll" (in any letter
// case).
QString LibShipFolder(const QString& dataDir, const QString& programDir);

} // namespace zet::disks
