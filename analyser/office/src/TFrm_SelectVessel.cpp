/*
 * Dialog where the user picks the current vessel. The grid is bound to the vessel table, so the
 * selected row is the table's cursor. OK or a double-click opens that row through
 * OpenSelectedVessel and accepts the dialog. Cancel rejects without changing anything. A
 * DataModuleBinding detaches the grid before a module is freed and binds it to the new one.
 */
#include "zet/office/TFrm_SelectVessel.h"

#include "zet/data/TDM_System.h"
#include "zet/dbcontrols/DataGrid.h"
#include "zet/office/OfficeVessels.h"

#include <QHBoxLayout>
#include <QHeaderView>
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

} // namespace

TFrm_SelectVessel::TFrm_SelectVessel(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_SelectVessel"));
    setWindowTitle(QStringLiteral("Orvel Steam Analyzer - Select Vessel"));
    DBGridSelectVessel = named(new dbcontrols::DataGrid(this), "DBGridSelectVessel");
    DBGridSelectVessel->setReadOnly(true);
    DBGridSelectVessel->setRowSelect(true);
    DBGridSelectVessel->setTitles(true);
    DBGridSelectVessel->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    Cmd_Ok = named(new QPushButton(QStringLiteral("&OK"), this), "Cmd_Ok");
    Cmd_Cancel = named(new QPushButton(QStringLiteral("&Cancel"), this), "Cmd_Cancel");
    Cmd_Help = named(new QPushButton(QStringLiteral("&Help"), this), "Cmd_Help");
    Cmd_Ok->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Cmd_Ok);
    buttons->addWidget(Cmd_Cancel);
    buttons->addWidget(Cmd_Help);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(DBGridSelectVessel, 1);
    layout->addLayout(buttons);
    resize(560, 320);

    connect(Cmd_Ok, &QPushButton::clicked, this, &TFrm_SelectVessel::Cmd_OkClick);
    connect(Cmd_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(Cmd_Help, &QPushButton::clicked, this, [this] { emit helpRequested(HelpContext); });
    // A double-click acts as OK for the row under the cursor.
    connect(DBGridSelectVessel, &QAbstractItemView::doubleClicked, this, [this] { Cmd_OkClick(); });

    binding_ = new DataModuleBinding([this] { DBGridSelectVessel->setDataSource(nullptr); },
                                     [this](TDM_System*) { bindGrid(); }, this);
    // Binds once now for the module that exists at construction.
    bindGrid();
}

TFrm_SelectVessel::~TFrm_SelectVessel() = default;

void TFrm_SelectVessel::bindGrid()
{
    DBGridSelectVessel->setDataSource(DM_System != nullptr ? &DM_System->DS_Vessels : nullptr);
}

void TFrm_SelectVessel::Cmd_OkClick()
{
    // The vessel is opened before accept, so it is already current when exec returns; with an
    // empty table nothing opens but the dialog is still accepted.
    OpenSelectedVessel();
    accept();
}

} // namespace zet::office
