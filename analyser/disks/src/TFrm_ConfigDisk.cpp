/*
 * A dialog for making configuration, backup or transfer-to-office discs: the user picks a tab, a
 * target folder and the file groups to include, and sees each group's size and the checked total
 * in KiB. The constructor builds and measures the layout, hides the progress widgets, connects the
 * signals and then calls FormCreate. FormCreate loads the stored target, computes the group sizes
 * once and applies the first tab. TabCtrlChange and the check box handlers keep the enabled states
 * and the total in step. Cmd_CreateDiskClick hands the choices to a ConfigDiskRun and mirrors its
 * callbacks in the progress widgets, with setBusy around the run. The target lives in target_ and
 * in the TargetDirectory field of the options table.
 */
#include "zet/disks/TFrm_ConfigDisk.h"

#include "zet/common/Folders.h"
#include "zet/common/Messages.h"
#include "zet/data/Globals.h"
#include "zet/data/TDM_System.h"
#include "zet/dbcontrols/DataLabel.h"
#include "zet/disks/DiskFiles.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QVBoxLayout>

#include <exception>

namespace zet::disks {

using namespace zet::data;

namespace {

// The hourglass until the end of the scope, also when it throws.
class WaitCursor {
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    // Override cursors stack, so each object must push and pop exactly once; a copy would restore
    // one level too many.
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// Shown in the four counter labels before the first run and again after each run.
const QString NotAvailable = QStringLiteral("N/A");

QLabel* label(const QString& name, const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

// Returns the same pointer with its concrete type, so a widget is created, named and stored in one
// expression.
template <class W> W* named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace

// transferToOffice only chooses which tab FormCreate opens on.
TFrm_ConfigDisk::TFrm_ConfigDisk(bool transferToOffice, QWidget* parent)
    : QDialog(parent), transferToOffice_(transferToOffice)
{
    setObjectName(QStringLiteral("Frm_ConfigDisk"));
    setWindowTitle(QStringLiteral("Create Configuration / Backup Discs"));

    // Tab indices 0, 1 and 2 must stay in this order: TabCtrlChange's settings table and the
    // DiskTab cast in Cmd_CreateDiskClick both index by them.
    TabCtrl = named(new QTabBar(this), "TabCtrl");
    TabCtrl->addTab(QStringLiteral("Create/Update Config Disc"));
    TabCtrl->addTab(QStringLiteral("Create Backup Disc(s)"));
    TabCtrl->addTab(QStringLiteral("Transfer to Office"));
    TabCtrl->setExpanding(false);

    Grp_Target = named(new QGroupBox(QStringLiteral("Target path:"), this), "Grp_Target");
    Lbl_TargetPath = label(QStringLiteral("Lbl_TargetPath"), QString(), Grp_Target);
    // The same 260 pixels is the lower bound of the elide width in showTarget.
    Lbl_TargetPath->setMinimumWidth(260);
    Cmd_BrowseTarget = named(new QPushButton(QStringLiteral("Browse"), Grp_Target), "Cmd_BrowseTarget");
    auto* targetRow = new QHBoxLayout(Grp_Target);
    targetRow->addWidget(Lbl_TargetPath, 1);
    targetRow->addWidget(Cmd_BrowseTarget);

    RadioGroup_DataSelection =
        named(new QGroupBox(QStringLiteral("Data selection "), this), "RadioGroup_DataSelection");
    RadioGroup_DataSelection->setToolTip(QStringLiteral(
        "Extract only data since previous transfer (incremental), or select all data (full)."));
    Rb_Incremental =
        named(new QRadioButton(QStringLiteral("Incremental"), RadioGroup_DataSelection), "Rb_Incremental");
    Rb_Full = named(new QRadioButton(QStringLiteral("Full"), RadioGroup_DataSelection), "Rb_Full");
    Rb_Incremental->setChecked(true);
    auto* selection = new QHBoxLayout(RadioGroup_DataSelection);
    selection->addWidget(Rb_Incremental);
    selection->addWidget(Rb_Full);

    Lbl_SizeHeading = label(QStringLiteral("Lbl_SizeHeading"), QStringLiteral("Size in kBytes"), this);
    Lbl_LastTransfer = label(QStringLiteral("Lbl_LastTransfer"), QStringLiteral("Last Transfer"), this);
    Chk_ConfigFiles = named(new QCheckBox(this), "Chk_ConfigFiles");
    Chk_TrialData = named(new QCheckBox(this), "Chk_TrialData");
    Chk_TrendData = named(new QCheckBox(this), "Chk_TrendData");
    Chk_LibShip = named(new QCheckBox(this), "Chk_LibShip");
    Lbl_ConfigFiles = label(QStringLiteral("Lbl_ConfigFiles"), QStringLiteral("Configuration Files"), this);
    Lbl_TrialData = label(QStringLiteral("Lbl_TrialData"), QStringLiteral("Trial Data"), this);
    Lbl_TrendData = label(QStringLiteral("Lbl_TrendData"), QStringLiteral("Trend Data"), this);
    Lbl_LibShip =
        label(QStringLiteral("Lbl_LibShip"), QStringLiteral("Vessel Referance Data (LibShip)"), this);
    Lbl_ConfigFilesSize = label(QStringLiteral("Lbl_ConfigFilesSize"), QStringLiteral("0"), this);
    Lbl_TrialDataSize = label(QStringLiteral("Lbl_TrialDataSize"), QStringLiteral("0"), this);
    Lbl_TrendDataSize = label(QStringLiteral("Lbl_TrendDataSize"), QStringLiteral("0"), this);
    Lbl_LibShipSize = label(QStringLiteral("Lbl_LibShipSize"), QStringLiteral("0"), this);
    DBLbl_TrialLastTransfer = named(new dbcontrols::DataLabel(this), "DBLbl_TrialLastTransfer");
    DBLbl_TrendLastTransfer = named(new dbcontrols::DataLabel(this), "DBLbl_TrendLastTransfer");
    Lbl_NumTrial = label(QStringLiteral("Lbl_NumTrial"), QStringLiteral("0 records"), this);
    Lbl_NumTrend = label(QStringLiteral("Lbl_NumTrend"), QStringLiteral("0 records"), this);
    Lbl_TotSizeCaption = label(QStringLiteral("Lbl_TotSizeCaption"),
                               QStringLiteral("Total kBytes selected ( uncompressed) : "), this);
    Lbl_TotSize = label(QStringLiteral("Lbl_TotSize"), QStringLiteral("0"), this);
    for (QLabel* size :
         {Lbl_ConfigFilesSize, Lbl_TrialDataSize, Lbl_TrendDataSize, Lbl_LibShipSize, Lbl_TotSize})
        size->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Every group starts checked; TabCtrlChange then resets each box for the opening tab.
    for (QCheckBox* box : {Chk_ConfigFiles, Chk_TrialData, Chk_TrendData, Chk_LibShip})
        box->setChecked(true);

    auto* groups = new QGridLayout;
    groups->addWidget(Lbl_SizeHeading, 0, 2);
    groups->addWidget(Lbl_LastTransfer, 0, 3);
    // Row 0 holds the headings, so groups start at row 1 and the total lands on row 5. A null date
    // or count leaves columns 3 and 4 empty for the config and LibShip rows.
    const struct {
        QCheckBox* box;
        QLabel* caption;
        QLabel* size;
        QWidget* last;
        QLabel* count;
    } rows[] = {{Chk_ConfigFiles, Lbl_ConfigFiles, Lbl_ConfigFilesSize, nullptr, nullptr},
                {Chk_TrialData, Lbl_TrialData, Lbl_TrialDataSize, DBLbl_TrialLastTransfer, Lbl_NumTrial},
                {Chk_TrendData, Lbl_TrendData, Lbl_TrendDataSize, DBLbl_TrendLastTransfer, Lbl_NumTrend},
                {Chk_LibShip, Lbl_LibShip, Lbl_LibShipSize, nullptr, nullptr}};
    int r = 1;
    for (const auto& row : rows) {
        groups->addWidget(row.box, r, 0);
        groups->addWidget(row.caption, r, 1);
        groups->addWidget(row.size, r, 2);
        if (row.last)
            groups->addWidget(row.last, r, 3);
        if (row.count)
            groups->addWidget(row.count, r, 4);
        ++r;
    }
    groups->addWidget(Lbl_TotSizeCaption, r, 1);
    groups->addWidget(Lbl_TotSize, r, 2);

    Cmd_CreateDisk = named(new QPushButton(QStringLiteral("Create Disc(s)"), this), "Cmd_CreateDisk");
    ProgressBar = named(new QProgressBar(this), "ProgressBar");
    // The 0 to 100 range matches the bytesPercent that globalStatus reports.
    ProgressBar->setRange(0, 100);
    Lbl_Status = label(QStringLiteral("Lbl_Status"), QString(), this);
    Lbl_FTC = label(QStringLiteral("Lbl_FTC"), QStringLiteral("Files to compress : "), this);
    Lbl_FC = label(QStringLiteral("Lbl_FC"), QStringLiteral("Files compressed : "), this);
    Lbl_BTC = label(QStringLiteral("Lbl_BTC"), QStringLiteral("Bytes to compress :"), this);
    Lbl_BC = label(QStringLiteral("Lbl_BC"), QStringLiteral("Bytes compressed : "), this);
    Lbl_FilesTotal = label(QStringLiteral("Lbl_FilesTotal"), NotAvailable, this);
    Lbl_FilesProcessed = label(QStringLiteral("Lbl_FilesProcessed"), NotAvailable, this);
    Lbl_BytesTotal = label(QStringLiteral("Lbl_BytesTotal"), NotAvailable, this);
    Lbl_BytesProcessed = label(QStringLiteral("Lbl_BytesProcessed"), NotAvailable, this);
    auto* progress = new QGridLayout;
    progress->addWidget(ProgressBar, 0, 0, 1, 4);
    progress->addWidget(Lbl_Status, 1, 0, 1, 4);
    progress->addWidget(Lbl_FTC, 2, 0);
    progress->addWidget(Lbl_FilesTotal, 2, 1);
    progress->addWidget(Lbl_BTC, 2, 2);
    progress->addWidget(Lbl_BytesTotal, 2, 3);
    progress->addWidget(Lbl_FC, 3, 0);
    progress->addWidget(Lbl_FilesProcessed, 3, 1);
    progress->addWidget(Lbl_BC, 3, 2);
    progress->addWidget(Lbl_BytesProcessed, 3, 3);

    Cmd_Done = named(new QPushButton(QStringLiteral("&Done"), this), "Cmd_Done");
    Cmd_Done->setDefault(true);
    Cmd_Help = named(new QPushButton(QStringLiteral("&Help"), this), "Cmd_Help");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Cmd_CreateDisk);
    buttons->addStretch(1);
    buttons->addWidget(Cmd_Done);
    buttons->addWidget(Cmd_Help);

    auto* main = new QVBoxLayout(this);
    main->addWidget(TabCtrl);
    main->addWidget(Grp_Target);
    main->addWidget(RadioGroup_DataSelection);
    main->addLayout(groups);
    main->addLayout(progress);
    main->addLayout(buttons);

    // Without DM_System the two date labels stay unbound and show nothing.
    if (DM_System) {
        DBLbl_TrialLastTransfer->setDataSource(&DM_System->DS_Options);
        DBLbl_TrialLastTransfer->setDataField(QStringLiteral("LastTransferTrial"));
        DBLbl_TrendLastTransfer->setDataSource(&DM_System->DS_Options);
        DBLbl_TrendLastTransfer->setDataField(QStringLiteral("LastTransferTrend"));
    }

    // Room for the controls of every tab and for the progress of a run,
    // measured while all of them are shown, the transfer dates included: whichever tab the dialog opens
    // on, a tab or a run that shows more of them finds their room, and the
    // group rows keep their places.
    ensurePolished();
    // ensurePolished applies the style first, so the size hint is taken with the final fonts and
    // margins.
    setMinimumSize(minimumSizeHint());

    // Hidden only after measuring, so their room is already part of the minimum size; setBusy
    // shows all but the status label during a run.
    for (QWidget* w :
         std::initializer_list<QWidget*>{ProgressBar, Lbl_FTC, Lbl_FC, Lbl_BTC, Lbl_BC, Lbl_FilesTotal,
                                         Lbl_FilesProcessed, Lbl_BytesTotal, Lbl_BytesProcessed, Lbl_Status})
        w->setVisible(false);

    // Connected after the boxes were checked, so building the dialog runs no handler. FormCreate
    // comes after these connections, so its setCurrentIndex reaches TabCtrlChange through the
    // signal.
    connect(TabCtrl, &QTabBar::currentChanged, this, [this] { TabCtrlChange(); });
    connect(Chk_ConfigFiles, &QCheckBox::toggled, this, [this] { Chk_ConfigFilesClick(); });
    connect(Chk_TrialData, &QCheckBox::toggled, this, [this] { Chk_TrialDataClick(); });
    connect(Chk_TrendData, &QCheckBox::toggled, this, [this] { Chk_TrendDataClick(); });
    connect(Chk_LibShip, &QCheckBox::toggled, this, [this] { Chk_LibShipClick(); });
    connect(Cmd_BrowseTarget, &QPushButton::clicked, this, [this] { Cmd_BrowseTargetClick(); });
    connect(Cmd_CreateDisk, &QPushButton::clicked, this, [this] { Cmd_CreateDiskClick(); });
    connect(Cmd_Done, &QPushButton::clicked, this, &QDialog::accept);
    // The button and F1 emit different contexts: HelpButtonContext here, HelpContext in
    // keyPressEvent.
    connect(Cmd_Help, &QPushButton::clicked, this, [this] { emit helpRequested(HelpButtonContext); });

    FormCreate();
}

TFrm_ConfigDisk::~TFrm_ConfigDisk() = default;

void TFrm_ConfigDisk::FormCreate()
{
    // Covers the stored-target read and the four directory scans below.
    const WaitCursor wait;
    // 1. The stored target; none when the options row holds none.
    target_.clear();
    // Only the first options row is read; a blank or whitespace-only field leaves target_ empty,
    // so Create asks for a folder first.
    if (DM_System && DM_System->Tab_Options.active()) {
        db::Table& options = DM_System->Tab_Options;
        options.first();
        const QString stored = options.fieldByName(QStringLiteral("TargetDirectory")).asString().trimmed();
        if (!stored.isEmpty())
            target_ = IncludeTrailingSeparator(stored);
    }
    showTarget();

    // 2. Group sizes, computed once per opening.
    ShowGroupSize(DataDir, QString(), QStringLiteral("*Config*.*"), Lbl_ConfigFilesSize);
    ShowGroupSize(DataDir, QString(), QStringLiteral("*Data*Trial.*"), Lbl_TrialDataSize);
    ShowGroupSize(DataDir, QString(), QStringLiteral("*Data*Trend.*"), Lbl_TrendDataSize);
    // The LibShip group measures a single file name in the folder LibShipFolder picks; no group
    // passes a second folder.
    ShowGroupSize(LibShipFolder(DataDir, ProgramDir), QString(), QStringLiteral("ZETLibShip.DLL"),
                  Lbl_LibShipSize);

    // 3. The first tab.
    QCoreApplication::processEvents();
    // QTabBar emits currentChanged only when the index changes, and the first added tab is already
    // current, so the Config tab is applied by a direct call; either way TabCtrlChange runs once.
    const int tab = transferToOffice_ ? int(DiskTab::Transfer) : int(DiskTab::Config);
    if (TabCtrl->currentIndex() != tab)
        TabCtrl->setCurrentIndex(tab); // runs TabCtrlChange
    else
        TabCtrlChange();
}

void TFrm_ConfigDisk::ShowGroupSize(const QString& folder, const QString& second, const QString& mask,
                                    QLabel* label)
{
    // Each folder is truncated to whole KiB on its own, so 600 bytes in each of two folders count
    // 0.
    qint64 kib = KiBOfFilesMatching(folder, mask);
    if (!second.isEmpty())
        kib += KiBOfFilesMatching(second, mask);
    // The label text is the only store of the size; ShowTotalSize parses it back.
    label->setText(QString::number(kib));
}

// Sums the parsed size labels of checked groups: Config 120, Trial 30, Trend 500 unchecked and
// LibShip 2 give 152.
void TFrm_ConfigDisk::ShowTotalSize()
{
    qint64 total = 0;
    const std::pair<QCheckBox*, QLabel*> groups[] = {{Chk_ConfigFiles, Lbl_ConfigFilesSize},
                                                     {Chk_TrialData, Lbl_TrialDataSize},
                                                     {Chk_TrendData, Lbl_TrendDataSize},
                                                     {Chk_LibShip, Lbl_LibShipSize}};
    for (const auto& [box, size] : groups)
        if (box->isChecked())
            total += size->text().toLongLong();
    Lbl_TotSize->setText(QString::number(total));
}

// Forces each box's state from the tab, so the user's choices are reset on every switch. The
// config and LibShip groups are always on; trial and trend are on only for the backup and transfer
// tabs. The data selection, transfer dates and record counts show only on the transfer tab.
void TFrm_ConfigDisk::TabCtrlChange()
{
    struct Setting {
        const char* hint;
        bool trialAndTrend;
        bool transfer;
    };
    static const Setting settings[] = {{"Create or update Config Disk", false, false},
                                       {"Create Backup Disk", true, false},
                                       {"Create disk for Transfer to Office", true, true}};
    // Clamping keeps index -1 (no current tab) or an unexpected index inside the three-entry
    // table.
    const int tab = std::clamp(TabCtrl->currentIndex(), 0, 2);
    const Setting& s = settings[tab];

    const struct {
        QCheckBox* box;
        QLabel* caption;
        QLabel* size;
        bool on;
    } groups[] = {{Chk_ConfigFiles, Lbl_ConfigFiles, Lbl_ConfigFilesSize, true},
                  {Chk_TrialData, Lbl_TrialData, Lbl_TrialDataSize, s.trialAndTrend},
                  {Chk_TrendData, Lbl_TrendData, Lbl_TrendDataSize, s.trialAndTrend},
                  {Chk_LibShip, Lbl_LibShip, Lbl_LibShipSize, true}};
    for (const auto& g : groups) {
        g.box->setEnabled(g.on);
        // toggled also fires on programmatic changes, so a box whose state flips here runs
        // groupChanged, which hides its record count.
        g.box->setChecked(g.on);
        g.caption->setEnabled(g.on);
        g.size->setEnabled(g.on);
    }
    Cmd_CreateDisk->setToolTip(QString::fromLatin1(s.hint));
    for (QWidget* w :
         std::initializer_list<QWidget*>{RadioGroup_DataSelection, Lbl_LastTransfer, DBLbl_TrialLastTransfer,
                                         DBLbl_TrendLastTransfer, Lbl_NumTrial, Lbl_NumTrend})
        w->setVisible(s.transfer);
    ShowTotalSize();
}

// Any toggle hides the group's record count that onRecordCount showed during a run, and recomputes
// the total.
void TFrm_ConfigDisk::groupChanged(QCheckBox* box, QLabel* size, QLabel* lastTransfer, QLabel* count)
{
    size->setEnabled(box->isChecked());
    if (lastTransfer)
        lastTransfer->setEnabled(box->isChecked());
    if (count)
        count->setVisible(false);
    ShowTotalSize();
}

void TFrm_ConfigDisk::Chk_ConfigFilesClick()
{
    groupChanged(Chk_ConfigFiles, Lbl_ConfigFilesSize, nullptr, nullptr);
}

void TFrm_ConfigDisk::Chk_TrialDataClick()
{
    groupChanged(Chk_TrialData, Lbl_TrialDataSize, DBLbl_TrialLastTransfer, Lbl_NumTrial);
}

void TFrm_ConfigDisk::Chk_TrendDataClick()
{
    groupChanged(Chk_TrendData, Lbl_TrendDataSize, DBLbl_TrendLastTransfer, Lbl_NumTrend);
}

void TFrm_ConfigDisk::Chk_LibShipClick()
{
    groupChanged(Chk_LibShip, Lbl_LibShipSize, nullptr, nullptr);
}

// Elides in the middle to the label's width, at least 260 pixels, and keeps the full path in the
// tooltip; an empty target shows nothing.
void TFrm_ConfigDisk::showTarget()
{
    const QFontMetrics metrics(Lbl_TargetPath->font());
    Lbl_TargetPath->setText(
        metrics.elidedText(target_, Qt::ElideMiddle, std::max(Lbl_TargetPath->width(), 260)));
    Lbl_TargetPath->setToolTip(target_);
}

void TFrm_ConfigDisk::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The label width changes with the dialog, so the path is elided again.
    showTarget();
}

void TFrm_ConfigDisk::keyPressEvent(QKeyEvent* event)
{
    // Only a bare F1 is taken; Escape, Enter (which presses the default Done button) and the rest
    // go to QDialog.
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        event->accept();
        emit helpRequested(HelpContext);
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TFrm_ConfigDisk::takeTarget(const QString& folder)
{
    // The separator is added before the length check, so a folder of exactly TargetDirectorySize
    // characters becomes one longer and is refused.
    const QString chosen = IncludeTrailingSeparator(folder);
    if (chosen.size() > TargetDirectorySize) {
        // The options field cannot hold it, and a target that is forgotten
        // at the next opening is no target: refused, the old one stays.
        msg::warning(QStringLiteral("The folder ") + chosen +
                     QStringLiteral(" is longer than the %1 characters the options can store, so it "
                                    "cannot be the target folder. Please choose a folder with a shorter "
                                    "path (a short link to it will do).")
                         .arg(TargetDirectorySize));
        return false;
    }
    // target_ and the label change before the options row is written, so a failing write still
    // leaves the new folder in use for this opening.
    target_ = chosen;
    showTarget();
    // Without DM_System the folder is kept only in memory.
    if (!DM_System)
        return true;
    db::Table& options = DM_System->Tab_Options;
    // Edits the first options row, the same row FormCreate reads.
    options.first();
    options.edit();
    options.fieldByName(QStringLiteral("TargetDirectory")).setAsString(target_);
    options.post();
    return true;
}

bool TFrm_ConfigDisk::chooseTarget()
{
    // The current target seeds the chooser; an empty answer means it was cancelled and nothing
    // changes.
    const QString chosen = msg::chooseFolder(QStringLiteral("Select target directory"), target_);
    if (chosen.isEmpty())
        return false;
    try {
        if (!takeTarget(chosen))
            return false;
    } catch (const std::exception& e) {
        // A failed write is reported but the function still returns true, so a waiting Create run
        // goes on with the new target_.
        msg::error(QString::fromUtf8(e.what()));
    }
    return true;
}

void TFrm_ConfigDisk::Cmd_BrowseTargetClick()
{
    // The result only matters to Cmd_CreateDiskClick, so it is ignored here.
    chooseTarget();
}

void TFrm_ConfigDisk::setBusy(bool busy)
{
    Cmd_CreateDisk->setEnabled(!busy);
    Cmd_Done->setEnabled(!busy);
    // Browse is hidden rather than disabled, so the target cannot change during a run.
    Cmd_BrowseTarget->setVisible(!busy);
    for (QWidget* w :
         std::initializer_list<QWidget*>{ProgressBar, Lbl_FTC, Lbl_FC, Lbl_BTC, Lbl_BC, Lbl_FilesTotal,
                                         Lbl_FilesProcessed, Lbl_BytesTotal, Lbl_BytesProcessed})
        w->setVisible(busy);
    // The status label is never hidden again, so the last run's message stays visible.
    if (busy)
        Lbl_Status->setVisible(true);
}

void TFrm_ConfigDisk::showCounters(const QString& filesTotal, const QString& filesDone,
                                   const QString& bytesTotal, const QString& bytesDone)
{
    Lbl_FilesTotal->setText(filesTotal);
    Lbl_FilesProcessed->setText(filesDone);
    Lbl_BytesTotal->setText(bytesTotal);
    Lbl_BytesProcessed->setText(bytesDone);
}

void TFrm_ConfigDisk::Cmd_CreateDiskClick()
{
    // Without a stored target the user picks one first.
    if (target_.isEmpty() && !chooseTarget())
        return;

    // Locals are destroyed in reverse order, so Idle re-enables the controls before the cursor is
    // restored, on every exit path.
    const WaitCursor wait;
    setBusy(true);
    struct Idle {
        TFrm_ConfigDisk& form;
        ~Idle() { form.setBusy(false); }
    } idle{*this};
    // Paints the newly shown progress widgets before the run blocks the event loop.
    QCoreApplication::processEvents();

    try {
        if (!DM_System)
            throw Error(QStringLiteral("The database is not open."));
        ConfigDiskRun run(*DM_System);
        run.targetFolder = target_;
        // Same clamp as TabCtrlChange; the cast relies on DiskTab values matching the tab order.
        run.tab = DiskTab(std::clamp(TabCtrl->currentIndex(), 0, 2));
        run.incremental = Rb_Incremental->isChecked();
        // Order must be config, trial, trend, LibShip.
        run.checked = {Chk_ConfigFiles->isChecked(), Chk_TrialData->isChecked(), Chk_TrendData->isChecked(),
                       Chk_LibShip->isChecked()};
        run.volumeCapacity = capacity_;
        run.onStatus = [this](const QString& text) { Lbl_Status->setText(text); };
        run.onRecordCount = [this](DiskGroup group, const QString& text) {
            // Every group other than Trial is shown on the trend count label.
            QLabel* count = group == DiskGroup::Trial ? Lbl_NumTrial : Lbl_NumTrend;
            count->setVisible(true);
            count->setText(text);
        };
        run.zipEvents.globalStatus = [this](const archive::GlobalStatus& s) {
            ProgressBar->setValue(s.bytesPercent);
            showCounters(QString::number(s.filesTotal), QString::number(s.filesProcessed),
                         QString::number(s.bytesTotal), QString::number(s.bytesProcessed));
            // Once every file is processed, the remaining work is writing the archive, so the
            // status says so.
            if (s.filesTotal == s.filesProcessed)
                Lbl_Status->setText(QStringLiteral("Writing ZIP file to disk ..."));
            // Create and Done are disabled, so nothing re-enters the run.
            QCoreApplication::processEvents();
        };
        run.zipEvents.fileStatus = [this](const archive::FileStatus& s) {
            Lbl_Status->setText(QStringLiteral("Compressing  ") + s.filename);
        };
        // Returning false on Cancel tells the run the user declined to insert the next disc.
        run.zipEvents.insertDisk = [](int diskNumber) {
            return msg::ask(MessageKind::Warning, ConfigDiskRun::insertDiskText(diskNumber),
                            {MessageButton::Ok, MessageButton::Cancel}) == MessageButton::Ok;
        };

        const ConfigDiskRun::Outcome outcome = run.execute();
        // Progress is reset whatever the outcome, and before any message box.
        ProgressBar->setValue(0);
        showCounters(NotAvailable, NotAvailable, NotAvailable, NotAvailable);
        switch (outcome) {
        case ConfigDiskRun::Outcome::ZipFailed:
            msg::show(run.failureText());
            Lbl_Status->setText(QStringLiteral("Zip operation FAILED."));
            break;
        case ConfigDiskRun::Outcome::NothingToZip:
            Lbl_Status->setText(QStringLiteral(" There are no files to Zip "));
            break;
        case ConfigDiskRun::Outcome::Created:
            Lbl_Status->setText(QStringLiteral(" Zip file(s) created successfully !!!"));
            break;
        }
        // The missing-library warning follows a run that created files or found none, never a
        // failed one.
        if (run.libraryMissing() && outcome != ConfigDiskRun::Outcome::ZipFailed)
            msg::warning(run.libraryMissingText());
    } catch (const MediumNotAccessibleError& e) {
        msg::error(e.message());
    } catch (const zet::Error& e) {
        msg::show(e.message());
    } catch (const std::exception& e) {
        msg::show(QString::fromUtf8(e.what()));
    }
}

} // namespace zet::disks
