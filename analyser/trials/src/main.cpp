#include "zet/trials/TFrm_Main.h"
#include "zet/ui/GuardedApplication.h"
#include "zet/ui/MessageBoxSink.h"

int main(int argc, char** argv)
{
    zet::ui::GuardedApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(zet::trials::ApplicationTitle));
    zet::ui::installMessageBoxes();

    zet::trials::TFrm_Main mainWindow;
    mainWindow.show();
    return QApplication::exec();
}
