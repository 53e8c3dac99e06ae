/*
 * Builds the Options dialog, binds its controls to the options row of DM_System and marks the
 * administration-only widgets with a dynamic "Tag" property of 1. FormCreate runs last in the
 * constructor, collects every child carrying that tag and disables them all unless the main
 * window's Administration menu action is visible. Browse and OK write the controls' pending values
 * into the options row with DataLink::updateRecord, then edit and post it. Errors from loading or
 * posting are shown with msg::error and leave the dialog open. reject closes first and then
 * cancels whatever edit the row still holds.
 */
#include "zet/config/TFrm_Options.h"

#include "zet/common/Error.h"
#include "zet/common/Messages.h"
#include "zet/data/TDM_System.h"
#include "zet/dbcontrols/DataCheckBox.h"
#include "zet/dbcontrols/DataEdit.h"
#include "zet/dbcontrols/DataImage.h"
#include "zet/dbcontrols/DataLink.h"
#include "zet/dbcontrols/DataLookupComboBox.h"
#include "zet/dbcontrols/GraphicBlob.h"

#include <QAction>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace zet::config {

using namespace zet::data;
using namespace zet::dbcontrols;

namespace {
// Dynamic property name that FormCreate reads back; only the value 1 marks a widget as
// administration-only.
const char* const TagProperty = "Tag";

void setTag(QWidget* widget)
{
    widget->setProperty(TagProperty, 1);
}
} // namespace

TFrm_Options::TFrm_Options(QWidget* mainWindow, QWidget* parent) : QDialog(parent), mainWindow_(mainWindow)
{
    setObjectName(QStringLiteral("Frm_Options"));
    setWindowTitle(QStringLiteral("Options"));

    DBTxt_ShipName = new DataEdit(this);
    DBLookupCmb_ShaftPowerVarGroup = new DataLookupComboBox(this);
    DBLookupCmb_ShaftPowerVariable = new DataLookupComboBox(this);
    DBImage_Logo = new DataImage(this);
    DBImage_Logo->setStretch(true);
    DBImage_Logo->setMinimumSize(160, 80);
    DBTxt_XYPlotPanelHeight = new DataEdit(this);
    DBChk_MultiLinePageControl =
        new DataCheckBox(QStringLiteral("Display the Page Controls as Multi Line"), this);
    DBChk_AllowManual = new DataCheckBox(QStringLiteral("Allow manual measurement"), this);
    Cmd_Browse = new QPushButton(QStringLiteral("&Browse ..."), this);
    Cmd_OK = new QPushButton(QStringLiteral("&OK"), this);
    Cmd_OK->setDefault(true);
    Cmd_Help = new QPushButton(QStringLiteral("&Help"), this);
    // Return presses OK, also after a click on one of the other buttons.
    Cmd_Browse->setAutoDefault(false);
    Cmd_Help->setAutoDefault(false);

    auto* grid = new QGridLayout;
    // Each call appends one grid row at rowCount(), so rows appear in call order. The label's
    // buddy lets its mnemonic focus the control. An admin-only row tags both label and control, so
    // both are disabled together.
    auto addRow = [&](const QString& caption, QWidget* control, bool adminOnly) {
        const int row = grid->rowCount();
        auto* label = new QLabel(caption, this);
        label->setBuddy(control);
        grid->addWidget(label, row, 0);
        grid->addWidget(control, row, 1);
        if (adminOnly) {
            setTag(label);
            setTag(control);
        }
    };
    addRow(QStringLiteral("ShipName"), DBTxt_ShipName, false);
    addRow(QStringLiteral("Shaft Power Variable Group"), DBLookupCmb_ShaftPowerVarGroup, true);
    addRow(QStringLiteral("Shaft Power Variable Name"), DBLookupCmb_ShaftPowerVariable, true);
    // The image and Browse button share one plain widget so addRow can place them as a single
    // control; this row is not tagged, so Browse stays usable outside administration mode.
    auto* logo = new QWidget(this);
    auto* logoRow = new QHBoxLayout(logo);
    logoRow->setContentsMargins(0, 0, 0, 0);
    logoRow->addWidget(DBImage_Logo, 1);
    logoRow->addWidget(Cmd_Browse, 0, Qt::AlignBottom);
    addRow(QStringLiteral("Logo"), logo, false);
    addRow(QStringLiteral("XY-Plot Panel height in % of screen-height"), DBTxt_XYPlotPanelHeight, true);
    // The check boxes carry their own text, so they take column 1 of fresh rows, lined up with the
    // controls, and are tagged directly.
    grid->addWidget(DBChk_MultiLinePageControl, grid->rowCount(), 1);
    setTag(DBChk_MultiLinePageControl);
    grid->addWidget(DBChk_AllowManual, grid->rowCount(), 1);
    setTag(DBChk_AllowManual);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Cmd_OK);
    buttons->addWidget(Cmd_Help);
    auto* main = new QVBoxLayout(this);
    main->addLayout(grid);
    main->addLayout(buttons);

    // Without DM_System the controls stay unbound; Cmd_BrowseClick then returns before touching a
    // table and Cmd_OKClick only accepts.
    if (DM_System) {
        TDM_System& dm = *DM_System;
        DBTxt_ShipName->setDataSource(&dm.DS_Options);
        DBTxt_ShipName->setDataField(QStringLiteral("ShipName"));
        DBLookupCmb_ShaftPowerVarGroup->setDataSource(&dm.DS_Options);
        DBLookupCmb_ShaftPowerVarGroup->setDataField(QStringLiteral("ShaftPowerVarGroup"));
        DBLookupCmb_ShaftPowerVarGroup->setListSource(&dm.DS_VarGroup);
        DBLookupCmb_ShaftPowerVarGroup->setKeyField(QStringLiteral("VarGroup"));
        DBLookupCmb_ShaftPowerVariable->setDataSource(&dm.DS_Options);
        DBLookupCmb_ShaftPowerVariable->setDataField(QStringLiteral("ShaftPowerVariable"));
        DBLookupCmb_ShaftPowerVariable->setListSource(&dm.DS_VarConfig);
        DBLookupCmb_ShaftPowerVariable->setKeyField(QStringLiteral("VarName"));
        DBImage_Logo->setDataSource(&dm.DS_Options);
        DBImage_Logo->setDataField(QStringLiteral("Logo"));
        DBTxt_XYPlotPanelHeight->setDataSource(&dm.DS_Options);
        DBTxt_XYPlotPanelHeight->setDataField(QStringLiteral("XYPlotPanelHeight"));
        DBChk_MultiLinePageControl->setDataSource(&dm.DS_Options);
        DBChk_MultiLinePageControl->setDataField(QStringLiteral("MultiLinePageControl"));
        DBChk_AllowManual->setDataSource(&dm.DS_Options);
        DBChk_AllowManual->setDataField(QStringLiteral("AllowManualMeasurement"));
    }

    connect(Cmd_Browse, &QPushButton::clicked, this, [this] { Cmd_BrowseClick(); });
    connect(Cmd_OK, &QPushButton::clicked, this, &TFrm_Options::Cmd_OKClick);
    connect(Cmd_Help, &QPushButton::clicked, this, [this] { emit helpRequested(HelpContext); });
    // Must follow the creation of every widget, because FormCreate finds the tagged ones with
    // findChildren.
    FormCreate();
}

