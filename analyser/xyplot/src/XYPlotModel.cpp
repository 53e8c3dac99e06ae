/*
 * Turns one row of the plot table into an XYPlotModel: axis ranges and titles, up to three sampled
 * reference curves, up to four measured points and a deviation panel of labelled values. The table
 * cursors carry state between the steps. BuildXYPlotModel leaves the plots cursor on the chosen
 * row. Each variable lookup moves the variables cursor, so fields such as Unit are read right
 * after the lookup that placed it. Values come through the function members of XYPlotLibrary,
 * which loaded() binds to the calculation library. The axes are read first, because the curves
 * sample over the x range and the points divide by each axis scale.
 */
#include "zet/xyplot/XYPlotModel.h"

#include "zet/common/NumberFormat.h"
#include "zet/data/CalcLib.h"
#include "zet/data/Units.h"
#include "zet/db/Table.h"

#include <qcustomplot.h>

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace zet::xyplot {

namespace {

// Most points a curve can get, whatever its fields say.
constexpr int MaxCurvePoints = 100000;

// Colour of the deviation panel's heading label.
constexpr TColor DeviationHeadingColor = 0x804000;

// Exposes the step rules of the chart library's axis ticker.
class TickProbe : public QCPAxisTicker {
public:
    double minorStep(double min, double max)
    {
        const double step = getTickStep(QCPRange(min, max));
        // One major step is split into sub ticks plus one gaps, so a step of 10 with 4 sub ticks
        // gives a minor spacing of 2.
        return step / (getSubTickCount(step) + 1);
    }
};

// Keeps NaN and infinities out of the comparison in ReferenceCurveStep.
double finiteOrZero(double v)
{
    return std::isfinite(v) ? v : 0;
}

// These field readers act on whatever row the table's cursor was last moved to.
QString text(const db::Table& t, const QString& field)
{
    return t.fieldByName(field).asString();
}

double number(const db::Table& t, const QString& field)
{
    return t.fieldByName(field).asFloat();
}

int integer(const db::Table& t, const QString& field)
{
    return t.fieldByName(field).asInteger();
}

TColor colorOf(const QString& text)
{
    return StringToColor(text).value_or(clBlack);
}

// Only exports named as reference curves are ever called, so no other
// routine of the library (or of what it links) runs with a curve's
// arguments.
bool isReferenceCurveName(const QString& name)
{
    return name.left(4).toUpper() == QLatin1String("REF_");
}

// The variable (group, name) with an array letter; moves the cursor there.
bool findVariable(db::Table& variables, const QString& group, const QString& name)
{
    // A key match alone does not count: a variable without CalcRefArray has no array to read, and
    // columnValue relies on that field's first character being there.
    return variables.findKey({group, name}) && !text(variables, QStringLiteral("CalcRefArray")).isEmpty();
}

// What the points need from an axis once it has been read: the unit used for conversions and the
// factor to divide by.
struct AxisSetup {
    QString unit; // internal unit name of the variable
    double scale = 1;
};

// Steps 3 and 4 of the drawing for one axis; false with the message when
// the variable is missing.
bool readAxis(const XYPlotTables& tables, QChar axis, XYAxis& out, AxisSetup& setup, QString& message)
{
    db::Table& plots = tables.plots;
    const QString a(axis);
    double min = number(plots, a + QStringLiteral("Min"));
    double max = number(plots, a + QStringLiteral("Max"));
    int factor = integer(plots, a + QStringLiteral("ScaleFactor"));
    // A stored factor of 0 means unscaled, and it also keeps the divisions below from dividing by
    // zero.
    if (factor == 0)
        factor = 1;
    const QString name = text(plots, a + QStringLiteral("VarName"));
    const QString group = text(plots, a + QStringLiteral("VarGroup"));
    // On failure neither out nor setup is written, and the message names the axis and the variable
    // as stored.
    if (!findVariable(tables.variables, group, name)) {
        message = QStringLiteral("Wrong or missing variable name for %1-axis : %2")
                      .arg(axis == QLatin1Char('X') ? QStringLiteral("x") : QStringLiteral("y"), name);
        return false;
    }
    // This is read right after findVariable, so the variables cursor still sits on this axis's
    // variable.
    setup.unit = text(tables.variables, QStringLiteral("Unit"));
    setup.scale = factor;
    // When both limits are 0 the row gives no range, so the variable's absolute limits are used,
    // converted from the internal unit to the display unit.
    if (min == 0 && max == 0) {
        min = data::ToDisplayUnit(tables.units, setup.unit,
                                  number(tables.variables, QStringLiteral("AbsLimitMin")));
        max = data::ToDisplayUnit(tables.units, setup.unit,
                                  number(tables.variables, QStringLiteral("AbsLimitMax")));
    }
    const QString unitName = data::UnitName(setup.unit);
    QString unitText;
    // The bracket stays empty when the unit has no name or no row in the units table.
    if (!unitName.isEmpty())
        if (const auto row = tables.units.find(unitName))
            unitText = row->displayed;
    QString title = text(plots, a + QStringLiteral("Title"));
    if (title.isEmpty())
        title = name;
    // The range is kept in scaled units. A stored 0..5000 with factor 1000 becomes 0..5, and the
    // bracket reads the unit's displayed text followed by "x1000".
    out.max = max / factor;
    out.min = min / factor;
    if (factor != 1)
        unitText += QStringLiteral("x") + QString::number(factor);
    out.title = title + QStringLiteral(" [") + unitText + QStringLiteral("]");
    return true;
}

void drawReferenceCurve(const XYPlotTables& tables, const XYPlotLibrary& library, int n, const XYAxis& xAxis,
                        XYCurve& curve)
{
    db::Table& plots = tables.plots;
    // Curve n is described by the field RefCurveN and by its Min, Max, Width, Color and LegendText
    // variants.
    const QString p = QStringLiteral("RefCurve%1").arg(n);
    const QString name = text(plots, p);
    // A curve that has no name, lacks the REF_ prefix or is absent from the library stays empty.
    if (name.isEmpty() || !isReferenceCurveName(name) || !library.hasCurve(name))
        return;
    // Lets pending events other than user input run before sampling starts.
    if (library.pumpEvents)
        library.pumpEvents();
    double min = number(plots, p + QStringLiteral("Min"));
    double max = number(plots, p + QStringLiteral("Max"));
    // The width is taken as a signed byte and floored at 0, so a stored 255 reads as -1 and ends
    // as 0.
    curve.width = std::max(0, int(static_cast<std::int8_t>(integer(plots, p + QStringLiteral("Width")))));
    curve.color = colorOf(text(plots, p + QStringLiteral("Color")));
    curve.title = text(plots, p + QStringLiteral("LegendText"));
    curve.inLegend = !curve.title.isEmpty();
    // A curve without its own range spans the whole x axis.
    if (min == 0 && max == 0) {
        min = xAxis.min;
        max = xAxis.max;
    }
    // The axis range also feeds the step, so a short curve on a wide axis is never sampled finer
    // than a thousandth of the axis span.
    const double step = ReferenceCurveStep(xAxis.min, xAxis.max, min, max);
    // The scale factors are read again from the plot row, and here too a 0 means 1.
    double xScale = integer(plots, QStringLiteral("XScaleFactor"));
    double yScale = integer(plots, QStringLiteral("YScaleFactor"));
    if (xScale == 0)
        xScale = 1;
    if (yScale == 0)
        yScale = 1;
    // Sampling runs in axis units. Each x is multiplied back by the x factor before the library
    // call, and each result is divided by the y factor, so the points match the scaled axes.
    SampleReferenceCurve([&](double x) { return library.curve(name, x); }, min, max, step, xScale, yScale,
                         curve.x, curve.y);
}

// The displayed value of column n of a variable, divided by the scale, or
// the displayed 0 when the variable is missing.
double columnValue(const XYPlotTables& tables, const XYPlotLibrary& library, const QString& group,
                   const QString& name, int n, const QString& unit, double scale)
{
    // A missing variable gives the display form of 0, and that value is not divided by the scale.
    if (!findVariable(tables.variables, group, name))
        return data::ToDisplayUnit(tables.units, unit, 0);
    // The array letter and the per-column index CalcRefIndexN locate the value. The raw value is
    // converted from calculation units to the internal unit before it goes to the display unit.
    const char letter = text(tables.variables, QStringLiteral("CalcRefArray")).at(0).toLatin1();
    double v = library.arrayValue(letter, integer(tables.variables, QStringLiteral("CalcRefIndex%1").arg(n)));
    data::FromCalcUnits(tables.units, unit, v, false);
    return data::ToDisplayUnit(tables.units, unit, v) / scale;
}

// Point n pairs column n of the x variable with column n of the y variable, and takes its look
// from the VarN fields.
void drawColumnPoint(const XYPlotTables& tables, const XYPlotLibrary& library, int n, const AxisSetup& x,
                     const AxisSetup& y, XYPoint& point)
{
    db::Table& plots = tables.plots;
    const QString xGroup = text(plots, QStringLiteral("XVarGroup"));
    const QString xName = text(plots, QStringLiteral("XVarName"));
    const QString yGroup = text(plots, QStringLiteral("YVarGroup"));
    const QString yName = text(plots, QStringLiteral("YVarName"));
    const QString p = QStringLiteral("Var%1").arg(n);
    // The point is marked plotted even when a variable is missing; that coordinate is then the
    // displayed 0.
    point.plotted = true;
    // MarkerOfShape also writes the marker size.
    point.marker = MarkerOfShape(text(plots, p + QStringLiteral("Shape")), &point.size);
    point.title = text(plots, p + QStringLiteral("LegendText"));
    point.inLegend = !point.title.isEmpty();
    point.color = colorOf(text(plots, p + QStringLiteral("Color")));
    point.penWidth = std::max(0, integer(plots, p + QStringLiteral("Width")));
    point.x = columnValue(tables, library, xGroup, xName, n, x.unit, x.scale);
    point.y = columnValue(tables, library, yGroup, yName, n, y.unit, y.scale);
}

int columnsOfGroup(db::Table& groups, const QString& group)
{
    if (!groups.findKey({group}))
        return 0;
    // The clamp to 0..4 caps how many points and deviation columns are built. An unknown group
    // gives none.
    return std::clamp(integer(groups, QStringLiteral("NumColumns")), 0, 4);
}

// Layout cursor in pixels for the deviation labels, advanced as the rows are laid out.
struct RunningPosition {
    int x = 0;
    int y = 0;
};

// Lays out one column of a deviation line from the cursor, left to right: legend, value and unit
// labels.
void addDeviationRow(const XYPlotTables& tables, const XYPlotLibrary& library, int line, int column,
                     RunningPosition& at, std::vector<XYLabel>& labels)
{
    db::Table& plots = tables.plots;
    const QString c = QStringLiteral("Var%1").arg(column);
    const QString l = QStringLiteral("DevLine%1").arg(line);
    const TColor color = colorOf(text(plots, c + QStringLiteral("Color")));
    const QString legend = text(plots, c + QStringLiteral("LegendText"));
    if (!legend.isEmpty())
        labels.push_back({legend, QRect(at.x, at.y, 60, XYLabelHeight), color, false, false, Qt::AlignLeft});
    // The value slot starts 70 pixels on even when no legend is shown, which keeps the columns
    // aligned.
    at.x += 70;
    // The field DevLineLVarC holds the array index for line L, column C. A null index or an empty
    // array letter leaves the value out.
    const db::Field& index = plots.fieldByName(l + c);
    const QString array = text(plots, l + QStringLiteral("Array"));
    if (!index.isNull() && !array.isEmpty()) {
        // The decimals are clamped to 0..15 and turned into a pattern, so 2 gives "0.00".
        const int decimals = std::clamp(integer(plots, l + QStringLiteral("Decimals")), 0, 15);
        const QString format = QStringLiteral("0.") + QString(decimals, QLatin1Char('0'));
        const double value = library.arrayValue(array.at(0).toLatin1(), index.asInteger());
        labels.push_back({FormatFloat(format, value), QRect(at.x, at.y, 35, XYLabelHeight), color, true,
                          false, Qt::AlignRight});
        at.x += 40;
    }
    const QString unit = text(plots, l + QStringLiteral("Unit"));
    // Only a unit ends a row: the cursor then drops one label height plus 5 and returns to x 10.
    // With a legend, a value and a unit, the labels sit at x 10, 80 and 120. Without a unit, the
    // next column continues on the same row.
    if (!unit.isEmpty()) {
        QString displayed;
        if (const auto row = tables.units.find(data::UnitName(unit)))
            displayed = row->displayed;
        labels.push_back(
            {displayed, QRect(at.x, at.y, 45, XYLabelHeight), color, false, false, Qt::AlignLeft});
        at.y += XYLabelHeight + 5;
        at.x = 10;
    }
}

void fillDeviationPanel(const XYPlotTables& tables, const XYPlotLibrary& library, int columns,
                        const XYPanelGeometry& panel, XYPlotModel& model)
{
    db::Table& plots = tables.plots;
    // The panel is marked shown even with no columns, in which case it holds only its title and
    // line headings.
    model.deviationShown = true;
    model.deviation.push_back({text(plots, QStringLiteral("DevTitleText")),
                               QRect(0, 0, panel.width, XYLabelHeight), DeviationHeadingColor, true, true,
                               Qt::AlignHCenter});
    RunningPosition at;
    for (int line = 1; line <= 2; ++line) {
        const QString heading = text(plots, QStringLiteral("DevLine%1Text").arg(line));
        if (heading.isEmpty())
            continue;
        const int top = line == 1 ? panel.top + 10 : at.y + 20;
        model.deviation.push_back(
            {heading, QRect(6, top, 100, XYLabelHeight), clBlack, false, true, Qt::AlignLeft});
        at.y = top + XYLabelHeight + 5;
        at.x = 10;
        for (int column = 1; column <= columns; ++column)
            addDeviationRow(tables, library, line, column, at, model.deviation);
    }
}

} // namespace

XYPlotLibrary XYPlotLibrary::loaded()
{
    XYPlotLibrary library;
    library.arrayValue = [](char letter, std::int32_t index) {
        return data::ReturnAValueFromArray(letter, index);
    };
    library.hasCurve = [](const QString& name) {
        return data::CalcLibHandle.find(name.toUtf8().constData()) != nullptr;
    };
    library.curve = [](const QString& name, double x) {
        // y starts at -1 and is returned as CallReferenceCurve leaves it.
        double y = -1;
        data::CallReferenceCurve(name, x, y);
        return y;
    };
    // User input is excluded so that no click or key acts while a plot is being built.
    library.pumpEvents = [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
    return library;
}

double MinorTickSpacing(double min, double max)
{
    TickProbe probe;
    // Ordering the bounds makes a reversed range give the same spacing.
    return probe.minorStep(std::min(min, max), std::max(min, max));
}

double ReferenceCurveStep(double axisMin, double axisMax, double curveMin, double curveMax)
{
    const double minor = finiteOrZero(MinorTickSpacing(axisMin, axisMax));
    // The step is the largest of three values: the minor tick spacing, a thousandth of the axis
    // span and a thousandth of the curve span, with non-finite ones counted as 0. For 0..100 on
    // both with a minor spacing of 5, the step is 5 rather than 0.1. If all three are 0 or less
    // the step is 0, and sampling stops after min.
    return std::max(
        {minor, finiteOrZero((axisMax - axisMin) / 1000), finiteOrZero((curveMax - curveMin) / 1000)});
}

void SampleReferenceCurve(const std::function<double(double)>& curve, double min, double max, double step,
                          double xScale, double yScale, std::vector<double>& xs, std::vector<double>& ys)
{
    // Both outputs are cleared first, so after an early return they hold only what was already
    // added.
    xs.clear();
    ys.clear();
    // A point with a non-finite x or y is dropped as a pair, which keeps xs and ys the same
    // length.
    const auto add = [&](double x) {
        if (!std::isfinite(x))
            return;
        const double y = curve(x * xScale) / yScale;
        if (!std::isfinite(y))
            return;
        xs.push_back(x);
        ys.push_back(y);
    };
    // min is tried before the step is checked, so even a bad step yields that single point.
    add(min);
    if (!std::isfinite(step) || step <= 0 || !std::isfinite(min) || !std::isfinite(max))
        return;
    const double last = max + step * 1e-9; // the end itself despite rounding
    // Since i starts at 1, at most MaxCurvePoints points come out, min included.
    for (int i = 1; i < MaxCurvePoints; ++i) {
        // x is computed from i rather than summed, so rounding does not build up. For min 0, max
        // 0.3 and step 0.1, the last x is 0.30000000000000004, and the tolerance on last keeps it.
        const double x = min + i * step;
        if (!(x <= last))
            break;
        add(x);
    }
}

XYMarker MarkerOfShape(const QString& shape, int* size)
{
    struct Entry {
        const char* shape;
        XYMarker marker;
        int size;
    };
    static constexpr Entry entries[] = {
        {"Circle", XYMarker::Circle, 4},
        {"Cross", XYMarker::Cross, 8},
        {"Diag Cross", XYMarker::DiagCross, 8},
        {"Diamond", XYMarker::Diamond, 4},
        {"Star", XYMarker::Star, 8},
        {"Triangle", XYMarker::Triangle, 4},
    };
    // Matching is exact and case sensitive. Any other text gives a Cross of size 8.
    for (const Entry& e : entries)
        if (shape == QLatin1String(e.shape)) {
            if (size)
                *size = e.size;
            return e.marker;
        }
    if (size)
        *size = 8;
    return XYMarker::Cross;
}

XYPlotModel BuildXYPlotModel(const QString& plotName, const XYPlotTables& tables,
                             const XYPlotLibrary& library, const XYPanelGeometry& panel)
{
    db::Table& plots = tables.plots;
    // Rereads the table and scans from the first row. On a match the cursor stays on that row for
    // BuildXYPlotModelOfRow.
    plots.refresh();
    for (plots.first(); !plots.eof(); plots.next())
        if (text(plots, QStringLiteral("PlotID")) == plotName)
            return BuildXYPlotModelOfRow(tables, library, panel);
    // When no row has that PlotID, a default-built model is returned.
    return {};
}

XYPlotModel BuildXYPlotModelOfRow(const XYPlotTables& tables, const XYPlotLibrary& library,
                                  const XYPanelGeometry& panel)
{
    XYPlotModel model;
    db::Table& plots = tables.plots;
    // Record number 0 means there is no current row, and the model is returned without found set.
    if (plots.recNo() == 0)
        return model;
    model.found = true;
    model.title = text(plots, QStringLiteral("Title"));

    XYAxis xAxis, yAxis;
    AxisSetup x, y;
    // X is read before Y. Each failure returns with the message and only the axes read so far.
    if (!readAxis(tables, QLatin1Char('X'), xAxis, x, model.message))
        return model;
    model.xAxis = xAxis;
    if (!readAxis(tables, QLatin1Char('Y'), yAxis, y, model.message))
        return model;
    model.yAxis = yAxis;

    // All three curve slots are visited, and a skipped curve keeps its default state.
    for (int n = 1; n <= 3; ++n)
        drawReferenceCurve(tables, library, n, xAxis, model.curves[n - 1]);

    // The number of points follows the y variable's group.
    const int columns = columnsOfGroup(tables.groups, text(plots, QStringLiteral("YVarGroup")));
    for (int n = 1; n <= columns; ++n)
        drawColumnPoint(tables, library, n, x, y, model.points[n - 1]);

    fillDeviationPanel(tables, library, columns, panel, model);
    return model;
}

} // namespace zet::xyplot
