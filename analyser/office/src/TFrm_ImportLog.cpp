/*
 * Dialog that shows the current vessel's import log rows and clears them. On each activation it
 * filters the shared import log table on CurrentVessel and enables Clear Log only when that leaves
 * rows. The filter stays on the table after the dialog closes. The grid follows module replacement
 * through a DataModuleBinding.
 */
#include "zet/office/TFrm_ImportLog.h"

#include "zet/common/Messages.h"
#include "zet/data/Globals.h"
#include "zet/data/TDM_System.h"
#include "zet/db/Row.h"
#include "zet/dbcontrols/DataGrid.h"
#include "zet/office/OfficeVessels.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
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

// The import log table when the module exists and the table is open, otherwise null.
db::Table* importLog()
{
    return DM_System != nullptr && DM_System->Tab_ImportLog.active() ? &DM_System->Tab_ImportLog : nullptr;
}

void filterOnCurrentVessel(db::Table& log)
{
    // The name is copied into the filter, so later changes to CurrentVessel do not change which
    // rows it keeps.
    const QString vessel = CurrentVessel;
    log.applyFilter(
        [vessel](const db::Row& row) { return row.asString(QStringLiteral("VesselName")) == vessel; });
}

} // namespace

TFrm_ImportLog::TFrm_ImportLog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_ImportLog"));
    setWindowTitle(QStringLiteral("Import Log"));
    auto* caption = new QLabel(QStringLiteral("Import log for vessel : "), this);
    Lbl_VesselName = named(new QLabel(QStringLiteral("N/A"), this), "Lbl_VesselName");
    DB_ImportLog = named(new dbcontrols::DataGrid(this), "DB_ImportLog");
    DB_ImportLog->setReadOnly(true);
    DB_ImportLog->setTitles(true);
    DB_ImportLog->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    Cmd_Ok = named(new QPushButton(QStringLiteral("OK"), this), "Cmd_Ok");
    Cmd_Help = named(new QPushButton(QStringLiteral("&Help"), this), "Cmd_Help");
    Cmd_Clear = named(new QPushButton(QStringLiteral("&Clear Log"), this), "Cmd_Clear");
    // Stays disabled until FormActivate counts the rows.
    Cmd_Clear->setEnabled(false);
    Cmd_Ok->setDefault(true);

    auto* head = new QHBoxLayout;
    head->addWidget(caption);
    head->addWidget(Lbl_VesselName, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Cmd_Clear);
    buttons->addStretch(1);
    buttons->addWidget(Cmd_Ok);
    buttons->addWidget(Cmd_Help);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addWidget(DB_ImportLog, 1);
    layout->addLayout(buttons);
    resize(520, 320);

    connect(Cmd_Ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(Cmd_Help, &QPushButton::clicked, this, [this] { emit helpRequested(HelpContext); });
    connect(Cmd_Clear, &QPushButton::clicked, this, &TFrm_ImportLog::Cmd_ClearClick);

    // The grid drops its source before the module is freed and is bound again to the new module's
    // log.
    binding_ = new DataModuleBinding([this] { DB_ImportLog->setDataSource(nullptr); },
                                     [this](TDM_System*) { bindGrid(); }, this);
    bindGrid();
    FormCreate();
}

TFrm_ImportLog::~TFrm_ImportLog() = default;

void TFrm_ImportLog::bindGrid()
{
    DB_ImportLog->setDataSource(DM_System != nullptr ? &DM_System->DS_ImportLog : nullptr);
}

void TFrm_ImportLog::FormCreate()
{
    // The rows counted are the current vessel's, the ones the dialog shows.
    FormActivate();
}

void TFrm_ImportLog::FormActivate()
{
    // An empty current vessel gives an empty label, replacing the initial "N/A".
    Lbl_VesselName->setText(CurrentVessel);
    db::Table* log = importLog();
    if (log == nullptr) {
        Cmd_Clear->setEnabled(false);
        return;
    }
    filterOnCurrentVessel(*log);
    // recordCount is taken after filtering, so it counts only the current vessel's rows.
    Cmd_Clear->setEnabled(log->recordCount() > 0);
}

// Each showing applies the filter again for whichever vessel is current at that moment.
void TFrm_ImportLog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

void TFrm_ImportLog::Cmd_ClearClick()
{
    if (msg::ask(MessageKind::Warning,
                 QStringLiteral("Are you sure you want to delete the import log for vessel '") +
                     CurrentVessel + QLatin1Char('\''),
                 {MessageButton::Yes, MessageButton::No}) != MessageButton::Yes)
        return;
    // Checked after the question, so a missing log table ends the handler silently.
    if (DM_System == nullptr || importLog() == nullptr)
        return;
    DM_System->DeleteImportLogOf(CurrentVessel);
    // Filters and counts again, which disables Clear Log once the rows are gone.
    FormActivate();
}

} // namespace zet::office
