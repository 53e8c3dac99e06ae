/*
 * Dialog that imports a vessel archive into the current vessel. The archive's folder and file name
 * are fields of the current vessel's row in the vessel table. A data-bound label shows the folder,
 * and Browse changes both fields. Start Import stays disabled until both fields are set.
 * Cmd_StartImportClick runs the import through ImportVesselArchive and reports progress on the bar
 * and the status label. When the import runs to the end, Cancel turns into an OK button that
 * accepts the dialog.
 */
#include "zet/office/TFrm_ImportData.h"

#include "zet/common/Error.h"
#include "zet/common/Messages.h"
#include "zet/data/Globals.h"
#include "zet/data/TDM_System.h"
#include "zet/dbcontrols/DataLabel.h"
#include "zet/office/OfficeVessels.h"
#include "zet/office/VesselImport.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace zet::office {

using namespace zet::data;

namespace {

template <class W> W* named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// The current vessel's row of the vessel list, or null.
db::Table* currentVesselRow()
{
    // Null without a module, an open table or a current vessel, or when that name is not in the
    // table; otherwise the table with its cursor on that row.
    if (DM_System == nullptr || !DM_System->Tab_Vessels.active() || CurrentVessel.isEmpty())
        return nullptr;
    db::Table& vessels = DM_System->Tab_Vessels;
    return vessels.locate(QStringLiteral("VesselName"), CurrentVessel) ? &vessels : nullptr;
}

// A field of the current vessel's row as text, empty when there is no such row; the cursor moves
// to that row.
QString sourceField(const char* name)
{
    db::Table* row = currentVesselRow();
    return row != nullptr ? row->fieldByName(QString::fromLatin1(name)).asString() : QString();
}

} // namespace

TFrm_ImportData::TFrm_ImportData(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_ImportData"));
    setWindowTitle(QStringLiteral("Import New Vessel Data"));

    Grp_Source = named(new QGroupBox(QStringLiteral("Select source directory"), this), "Grp_Source");
    DBTxt_SourceDirName = named(new dbcontrols::DataLabel(Grp_Source), "DBTxt_SourceDirName");
    DBTxt_SourceDirName->setDataField(QStringLiteral("SourceDirName"));
    Cmd_Browse = named(new QPushButton(QStringLiteral("&Browse"), Grp_Source), "Cmd_Browse");
    auto* source = new QHBoxLayout(Grp_Source);
    source->addWidget(DBTxt_SourceDirName, 1);
    source->addWidget(Cmd_Browse);

    Lbl_Status = named(new QLabel(this), "Lbl_Status");
    Lbl_Status->setAlignment(Qt::AlignCenter);

    Grp_Imported =
        named(new QGroupBox(QStringLiteral("Following files were imported"), this), "Grp_Imported");
    // The result group stays disabled until an import finishes.
    Grp_Imported->setEnabled(false);
    Lbl_ST = named(new QLabel(QStringLiteral("Trial Data"), Grp_Imported), "Lbl_ST");
    Lbl_LT = named(new QLabel(QStringLiteral("Trend Data"), Grp_Imported), "Lbl_LT");
    Lbl_ST->setEnabled(false);
    Lbl_LT->setEnabled(false);
    Lbl_NumberOfTrial = named(new QLabel(Grp_Imported), "Lbl_NumberOfTrial");
    Lbl_NumberOfTrend = named(new QLabel(Grp_Imported), "Lbl_NumberOfTrend");
    auto* counts = new QGridLayout(Grp_Imported);
    counts->addWidget(Lbl_ST, 0, 0);
    counts->addWidget(Lbl_NumberOfTrial, 0, 1);
    counts->addWidget(Lbl_LT, 1, 0);
    counts->addWidget(Lbl_NumberOfTrend, 1, 1);

    ProgressBar_Import = named(new QProgressBar(this), "ProgressBar_Import");
    // The range matches the percentage reported in bytesPercent.
    ProgressBar_Import->setRange(0, 100);
    ProgressBar_Import->setValue(0);

    Cmd_StartImport = named(new QPushButton(QStringLiteral("&Start Import"), this), "Cmd_StartImport");
    Cmd_Cancel = named(new QPushButton(QStringLiteral("&Cancel"), this), "Cmd_Cancel");
    Cmd_Help = named(new QPushButton(QStringLiteral("&Help"), this), "Cmd_Help");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Cmd_StartImport);
    buttons->addWidget(Cmd_Cancel);
    buttons->addWidget(Cmd_Help);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Grp_Source);
    layout->addWidget(Lbl_Status);
    layout->addWidget(Grp_Imported);
    layout->addWidget(ProgressBar_Import);
    layout->addLayout(buttons);
    resize(460, 300);

    connect(Cmd_Browse, &QPushButton::clicked, this, &TFrm_ImportData::Cmd_BrowseClick);
    connect(Cmd_StartImport, &QPushButton::clicked, this, &TFrm_ImportData::Cmd_StartImportClick);
    // Cancel rejects until an import completes; runImport then rewires it.
    connect(Cmd_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(Cmd_Help, &QPushButton::clicked, this, [this] { emit helpRequested(HelpContext); });

    // The label drops its source before the module is freed and binds again afterwards only if a
    // current vessel row exists.
    binding_ = new DataModuleBinding([this] { DBTxt_SourceDirName->setDataSource(nullptr); },
                                     [this](TDM_System*) { bindSource(); }, this);
    bindSource();
    FormCreate();
}

TFrm_ImportData::~TFrm_ImportData() = default;

