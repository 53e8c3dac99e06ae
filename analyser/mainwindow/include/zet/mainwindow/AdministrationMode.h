#pragma once

#include <QObject>

class QMenu;

namespace zet::ui {
class Action;
}

namespace zet::mainwindow {

class PanelStatusBar;

// Administration mode of the main window. The mode is the visibility of the
// Administration menu; entering it also shows the internal-arrays action.
// While the mode is on, panel 0 of the status bar reads "ADMINISTRATION MODE"
// and panel 1 is empty; the trial texts written meanwhile (a data set loaded,
// the data set closed) are kept, and when the mode ends the panels show the
// latest trial texts: those of the time of entry unless newer ones replaced
// them.
class AdministrationMode : public QObject {
    Q_OBJECT
public:
    AdministrationMode(QMenu* menu, ui::Action* viewArrays, PanelStatusBar* statusBar,
                       QObject* parent = nullptr);

    bool active() const;

    // The outcome of a password entry: accepted enters the mode, anything
    // else ends it (hides the menu and the action).
    void passwordResult(bool accepted);
    // "Hide Administration Menu": ends the mode and lets pending messages run.
    void hideMenu();

private:
    void leave();

    QMenu* menu_;
    ui::Action* viewArrays_;
    PanelStatusBar* statusBar_;
};

} // namespace zet::mainwindow
