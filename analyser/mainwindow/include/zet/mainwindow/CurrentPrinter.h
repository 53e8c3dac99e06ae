#pragma once

class QPrinter;

namespace zet::mainwindow {

// The one printer of the program that every print-out uses; the printer
// setup action chooses it. Created at first use.
QPrinter& CurrentPrinter();

} // namespace zet::mainwindow
