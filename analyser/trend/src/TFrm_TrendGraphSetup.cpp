/*
 * A two-tab dialog for choosing a time period and up to TrendSlotCount trend values to plot, kept
 * in the first row of the trend plot settings table. FormCreate runs at the end of the
 * constructor. It reads the data period from the first and last trend data rows, offers the
 * included configuration rows, and restores the selected slots, colours and month count from the
 * settings row. Add and Remove hand the work to AddTrendItems and RemoveTrendItem, which keep
 * lists_ and the settings row in step; showLists then redraws both list widgets from lists_.
 * Picking a selected item loads its scale into two track bars, which are written back when they
 * lose focus. Plot checks the period, stores the slots and time options, sets TrendPeriodStart,
 * TrendPeriodEnd and TrendSmoothing, accepts, and calls drawTrend_.
 */
#include "zet/trend/TFrm_TrendGraphSetup.h"

#include "zet/common/DateTimeFormat.h"
#include "zet/common/Error.h"
#include "zet/common/Messages.h"
#include "zet/common/NumberFormat.h"
#include "zet/data/TDM_System.h"
#include "zet/db/Table.h"
#include "zet/mainwindow/MainGlobals.h"
#include "zet/trend/Trend.h"
#include "zet/ui/GuardedApplication.h"
#include "zet/ui/QtColors.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDateEdit>
#include <QDir>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zet::trend {

using namespace zet::mainwindow;

namespace {

// NoData fills the period labels when there are no trend rows. NotAvailable fills the scale labels
// until a slot is picked.
const QString NoData = QStringLiteral("<No Data Available>");
const QString NotAvailable = QStringLiteral("N/A");

// Gives null when there is no data module or the table is not active. Every handler treats null as
// no table and skips its table work.
db::Table* table(db::Table data::TDM_System::*member)
{
    if (!data::DM_System)
        return nullptr;
    db::Table& t = data::DM_System->*member;
    return t.active() ? &t : nullptr;
}

// Drops the time of day from a stored date-time value, for the date pickers.
QDateTime dateOnly(double value)
{
    return QDateTime(DoubleToDateTime(value).date(), QTime(0, 0));
}

QSlider* trackBar(QWidget* parent, const char* name)
{
    // With the inverted appearance the lowest position is at the top. Under the header's rule
    // (value = Max + Min - Position), the top therefore shows the largest value: on a 0 to 10
    // scale, position 0 shows 10.
    auto* bar = new QSlider(Qt::Vertical, parent);
    bar->setObjectName(QString::fromLatin1(name));
    // The minimum position is at the top, as the track bars of the original.
    bar->setInvertedAppearance(true);
    bar->setInvertedControls(true);
    bar->setTickPosition(QSlider::TicksBothSides);
    bar->setMinimumHeight(160);
    return bar;
}

QLabel* label(const QString& text, QWidget* parent, const char* name = nullptr)
{
    auto* l = new QLabel(text, parent);
    if (name)
        l->setObjectName(QString::fromLatin1(name));
    return l;
}

} // namespace

