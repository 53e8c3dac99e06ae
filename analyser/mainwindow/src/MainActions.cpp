/*
 * Creates the main window's named commands, attaches a handler to each one, and resets the window
 * when a dataset is closed. The constructor runs createActions before connectHandlers, because
 * handlers are attached by looking each action up by name and at throws for a name not yet added.
 * Most handlers forward to a function in the shared MainActionHooks object, so a command whose
 * hook is empty does nothing. Print commands run under an hourglass cursor, and the numeric print
 * commands set NumericReportKind before calling their hook.
 */
#include "zet/mainwindow/MainActions.h"

#include "zet/common/Messages.h"
#include "zet/data/CalcLib.h"
#include "zet/mainwindow/ActionImages.h"
#include "zet/mainwindow/ActionStates.h"
#include "zet/mainwindow/CurrentPrinter.h"
#include "zet/mainwindow/MainActionHooks.h"
#include "zet/mainwindow/MainGlobals.h"
#include "zet/mainwindow/MainViews.h"
#include "zet/mainwindow/MainWindowHooks.h"
#include "zet/mainwindow/PanelStatusBar.h"
#include "zet/mainwindow/TFrm_Main.h"
#include "zet/ui/Action.h"

#include <QGuiApplication>
#include <QPrintDialog>

#include <stdexcept>

