#pragma once

#include <QMainWindow>
#include <QString>

#include <memory>

class QMenu;
class QToolBar;

namespace zet::help {
class HelpSystem;
}

namespace zet::ui {
class Action;
}

namespace zet::mainwindow {

class ActivationWatcher;
class AdministrationMode;
class MainActions;
class MainMenus;
class MainViews;
class PanelStatusBar;

inline constexpr const char* ApplicationTitle = "Orvel Steam Analyzer";
inline constexpr const char* HelpFileName = "ZET_Help.chm";

// The analyser's main window `Frm_Main`: menus, tool bar, the client area's
// views, the two status bars, administration mode and context help. Other
// parts reach its components by the accessors and by object name.
class TFrm_Main : public QMainWindow {
    Q_OBJECT
public:
    // `programDir` is the folder that holds the help file; empty: the
    // program file's folder.
    explicit TFrm_Main(QWidget* parent = nullptr);
    explicit TFrm_Main(const QString& programDir, QWidget* parent = nullptr);
    ~TFrm_Main() override;

    // Runs on every activation of the window (also after a modal dialog):
    // clears the per-view flags and sets caption and status bar by mode.
    void FormActivate();
    // Shift+Alt+F9 (exactly) asks for the administrator password, wherever
    // the keyboard focus is inside the window (menu bar and controls too).
    void FormKeyDown(QKeyEvent* event);
    void Mnu_HideAdministrationMenuClick();
    void Mnu_ContentsClick();
    void Mnu_IndexClick();
    void Mnu_SearchClick();
    // Opens the About box (or the showAbout hook when one is set).
    void Mnu_AboutClick();

    MainViews* views() const { return views_; }
    PanelStatusBar* statusBar1() const { return statusBar1_; }
    PanelStatusBar* statusBarOffice() const { return statusBarOffice_; }
    QToolBar* toolBar() const { return toolBar_; }
    // The menus "File", "View", "Administration", "Help" by object name
    // (Mnu_File, Mnu_View, Mnu_Administration, Mnu_Help).
    QMenu* menu(const QString& objectName) const;
    // An action of the action list, or a menu item with a handler of its own
    // (`Mnu_TransferToOffice` ...), by name; null when there is none.
    ui::Action* action(const QString& objectName) const;
    MainActions* actions() const { return actions_; }
    MainMenus* menus() const { return menus_; }
    AdministrationMode* administrationMode() const { return adminMode_; }
    QString helpFilePath() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void FormCreate();
    void FormClose();
    void askAdministratorPassword();
    void buildStatusBars(QWidget* host);
    void openHelpTopic(const QString& windowType);

    QString programDir_;
    MainViews* views_ = nullptr;
    PanelStatusBar* statusBar1_ = nullptr;
    PanelStatusBar* statusBarOffice_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    MainActions* actions_ = nullptr;
    MainMenus* menus_ = nullptr;
    AdministrationMode* adminMode_ = nullptr;
    ActivationWatcher* activation_ = nullptr;
    std::unique_ptr<help::HelpSystem> menuHelp_; // help menu without context help
};

} // namespace zet::mainwindow