// Builds both tabs and connects the signals before FormCreate fills them from the tables.
// drawTrend_ is kept for the moment after Plot accepts.
TFrm_TrendGraphSetup::TFrm_TrendGraphSetup(std::function<void()> drawTrend, QWidget* parent)
    : QDialog(parent), drawTrend_(std::move(drawTrend))
{
    setObjectName(QStringLiteral("Frm_TrendGraphSetup"));
    setWindowTitle(QStringLiteral("Setup Trend"));

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));

    // "Select Time Scale"
    auto* timePage = new QWidget;
    auto* timeLayout = new QVBoxLayout(timePage);
    auto* periodRow = new QGridLayout;
    periodRow->addWidget(label(QStringLiteral("Long Trend contains data for period :"), timePage), 0, 0);
    Lbl_FromDate = label(NoData, timePage, "Lbl_FromDate");
    periodRow->addWidget(Lbl_FromDate, 0, 1);
    periodRow->addWidget(label(QStringLiteral("until :"), timePage), 1, 0, Qt::AlignRight);
    Lbl_ToDate = label(NoData, timePage, "Lbl_ToDate");
    periodRow->addWidget(Lbl_ToDate, 1, 1);
    timeLayout->addLayout(periodRow);
    auto* group = new QGroupBox(QStringLiteral("Time Period"), timePage);
    auto* groupLayout = new QGridLayout(group);
    Opt_All = new QRadioButton(QStringLiteral("&All"), group);
    Opt_All->setObjectName(QStringLiteral("Opt_All"));
    Opt_Recent = new QRadioButton(QStringLiteral("&Recent"), group);
    Opt_Recent->setObjectName(QStringLiteral("Opt_Recent"));
    // Recent is the default period option, so only the month box starts enabled; the From and To
    // controls are disabled below.
    Opt_Recent->setChecked(true);
    Edit_Months = new QSpinBox(group);
    Edit_Months->setObjectName(QStringLiteral("Edit_Months"));
    // Months run from 1 to 60 and wrap around. FormCreate clamps the stored value to the same
    // range.
    Edit_Months->setRange(1, 60);
    Edit_Months->setSingleStep(1);
    Edit_Months->setWrapping(true);
    Lbl_Months = label(QStringLiteral("months"), group, "Lbl_Months");
    Opt_Dates = new QRadioButton(QStringLiteral("&Specific Date Period"), group);
    Opt_Dates->setObjectName(QStringLiteral("Opt_Dates"));
    Lbl_From = label(QStringLiteral("From"), group, "Lbl_From");
    Lbl_To = label(QStringLiteral("To"), group, "Lbl_To");
    const QString shortDate = QLocale().dateFormat(QLocale::ShortFormat);
    DateTimePicker_From = new QDateEdit(group);
    DateTimePicker_From->setObjectName(QStringLiteral("DateTimePicker_From"));
    DateTimePicker_From->setDisplayFormat(shortDate);
    DateTimePicker_From->setCalendarPopup(true);
    DateTimePicker_To = new QDateEdit(group);
    DateTimePicker_To->setObjectName(QStringLiteral("DateTimePicker_To"));
    DateTimePicker_To->setDisplayFormat(shortDate);
    DateTimePicker_To->setCalendarPopup(true);
    groupLayout->addWidget(Opt_All, 0, 0);
    groupLayout->addWidget(Opt_Recent, 1, 0);
    groupLayout->addWidget(Edit_Months, 1, 1);
    groupLayout->addWidget(Lbl_Months, 1, 2);
    groupLayout->addWidget(Opt_Dates, 2, 0);
    groupLayout->addWidget(Lbl_From, 3, 0, Qt::AlignRight);
    groupLayout->addWidget(DateTimePicker_From, 3, 1);
    groupLayout->addWidget(Lbl_To, 4, 0, Qt::AlignRight);
    groupLayout->addWidget(DateTimePicker_To, 4, 1);
    timeLayout->addWidget(group);
    timeLayout->addStretch(1);
    for (QWidget* w : {static_cast<QWidget*>(Lbl_From), static_cast<QWidget*>(Lbl_To),
                       static_cast<QWidget*>(DateTimePicker_From), static_cast<QWidget*>(DateTimePicker_To)})
        w->setEnabled(false);
    PageControl->addTab(timePage, QStringLiteral("Select Time Scale"));

    // "Select Input Data"
    auto* dataPage = new QWidget;
    auto* dataLayout = new QGridLayout(dataPage);
    dataLayout->addWidget(label(QStringLiteral("Available trend data to plot :"), dataPage), 0, 0);
    dataLayout->addWidget(label(QStringLiteral("Selected trend data to plot :"), dataPage), 0, 2);
    Lst_AvailableVars = new QListWidget(dataPage);
    Lst_AvailableVars->setObjectName(QStringLiteral("Lst_AvailableVars"));
    // The available list allows multiple picks for Add. The selected list allows one item, because
    // Remove, the scale and the colour each act on a single slot.
    Lst_AvailableVars->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Lst_SelectedVars = new QListWidget(dataPage);
    Lst_SelectedVars->setObjectName(QStringLiteral("Lst_SelectedVars"));
    Lst_SelectedVars->setSelectionMode(QAbstractItemView::SingleSelection);
    Cmd_Add = new QPushButton(QStringLiteral(">"), dataPage);
    Cmd_Add->setObjectName(QStringLiteral("Cmd_Add"));
    Cmd_Add->setToolTip(QStringLiteral("Add"));
    Cmd_Remove = new QPushButton(QStringLiteral("<"), dataPage);
    Cmd_Remove->setObjectName(QStringLiteral("Cmd_Remove"));
    Cmd_Remove->setToolTip(QStringLiteral("Remove"));
    auto* moveButtons = new QVBoxLayout;
    moveButtons->addStretch(1);
    moveButtons->addWidget(Cmd_Add);
    moveButtons->addWidget(Cmd_Remove);
    moveButtons->addStretch(1);
    dataLayout->addWidget(Lst_AvailableVars, 1, 0);
    dataLayout->addLayout(moveButtons, 1, 1);
    dataLayout->addWidget(Lst_SelectedVars, 1, 2);

    auto* swatches = new QVBoxLayout;
    // One swatch per slot. Each shows the scroll bar colour until FormCreate or the colour dialog
    // gives the slot a colour.
    for (int i = 0; i < TrendSlotCount; ++i) {
        Shape_Color[i] = new QFrame(dataPage);
        Shape_Color[i]->setObjectName(QStringLiteral("Shape_Color%1").arg(i));
        Shape_Color[i]->setFrameShape(QFrame::Box);
        Shape_Color[i]->setFixedSize(24, 16);
        Shape_Color[i]->setAutoFillBackground(true);
        QPalette p = Shape_Color[i]->palette();
        p.setColor(QPalette::Window, ui::toQColor(clScrollBar));
        Shape_Color[i]->setPalette(p);
        swatches->addWidget(Shape_Color[i]);
    }
    swatches->addStretch(1);
    dataLayout->addLayout(swatches, 1, 3);
    Cmd_Color = new QPushButton(QStringLiteral("Select Color ..."), dataPage);
    Cmd_Color->setObjectName(QStringLiteral("Cmd_Color"));
    Cmd_Color->setToolTip(QStringLiteral("Select plotting color"));
    // The colour button and the scale panel stay disabled until Lst_SelectedVarsClick finds the
    // picked item's configuration row. Remove disables them again.
    Cmd_Color->setEnabled(false);
    dataLayout->addWidget(Cmd_Color, 2, 2);

    Panel_Scale = new QGroupBox(QStringLiteral("Override default scale"), dataPage);
    Panel_Scale->setObjectName(QStringLiteral("Panel_Scale"));
    auto* scaleLayout = new QGridLayout(Panel_Scale);
    TrackBar_Min = trackBar(Panel_Scale, "TrackBar_Min");
    TrackBar_Max = trackBar(Panel_Scale, "TrackBar_Max");
    Lbl_Min = label(NotAvailable, Panel_Scale, "Lbl_Min");
    Lbl_Max = label(NotAvailable, Panel_Scale, "Lbl_Max");
    Lbl_DefaultMin = label(NotAvailable, Panel_Scale, "Lbl_DefaultMin");
    Lbl_DefaultMax = label(NotAvailable, Panel_Scale, "Lbl_DefaultMax");
    Lbl_Unit = label(NotAvailable, Panel_Scale, "Lbl_Unit");
    scaleLayout->addWidget(label(QStringLiteral("M i n "), Panel_Scale), 0, 0);
    scaleLayout->addWidget(label(QStringLiteral("M a x"), Panel_Scale), 0, 1);
    scaleLayout->addWidget(TrackBar_Min, 1, 0, Qt::AlignHCenter);
    scaleLayout->addWidget(TrackBar_Max, 1, 1, Qt::AlignHCenter);
    scaleLayout->addWidget(Lbl_Min, 2, 0);
    scaleLayout->addWidget(Lbl_Max, 2, 1);
    scaleLayout->addWidget(Lbl_DefaultMax, 1, 2, Qt::AlignTop);
    // Both default labels share one cell: the maximum sits at the top and the minimum at the
    // bottom, matching where the bars show their largest and smallest values.
    scaleLayout->addWidget(Lbl_DefaultMin, 1, 2, Qt::AlignBottom);
    scaleLayout->addWidget(Lbl_Unit, 2, 2);
    dataLayout->addWidget(Panel_Scale, 0, 4, 3, 1);
    setScaleEnabled(false);

    Chk_Smoothing = new QCheckBox(QStringLiteral("Include smoothing curves"), dataPage);
    Chk_Smoothing->setObjectName(QStringLiteral("Chk_Smoothing"));
    Chk_Smoothing->setChecked(true);
    auto* smoothingText =
        label(QStringLiteral(
                  "(based on a weight mean presentation on a monthly basis, i.e. all points within a month "
                  "are presented by one point in a separate graph. The mean value is plotted in the middle "
                  "of each month)"),
              dataPage);
    smoothingText->setWordWrap(true);
    dataLayout->addWidget(Chk_Smoothing, 3, 0, 1, 5);
    dataLayout->addWidget(smoothingText, 4, 0, 1, 5);
    PageControl->addTab(dataPage, QStringLiteral("Select Input Data"));
    PageControl->setCurrentIndex(1);

    Cmd_Plot = new QPushButton(QStringLiteral("&Plot"), this);
    Cmd_Plot->setObjectName(QStringLiteral("Cmd_Plot"));
    Cmd_Plot->setToolTip(QStringLiteral("Plot Long Trend"));
    Cmd_Plot->setDefault(true);
    Cmd_Cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    Cmd_Cancel->setObjectName(QStringLiteral("Cmd_Cancel"));
    // Cancel and Help are not auto-default, so Enter triggers Plot.
    Cmd_Cancel->setAutoDefault(false);
    Cmd_Help = new QPushButton(QStringLiteral("&Help"), this);
    Cmd_Help->setObjectName(QStringLiteral("Cmd_Help"));
    Cmd_Help->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Cmd_Plot);
    buttons->addWidget(Cmd_Cancel);
    buttons->addWidget(Cmd_Help);
    auto* main = new QVBoxLayout(this);
    main->addWidget(PageControl, 1);
    main->addLayout(buttons);

    connect(Opt_All, &QRadioButton::clicked, this, &TFrm_TrendGraphSetup::Opt_AllClick);
    connect(Opt_Recent, &QRadioButton::clicked, this, &TFrm_TrendGraphSetup::Opt_RecentClick);
    connect(Opt_Dates, &QRadioButton::clicked, this, &TFrm_TrendGraphSetup::Opt_DatesClick);
    connect(Cmd_Add, &QPushButton::clicked, this, &TFrm_TrendGraphSetup::Cmd_AddClick);
    connect(Lst_AvailableVars, &QListWidget::itemDoubleClicked, this, &TFrm_TrendGraphSetup::Cmd_AddClick);
    connect(Cmd_Remove, &QPushButton::clicked, this, &TFrm_TrendGraphSetup::Cmd_RemoveClick);
    connect(Lst_SelectedVars, &QListWidget::itemDoubleClicked, this, &TFrm_TrendGraphSetup::Cmd_RemoveClick);
    connect(Lst_SelectedVars, &QListWidget::itemClicked, this, &TFrm_TrendGraphSetup::Lst_SelectedVarsClick);
    // currentRowChanged also fires when showLists clears and refills the list. The focus test lets
    // only the user's own keyboard moves reload the scale.
    connect(Lst_SelectedVars, &QListWidget::currentRowChanged, this, [this] {
        if (Lst_SelectedVars->hasFocus())
            Lst_SelectedVarsClick();
    });
    // valueChanged applies the push rules and updates the labels. Storing waits for focus loss,
    // caught by the event filter installed on both bars.
    connect(TrackBar_Min, &QSlider::valueChanged, this, &TFrm_TrendGraphSetup::TrackBar_MinChange);
    connect(TrackBar_Max, &QSlider::valueChanged, this, &TFrm_TrendGraphSetup::TrackBar_MaxChange);
    TrackBar_Min->installEventFilter(this);
    TrackBar_Max->installEventFilter(this);
    connect(Cmd_Color, &QPushButton::clicked, this, &TFrm_TrendGraphSetup::Cmd_ColorClick);
    connect(Cmd_Plot, &QPushButton::clicked, this, &TFrm_TrendGraphSetup::Cmd_PlotClick);
    connect(Cmd_Cancel, &QPushButton::clicked, this, &TFrm_TrendGraphSetup::reject);
    connect(Cmd_Help, &QPushButton::clicked, this, &TFrm_TrendGraphSetup::Cmd_HelpClick);

    FormCreate();
}

