/*
 * Installs the report hooks: the numeric, XY plot and plant-operation reports are built from the
 * data module and delivered, the report selection dialog opens modally, and the plant-operation
 * work table is closed on request. Each hook that uses the data module does nothing while
 * DM_System is null.
 */
#include "zet/program/ReportHooks.h"

#include "zet/data/TDM_System.h"
#include "zet/db/Table.h"
#include "zet/mainwindow/MainActionHooks.h"
#include "zet/mainwindow/MainGlobals.h"
#include "zet/mainwindow/ModalDialog.h"
#include "zet/mainwindow/TFrm_Main.h"
#include "zet/reports/ReportSink.h"
#include "zet/reports/TFrm_ReportSelect.h"
#include "zet/reports/TQR_Numeric.h"
#include "zet/reports/TQR_XYPlot.h"

#include <QPointer>

namespace zet::program {

using namespace zet::mainwindow;
using namespace zet::reports;

namespace {

QPointer<TFrm_ReportSelect> Frm_ReportSelect;

} // namespace

void InstallReportHooks()
{
    MainActionHooks& hooks = mainActionHooks();
    hooks.printNumericReport = [] {
        if (data::DM_System)
            PrintNumericReport(*data::DM_System);
    };
    hooks.printXYPlot = [] {
        if (!data::DM_System)
            return;
        TQR_XYPlot report(*data::DM_System);
        DeliverReport(report.prepare());
    };
    hooks.printPlantOperation = [] {
        if (!data::DM_System)
            return;
        TQR_PlantOp report(*data::DM_System);
        DeliverReport(report.prepare());
    };
    hooks.reportSelection = [] { ShowModalDialog(Frm_ReportSelect, Frm_Main); };
    // Only the plant-operation detail table is closed here.
    hooks.closeReportWorkTables = [] {
        if (data::DM_System)
            data::DM_System->Tab_QRPlantOpDetail.close();
    };
}

} // namespace zet::program
