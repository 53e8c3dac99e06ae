// The anchor of bench_start: an empty Qt main window, shown; the process ends
// once it is painted.
#include "StartReport.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    zet::bench::ReportWhenMainWindowPainted();
    QApplication app(argc, argv);
    QMainWindow window;
    window.resize(1016, 680);
    window.show();
    return QApplication::exec();
}