void TFrm_ImportData::bindSource()
{
    // currentVesselRow leaves the cursor on the current vessel, so the label shows that row's
    // folder.
    if (currentVesselRow() != nullptr)
        DBTxt_SourceDirName->setDataSource(&DM_System->DS_Vessels);
    else
        DBTxt_SourceDirName->setDataSource(nullptr);
}

void TFrm_ImportData::enableStart()
{
    Cmd_StartImport->setEnabled(!sourceField("SourceDirName").isEmpty() &&
                                !sourceField("SourceFileName").isEmpty());
}

void TFrm_ImportData::FormCreate()
{
    enableStart();
    // Runs the main view's Action_CloseDataset as the dialog is built.
    if (DM_System != nullptr)
        if (const auto& view = DM_System->view())
            view->executeAction(QStringLiteral("Action_CloseDataset"));
}

void TFrm_ImportData::Cmd_BrowseClick()
{
    const QString chosen =
        msg::chooseFile(QStringLiteral("Select ZET file to import."), sourceField("SourceDirName"),
                        QStringLiteral("ZET Import Data (ZET*.zip)"));
    if (chosen.isEmpty())
        return;
    db::Table* row = currentVesselRow();
    if (row == nullptr)
        return;
    // Splits after the last "/": "/data/in/ZET_1.zip" gives cut 9, folder "/data/in/" and file
    // "ZET_1.zip"; with no "/" the cut is 0 and the whole text becomes the file name.
    const qsizetype cut = chosen.lastIndexOf(QLatin1Char('/')) + 1;
    row->edit();
    row->fieldByName(QStringLiteral("SourceDirName")).setAsString(chosen.left(cut));
    row->fieldByName(QStringLiteral("SourceFileName")).setAsString(chosen.mid(cut));
    row->post();
    enableStart();
}

// Asks for a disk of a spanned archive, where 0 stands for the last disk; true when the user
// answers OK, false on Cancel.
bool TFrm_ImportData::XceedZip_ImportInsertDisk(int diskNumber)
{
    const QString folder = sourceField("SourceDirName");
    const QString text =
        diskNumber == 0 ? QStringLiteral("Please insert the last disk of the spanned disk set into ") + folder
                        : QStringLiteral("Please insert disk number ") + QString::number(diskNumber) +
                              QStringLiteral(" into ") + folder;
    return msg::ask(MessageKind::Information, text, {MessageButton::Ok, MessageButton::Cancel},
                    HelpContext) == MessageButton::Ok;
}

void TFrm_ImportData::Cmd_StartImportClick()
{
    // Every way out removes the imported files and recreates the module.
    QStringList problems;
    try {
        runImport();
    } catch (const Error& e) {
        problems << e.message();
    } catch (...) {
        // Any other exception still gets the cleanup and is rethrown; the cleanup's problems are
        // not shown then.
        FinishVesselImport();
        throw;
    }
    // The import's problem comes first, then the cleanup's.
    problems << FinishVesselImport();
    for (const QString& p : problems)
        msg::error(p);
}

void TFrm_ImportData::runImport()
{
    // Declining ends with nothing imported; the caller still runs FinishVesselImport.
    if (!msg::confirm(QStringLiteral("You are about to import data to vessel ") + QLatin1Char('\r') +
                      CurrentVessel + QLatin1Char('\r') + QStringLiteral("Do you want to continue ?")))
        return;
    if (DM_System == nullptr)
        return;
    // Stays disabled after the run, including after an unzip failure.
    Cmd_StartImport->setEnabled(false);
    // Browse stores the folder with its final "/", so the two fields join into the archive path.
    const QString archivePath = sourceField("SourceDirName") + sourceField("SourceFileName");

    archive::ZipEvents events;
    events.insertDisk = [this](int disk) { return XceedZip_ImportInsertDisk(disk); };
    events.globalStatus = [this](const archive::GlobalStatus& s) {
        ProgressBar_Import->setValue(s.bytesPercent);
        // The import runs on this thread; processEvents keeps the dialog repainting between status
        // reports.
        QCoreApplication::processEvents();
    };
    const VesselImportOutcome out = ImportVesselArchive(
        *DM_System, archivePath, events, [this](const QString& text) { Lbl_Status->setText(text); });
    // On unzip failure no counts are shown and Cancel keeps rejecting.
    if (!out.unzipped) {
        msg::show(out.unzipFailure);
        Lbl_Status->setText(QStringLiteral("Unzip operation FAILED."));
        return;
    }
    ProgressBar_Import->setValue(0);
    // Problems with single files are shown before the result is set.
    for (const QString& p : out.problems)
        msg::error(p);

    ProgressBar_Import->setValue(100);
    // Success is reported when either count is non-zero.
    Lbl_Status->setText(out.trials != 0 || out.trends != 0
                            ? QStringLiteral("Importing New Vessel Data completed successfully.")
                            : QStringLiteral("No new data was imported !"));
    Grp_Imported->setEnabled(true);
    Lbl_LT->setEnabled(true);
    Lbl_ST->setEnabled(true);
    Lbl_NumberOfTrend->setText(QString::number(out.trends) + QStringLiteral("  records."));
    Lbl_NumberOfTrial->setText(QString::number(out.trials) + QStringLiteral("  records."));
    Cmd_StartImport->setEnabled(false);
    Cmd_Browse->setEnabled(false);
    Cmd_Cancel->setText(QStringLiteral("OK"));
    // Cancel is rewired from reject to accept, so closing after an import counts as acceptance.
    disconnect(Cmd_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(Cmd_Cancel, &QPushButton::clicked, this, &QDialog::accept);
}

} // namespace zet::office
