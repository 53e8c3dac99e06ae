/*
 * Dialog that lists the vessels in a read-only grid and adds, deletes and renames them together
 * with their folders under VesselsDir. Every handler works on the vessel table, whose cursor is
 * the grid's selected row. Each handler checks the module and table again, because the module can
 * be recreated while the dialog is open; the DataModuleBinding detaches and rebinds the grid
 * around that. Folders are checked before rows change: adding refuses a path that exists or that
 * another vessel names, and renaming moves the folder before editing the row. Deleting removes the
 * row first and then empties the folder, but only when it is a vessel folder other than the open
 * data folder.
 */
#include "zet/office/TFrm_ConfigVessel.h"

#include "zet/common/Error.h"
#include "zet/common/Folders.h"
#include "zet/common/Messages.h"
#include "zet/data/Globals.h"
#include "zet/data/TDM_System.h"
#include "zet/dbcontrols/DataGrid.h"
#include "zet/office/OfficeVessels.h"
#include "zet/office/VesselFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>

namespace zet::office {

using namespace zet::data;

namespace {

// Sets the object name and returns the widget, so creation and naming fit in one assignment.
template <class W> W* named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

const QString VesselNameField = QStringLiteral("VesselName");
const QString TargetDirField = QStringLiteral("TargetDirName");

// Any entry at `path`, a dangling link included.
bool entryExists(const QString& path)
{
    // exists() follows links and is false for a broken one; isSymLink still reports that path as
    // taken.
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

bool sameFolder(const QString& a, const QString& b)
{
    // canonicalFilePath is empty for a path that does not exist, so two missing paths never count
    // as the same folder; links and ".." are resolved before comparing.
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

// Hides the main view's import actions; called after a vessel is deleted.
void hideImportActions()
{
    if (DM_System == nullptr)
        return;
    if (const auto& view = DM_System->view()) {
        view->setComponentVisible(QStringLiteral("Action_ImportNewVesselData"), false);
        view->setComponentVisible(QStringLiteral("Action_ViewImportLog"), false);
    }
}

} // namespace

QString UnusableVesselNameText(const QString& name)
{
    // Message for a name that VesselFolderPath turns into an empty path.
    return QStringLiteral("The vessel name '") + name +
           QStringLiteral("' cannot name a vessel folder, please enter a different vessel name.");
}

TFrm_ConfigVessel::TFrm_ConfigVessel(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_ConfigVessel"));
    setWindowTitle(QStringLiteral("Configurate Vessel"));
    DBGrid_ConfigVessel = named(new dbcontrols::DataGrid(this), "DBGrid_ConfigVessel");
    // The grid never edits; every change goes through the buttons.
    DBGrid_ConfigVessel->setReadOnly(true);
    DBGrid_ConfigVessel->setRowSelect(true);
    DBGrid_ConfigVessel->setTitles(true);
    DBGrid_ConfigVessel->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    Cmd_Add = named(new QPushButton(QStringLiteral("&Add"), this), "Cmd_Add");
    Cmd_Delete = named(new QPushButton(QStringLiteral("&Delete"), this), "Cmd_Delete");
    Cmd_Rename = named(new QPushButton(QStringLiteral("&Rename"), this), "Cmd_Rename");
    Cmd_Ok = named(new QPushButton(QStringLiteral("&OK"), this), "Cmd_Ok");
    Cmd_Help = named(new QPushButton(QStringLiteral("&Help"), this), "Cmd_Help");
    Cmd_Ok->setDefault(true);

    auto* side = new QVBoxLayout;
    side->addWidget(Cmd_Add);
    side->addWidget(Cmd_Delete);
    side->addWidget(Cmd_Rename);
    side->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addWidget(DBGrid_ConfigVessel, 1);
    top->addLayout(side);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Cmd_Ok);
    buttons->addWidget(Cmd_Help);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);
    resize(640, 320);

    connect(Cmd_Add, &QPushButton::clicked, this, &TFrm_ConfigVessel::Cmd_AddClick);
    connect(Cmd_Delete, &QPushButton::clicked, this, &TFrm_ConfigVessel::Cmd_DeleteClick);
    connect(Cmd_Rename, &QPushButton::clicked, this, &TFrm_ConfigVessel::Cmd_RenameClick);
    connect(Cmd_Ok, &QPushButton::clicked, this, &TFrm_ConfigVessel::Cmd_OkClick);
    connect(Cmd_Help, &QPushButton::clicked, this, [this] { emit helpRequested(HelpContext); });

