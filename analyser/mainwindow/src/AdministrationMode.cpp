/*
 * Administration mode is on exactly while the Administration menu is visible. Entering shows that
 * menu and the arrays action and holds status panels 0 and 1 (a banner and an empty text); leaving
 * hides both and releases the panels, which show their latest own texts again.
 */
#include "zet/mainwindow/AdministrationMode.h"

#include "zet/mainwindow/PanelStatusBar.h"
#include "zet/ui/Action.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>

namespace zet::mainwindow {

AdministrationMode::AdministrationMode(QMenu* menu, ui::Action* viewArrays, PanelStatusBar* statusBar,
                                       QObject* parent)
    : QObject(parent), menu_(menu), viewArrays_(viewArrays), statusBar_(statusBar)
{
}

bool AdministrationMode::active() const
{
    return menu_->menuAction()->isVisible();
}

void AdministrationMode::passwordResult(bool accepted)
{
    // A refused password leaves the mode, also when it was not on.
    if (!accepted) {
        leave();
        return;
    }
    menu_->menuAction()->setVisible(true);
    viewArrays_->setVisible(true);
    statusBar_->holdPanel(0, QStringLiteral("ADMINISTRATION MODE"));
    statusBar_->holdPanel(1, QString());
}

void AdministrationMode::hideMenu()
{
    leave();
    // Handles pending events before returning, right after the menu and panels change.
    QCoreApplication::processEvents();
}

void AdministrationMode::leave()
{
    menu_->menuAction()->setVisible(false);
    viewArrays_->setVisible(false);
    statusBar_->releasePanel(0);
    statusBar_->releasePanel(1);
}

} // namespace zet::mainwindow
