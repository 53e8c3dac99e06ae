/*
 * Builds the main window's menu bar and toolbar from the actions MainActions owns, and adds a few
 * menu-only items of its own. A menu entry uses the action's own QAction when its caption matches
 * exactly; otherwise it uses a MenuItemLink that mirrors the action under another caption or hint.
 * Items created here are kept in items_ and found with item, because MainActions::at does not know
 * them. The Administration menu is built but hidden, and its last entry calls the window's hide
 * handler.
 */
#include "zet/mainwindow/MainMenus.h"

#include "zet/mainwindow/MainActionHooks.h"
#include "zet/mainwindow/MainActions.h"
#include "zet/mainwindow/MainGlobals.h"
#include "zet/mainwindow/MenuItemLink.h"
#include "zet/mainwindow/TFrm_Main.h"
#include "zet/ui/Action.h"

#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

namespace zet::mainwindow {

namespace {

QMenu* newMenu(QMenuBar* bar, const char* name, const char* caption)
{
    QMenu* menu = bar->addMenu(QString::fromLatin1(caption));
    menu->setObjectName(QString::fromLatin1(name));
    return menu;
}

QAction* addCommand(QMenu* menu, const char* name, const char* caption)
{
    QAction* item = menu->addAction(QString::fromLatin1(caption));
    item->setObjectName(QString::fromLatin1(name));
    return item;
}

} // namespace

MainMenus::MainMenus(TFrm_Main& window, MainActions& actions)
    : QObject(&window), window_(window), actions_(actions)
{
    QMenuBar* bar = window.menuBar();
    bar->setObjectName(QStringLiteral("MainMenu_ZET"));
    buildFile(newMenu(bar, "Mnu_File", "&File"));
    buildView(newMenu(bar, "Mnu_View", "&View"));
    administration_ = newMenu(bar, "Mnu_Administration", "&Administration");
    buildAdministration(administration_);
    // Hidden at start; only the menu's own action is hidden, and the entries inside keep their own
    // state.
    administration_->menuAction()->setVisible(false);
    buildHelp(newMenu(bar, "Mnu_Help", "&Help"));
    buildToolBar();
}

// The comparison is exact, so any difference gets a link. For example, "&Load DataSet ..." against
// the action's "&Load DataSet" becomes a MenuItemLink, while "Close Dataset" reuses the shared
// QAction. at throws for an unknown action name.
void MainMenus::addItem(QMenu* menu, const char* actionName, const char* caption)
{
    ui::Action& action = actions_.at(QString::fromLatin1(actionName));
    const QString text = QString::fromLatin1(caption);
    if (text == action.caption())
        menu->addAction(action.qaction());
    else
        menu->addAction(new MenuItemLink(action, {text, {}, false, {}}, menu));
}

// Creates an action owned by this object rather than by MainActions, then adds it to the menu and
// to items_; a negative image means no picture.
ui::Action& MainMenus::addOwnItem(QMenu* menu, const char* name, const char* caption, int image)
{
    auto* item = new ui::Action(QString::fromLatin1(name), this);
    item->setCaption(QString::fromLatin1(caption));
    if (image >= 0)
        MainActions::setImage(*item, image);
    menu->addAction(item->qaction());
    items_.push_back(item);
    return *item;
}

// Searches items_ only, so it returns null for names that belong to MainActions.
ui::Action* MainMenus::item(const QString& name) const
{
    for (ui::Action* item : items_) {
        if (item->objectName() == name)
            return item;
    }
    return nullptr;
}

void MainMenus::buildFile(QMenu* menu)
{
    addItem(menu, "Action_New", "&New Measurement");
    addItem(menu, "Action_LoadData", "&Load DataSet ...");
    addItem(menu, "Action_CloseDataset", "Close Dataset");
    addItem(menu, "Action_SaveData", "&Save Dataset");
    // Shown by the trial when it starts.
    menu->addAction(
        new MenuItemLink(actions_.at(QStringLiteral("Action_StopTrial")), {{}, {}, true, {}}, menu));
    addItem(menu, "Action_ImportNewVesselData", "&Import New Vessel Data");
    menu->addSeparator();
    // Update Config runs a click function instead of executing the action directly; the link still
    // ignores the click while Action_ConfigDisk is disabled.
    auto* updateConfig = new MenuItemLink(actions_.at(QStringLiteral("Action_ConfigDisk")),
                                          {{}, {}, false, [this] { Mnu_UpdateConfigClick(); }}, menu);
    updateConfig->setObjectName(QStringLiteral("Mnu_UpdateConfig"));
    menu->addAction(updateConfig);
    // Transfer to Office is not an action in MainActions, but its handler runs the same
    // config-disk action with the flag set.
    addOwnItem(menu, "Mnu_TransferToOffice", "Transfer to &Office", -1).setHandler([this] {
        Mnu_TransferToOfficeClick();
    });
    addItem(menu, "Action_SelectVessel", "&Select Vessel");
    addItem(menu, "Action_ConfigVessels", "Config &Vessels");
    menu->addSeparator();
    addItem(menu, "Action_PrinterSetup", "&Printer Setup ...");
    menu->addSeparator();
    // Both print items here use image index 10, the same as Print Trend Data.
    addOwnItem(menu, "Mnu_PrintEmptyInputForm", "Print &Empty Input Form", 10).setHandler([this] {
        Mnu_PrintEmptyInputFormClick();
    });
    addOwnItem(menu, "Mnu_PrintReports", "Print &Reports ...", 10).setHandler([this] {
        Mnu_PrintReportsClick();
    });
    addItem(menu, "Action_PrintTrend", "Print &Trend Data");
    menu->addSeparator();
    addItem(menu, "Action_Options", "&Options");
    menu->addSeparator();
    addItem(menu, "Action_Exit", "&Exit");
}

void MainMenus::buildView(QMenu* menu)
{
    addItem(menu, "Action_ViewInputForm", "&Input Form");
    menu->addSeparator();
    addItem(menu, "Action_ViewResults", "&Results");
    addItem(menu, "Action_ViewHeatBalance", "&Heat Balance Diagram");
    menu->addSeparator();
    addItem(menu, "Action_ViewTrend", "&Trend ...");
    menu->addSeparator();
    addItem(menu, "Action_ViewArrays", "Internal &Arrays");
    menu->addSeparator();
    addItem(menu, "Action_ViewImportLog", "Import &Log");
}

void MainMenus::buildAdministration(QMenu* menu)
{
    addItem(menu, "Action_VarConfig", "&Variables ...");
    addItem(menu, "Action_Unit", "&Unit ...");
    menu->addSeparator();
    addItem(menu, "Action_InputGroups", "&Input Groups ...");
    addItem(menu, "Action_Results", "&Results ...");
    addItem(menu, "Action_ConfigLongTrend", "&Long Trend ...");
    addItem(menu, "Action_SystemConstants", "&System Constants ...");
    addItem(menu, "Action_PlantOp", "&Plant Operation ...");
    addItem(menu, "Action_ConfigXYPlot", "&Graphic XY Plot..... ");
    addItem(menu, "Action_HeatBalance", "&Heat Balance ...");
    menu->addSeparator();
    // These entries are plain QActions wired to window slots, not ui::Action items.
    connect(addCommand(menu, "Mnu_HideAdministrationMenu", "&Hide Administration Menu"), &QAction::triggered,
            &window_, &TFrm_Main::Mnu_HideAdministrationMenuClick);
}

void MainMenus::buildHelp(QMenu* menu)
{
    connect(addCommand(menu, "Mnu_Contents", "&Contents ..."), &QAction::triggered, &window_,
            &TFrm_Main::Mnu_ContentsClick);
    connect(addCommand(menu, "Mnu_Index", "&Index"), &QAction::triggered, &window_,
            &TFrm_Main::Mnu_IndexClick);
    connect(addCommand(menu, "Mnu_Search", "&Search"), &QAction::triggered, &window_,
            &TFrm_Main::Mnu_SearchClick);
    menu->addSeparator();
    connect(addCommand(menu, "Mnu_About", "&About ZET ..."), &QAction::triggered, &window_,
            &TFrm_Main::Mnu_AboutClick);
}

// Load and Save get links only to replace the hint; every other button shares the action's
// QAction, so its enabled and visible state is the action's own.
void MainMenus::buildToolBar()
{
    QToolBar* bar = window_.toolBar();
    const auto add = [&](const char* name) {
        bar->addAction(actions_.at(QString::fromLatin1(name)).qaction());
    };
    const auto addWithHint = [&](const char* name, const char* hint) {
        bar->addAction(new MenuItemLink(actions_.at(QString::fromLatin1(name)),
                                        {{}, QString::fromLatin1(hint), false, {}}, bar));
    };
    add("Action_New");
    addWithHint("Action_LoadData", "Load an existing dataset");
    addWithHint("Action_SaveData", "Save dataset");
    bar->addSeparator();
    add("Action_ViewInputForm");
    add("Action_ViewResults");
    add("Action_ViewHeatBalance");
    add("Action_ViewHeatBalanceKeyValues");
    bar->addSeparator();
    add("Action_ViewTrend");
    add("Action_PrintTrend");
    bar->addSeparator();
}

void MainMenus::Mnu_UpdateConfigClick()
{
    // Both click functions run the same Action_ConfigDisk; they differ only in the
    // TransferToOfficeFlag value set just before.
    TransferToOfficeFlag = false;
    actions_.at(QStringLiteral("Action_ConfigDisk")).execute();
}

void MainMenus::Mnu_TransferToOfficeClick()
{
    TransferToOfficeFlag = true;
    actions_.at(QStringLiteral("Action_ConfigDisk")).execute();
}

void MainMenus::Mnu_PrintEmptyInputFormClick()
{
    // PrintingInputForm is true only while the print action runs, and the destructor resets it
    // even if the action throws.
    struct Printing {
        Printing() { PrintingInputForm = true; }
        ~Printing() { PrintingInputForm = false; }
    } printing;
    // Action_PrintInputData is created disabled, so this entry runs it regardless of its enabled
    // flag.
    ui::executeEvenIfDisabled(actions_.at(QStringLiteral("Action_PrintInputData")));
}

void MainMenus::Mnu_PrintReportsClick()
{
    // Does nothing when no report-selection hook is installed.
    if (const auto& select = mainActionHooks().reportSelection)
        select();
}

} // namespace zet::mainwindow
