/*
 * Checks how an XY-plot model is built from one row of the plot table and how it is drawn with
 * QCustomPlot. Free tests cover reference-curve sampling and its step on their own. Fixture tests
 * change demo plot rows with setPlot, call build, and inspect the model's axes, sampled curves,
 * measured points, deviation labels and message. Fake curves are y = slope * x, so the expected
 * samples follow from the axis range, and fake.curveCalls records each X a curve was called with.
 */
#include "XYPlotFixture.h"

#include "zet/xyplot/XYPlot.h"

#include <qcustomplot.h>

#include <cmath>
#include <limits>

using namespace zet;
using namespace zet::xyplot;
using zet::test::FieldValues;

namespace {

// Adds lineOnAxis, which reduces a plot to one known straight curve, and curve() for the first
// sampled curve of the last model built.
class XYPlotModelTest : public zet::test::XYPlotFixture {
protected:
    // "Propeller Law" of the demo vessel, reduced to one curve "REF_Line"
    // (y = x) on an X axis from xMin to xMax.
    void lineOnAxis(double xMin, double xMax, const FieldValues& more = {})
    {
        fake.slopes[QStringLiteral("REF_Line")] = 1;
        // Slope 1 makes hasCurve true for REF_Line; curve Min and Max of 0 leave the sampled range
        // to the axis, from XMin to XMax.
        FieldValues values{{"XMin", xMin},
                           {"XMax", xMax},
                           {"RefCurve1", "REF_Line"},
                           {"RefCurve1Min", 0.0},
                           {"RefCurve1Max", 0.0}};
        values.insert(values.end(), more.begin(), more.end());
        setPlot(QStringLiteral("Propeller Law"), values);
    }

