#pragma once

#include "zet/common/Colors.h"
#include "zet/trend/TrendPlot.h"

#include <QString>

#include <array>
#include <functional>

class QCustomPlot;

namespace zet::db {
class Table;
}

namespace zet::trend {

// The shared state of the trend drawing; it lives for the whole run of the
// program (user-interface thread only).
extern double TrendPeriodStart; // class-library date-time values
extern double TrendPeriodEnd;
extern bool TrendSmoothing;
extern std::array<TColor, TrendSlotCount> TrendColors; // black before the first load

// The per-slot state of the last drawing (the report draws it again).
const TrendPlot& LastTrendPlot();

// Field names of the trend plot settings row.
QString TrendSlotField(int slot);      // "Variable<i>"
QString TrendSlotMinField(int slot);   // "Variable<i>Min"
QString TrendSlotMaxField(int slot);   // "Variable<i>Max"
QString TrendSlotColorField(int slot); // "Variable<i>Color"

// Where DrawTrend draws: the chart, and the window's steps before the drawing
// (free the diagram view, hide the panels, set the action flags) and after it
// (show the trend panel), the latter also when the drawing fails.
struct TrendWindow {
    QCustomPlot* chart = nullptr;
    std::function<void()> beginDrawing;
    std::function<void()> endDrawing;
};

// Draws the chart from DM_System's trend plot settings row, trend
// configuration and trend data with the shared state above. Rows of the
// period are picked by a filter on LogDate that is removed on every way out.
// A reversed slot scale or a configured field missing from the trend table
// stops the drawing with zet::Error (db::DbError) after the chart shows what
// was drawn so far.
void DrawTrend(const TrendWindow& window);

} // namespace zet::trend
