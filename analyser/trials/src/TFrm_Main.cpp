/*
 * Sets the main window's object name, its title from ApplicationTitle and its starting size.
 */
#include "zet/trials/TFrm_Main.h"

namespace zet::trials {

TFrm_Main::TFrm_Main(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Frm_Main"));
    setWindowTitle(QString::fromLatin1(ApplicationTitle));
    resize(1016, 680);
}

} // namespace zet::trials
