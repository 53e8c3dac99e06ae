/*
 * Creates the application, names it, installs message boxes and shows the main window until the
 * event loop ends.
 */
#include "zet/serialtool/TForm1.h"
#include "zet/ui/GuardedApplication.h"
#include "zet/ui/MessageBoxSink.h"

int main(int argc, char** argv)
{
    zet::ui::GuardedApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(zet::serialtool::ApplicationTitle));
    zet::ui::installMessageBoxes();

    zet::serialtool::TForm1 form; // also creates the capture setup dialog
    form.show();
    return QApplication::exec();
}