    const XYCurve& curve() { return model.curves[0]; }
    XYPlotModel model;
};

// None of these steps can move from 2 towards 8, so sampling must stop after the starting point
// instead of looping.
TEST(ReferenceCurveSampling, StepsThatCannotAdvanceGiveTheFirstPointOnly)
{
    const auto line = [](double x) { return x; };
    for (const double step :
         {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        std::vector<double> xs, ys;
        SampleReferenceCurve(line, 2, 8, step, 1, 1, xs, ys);
        EXPECT_EQ(xs, std::vector<double>{2}) << step;
    }
}

TEST(ReferenceCurveSampling, NonFinitePointsAreLeftOut)
{
    std::vector<double> xs, ys;
    // With step 1 from 0 to 3, x = 1 gives NaN and x = 2 divides by zero to infinity, so both are
    // dropped; x = 0 gives -0.5 and x = 3 gives 1.
    SampleReferenceCurve([](double x) { return x == 1 ? std::nan("") : 1 / (x - 2); }, 0, 3, 1, 1, 1, xs, ys);
    EXPECT_EQ(xs, (std::vector<double>{0, 3}));
    EXPECT_EQ(ys, (std::vector<double>{-0.5, 1}));
}

TEST(ReferenceCurveSampling, StepIsTheMinorTickSpacingAtLeastAThousandthOfEachRange)
{
    // Over equal ranges of 0 to 100 the step is the minor tick spacing itself; a thousandth of a
    // 1e6 range, 1000, exceeds the tick spacing of 0 to 10 and is used; empty ranges give 0.
    EXPECT_DOUBLE_EQ(ReferenceCurveStep(0, 100, 0, 100), MinorTickSpacing(0, 100));
    EXPECT_GT(MinorTickSpacing(0, 100), 0.1);
    EXPECT_DOUBLE_EQ(ReferenceCurveStep(0, 10, 0, 1e6), 1000);
    EXPECT_DOUBLE_EQ(ReferenceCurveStep(5, 5, 5, 5), 0);
}

TEST_F(XYPlotModelTest, CurveSpansTheAxisInclusively)
{
    lineOnAxis(0, 100);
    model = build("Propeller Law");
    ASSERT_FALSE(curve().x.empty());
    EXPECT_EQ(curve().x.front(), 0);
    EXPECT_DOUBLE_EQ(curve().x.back(), 100);
    EXPECT_TRUE(std::is_sorted(curve().x.begin(), curve().x.end()));
    EXPECT_EQ(curve().x, curve().y);

    lineOnAxis(10, 50);
    model = build("Propeller Law");
    EXPECT_EQ(curve().x.front(), 10);
    EXPECT_DOUBLE_EQ(curve().x.back(), 50);
}

TEST_F(XYPlotModelTest, ScaleFactorsScaleWhatTheExportSeesAndReturns)
{
    // The axis shows values divided by the scale factor: XMax 100 with factor 10 gives axis max
    // 10; the curve is called with the unscaled 100, and its result, 100, divided by the Y factor
    // 4 gives 25.
    lineOnAxis(0, 100, {{"XScaleFactor", 10}, {"YScaleFactor", 4}});
    model = build("Propeller Law");
    ASSERT_TRUE(model.xAxis);
    EXPECT_EQ(model.xAxis->max, 10);
    EXPECT_DOUBLE_EQ(curve().x.back(), 10);
    EXPECT_DOUBLE_EQ(fake.curveCalls.back(), 100); // ten times the axis value
    EXPECT_DOUBLE_EQ(curve().y.back(), 100.0 / 4);
}

TEST_F(XYPlotModelTest, CurveRangesThatCannotHangOrExplode)
{
    // Min above Max yields only the starting point, which is the Min.
    lineOnAxis(0, 10, {{"RefCurve1Min", 5.0}, {"RefCurve1Max", 2.0}});
    model = build("Propeller Law");
    EXPECT_EQ(curve().x, std::vector<double>{5}); // Min > Max: the first point only

    lineOnAxis(7, 7); // the axis has no range, neither has the curve
    model = build("Propeller Law");
    EXPECT_EQ(curve().x, std::vector<double>{7});

    // A step of at least a thousandth of the 1e6 range keeps the sample count near a thousand
    // while still reaching the end.
    lineOnAxis(0, 10, {{"RefCurve1Min", 0.0}, {"RefCurve1Max", 1e6}});
    model = build("Propeller Law");
    EXPECT_LE(curve().x.size(), 1002u);
    EXPECT_DOUBLE_EQ(curve().x.back(), 1e6);
}

TEST_F(XYPlotModelTest, CurvesWithoutAnExportStayEmptyWithoutAMessage)
{
    fake.slopes[QStringLiteral("InitiateArrays")] = 1; // not a curve, never called
    // REF_Missing has no slope, so hasCurve is false for it; the empty name is skipped; none of
    // the three yields samples or a message.
    setPlot("Propeller Law",
            {{"RefCurve1", "REF_Missing"}, {"RefCurve2", ""}, {"RefCurve3", "InitiateArrays"}});
    ScopedMessageRecorder rec;
    model = build("Propeller Law");
    for (const XYCurve& c : model.curves)
        EXPECT_TRUE(c.x.empty());
    EXPECT_TRUE(fake.curveCalls.empty());
    EXPECT_TRUE(model.message.isEmpty());
    EXPECT_TRUE(rec->empty());
}

TEST_F(XYPlotModelTest, AxesFromTheRowOrTheVariableLimits)
{
    // Ship speed: stored in m/s, limits 0.5 and 1.5 times 19.2 knots.
    setPlot("Speed - Power", {{"XMin", 0.0}, {"XMax", 0.0}, {"XTitle", ""}, {"XScaleFactor", 0}});
    model = build("Speed - Power");
    ASSERT_TRUE(model.xAxis);
    EXPECT_NEAR(model.xAxis->min, 9.6, 1e-9);
    EXPECT_NEAR(model.xAxis->max, 28.8, 1e-9);
    EXPECT_EQ(model.xAxis->title, "ShipSpeed [kn]"); // no title: the variable name; factor 0 acts as 1

    setPlot("Speed - Power", {{"XMin", 0.0}, {"XMax", 20.0}});
    model = build("Speed - Power");
    EXPECT_EQ(model.xAxis->min, 0); // only one of them 0: used as it is
    EXPECT_EQ(model.xAxis->max, 20);

    // With factor 1000 the title's unit carries x1000 and the axis maximum is divided by it as
    // well.
    setPlot("Speed - Power", {{"YScaleFactor", 1000}, {"YTitle", "Power"}});
    model = build("Speed - Power");
    ASSERT_TRUE(model.yAxis);
    EXPECT_EQ(model.yAxis->title, "Power [kWx1000]");
    EXPECT_EQ(model.yAxis->max, 30);

    // A unit that is not in the unit table leaves the brackets empty.
    addVariable("Ship", "Odd", "NoSuchUnit", "S", 900);
    setPlot("Speed - Power", {{"YVarName", "Odd"}, {"YScaleFactor", 1}});
    EXPECT_EQ(build("Speed - Power").yAxis->title, "Power []");
}

TEST_F(XYPlotModelTest, MissingAxisVariableGivesTheMessageAndNoSeries)
{
    // A variable with no array letter counts as missing, just like an unknown name.
    addVariable("Ship", "NoArray", "kW", "", 900);
    // Each case breaks one axis: an X fault leaves no axes at all, while a Y fault keeps the X
    // axis; either way no curve or point is produced.
    struct Case {
        FieldValues change;
        const char* message;
        bool xAxis;
    } cases[] = {
        {{{"XVarName", "Nope"}}, "Wrong or missing variable name for x-axis : Nope", false},
        {{{"YVarGroup", "Boilers"}}, "Wrong or missing variable name for y-axis : ShaftPower", true},
        {{{"XVarName", "NoArray"}}, "Wrong or missing variable name for x-axis : NoArray", false},
    };
    fake.slopes[QStringLiteral("REF_PropellerLaw")] = 1;
    for (const Case& c : cases) {
        setPlot("Propeller Law", c.change);
        model = build("Propeller Law");
        EXPECT_EQ(model.message, c.message);
        EXPECT_EQ(model.title, "Propeller Law");
        EXPECT_EQ(model.xAxis.has_value(), c.xAxis);
        EXPECT_FALSE(model.yAxis);
        for (const XYCurve& curve : model.curves)
            EXPECT_TRUE(curve.x.empty());
        for (const XYPoint& point : model.points)
            EXPECT_FALSE(point.plotted);
        EXPECT_FALSE(model.deviationShown);
        // Puts the demo's X variable and Y group back before the next case.
        setPlot("Propeller Law", {{"XVarName", "ShaftSpeed"}, {"YVarGroup", "Ship"}});
    }
    EXPECT_FALSE(build("propeller law").found); // PlotID is found exactly
}

TEST_F(XYPlotModelTest, PointsAreConvertedThenScaledLikeTheirAxis)
{
    // A gauge pressure: the library holds bar absolute, 101.0133 is 100 bar(g).
    addVariable("Ship", "Gauge", "Bar rel", "S", 900);
    // Index 901 is column 1 of the variable added with base 900.
    fake.values[{'S', 901}] = 101.0133;
    fake.values[{'S', 21}] = 84; // shaft speed, column 1
    setPlot("Propeller Law", {{"YVarName", "Gauge"}, {"YScaleFactor", 10}, {"XScaleFactor", 2}});
    model = build("Propeller Law");
    ASSERT_TRUE(model.points[0].plotted);
    // 100 bar(g) divided by the Y factor 10 gives 10; the shaft speed 84 divided by the X factor 2
    // gives 42.
    EXPECT_NEAR(model.points[0].y, 10, 1e-9);
    EXPECT_DOUBLE_EQ(model.points[0].x, 42);
    // The Y group Ship has one column, so only the first point is plotted.
    EXPECT_FALSE(model.points[1].plotted);
}

TEST_F(XYPlotModelTest, PointsFollowTheYGroupColumnsUpToFour)
{
    // Three columns plot three points, six are capped at four, and zero columns plot none.
    for (const auto& [group, columns, points] : {std::tuple{"Three", 3, 3}, {"Six", 6, 4}, {"None", 0, 0}}) {
        addGroup(group, columns);
        addVariable(group, "Y", "kW", "S", 900);
        setPlot("Propeller Law",
                {{"YVarGroup", group}, {"YVarName", "Y"}, {"DevLine1Var3", 1}, {"DevLine1Unit", ""}});
        model = build("Propeller Law");
        int plotted = 0;
        for (const XYPoint& p : model.points)
            plotted += p.plotted ? 1 : 0;
        EXPECT_EQ(plotted, points) << group;
        int figures = 0;
        for (const XYLabel& l : model.deviation)
            figures += l.bold && !l.underline ? 1 : 0;
        EXPECT_EQ(figures, points >= 3 ? 2 : points) << group; // only columns 1 and 3 have an index
    }
}

TEST_F(XYPlotModelTest, MarkersAndLegendFlags)
{
    struct Case {
        const char* shape;
        XYMarker marker;
        int size;
        QCPScatterStyle::ScatterShape drawn;
    } cases[] = {
        {"Circle", XYMarker::Circle, 4, QCPScatterStyle::ssCircle},
        {"Cross", XYMarker::Cross, 8, QCPScatterStyle::ssPlus},
        {"Diag Cross", XYMarker::DiagCross, 8, QCPScatterStyle::ssCross},
        {"Diamond", XYMarker::Diamond, 4, QCPScatterStyle::ssDiamond},
        {"Star", XYMarker::Star, 8, QCPScatterStyle::ssStar},
        {"Triangle", XYMarker::Triangle, 4, QCPScatterStyle::ssTriangle},
        {"", XYMarker::Cross, 8, QCPScatterStyle::ssPlus},
        {"circle", XYMarker::Cross, 8, QCPScatterStyle::ssPlus},
    };
    // A known reference curve puts graph 0 into the legend.
    fake.slopes[QStringLiteral("REF_PropellerLaw")] = 1;
    QCustomPlot chart;
    for (const Case& c : cases) {
        // The legend text is the shape name, so an empty shape also means no legend entry.
        setPlot("Propeller Law", {{"Var1Shape", c.shape}, {"Var1LegendText", c.shape}});
        model = build("Propeller Law");
        // Shape names match exactly: an empty or lower-case name falls back to Cross; Cross, Diag
        // Cross and Star are sized 8, the others 4.
        EXPECT_EQ(model.points[0].marker, c.marker) << c.shape;
        EXPECT_EQ(model.points[0].size, c.size) << c.shape;
        EXPECT_EQ(model.points[0].inLegend, *c.shape != 0) << c.shape;
        DrawXYPlotModel(chart, model, XYLegend::FromModel);
        // The first point series is graph 3, after the reference curves.
        EXPECT_EQ(chart.graph(3)->scatterStyle().shape(), c.drawn) << c.shape;
        EXPECT_EQ(chart.graph(3)->scatterStyle().size(), c.size) << c.shape;
        EXPECT_EQ(chart.legend->hasItemWithPlottable(chart.graph(3)), *c.shape != 0) << c.shape;
        EXPECT_TRUE(chart.legend->hasItemWithPlottable(chart.graph(0))); // "Propeller law"
        // Redrawing on the same chart with the legend hidden removes the earlier entries.
        DrawXYPlotModel(chart, model, XYLegend::Hidden);
        EXPECT_FALSE(chart.legend->hasItemWithPlottable(chart.graph(0)));
        EXPECT_FALSE(chart.legend->hasItemWithPlottable(chart.graph(3)));
    }
    // Repeated draws on one chart reuse its graphs rather than adding more.
    EXPECT_EQ(chart.graphCount(), XYSeriesCount);
}

TEST_F(XYPlotModelTest, DeviationPanelLayout)
{
    addGroup("Two", 2);
    addVariable("Two", "Y", "kW", "S", 900);
    fake.values[{'E', 1}] = 3.14159;
    fake.values[{'E', 2}] = -2.5;
    setPlot("Propeller Law", {{"YVarGroup", "Two"},
                              {"YVarName", "Y"},
                              {"DevTitleText", "Deviation"},
                              {"DevLine1Text", ""},
                              {"DevLine2Text", "Second"},
                              {"DevLine2Array", "E"},
                              {"DevLine2Var1", 1},
                              {"DevLine2Var2", 2},
                              {"DevLine2Decimals", 3},
                              {"DevLine2Unit", ""},
                              {"Var1LegendText", "Port"},
                              {"Var2LegendText", "Stbd"}});
    // Built with an explicit panel geometry; the heading spans its full 176.
    model = build("Propeller Law", {30, 176});
    const auto label = [&](const QString& text) -> const XYLabel* {
        for (const XYLabel& l : model.deviation)
            if (l.text == text)
                return &l;
        ADD_FAILURE() << "no label " << text.toStdString();
        return nullptr;
    };
    ASSERT_TRUE(model.deviationShown);
    EXPECT_EQ(model.deviation.front().text, "Deviation");
    EXPECT_EQ(model.deviation.front().geometry, QRect(0, 0, 176, XYLabelHeight));
    EXPECT_EQ(label("Second")->geometry.topLeft(), QPoint(6, 20)); // line 1 empty: from (0, 0)
    // The figure row lies one label height plus 5 below the last text line.
    const int row = 20 + XYLabelHeight + 5;
    EXPECT_EQ(label("Port")->geometry.topLeft(), QPoint(10, row));
    // 3.14159 with 3 decimals prints as 3.142; each figure sits 70 to the right of its legend, as
    // 80 - 10 and 190 - 120 show.
    EXPECT_EQ(label("3.142")->geometry.topLeft(), QPoint(80, row));
    // No unit: the next column goes on along the same row.
    EXPECT_EQ(label("Stbd")->geometry.topLeft(), QPoint(120, row));
    EXPECT_EQ(label("-2.500")->geometry.topLeft(), QPoint(190, row));

    setPlot("Propeller Law", {{"DevLine1Text", "First"},
                              {"DevLine1Array", "E"},
                              {"DevLine1Var1", 1},
                              {"DevLine1Var2", QVariant()}, // no index, no figure
                              {"DevLine1Decimals", 0},
                              {"DevLine1Unit", "Percent"},
                              {"DevLine2Text", ""}});
    model = build("Propeller Law", {30, 176});
    EXPECT_EQ(label("First")->geometry.topLeft(), QPoint(6, 40));
    // The figure is right-aligned in a 35-wide box at x 80, and 0 decimals print 3.14159 as 3.
    EXPECT_EQ(label("3")->geometry, QRect(80, 62, 35, XYLabelHeight));
    EXPECT_EQ(label("3")->alignment, Qt::AlignRight);
    int units = 0;
    for (const XYLabel& l : model.deviation)
        units += l.text == "%" ? 1 : 0;
    // The unit Percent appears as % once per column, and group Two has two columns.
    EXPECT_EQ(units, 2);
    EXPECT_EQ(model.deviation.size(), 1u + 1 + 2 + 1 + 2); // heading, line, legends, one figure, units

    setPlot("Propeller Law", {{"DevLine1Array", ""}}); // no array letter, no figures
    model = build("Propeller Law", {30, 176});
    for (const XYLabel& l : model.deviation)
        EXPECT_FALSE(l.bold && !l.underline) << l.text.toStdString();
}

} // namespace