TFrm_TrendGraphSetup::~TFrm_TrendGraphSetup() = default;

bool TFrm_TrendGraphSetup::eventFilter(QObject* watched, QEvent* event)
{
    // When a bar loses focus, its displayed value is stored in the settings row. The event itself
    // is always passed on.
    if (event->type() == QEvent::FocusOut) {
        if (watched == TrackBar_Min)
            TrackBar_MinExit();
        else if (watched == TrackBar_Max)
            TrackBar_MaxExit();
    }
    return QDialog::eventFilter(watched, event);
}

void TFrm_TrendGraphSetup::FormCreate()
{
    // 1. The period of the stored rows; a closed table counts as empty.
    db::Table* trendData = table(&data::TDM_System::Tab_TrendData);
    // The refresh runs before reading, so rows written since the table opened are counted.
    if (trendData)
        trendData->refresh();
    if (!trendData || trendData->isEmpty()) {
        Lbl_FromDate->setText(NoData);
        Lbl_ToDate->setText(NoData);
        Cmd_Plot->setEnabled(false);
    } else {
        const QString logDate = QStringLiteral("LogDate");
        trendData->first();
        // The start and end come from LogDate on the first and last rows, in the table's own
        // order.
        TrendPeriodStart = DateTimeToDouble(trendData->fieldByName(logDate).asDateTime());
        trendData->last();
        TrendPeriodEnd = DateTimeToDouble(trendData->fieldByName(logDate).asDateTime());
        const QString format = QStringLiteral("dd.mmm.yyyy");
        Lbl_FromDate->setText(FormatDateTime(format, DoubleToDateTime(TrendPeriodStart)));
        Lbl_ToDate->setText(FormatDateTime(format, DoubleToDateTime(TrendPeriodEnd)));
        DateTimePicker_From->setDate(dateOnly(TrendPeriodStart).date());
        DateTimePicker_To->setDate(dateOnly(TrendPeriodEnd).date());
        // Plot is enabled only when trend rows exist.
        Cmd_Plot->setEnabled(true);
    }

    // 2. The values offered.
    lists_ = {};
    if (db::Table* config = table(&data::TDM_System::Tab_TrendConfig)) {
        for (config->first(); !config->eof(); config->next()) {
            const QString description = config->fieldByName(QStringLiteral("Description")).asString();
            // Only included rows with a non-empty description are offered. InsertAvailable keeps
            // the list sorted.
            if (config->fieldByName(QStringLiteral("Included")).asBoolean() && !description.isEmpty())
                InsertAvailable(lists_.available, description);
        }
    }

    // 3, 4. The slots of the settings row and their colours.
    if (db::Table* settings = table(&data::TDM_System::Tab_TrendPlotConfig);
        settings && !settings->isEmpty()) {
        settings->first();
        for (int i = 0; i < TrendSlotCount; ++i) {
            // Empty slots are skipped. A description that was not offered is still selected;
            // removeOne then simply finds nothing to remove.
            const QString description = settings->fieldByName(TrendSlotField(i)).asString();
            if (!description.isEmpty()) {
                lists_.selected.append(description);
                lists_.available.removeOne(description);
            }
            const QString color = settings->fieldByName(TrendSlotColorField(i)).asString();
            // A colour is taken only when the field is non-empty and StringToColor parses it.
            // Otherwise TrendColors[i] and its swatch keep their previous colour.
            if (const auto value = StringToColor(color); !color.isEmpty() && value) {
                TrendColors[i] = *value;
                showSwatch(i);
            }
        }
        const int months = settings->fieldByName(QStringLiteral("TimeRecentMonths")).asInteger();
        // Stored values outside 1 to 60, such as 0 or 75, become 1.
        Edit_Months->setValue(months >= 1 && months <= 60 ? months : 1);
    }
    showLists();
}

