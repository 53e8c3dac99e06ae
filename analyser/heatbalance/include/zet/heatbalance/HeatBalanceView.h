#pragma once

#include "zet/mainwindow/TFrm_Main.h"
#include "zet/report/PreparedReport.h"

#include <optional>

namespace zet::heatbalance {

// The main window's heat-balance view: the panels are hidden, the diagram
// file DataDir + "HeatBalance.res" is read into a new frame shown by a
// DiagramView over the whole client area, the action flags of the diagram
// are set and the diagram is filled with the library's current values.
// The file is only read. A missing or unreadable file throws (its message
// names the file and the reason) with the client area empty and the flags
// unchanged.
void Action_ViewHeatBalanceExecute(mainwindow::TFrm_Main& window);

// The heat-balance report of the shown diagram, its picture painted from
// the model; none when no diagram is shown or it has no scroll box. While
// it is made the value boxes and the scroll box are white; afterwards they
// show clBtnFace, also when an error ends it.
std::optional<report::PreparedReport> PrepareHeatBalanceReport(mainwindow::TFrm_Main& window);

// Shows the diagram first when it is not shown, then hands the report to
// DeliverReport (printer, or the PDF export while one runs).
void Action_PrintHeatBalanceExecute(mainwindow::TFrm_Main& window);

} // namespace zet::heatbalance
