#include "zet/trials/AdministrationMode.h"

#include "zet/trials/PanelStatusBar.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>

namespace zet::trials {

AdministrationMode::AdministrationMode(QMenu* menu, QAction* viewArrays, PanelStatusBar* statusBar,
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
    if (!accepted) {
        menu_->menuAction()->setVisible(false);
        viewArrays_->setVisible(false);
        return;
    }
    // A second entry while the mode is on keeps the texts saved at the first,
    // so hiding the menu always brings back the trial's texts.
    if (!active()) {
        savedTexts_[0] = statusBar_->panelText(0);
        savedTexts_[1] = statusBar_->panelText(1);
    }
    menu_->menuAction()->setVisible(true);
    viewArrays_->setVisible(true);
    statusBar_->setPanelText(0, QStringLiteral("ADMINISTRATION MODE"));
    statusBar_->setPanelText(1, QString());
}

void AdministrationMode::hideMenu()
{
    menu_->menuAction()->setVisible(false);
    viewArrays_->setVisible(false);
    statusBar_->setPanelText(0, savedTexts_[0]);
    statusBar_->setPanelText(1, savedTexts_[1]);
    QCoreApplication::processEvents();
}

} // namespace zet::trials