void TFrm_TrendGraphSetup::showLists()
{
    // Rebuilding both widgets from lists_ drops their current selection, which is why Remove also
    // disables the scale panel.
    Lst_AvailableVars->clear();
    Lst_AvailableVars->addItems(lists_.available);
    Lst_SelectedVars->clear();
    Lst_SelectedVars->addItems(lists_.selected);
}

void TFrm_TrendGraphSetup::showSwatch(int slot)
{
    QPalette p = Shape_Color[slot]->palette();
    p.setColor(QPalette::Window, ui::toQColor(TrendColors[slot]));
    Shape_Color[slot]->setPalette(p);
}

void TFrm_TrendGraphSetup::setScaleEnabled(bool enabled)
{
    Panel_Scale->setEnabled(enabled);
    Cmd_Color->setEnabled(enabled);
}

int TFrm_TrendGraphSetup::selectedSlot() const
{
    const int row = Lst_SelectedVars->currentRow();
    // After a Ctrl-click deselect, currentRow can still point at a row that is no longer selected,
    // so both tests are needed. -1 means no slot.
    if (row < 0 || !Lst_SelectedVars->item(row)->isSelected())
        return -1;
    return row;
}

void TFrm_TrendGraphSetup::Opt_AllClick()
{
    // All disables every period input, the month box included.
    for (QWidget* w : {static_cast<QWidget*>(Lbl_From), static_cast<QWidget*>(Lbl_To),
                       static_cast<QWidget*>(DateTimePicker_From), static_cast<QWidget*>(DateTimePicker_To),
                       static_cast<QWidget*>(Edit_Months), static_cast<QWidget*>(Lbl_Months)})
        w->setEnabled(false);
}

