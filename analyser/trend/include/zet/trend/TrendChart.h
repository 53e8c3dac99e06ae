#pragma once

#include "zet/trend/TrendPlot.h"

class QCustomPlot;
class QCPAxisRect;
class QCPGraph;
class QPainter;
class QRectF;

namespace zet::trend {

// Screen: "Trend Data" title, grey bands, solid grids, dates as the period
// asks. Print: no title, white bands with black outlines, dashed grey grids,
// dates "dd.mm.yyyy", white chart.
enum class TrendChartStyle { Screen, Print };

// Draws a trend model on a chart, replacing everything it held: one axis
// rect per slot (named "Axis_Slot<i>"), stacked at the slot's percentages of
// the plot height with the separator bands between them, each with its value
// axis on the right (the slot's title and scale), its data curve and its
// smoothing curve (2 pixels, dotted) in the slot's colour, and below them one
// date axis (rect "Axis_Date"); all share the period as date range.
// Does not replot.
void RenderTrendChart(QCustomPlot& chart, const TrendPlot& plot, TrendChartStyle style);

// The axis rect of slot i, or null.
QCPAxisRect* TrendSlotRect(const QCustomPlot& chart, int slot);
// The data curve (0) or smoothing curve (1) of slot i, or null.
QCPGraph* TrendSlotGraph(const QCustomPlot& chart, int slot, int curve);

// The design size of the chart (pixels at 96 per inch) and a drawing of the
// model at that size, scaled into `target` (a custom report item).
inline constexpr int TrendPrintWidth = 661;
inline constexpr int TrendPrintHeight = 851;
void PaintTrendChart(QPainter& painter, const QRectF& target, const TrendPlot& plot);

} // namespace zet::trend