    // The grid drops its data source before the module is freed and is bound again to the new
    // module's vessel source.
    binding_ = new DataModuleBinding([this] { DBGrid_ConfigVessel->setDataSource(nullptr); },
                                     [this](TDM_System*) { bindGrid(); }, this);
    // Binds once now for the module that exists at construction.
    bindGrid();
    FormCreate();
}

TFrm_ConfigVessel::~TFrm_ConfigVessel() = default;

void TFrm_ConfigVessel::bindGrid()
{
    DBGrid_ConfigVessel->setDataSource(DM_System != nullptr ? &DM_System->DS_Vessels : nullptr);
}

void TFrm_ConfigVessel::enableRowButtons()
{
    // Delete and Rename need a row, so both are disabled on a closed or empty table.
    const bool rows =
        DM_System != nullptr && DM_System->Tab_Vessels.active() && !DM_System->Tab_Vessels.isEmpty();
    Cmd_Delete->setEnabled(rows);
    Cmd_Rename->setEnabled(rows);
}

void TFrm_ConfigVessel::FormCreate()
{
    enableRowButtons();
}

void TFrm_ConfigVessel::Cmd_AddClick()
{
    const QString name =
        VesselNameOf(msg::inputBox(QStringLiteral("Add Vessel"), QStringLiteral("Enter vessel name")));
    // An empty name ends the handler without a message.
    if (name.isEmpty() || DM_System == nullptr || !DM_System->Tab_Vessels.active())
        return;
    db::Table& vessels = DM_System->Tab_Vessels;
    // Duplicate names are refused; locate also moves the cursor.
    if (vessels.locate(VesselNameField, name)) {
        msg::warning(QStringLiteral("This vessel name already exists"));
        return;
    }
    const QString folder = VesselFolderPath(VesselsDir(), name);
    if (folder.isEmpty()) {
        msg::warning(UnusableVesselNameText(name));
        return;
    }
    // Two vessels never share a folder: deleting one would empty the other's.
    if (entryExists(folder) || VesselFolderInUse(folder)) {
        // The same message covers an existing entry and a folder another vessel already names.
        msg::error(QStringLiteral("Unable to create vessel folder: ") + folder);
        return;
    }

    // The row is posted with only its name, then edited again to get its defaults: no source
    // folder, the archive file name and 50 data sets.
    vessels.append();
    vessels.fieldByName(VesselNameField).setAsString(name);
    vessels.post();
    vessels.edit();
    vessels.fieldByName(QStringLiteral("SourceDirName")).setAsString(QString());
    vessels.fieldByName(QStringLiteral("SourceFileName")).setAsString(QStringLiteral("ZET_Data.ZIP"));
    vessels.fieldByName(QStringLiteral("MaxDataSets")).setAsInteger(50);
    vessels.post();
    // If the folder cannot be stored or created, the new row is removed again, so no row is left
    // without its folder.
    if (!SetVesselFolder(name, true)) {
        if (vessels.locate(VesselNameField, name))
            vessels.deleteRecord();
    } else {
        // Puts the cursor back on the new row so the grid selects it.
        vessels.locate(VesselNameField, name);
    }
    enableRowButtons();
}

void TFrm_ConfigVessel::Cmd_DeleteClick()
{
    if (DM_System == nullptr || !DM_System->Tab_Vessels.active() || DM_System->Tab_Vessels.isEmpty())
        return;
    db::Table& vessels = DM_System->Tab_Vessels;
    // Read before the row is deleted.
    const QString name = vessels.fieldByName(VesselNameField).asString();
    const QString target = vessels.fieldByName(TargetDirField).asString();
    if (msg::ask(MessageKind::Warning,
                 QStringLiteral("Are you sure you want to delete the vessel '") + name + QLatin1Char('\''),
                 {MessageButton::Yes, MessageButton::No}) != MessageButton::Yes)
        return;
    // This check comes after the question, so the user confirms first and is refused afterwards.
    if (name == CurrentVessel) {
        msg::warning(
            QStringLiteral("It is not possible to delete the current vessel from the database. Please "
                           "first select another vessel as the current vessel."));
        return;
    }
    // The row goes now, so it is removed even when its folder below cannot be.
    vessels.deleteRecord();
    // The current vessel's tables and library stay open: only another
    // vessel's folder is emptied.

    const QString folder = IncludeTrailingSeparator(target);
    // The folder is emptied only when the target is non-empty, passes IsVesselFolder against
    // VesselsDir, and, while a vessel is current, is not the same folder as DataDir.
    const bool deletable = !target.isEmpty() && IsVesselFolder(VesselsDir(), target) &&
                           !(CurrentVessel.size() > 0 && sameFolder(target, DataDir));
    if (deletable) {
        // Hidden and system entries are listed too, so they are removed and do not block the rmdir
        // below; "." and ".." are left out.
        const QStringList entries =
            QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QString& entry : entries) {
            const QString path = folder + entry;
            const QFileInfo info(path);
            // The export folder is the program's own (the data module makes
            // it in every vessel folder it opens): it goes with its files.
            // Any other folder is the user's and stays.
            const bool removed = entry == QLatin1String("PDF") && info.isDir() && !info.isSymLink()
                                     ? QDir(path).removeRecursively()
                                     : QFile::remove(path);
            // Each entry that cannot be removed is reported on its own and the loop goes on.
            if (!removed)
                msg::show(QStringLiteral("Could not delete file ") + path);
        }
    }
    // A folder that was not deletable skips rmdir and gets the same message; rmdir also fails
    // while user folders remain inside.
    if (!deletable || !QDir().rmdir(folder))
        msg::show(QStringLiteral("Could not delete directory ") + folder);

