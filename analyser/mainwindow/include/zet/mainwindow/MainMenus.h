#pragma once

#include <QObject>
#include <QString>

#include <vector>

class QMenu;

namespace zet::ui {
class Action;
}

namespace zet::mainwindow {

class MainActions;
class TFrm_Main;

// The main menu `MainMenu_ZET` (File, View, Administration, Help) and the tool
// bar of the main window, linked to its actions. The menu items with handlers
// of their own are actions too (`Mnu_TransferToOffice`,
// `Mnu_PrintEmptyInputForm`, `Mnu_PrintReports`), so other parts switch their
// flags the same way; `Mnu_UpdateConfig` shows the flags of
// `Action_ConfigDisk`.
class MainMenus : public QObject {
    Q_OBJECT
public:
    MainMenus(TFrm_Main& window, MainActions& actions);

    QMenu* administrationMenu() const { return administration_; }
    // A menu item action by name, or null.
    ui::Action* item(const QString& name) const;

    void Mnu_UpdateConfigClick();
    void Mnu_TransferToOfficeClick();
    // Prints the input form without values, also while the input-form print
    // action is disabled, and leaves that action's flag as it was.
    void Mnu_PrintEmptyInputFormClick();
    void Mnu_PrintReportsClick();

private:
    void buildFile(QMenu* menu);
    void buildView(QMenu* menu);
    void buildAdministration(QMenu* menu);
    void buildHelp(QMenu* menu);
    void buildToolBar();
    // Adds the action to the menu, through a linked item when the menu shows
    // a caption of its own.
    void addItem(QMenu* menu, const char* actionName, const char* caption);
    ui::Action& addOwnItem(QMenu* menu, const char* name, const char* caption, int image);

    TFrm_Main& window_;
    MainActions& actions_;
    QMenu* administration_ = nullptr;
    std::vector<ui::Action*> items_;
};

} // namespace zet::mainwindow
