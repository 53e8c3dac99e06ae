#pragma once

#include "zet/common/Colors.h"
#include "zet/data/Units.h"

#include <QRect>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace zet::db {
class Table;
}

namespace zet::xyplot {

// One XY plot computed from its row of the XY plot configuration table,
// without widgets: what the page and the printed report draw (see
// DrawXYPlotModel in XYPlot.h).

enum class XYMarker { Circle, Cross, DiagCross, Diamond, Star, Triangle };

struct XYAxis {
    double min = 0; // in axis units (display unit divided by the scale factor)
    double max = 0;
    QString title; // "<title> [<unit text>]"
};

struct XYCurve {
    std::vector<double> x, y;
    QString title;         // the legend text
    bool inLegend = false; // a legend text was given
    TColor color = clBlack;
    int width = 1;
};

struct XYPoint {
    bool plotted = false; // the column is within the Y group's columns
    double x = 0, y = 0;
    XYMarker marker = XYMarker::Cross;
    int size = 8;
    QString title;
    bool inLegend = false;
    TColor color = clBlack;
    int penWidth = 1;
};

struct XYLabel {
    QString text;
    QRect geometry; // pixels inside the deviation panel
    TColor color = clBlack;
    bool bold = false;
    bool underline = false;
    Qt::Alignment alignment = Qt::AlignLeft;
};

inline constexpr int XYLabelHeight = 17;

struct XYPlotModel {
    bool found = false; // a row carries the plot name
    QString title;
    // The missing-variable message; the drawing stopped there and every
    // series is empty.
    QString message;
    std::optional<XYAxis> xAxis; // set once the X variable was found
    std::optional<XYAxis> yAxis;
    std::array<XYCurve, 3> curves;
    std::array<XYPoint, 4> points;
    bool deviationShown = false; // the panel was rebuilt
    std::vector<XYLabel> deviation;
};

// Where the model reads library values. The default reaches the loaded ship
// calculation library; tests put fakes in.
struct XYPlotLibrary {
    std::function<double(char letter, std::int32_t index)> arrayValue;
    // Whether the library exports a reference curve of that name.
    std::function<bool(const QString& name)> hasCurve;
    // Y of the curve at X (both in display units).
    std::function<double(const QString& name, double x)> curve;
    // Lets pending window messages run once (never user input, so no click
    // re-enters a drawing).
    std::function<void()> pumpEvents;

    static XYPlotLibrary loaded();
};

struct XYPlotTables {
    db::Table& plots;     // Tab_XYPlotConfig
    db::Table& variables; // Tab_VarConfig
    db::Table& groups;    // Tab_VarGroup
    data::UnitTable& units;
};

// Placement of the deviation panel inside its parent, in pixels.
struct XYPanelGeometry {
    int top = 0;
    int width = 176;
};

// Samples a reference curve over [min, max] (axis units) with the given
// step: X = min + i * step while X <= max, the first point always; X is
// passed to the curve times xScale and Y comes back divided by yScale. A
// step that is not finite or not above 0 gives the first point only; points
// with a non-finite X or Y are left out.
void SampleReferenceCurve(const std::function<double(double)>& curve, double min, double max, double step,
                          double xScale, double yScale, std::vector<double>& xs, std::vector<double>& ys);

// The sampling step of a curve over [curveMin, curveMax] on an axis
// [axisMin, axisMax]: the axis's minor-tick spacing, at least a thousandth
// of the axis range and of the curve range.
double ReferenceCurveStep(double axisMin, double axisMax, double curveMin, double curveMax);

// The minor-tick spacing the chart library chooses for an axis range.
double MinorTickSpacing(double min, double max);

// Builds the plot whose PlotID equals `plotName` exactly. Re-reads the
// configuration table and moves its cursor and those of the variable,
// group and unit tables.
XYPlotModel BuildXYPlotModel(const QString& plotName, const XYPlotTables& tables,
                             const XYPlotLibrary& library, const XYPanelGeometry& panel = {});
// The same for the configuration table's current row, read as it stands
// (no refresh); that table's cursor stays where it is.
XYPlotModel BuildXYPlotModelOfRow(const XYPlotTables& tables, const XYPlotLibrary& library,
                                  const XYPanelGeometry& panel = {});

// The marker of a Shape field ("Circle", "Cross", "Diag Cross", "Diamond",
// "Star", "Triangle"; anything else an upright cross) and its size.
XYMarker MarkerOfShape(const QString& shape, int* size = nullptr);

} // namespace zet::xyplot
