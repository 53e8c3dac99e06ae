#pragma once

#include "zet/mainwindow/LeftPanel.h"
#include "zet/xyplot/XYPlotModel.h"

#include <QListWidget>
#include <QObject>
#include <QPointer>

class QCustomPlot;
class QLabel;

class QMouseEvent;

namespace zet::xyplot {

// --- drawing a model into any chart (the page's or a report's) ---

// Series order of an XY chart: curves 1 to 3, then columns 1 to 4.
inline constexpr int XYSeriesCount = 7;

enum class XYLegend { Hidden, FromModel };

// Removes every series of the chart and creates the seven XY series, none
// in the legend.
void SetUpXYPlotSeries(QCustomPlot& chart);

// Draws the model: axes, the seven series (set up first when the chart does
// not hold exactly seven), and replots. A model whose plot was not found
// changes nothing; a model with a message sets the axes it reached and
// leaves every series empty. The screen never shows legend entries
// (XYLegend::Hidden); FromModel shows the series that have a legend text.
void DrawXYPlotModel(QCustomPlot& chart, const XYPlotModel& model, XYLegend legend = XYLegend::Hidden);
// The same without the replot, for a chart that is only painted with
// QCustomPlot::toPainter (which lays the chart out itself): a replot would
// fill the on-screen buffers for nothing.
void SetXYPlotModel(QCustomPlot& chart, const XYPlotModel& model, XYLegend legend = XYLegend::Hidden);

// --- the main window's XY plot page ---

// The XY plot panel of the main window's left panel: the look-out bar with
// the folder "Reference Plots", the chart in place of the placeholder and
// the deviation panel's labels. Owned by the left panel.
class XYPlotPage : public QObject {
    Q_OBJECT
public:
    // The page of a left panel, created on first use.
    static XYPlotPage& of(mainwindow::LeftPanel& panel);

    // Lists the plots of the configuration table (rows with a PlotID), sets
    // the chart's series up anew, selects item 0 and draws it.
    void BuildXYPlotBar();
    // Draws the plot of the selected item: title label, chart, deviation
    // panel; a missing axis variable is reported, and the deviation panel
    // then keeps no figures of the plot before. No item, or no data
    // module: nothing happens.
    void DrawXYPlot();
    // Selects an item without drawing; an index out of range selects none.
    void selectItem(int item);
    int selectedItem() const;

    QCustomPlot* chart() const { return chart_; }
    QListWidget* plotList() const { return list_; }
    mainwindow::LeftPanel& panel() const { return panel_; }

    // Where the drawings read library values (the loaded library).
    XYPlotLibrary library = XYPlotLibrary::loaded();

private:
    explicit XYPlotPage(mainwindow::LeftPanel& panel);
    void showDeviation(const XYPlotModel& model);
    void clearDeviation();
    void showValueTip(QMouseEvent* event);

    mainwindow::LeftPanel& panel_;
    QCustomPlot* chart_;
    QPointer<QListWidget> list_;
};

// The page of the main window (Frm_Main); none before the window exists.
XYPlotPage* MainXYPlotPage();

// The routines of the results run, on the main window's page.
void BuildXYPlotBar();
void DrawXYPlot();

} // namespace zet::xyplot