void TFrm_TrendGraphSetup::Opt_RecentClick()
{
    Edit_Months->setEnabled(true);
    Lbl_Months->setEnabled(true);
    for (QWidget* w : {static_cast<QWidget*>(Lbl_From), static_cast<QWidget*>(Lbl_To),
                       static_cast<QWidget*>(DateTimePicker_From), static_cast<QWidget*>(DateTimePicker_To)})
        w->setEnabled(false);
}

void TFrm_TrendGraphSetup::Opt_DatesClick()
{
    Edit_Months->setEnabled(false);
    Lbl_Months->setEnabled(false);
    for (QWidget* w : {static_cast<QWidget*>(Lbl_From), static_cast<QWidget*>(Lbl_To),
                       static_cast<QWidget*>(DateTimePicker_From), static_cast<QWidget*>(DateTimePicker_To)})
        w->setEnabled(true);
}

void TFrm_TrendGraphSetup::Cmd_AddClick()
{
    db::Table* settings = table(&data::TDM_System::Tab_TrendPlotConfig);
    db::Table* config = table(&data::TDM_System::Tab_TrendConfig);
    if (!settings) {
        // The choice lives in the settings row: without its table nothing
        // can be added.
        QString file = QStringLiteral("ZETConfigTab_TrendGraph.DB");
        // tablePath can throw. The file name in the message then keeps its default.
        try {
            if (data::DM_System)
                file = QDir::toNativeSeparators(data::DM_System->Tab_TrendPlotConfig.tablePath());
        } catch (const zet::Error&) {
        }
        msg::error(
            QStringLiteral("The trend plot settings table %1 is missing or could not be opened.\n"
                           "The trend data chosen for the plot cannot be stored, so none can be added.")
                .arg(file));
        return;
    }
    // Without the configuration table, Add does nothing and shows no message.
    if (!config)
        return;
    QList<int> picked;
    // The indexes are collected in ascending order; AddTrendItems walks them from last to first.
    for (int i = 0; i < Lst_AvailableVars->count(); ++i) {
        if (Lst_AvailableVars->item(i)->isSelected())
            picked.append(i);
    }
    const int refused = AddTrendItems(lists_, picked, *settings, *config);
    showLists();
    // There is one message per refused item. For example, with three slots in use and three items
    // picked, one is added and two messages follow.
    for (int i = 0; i < refused; ++i)
        msg::show(QStringLiteral("There is a limit of ") + QString::number(TrendSlotCount) +
                  QStringLiteral(" variables to plot simmultanously!"));
}

