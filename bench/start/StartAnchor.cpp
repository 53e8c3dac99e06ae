// The anchor of bench_start: an empty Qt main window, shown, and the process
// ends at the first event pass after show.
#include "StartReport.h"

#include <QApplication>
#include <QMainWindow>
#include <QTimer>

#include <cstdlib>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.resize(1016, 680);
    window.show();
    QTimer::singleShot(0, &window, [] {
        zet::bench::ReportShown();
        std::_Exit(0);
    });
    return QApplication::exec();
}