    // The deleted vessel's log rows go whether or not its folder did.
    DM_System->DeleteImportLogOf(name);
    hideImportActions();
    enableRowButtons();
}

void TFrm_ConfigVessel::Cmd_RenameClick()
{
    if (DM_System == nullptr || !DM_System->Tab_Vessels.active() || DM_System->Tab_Vessels.isEmpty())
        return;
    db::Table& vessels = DM_System->Tab_Vessels;
    const QString oldName = vessels.fieldByName(VesselNameField).asString();
    // The old values are read first; the locate calls below move the cursor.
    const QString oldFolder = vessels.fieldByName(TargetDirField).asString();
    const QString newName = VesselNameOf(msg::inputBox(QStringLiteral("Rename Vessel Name"),
                                                       QStringLiteral("Please enter the new vessel name.")));
    if (newName.isEmpty())
        return;
    const bool taken = vessels.locate(VesselNameField, newName);
    // The cursor returns to the old row at once, so later reads and the edit use it.
    vessels.locate(VesselNameField, oldName);
    if (taken) {
        msg::warning(
            QStringLiteral("This vessel name already exists, please enter a different vessel name."));
        return;
    }
    if (oldName == CurrentVessel) {
        msg::warning(
            QStringLiteral("It is not possible to rename the current vessel. Please first select another "
                           "vessel as the current vessel."));
        return;
    }
    const QString newFolder = VesselFolderPath(VesselsDir(), newName);
    if (newFolder.isEmpty()) {
        msg::warning(UnusableVesselNameText(newName));
        return;
    }

    // The folder moves first; when it cannot, nothing changes.
    const bool sameName = QDir::cleanPath(oldFolder) == QDir::cleanPath(newFolder);
    bool moved = sameName && IsVesselFolder(VesselsDir(), oldFolder);
    if (!sameName) {
        const bool inUse = VesselFolderInUse(newFolder, oldName);
        // VesselFolderInUse walked the whole table, so the cursor is put back on the old row.
        vessels.locate(VesselNameField, oldName);
        // The folder moves only when no other row names the target, nothing exists there, and the
        // old folder passes IsVesselFolder.
        moved = !inUse && !entryExists(newFolder) && IsVesselFolder(VesselsDir(), oldFolder) &&
                QDir().rename(oldFolder, newFolder);
    }
    if (!moved) {
        // One message covers every reason the folder stayed.
        msg::warning(QStringLiteral("Unable to remove vessel folder ") + QLatin1Char('\r') +
                     QLatin1Char('\'') + oldFolder + QLatin1Char('\''));
        return;
    }
    try {
        vessels.locate(VesselNameField, oldName);
        vessels.edit();
        vessels.fieldByName(VesselNameField).setAsString(newName);
        vessels.fieldByName(TargetDirField).setAsString(newFolder);
        vessels.post();
    } catch (...) {
        vessels.cancel();
        if (!sameName)
            QDir().rename(newFolder, oldFolder);
        throw;
    }

    // As with any vessel change, the main window goes back to its start
    // screen: the pages on show belong to the vessel that was current.
    const std::shared_ptr<ProgramModeView> view = DM_System->view();
    if (view)
        view->showStartScreen();
    // The renamed vessel becomes the current one and is opened with the same steps, in the same
    // order, as OpenSelectedVessel.
    CurrentVessel = newName;
    DM_System->CloseVesselSession();
    DM_System->Session_ZETOfficeVessel.modifyAliasPath(QStringLiteral("ZET Office Vessel"), newFolder);
    DataDir = IncludeTrailingSeparator(newFolder);
    // Log rows under the old name are deleted, not carried over to the new name.
    DM_System->DeleteImportLogOf(oldName);

    try {
        // An Error is shown and the handler goes on; other exceptions propagate.
        RecreateDataModule(true);
    } catch (const Error& e) {
        msg::error(e.message());
    }
    if (view)
        ShowVesselOpened(*view);
    // DM_System is read again because recreation replaces the module; the cursor moves to the
    // renamed row.
    if (DM_System != nullptr && DM_System->Tab_Vessels.active())
        DM_System->Tab_Vessels.locate(VesselNameField, newName);
    enableRowButtons();
}

void TFrm_ConfigVessel::Cmd_OkClick()
{
    // With exactly one vessel, OK opens it as if it were selected; with any other count the dialog
    // just closes.
    if (DM_System != nullptr && DM_System->Tab_Vessels.active() &&
        DM_System->Tab_Vessels.recordCount() == 1) {
        DM_System->Tab_Vessels.first();
        OpenSelectedVessel();
    }
    accept();
}

} // namespace zet::office
