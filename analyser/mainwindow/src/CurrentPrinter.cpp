#include "zet/mainwindow/CurrentPrinter.h"

#include <QPrinter>

namespace zet::mainwindow {

// One high-resolution printer shared by every caller, created on first use.
QPrinter& CurrentPrinter()
{
    static QPrinter printer(QPrinter::HighResolution);
    return printer;
}

} // namespace zet::mainwindow