TFrm_Options::~TFrm_Options() = default;

void TFrm_Options::FormCreate()
{
    // Cleared first so that a second call does not list the same widgets twice.
    tagged_.clear();
    for (QWidget* w : findChildren<QWidget*>())
        if (w->property(TagProperty).toInt() == 1)
            tagged_ << w;
    QMenu* admin =
        mainWindow_ ? mainWindow_->findChild<QMenu*>(QStringLiteral("Mnu_Administration")) : nullptr;
    // The visibility of the menu's action decides. No main window or no menu of that name counts
    // as false, so the tagged widgets are disabled.
    administration_ = admin && admin->menuAction()->isVisible();
    if (administration_)
        return;
    for (QWidget* w : tagged_)
        w->setEnabled(false);
}

void TFrm_Options::Cmd_BrowseClick(const QString& chosenFile)
{
    QString file = chosenFile;
    if (file.isEmpty())
        file = QFileDialog::getOpenFileName(this, QString(), QString(),
                                            QStringLiteral("Bitmaps (*.bmp);;All files (*)"));
    // An empty name means the open dialog was cancelled, and nothing happens.
    if (file.isEmpty() || !DM_System)
        return;
    db::Table& options = DM_System->Tab_Options;
    try {
        // The file is read before the row goes into edit, so an unreadable file throws while the
        // row is still untouched. The updateRecord, edit, post order matches Cmd_OKClick.
        const QImage bitmap = loadBitmapFile(file);
        DataLink::updateRecord(options);
        options.edit();
        DBImage_Logo->setPicture(bitmap);
        options.post();
    } catch (const zet::Error& e) {
        msg::error(e.message());
        return;
    }
    // Reached only after a successful post; the error branch returns early and leaves OK as it
    // was.
    Cmd_OK->setEnabled(true);
}

void TFrm_Options::reject()
{
    // What was typed and not stored is dropped; a chosen logo was stored
    // when it was chosen and stays. The dialog is hidden first: a control
    // that loses the focus on the way out writes its text into the row, and
    // that edit must be cancelled too.
    QDialog::reject();
    // An inactive table holds no edit to cancel, so the call is skipped.
    if (DM_System && DM_System->Tab_Options.active()) {
        DM_System->Tab_Options.cancel();
    }
}

void TFrm_Options::Cmd_OKClick()
{
    // A closed options table (its file missing or unreadable at start-up)
    // holds nothing to post: the dialog just closes.
    if (DM_System && DM_System->Tab_Options.active()) {
        db::Table& options = DM_System->Tab_Options;
        try {
            DataLink::updateRecord(options);
            options.edit();
            // If the post fails, the message is shown and the early return keeps the dialog open,
            // so the user can correct the entry.
            options.post();
        } catch (const zet::Error& e) {
            msg::error(e.message());
            return;
        }
    }
    accept();
}

} // namespace zet::config
