/*
 * Starts the restructure tool: sets up the application and its message boxes, shows the main form
 * and runs the event loop.
 */
#include "zet/restructure/TMainForm.h"
#include "zet/ui/GuardedApplication.h"
#include "zet/ui/MessageBoxSink.h"

int main(int argc, char** argv)
{
    zet::ui::GuardedApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(zet::restructure::ApplicationTitle));
    zet::ui::installMessageBoxes();

    zet::restructure::TMainForm form;
    form.show();
    return QApplication::exec();
}