namespace zet::mainwindow {

namespace {

// Keeps the hourglass while a print-out is made, also when it throws.
class BusyCursor {
public:
    BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

// Calls the hook only when it holds a target, so an unset std::function is skipped rather than
// throwing std::bad_function_call.
template <class Hook, class... Args> void call(const Hook& hook, Args&&... args)
{
    if (hook)
        hook(std::forward<Args>(args)...);
}

void printReport(const std::function<void()>& hook)
{
    BusyCursor busy;
    call(hook);
}

void printNumeric(const char* kind)
{
    BusyCursor busy;
    // Set before the hook runs and left set afterwards; for example, Action_PrintInputData stores
    // "InputGroups" and Action_PrintNumericResults stores "Results".
    NumericReportKind = QString::fromLatin1(kind);
    call(mainActionHooks().printNumericReport);
}

} // namespace

MainActions::MainActions(TFrm_Main& window) : QObject(&window), window_(window)
{
    setObjectName(QStringLiteral("Action_List"));
    createActions();
    connectHandlers();
}

// Creates an action owned by this object and appends it to actions_, which keeps creation order. A
// null hint leaves the hint unset, and a negative image leaves the action without a picture, as
// the -1 entries in createActions do.
ui::Action& MainActions::add(const char* name, const char* caption, const char* hint, int image, bool enabled,
                             bool visible)
{
    auto* action = new ui::Action(QString::fromLatin1(name), this);
    action->setCaption(QString::fromLatin1(caption));
    if (hint)
        action->setHint(QString::fromLatin1(hint));
    if (image >= 0)
        setImage(*action, image);
    action->setEnabled(enabled);
    action->setVisible(visible);
    actions_.push_back(action);
    return *action;
}

void MainActions::setImage(ui::Action& action, int index)
{
    // The index is stored on the action together with the picture ActionImage returns for it;
    // MainMenus uses this for its own items too.
    action.setImageIndex(index, ActionImage(index));
}

void MainActions::createActions()
{
    constexpr bool on = true;
    constexpr bool off = false;
    // name, caption, hint, image, enabled, visible
    add("Action_New", "&New Measurement", "Start a new measurement", 9, on, on);
    add("Action_LoadData", "&Load DataSet", nullptr, 5, on, on);
    // Save Dataset starts both disabled and hidden; menu entries and toolbar buttons built from it
    // follow any later change to these flags.
    add("Action_SaveData", "&Save Dataset", nullptr, 6, off, off);
    add("Action_CloseDataset", "Close Dataset", nullptr, -1, on, off);
    add("Action_StopTrial", "S&top Performance Trial", nullptr, -1, on, on);
    add("Action_ImportNewVesselData", "&Import New Vessel Data", nullptr, -1, on, on);
    add("Action_ConfigDisk", "Update &Config Disk", nullptr, -1, on, on);
    add("Action_SelectVessel", "&Select Vessel", nullptr, -1, on, on);
    add("Action_ConfigVessels", "Config &Vessels", nullptr, -1, on, on);
    add("Action_PrinterSetup", "&Printer Setup ...", nullptr, -1, on, on);
    add("Action_PrintTrend", "Print &Trend Data", "Print trend data", 10, on, off);
    add("Action_Options", "&Options", nullptr, -1, on, on);
    add("Action_Exit", "&Exit", nullptr, -1, on, on);
    add("Action_ViewInputForm", "&Input Form", "View input form", 11, off, on);
    // The results action starts with the ImageResultsUnavailable picture instead of a plain index.
    add("Action_ViewResults", "&Results", "Calculate and view results", ImageResultsUnavailable, off, on);
    add("Action_ViewHeatBalance", "&Heat Balance", "View heat-balance diagram", 12, off, on);
    add("Action_ViewHeatBalanceKeyValues", "Heat Balance Keyvalues",
        "View Key Values for the heat-balance diagram", 14, on, off);
    add("Action_ViewTrend", "&Trend ...", "View trend data", 3, on, on);
    add("Action_ViewArrays", "Internal &Arrays", "View internal arrays", 13, on, off);
    add("Action_ViewImportLog", "Import &Log", nullptr, 13, on, off);
    add("Action_PrintInputData", "Print &Input Form", nullptr, -1, off, on);
    add("Action_PrintNumericResults", "Print &Numeric Results", nullptr, -1, off, on);
    add("Action_PrintXYPlot", "Print &XYPlot", nullptr, -1, on, on);
    add("Action_PrintPlantOp", "Print Plant Operation Summary", nullptr, -1, on, on);
    add("Action_PrintHeatBalance", "Print &Heat Balance Diagram", nullptr, -1, off, on);
    add("Action_Unit", "&Unit", nullptr, -1, on, on);
    add("Action_VarConfig", "&Variables ...", nullptr, -1, on, on);
    add("Action_InputGroups", "&Input Groups ...", nullptr, -1, on, on);
    add("Action_Results", "&Results ...", nullptr, -1, on, on);
    add("Action_ConfigLongTrend", "&Long Trend ...", nullptr, -1, on, on);
    add("Action_SystemConstants", "&System Constants", nullptr, -1, on, on);
    add("Action_PlantOp", "&Plant Operation", nullptr, -1, on, on);
    add("Action_ConfigXYPlot", "&Graphic XY Plot..... ", nullptr, -1, on, on);
    add("Action_HeatBalance", "&Heat Balance ...", nullptr, -1, on, on);
}

// Linear search by object name that returns null for an unknown name, where at throws
// std::out_of_range instead.
ui::Action* MainActions::find(const QString& name) const
{
    for (ui::Action* action : actions_) {
        if (action->objectName() == name)
            return action;
    }
    return nullptr;
}

ui::Action& MainActions::at(const QString& name) const
{
    ui::Action* action = find(name);
    if (!action)
        throw std::out_of_range("no action " + name.toStdString());
    return *action;
}

void MainActions::connectHandlers()
{
    const auto& hooks = mainActionHooks();
    // Attaches a handler to the named action; a misspelt name throws from at while the window is
    // being built.
    const auto on = [this](const char* name, std::function<void()> handler) {
        at(QString::fromLatin1(name)).setHandler(std::move(handler));
    };
    // The hooks are looked up at each run: later parts install them after the
    // window exists.
    const auto forward = [&](const char* name, std::function<void()> MainActionHooks::*hook) {
        // hooks refers to the function-local static, so capturing it by reference stays valid
        // after connectHandlers returns; hook is a member pointer copied into the handler.
        on(name, [&hooks, hook] { call(hooks.*hook); });
    };

    forward("Action_New", &MainActionHooks::newMeasurement);
    // Loading requires the trialTableOpen hook to be set and to return true; otherwise the user
    // gets a message and loadData is not called.
    on("Action_LoadData", [&hooks] {
        if (hooks.trialTableOpen && hooks.trialTableOpen())
            call(hooks.loadData);
        else
            msg::information(QStringLiteral("There is no trial data for this vessel in the database"));
    });
    // Unlike loading, saving with no open trial table does nothing and shows no message.
    on("Action_SaveData", [&hooks] {
        if (hooks.trialTableOpen && hooks.trialTableOpen())
            call(hooks.postTrialRow);
    });
    on("Action_CloseDataset", [this] { closeDataset(); });
    forward("Action_StopTrial", &MainActionHooks::stopTrial);
    forward("Action_ImportNewVesselData", &MainActionHooks::importNewVesselData);
    forward("Action_ConfigDisk", &MainActionHooks::configDisk);
    // Selecting a vessel goes through the window hooks rather than the action hooks.
    on("Action_SelectVessel", [] { call(mainWindowHooks().selectVessel); });
    forward("Action_ConfigVessels", &MainActionHooks::configVessels);
    on("Action_PrinterSetup", [this] {
        // Opens a modal print dialog on CurrentPrinter with the window as parent; the dialog's
        // result is ignored.
        QPrintDialog dialog(&CurrentPrinter(), &window_);
        dialog.exec();
    });
    on("Action_PrintTrend", [&hooks] { printReport(hooks.printTrend); });
    forward("Action_Options", &MainActionHooks::options);
    on("Action_Exit", [this] { window_.close(); });
    forward("Action_ViewInputForm", &MainActionHooks::viewInputForm);
    forward("Action_ViewResults", &MainActionHooks::viewResults);
    forward("Action_ViewHeatBalance", &MainActionHooks::viewHeatBalance);
    forward("Action_ViewHeatBalanceKeyValues", &MainActionHooks::viewHeatBalanceKeyValues);
    forward("Action_ViewTrend", &MainActionHooks::viewTrend);
    // Shows the internal arrays directly, without a hook.
    on("Action_ViewArrays", [] { data::ShowArrays(); });
    forward("Action_ViewImportLog", &MainActionHooks::viewImportLog);
    on("Action_PrintInputData", [] { printNumeric("InputGroups"); });
    on("Action_PrintNumericResults", [] { printNumeric("Results"); });
    on("Action_PrintXYPlot", [&hooks] { printReport(hooks.printXYPlot); });
    on("Action_PrintPlantOp", [&hooks] { printReport(hooks.printPlantOperation); });
    on("Action_PrintHeatBalance", [&hooks] { printReport(hooks.printHeatBalance); });
    forward("Action_Unit", &MainActionHooks::units);
    forward("Action_VarConfig", &MainActionHooks::variables);
    // Both screen-setup actions share one hook and pass the screen name as its argument.
    on("Action_InputGroups", [&hooks] { call(hooks.screenSetup, QStringLiteral("InputGroups")); });
    on("Action_Results", [&hooks] { call(hooks.screenSetup, QStringLiteral("Results")); });
    forward("Action_ConfigLongTrend", &MainActionHooks::trendConfig);
    forward("Action_SystemConstants", &MainActionHooks::systemConstants);
    forward("Action_PlantOp", &MainActionHooks::plantOperation);
    forward("Action_ConfigXYPlot", &MainActionHooks::xyPlotConfig);
    forward("Action_HeatBalance", &MainActionHooks::heatBalanceEditor);
}

void MainActions::closeDataset()
{
    window_.views()->showStartScreen(); // also frees the diagram and shows the heading
    // Passes the whole action list to ApplyStartScreenFlags after the views are switched.
    ApplyStartScreenFlags(*this);
    PanelStatusBar* status = window_.statusBar1();
    // Clears the first three status panels. setPanelText ignores indexes the bar lacks, and a held
    // panel keeps showing its held text until it is released.
    for (int i = 0; i < 3; ++i)
        status->setPanelText(i, QString());
    call(mainActionHooks().closeReportWorkTables);
    // Cleared last, after the report work tables are closed.
    ResultsComputed = false;
}

} // namespace zet::mainwindow
