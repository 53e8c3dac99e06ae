#pragma once

#include <QObject>
#include <QString>

class QAction;
class QMenu;

namespace zet::trials {

class PanelStatusBar;

// Administration mode of the main window. The mode is the visibility of the
// Administration menu; entering it also shows the internal-arrays action and
// puts "ADMINISTRATION MODE" into the status bar, whose two first texts are
// kept and put back when the menu is hidden.
class AdministrationMode : public QObject {
    Q_OBJECT
public:
    AdministrationMode(QMenu* menu, QAction* viewArrays, PanelStatusBar* statusBar,
                       QObject* parent = nullptr);

    bool active() const;

    // The outcome of a password entry: accepted enters the mode, anything
    // else hides the menu and the action (the status bar stays as it is).
    void passwordResult(bool accepted);
    // "Hide Administration Menu": leaves the mode and restores the texts.
    void hideMenu();

private:
    QMenu* menu_;
    QAction* viewArrays_;
    PanelStatusBar* statusBar_;
    QString savedTexts_[2];
};

} // namespace zet::trials
