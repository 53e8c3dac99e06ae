#pragma once

#include <QString>

#include <functional>

namespace zet::mainwindow {

// What the main window's actions call in code that later parts of the
// analyser provide: the trial table, the dialogs that the actions open and the
// report forms. An empty hook does nothing, unless its entry says otherwise.
// Each dialog hook creates its dialog, shows it modally and frees it.
struct MainActionHooks {
    // Whether the trial table is open. Empty: it is not.
    std::function<bool()> trialTableOpen;
    // Puts the trial table's current row in edit state and posts it.
    std::function<void()> postTrialRow;
    // Closes the report work tables (numeric input and results, plant
    // operation details).
    std::function<void()> closeReportWorkTables;

    std::function<void()> newMeasurement;      // new-measurement wizard
    std::function<void()> loadData;            // stored data sets
    std::function<void()> stopTrial;           // stop-trial dialog
    std::function<void()> importNewVesselData; // office import
    std::function<void()> configDisk;          // disk dialog; reads TransferToOfficeFlag
    std::function<void()> configVessels;       // office vessel list
    std::function<void()> options;             // options dialog
    std::function<void()> viewInputForm;       // shows the current trial row again
    std::function<void()> viewResults;         // calculation run and results view
    std::function<void()> viewHeatBalance;     // heat-balance diagram view
    std::function<void()> viewHeatBalanceKeyValues;
    std::function<void()> viewTrend;                        // trend setup
    std::function<void()> viewImportLog;                    // office import log
    std::function<void()> units;                            // units of measure
    std::function<void()> variables;                        // variable groups and variables
    std::function<void(const QString& screen)> screenSetup; // "InputGroups" or "Results"
    std::function<void()> trendConfig;                      // long-term trend configuration
    std::function<void()> systemConstants;
    std::function<void()> plantOperation;
    std::function<void()> xyPlotConfig;
    std::function<void()> heatBalanceEditor;
    std::function<void()> reportSelection; // "Print Reports ..."

    // Report forms. Each prints on CurrentPrinter(), or, while ExportToPDF is
    // set, leaves the prepared report for the PDF export.
    std::function<void()> printNumericReport; // kind in NumericReportKind
    std::function<void()> printXYPlot;        // keeps the selected plot
    std::function<void()> printPlantOperation;
    std::function<void()> printHeatBalance;
    std::function<void()> printTrend; // no PDF export

    // Steps of the results run that later parts fill in.
    std::function<void()> saveTrendData;      // appends or updates the trend row of the trial
    std::function<void()> buildXYPlotBar;     // lists the XY plots and draws the first one
    std::function<void(int item)> drawXYPlot; // the XY plot bar's item click
};

MainActionHooks& mainActionHooks();

} // namespace zet::mainwindow