void TFrm_TrendGraphSetup::Cmd_RemoveClick()
{
    if (db::Table* settings = table(&data::TDM_System::Tab_TrendPlotConfig)) {
        // With nothing selected, selectedSlot gives -1, RemoveTrendItem returns false, and the
        // lists are not redrawn.
        if (RemoveTrendItem(lists_, selectedSlot(), *settings))
            showLists();
    }
    setScaleEnabled(false);
}

void TFrm_TrendGraphSetup::Lst_SelectedVarsClick()
{
    const int slot = selectedSlot();
    db::Table* config = table(&data::TDM_System::Tab_TrendConfig);
    db::Table* settings = table(&data::TDM_System::Tab_TrendPlotConfig);
    // This needs a selected slot, both tables and a settings row. Otherwise the panel is left as
    // it was.
    if (slot < 0 || !config || !settings || settings->isEmpty())
        return;
    // locate moves the configuration table to the row whose Description matches the slot. If no
    // row matches, nothing changes.
    if (!config->locate(QStringLiteral("Description"), lists_.selected.at(slot)))
        return;
    setScaleEnabled(true);
    Lbl_Unit->setText(config->fieldByName(QStringLiteral("UnitName")).asString());
    // scale_ comes from the configuration's Minimum and Maximum. Both bars, the labels and the
    // push rules use it.
    scale_ = TrackScaleFor(config->fieldByName(QStringLiteral("Minimum")).asFloat(),
                           config->fieldByName(QStringLiteral("Maximum")).asFloat());
    // The slot's own Minimum and Maximum are read from the first settings row.
    settings->first();
    const double slotMin = settings->fieldByName(TrendSlotMinField(slot)).asFloat();
    const double slotMax = settings->fieldByName(TrendSlotMaxField(slot)).asFloat();
    {
        // The bars are set up here; moving them is the user's.
        const QSignalBlocker blockMin(TrackBar_Min);
        // Blocking the signals stops TrackBar_MinChange and TrackBar_MaxChange from pushing one
        // bar against the other's old position while the ranges and values are still being set.
        const QSignalBlocker blockMax(TrackBar_Max);
        for (QSlider* bar : {TrackBar_Min, TrackBar_Max}) {
            bar->setRange(scale_.min, scale_.max);
            bar->setTickInterval(scale_.frequency);
            bar->setPageStep(scale_.frequency);
        }
        TrackBar_Min->setValue(TrackPositionOf(scale_, slotMin));
        TrackBar_Max->setValue(TrackPositionOf(scale_, slotMax));
    }
    // The labels are filled here because the blocked signals did not update them.
    Lbl_Min->setText(QString::number(TrackValueOf(scale_, TrackBar_Min->value())));
    Lbl_Max->setText(QString::number(TrackValueOf(scale_, TrackBar_Max->value())));
    Lbl_DefaultMin->setText(QString::number(scale_.min));
    Lbl_DefaultMax->setText(QString::number(scale_.max));
}

