#include "zet/mainwindow/CurrentPrinter.h"

#include <QPrinter>

namespace zet::trials {

QPrinter& CurrentPrinter()
{
    static QPrinter printer(QPrinter::HighResolution);
    return printer;
}

} // namespace zet::trials
