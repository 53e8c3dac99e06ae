/*
 * Builds the office demo in two phases, each with the data module started against one
 * installation's settings and alias files. The board phase runs the transfer-to-office disk run
 * and yields an archive path. The office phase registers the demo vessel, points the vessel's
 * source at that archive, opens the vessel and imports the archive into it. A collecting message
 * sink is installed for the whole run, and any error or warning it collects aborts the run with an
 * Error. InstallationScope restores the environment and frees the module between the phases.
 */
#include "zet/demovessel/DemoVessel.h"

#include "zet/common/AtomicFile.h"
#include "zet/common/Error.h"
#include "zet/common/Folders.h"
#include "zet/common/Messages.h"
#include "zet/data/Globals.h"
#include "zet/data/TDM_System.h"
#include "zet/db/DbConfig.h"
#include "zet/db/Table.h"
#include "zet/disks/ConfigDiskRun.h"
#include "zet/office/OfficeVessels.h"
#include "zet/office/VesselFolder.h"
#include "zet/office/VesselImport.h"

#include <QDir>
#include <QFileInfo>

#include <memory>

namespace zet::demovessel {

namespace {

// While the setup runs, the data module's messages are collected; errors and
// warnings end the setup with their texts.
class CollectingSink : public MessageSink {
public:
    // The run never waits on a dialog: each question is answered with its last button, or Ok when
    // it has none.
    MessageButton show(const MessageRequest& request) override
    {
        if (request.kind == MessageKind::Error || request.kind == MessageKind::Warning)
            problems << request.text;
        return request.buttons.empty() ? MessageButton::Ok : request.buttons.back();
    }
    QStringList problems;
};

// Points the data module at one installation (its settings and aliases
// files) for the life of the object, and frees the module at the end.
class InstallationScope {
public:
    // The previous values of both variables are saved first so that the destructor can put them
    // back, including empty ones.
    explicit InstallationScope(const DemoLayout& layout)
        : registry_(qgetenv("ZET_REGISTRY")), aliases_(qgetenv("ZET_DBCONFIG"))
    {
        qputenv("ZET_REGISTRY", layout.registryFile().toUtf8());
        qputenv("ZET_DBCONFIG", layout.aliasFile().toUtf8());
        db::DbConfig::reloadGlobal();
    }
    // The module is freed and the vessel and mode are reset before the variables are restored, so
    // the next scope starts with no module from this installation.
    ~InstallationScope()
    {
        data::FreeDataModule();
        data::CurrentVessel.clear();
        data::ProgramMode = data::ModeNormal;
        qputenv("ZET_REGISTRY", registry_);
        qputenv("ZET_DBCONFIG", aliases_);
        db::DbConfig::reloadGlobal();
    }
    InstallationScope(const InstallationScope&) = delete;
    InstallationScope& operator=(const InstallationScope&) = delete;

private:
    QByteArray registry_;
    QByteArray aliases_;
};

// A check of the sink after each step; it throws all collected texts at once, one per line.
void failOn(const CollectingSink& sink)
{
    if (!sink.problems.isEmpty())
        throw Error(sink.problems.join(QLatin1Char('\n')));
}

// The start-up can fail in two ways: by messages reported to the sink, or silently, leaving
// DM_System null.
data::TDM_System& startedModule(const CollectingSink& sink)
{
    data::CreateDataModule();
    failOn(sink);
    if (data::DM_System == nullptr)
        throw Error(QStringLiteral("The data module did not start."));
    return *data::DM_System;
}

// "Transfer to Office" on board, full data selection, every group.
QString writeTransferArchive(const DemoLayout& board, const CollectingSink& sink)
{
    // The scope ends when this function returns, so the board's module is gone before the office
    // scope starts its own.
    InstallationScope scope(board);
    disks::ConfigDiskRun run(startedModule(sink));
    run.targetFolder = board.transferDir();
    run.tab = disks::DiskTab::Transfer;
    run.incremental = false;
    // All four groups are selected, and incremental is false so the archive holds the full data.
    run.checked = {true, true, true, true};
    if (run.execute() != disks::ConfigDiskRun::Outcome::Created)
        throw Error(QStringLiteral("The transfer archive was not written: ") + run.failureText());
    // Even when the archive was created, warnings collected during the run still fail the setup.
    failOn(sink);
    return run.archivePath();
}

// Ashore: the demo vessel added to the vessel list, made current, and the
// archive imported into its folder.
OfficeDemoOutcome importIntoOffice(const DemoLayout& office, const QString& archive,
                                   const CollectingSink& sink)
{
    InstallationScope scope(office);
    data::TDM_System& dm = startedModule(sink);
    const QString name = office::VesselNameOf(QString::fromLatin1(DemoShipName));
    db::Table& vessels = dm.Tab_Vessels;
    // The vessel is added only when it is missing, so a repeated run reuses the existing row and
    // its folder.
    if (!vessels.locate(QStringLiteral("VesselName"), name)) {
        vessels.append();
        vessels.fieldByName(QStringLiteral("VesselName")).setAsString(name);
        vessels.fieldByName(QStringLiteral("MaxDataSets")).setAsInteger(50);
        vessels.post();
        // When no folder can be set, the sink's texts take precedence over the generic message.
        if (!office::SetVesselFolder(name, true)) {
            failOn(sink);
            throw Error(QStringLiteral("No folder for the vessel %1").arg(name));
        }
    }
    // The next "Import New Vessel Data" finds the archive at once.
    const int cut = static_cast<int>(archive.lastIndexOf(QLatin1Char('/'))) + 1;
    // The cursor is put back on the vessel's row before editing, whether the row was just appended
    // or already existed.
    vessels.locate(QStringLiteral("VesselName"), name);
    vessels.edit();
    // For example "/d/transfer/a.zip" has its last slash at index 11, so cut is 12, giving
    // "/d/transfer/" and "a.zip"; a path without a slash gives cut 0, an empty folder and the
    // whole path as the file name.
    vessels.fieldByName(QStringLiteral("SourceDirName")).setAsString(archive.left(cut));
    vessels.fieldByName(QStringLiteral("SourceFileName")).setAsString(archive.mid(cut));
    vessels.post();

    // OpenSelectedVessel opens the row under the cursor, hence the locate just before it.
    vessels.locate(QStringLiteral("VesselName"), name);
    office::OpenSelectedVessel();
    failOn(sink);
    if (data::DM_System == nullptr || data::CurrentVessel != name)
        throw Error(QStringLiteral("The vessel %1 could not be opened.").arg(name));

    const office::VesselImportOutcome imported = office::ImportVesselArchive(*data::DM_System, archive, {});
    QStringList problems = imported.problems;
    if (!imported.unzipped)
        problems << imported.unzipFailure;
    // The messages from finishing the import join the import's own problems, and any problem fails
    // the run.
    problems << office::FinishVesselImport();
    if (!problems.isEmpty())
        throw Error(problems.join(QLatin1Char('\n')));
    failOn(sink);
    return {name, imported.trials, imported.trends, imported.logText};
}

} // namespace

OfficeDemoOutcome WriteOfficeDemo(const QString& officeRoot, const QString& boardRoot)
{
    // Absolute roots keep the paths written into the settings and the vessel row independent of
    // the working folder.
    const DemoLayout board{QDir(boardRoot).absolutePath()};
    const DemoLayout office{QDir(officeRoot).absolutePath()};
    // The board side must already hold both the alias and the registry files of a demo
    // installation.
    if (!QFileInfo(board.aliasFile()).isFile() || !QFileInfo(board.registryFile()).isFile())
        throw Error(QStringLiteral("No demo installation in %1").arg(board.root));

    // The office's own settings (office mode) and aliases; the vessel of an
    // earlier run is written again from scratch.
    if (!QDir().mkpath(office.officeDir() + QStringLiteral("Vessels")))
        throw Error(QStringLiteral("Cannot create %1").arg(office.officeDir()));
    // The vessel folder of an earlier run is removed, ignoring failure, before the import fills it
    // again.
    QDir(office.officeDir() + QStringLiteral("Vessels/") +
         office::VesselFolderText(office::VesselNameOf(QString::fromLatin1(DemoShipName))))
        .removeRecursively();
    // Each file of the vessel list and import log tables is removed, whatever its extension.
    for (const char* table : {"ZETOfficeConfigTab_Vessels", "ZETOfficeDataTab_ImportLog"})
        for (const QString& file :
             QDir(office.officeDir())
                 .entryList({QString::fromLatin1(table) + QStringLiteral(".*")}, QDir::Files))
            QFile::remove(office.officeDir() + file);
    if (!WriteFileAtomically(
            office.registryFile(),
            "[HKEY_LOCAL_MACHINE\\Software\\Orvel\\Orvel Steam Analyzer]\r\nProgramMode=2\r\n"))
        throw Error(QStringLiteral("Cannot write %1").arg(office.registryFile()));
    // Both aliases point into the office folder, the second to its Vessels subfolder where vessel
    // folders live.
    db::DbConfig aliases;
    aliases.setAlias({QStringLiteral("ZET Office Program"), QStringLiteral("STANDARD"), office.officeDir()});
    aliases.setAlias({QStringLiteral("ZET Office Vessel"), QStringLiteral("STANDARD"),
                      office.officeDir() + QStringLiteral("Vessels/")});
    aliases.save(office.aliasFile());

    // The Restore guard puts the previous sink back however the function exits, including by
    // exception.
    const auto sink = std::make_shared<CollectingSink>();
    const std::shared_ptr<MessageSink> previous = setMessageSink(sink);
    struct Restore {
        std::shared_ptr<MessageSink> sink;
        ~Restore() { setMessageSink(sink); }
    } restore{previous};

    // The archive must exist before the office phase imports it; the two phases run one after the
    // other.
    const QString archive = writeTransferArchive(board, *sink);
    return importIntoOffice(office, archive, *sink);
}

} // namespace zet::demovessel