void TFrm_TrendGraphSetup::TrackBar_MinChange()
{
    // If the bar is pushed, setValue re-enters this slot through valueChanged. The second call
    // finds no push and only refreshes the label.
    const int pushed = PushedMinPosition(TrackBar_Min->value(), TrackBar_Max->value(), scale_.frequency);
    if (pushed != TrackBar_Min->value())
        TrackBar_Min->setValue(pushed);
    Lbl_Min->setText(QString::number(TrackValueOf(scale_, TrackBar_Min->value())));
}

void TFrm_TrendGraphSetup::TrackBar_MaxChange()
{
    // Same push rule for the maximum, kept one Frequency step above the minimum position.
    const int pushed = PushedMaxPosition(TrackBar_Max->value(), TrackBar_Min->value(), scale_.frequency);
    if (pushed != TrackBar_Max->value())
        TrackBar_Max->setValue(pushed);
    Lbl_Max->setText(QString::number(TrackValueOf(scale_, TrackBar_Max->value())));
}

void TFrm_TrendGraphSetup::storeTrackValue(bool minimum)
{
    const int slot = selectedSlot();
    db::Table* settings = table(&data::TDM_System::Tab_TrendPlotConfig);
    double value = 0;
    // The label text, not the bar position, is stored, so the saved number is the one on screen.
    // Nothing is stored without a selected slot or the settings table, or when the text does not
    // parse, as with N/A.
    if (slot < 0 || !settings || !TryStrToFloat((minimum ? Lbl_Min : Lbl_Max)->text(), value))
        return;
    settings->first();
    settings->edit();
    settings->fieldByName(minimum ? TrendSlotMinField(slot) : TrendSlotMaxField(slot)).setAsFloat(value);
    settings->post();
}

void TFrm_TrendGraphSetup::TrackBar_MinExit()
{
    storeTrackValue(true);
}

void TFrm_TrendGraphSetup::TrackBar_MaxExit()
{
    storeTrackValue(false);
}

void TFrm_TrendGraphSetup::Cmd_ColorClick()
{
    const int slot = selectedSlot();
    // The dialog opens on the slot's colour, or on black when no slot is selected. Cancelling it,
    // or having no slot, changes nothing.
    QColorDialog dialog(slot >= 0 ? ui::toQColor(TrendColors[slot]) : QColor(Qt::black), this);
    dialog.setObjectName(QStringLiteral("ColorDialog"));
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted || slot < 0)
        return;
    TrendColors[slot] = ui::fromQColor(dialog.selectedColor());
    showSwatch(slot);
    if (db::Table* settings = table(&data::TDM_System::Tab_TrendPlotConfig)) {
        settings->first();
        settings->edit();
        // ColorToString writes the colour in the form FormCreate reads back through StringToColor.
        settings->fieldByName(TrendSlotColorField(slot)).setAsString(ColorToString(TrendColors[slot]));
        settings->post();
    }
}

void TFrm_TrendGraphSetup::Cmd_PlotClick()
{
    if (lists_.selected.isEmpty()) {
        msg::show(
            QStringLiteral("There are no selected variables to plot!\nPlease select one or more variables "
                           "from the list!"));
        return;
    }
    // A period that ends before it starts holds no row: nothing would be drawn.
    if (Opt_Dates->isChecked() && DateTimePicker_From->date() > DateTimePicker_To->date()) {
        msg::show(QStringLiteral("The From date lies after the To date.\nPlease choose a period whose From "
                                 "date is not after its To date."));
        return;
    }
    // The period begins at the first trend row at the earliest: one that ends
    // before that row, at 00:00 of its To day, would be drawn back to front.
    // A To on the first row's own day ends before a row taken after 00:00.
    if (Opt_Dates->isChecked()) {
        if (db::Table* trendData = table(&data::TDM_System::Tab_TrendData);
            trendData && !trendData->isEmpty()) {
            trendData->first();
            const QDateTime first = trendData->fieldByName(QStringLiteral("LogDate")).asDateTime();
            const QDateTime end(DateTimePicker_To->date(), QTime(0, 0));
            if (DateTimeToDouble(end) < DateTimeToDouble(first)) {
                const QString day = QStringLiteral("dd.mmm.yyyy");
                // If the first row is at 00:00 on a day, that day is the earliest allowed To. If
                // it is at 10:30, the next day is, because To means 00:00 of its day.
                const QDate firstEnd = first.time() == QTime(0, 0) ? first.date() : first.date().addDays(1);
                msg::show(QStringLiteral("The chosen period ends on %1, before the first trend data (%2).\n"
                                         "Please choose a period that ends on or after %3.")
                              .arg(FormatDateTime(day + QStringLiteral(" hh:nn"), end),
                                   FormatDateTime(day + QStringLiteral(" hh:nn"), first),
                                   FormatDateTime(day, QDateTime(firstEnd, QTime(0, 0)))));
                return;
            }
        }
    }
    // The scope guard restores the cursor on every way out, including a failed guarded block.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restoreCursor = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
    // If ui::guarded returns false, the dialog stays open and drawTrend_ is not called.
    const bool stored = ui::guarded([this] {
        db::Table* settings = table(&data::TDM_System::Tab_TrendPlotConfig);
        if (settings) {
            settings->first();
            settings->edit();
            for (int i = 0; i < TrendSlotCount; ++i)
                settings->fieldByName(TrendSlotField(i)).setAsString(lists_.selected.value(i));
            settings->post();
        }

        // Recent derives the start from the period end and the month count. All keeps FormCreate's
        // first-to-last-row period. Dates uses 00:00 of both picker days.
        if (Opt_Recent->isChecked())
            TrendPeriodStart = TrendRecentStart(TrendPeriodEnd, Edit_Months->value());
        else if (Opt_Dates->isChecked()) {
            TrendPeriodStart = DateTimeToDouble(QDateTime(DateTimePicker_From->date(), QTime(0, 0)));
            TrendPeriodEnd = DateTimeToDouble(QDateTime(DateTimePicker_To->date(), QTime(0, 0)));
        }
        if (settings) {
            // The first post ended the edit, so the time options need a second edit.
            settings->edit();
            settings->fieldByName(QStringLiteral("TimeAll")).setAsBoolean(Opt_All->isChecked());
            settings->fieldByName(QStringLiteral("TimeRecent")).setAsBoolean(Opt_Recent->isChecked());
            settings->fieldByName(QStringLiteral("DateTimePeriod")).setAsBoolean(Opt_Dates->isChecked());
            settings->fieldByName(QStringLiteral("TimeRecentMonths")).setAsInteger(Edit_Months->value());
            settings->post();
        }

        if (db::Table* trendData = table(&data::TDM_System::Tab_TrendData);
            trendData && !trendData->isEmpty()) {
            trendData->first();
            const double first =
                DateTimeToDouble(trendData->fieldByName(QStringLiteral("LogDate")).asDateTime());
            // The start is never earlier than the first trend row. For example, asking for 12
            // recent months with only 3 months of data starts at the first row.
            if (first > TrendPeriodStart)
                TrendPeriodStart = first;
        }
        TrendSmoothing = Chk_Smoothing->isChecked();
    });
    if (!stored)
        return;
    // The dialog is accepted before the drawing starts. The drawing is guarded on its own, so a
    // failure there does not undo the stored choice.
    accept();
    if (drawTrend_)
        ui::guarded(drawTrend_);
}

void TFrm_TrendGraphSetup::Cmd_HelpClick()
{
    ShowHelpContext(107);
}

} // namespace zet::trend
