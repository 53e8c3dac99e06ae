/*
 * Checks the trend model and DrawTrend. Pure functions come first: axis spans and the bands
 * between them, the date axis and its ticks by period length, recent starts and period bounds.
 * TrendPlotBuilder is then fed slots and rows through value callbacks to check unit factors,
 * clipping to each slot's scale, gaps for empty values, monthly means and refused scales.
 * DrawTrendTest draws the demo tables into a QCustomPlot and reads the result back through
 * LastTrendPlot, the chart and a counter of endDrawing calls, including rows written straight into
 * the table file around clock changes.
 */
#include "TrendFixture.h"

#include "LocalZone.h"

#include "zet/common/Error.h"
#include "zet/common/Messages.h"
#include "zet/data/Units.h"
#include "zet/paradox/TableFile.h"
#include "zet/trend/TrendChart.h"
#include "zet/trend/TrendPlot.h"

#include <qcustomplot.h>

#include <cmath>
#include <map>
#include <optional>

using namespace zet;
using namespace zet::trend;

namespace {

// Unit lookup served from an in-memory map, so each test decides which units exist; a unit missing
// from rows yields nullopt, the unknown-unit case.
class FakeUnits : public data::UnitTable {
public:
    std::map<QString, data::UnitRow> rows;
    std::optional<data::UnitRow> find(const QString& unit) override
    {
        const auto found = rows.find(unit);
        return found == rows.end() ? std::nullopt : std::optional(found->second);
    }
};

// Same conversion as the fixture's day(), for tests that have no fixture.
double day(int y, int m, int d, int h = 0, int min = 0)
{
    return DateTimeToDouble(QDateTime(QDate(y, m, d), QTime(h, min)));
}

} // namespace

TEST(TrendModel, AxisSpansAndBands)
{
    struct Case {
        int n;
        std::vector<std::pair<double, double>> spans;
    };
    // Neighbouring axes are 5 apart and share the rest equally: for 4 axes each span is (100 − 3 ×
    // 5) / 4 = 21.25, so the second runs 26.25 .. 47.5.
    const Case cases[] = {
        {1, {{0, 100}}},
        {2, {{0, 47.5}, {52.5, 100}}},
        {3, {{0, 30}, {35, 65}, {70, 100}}},
        {4, {{0, 21.25}, {26.25, 47.5}, {52.5, 73.75}, {78.75, 100}}},
    };
    for (const Case& c : cases) {
        const auto spans = TrendAxisSpans(c.n);
        ASSERT_EQ(spans.size(), c.spans.size()) << c.n;
        for (int i = 0; i < c.n; ++i) {
            EXPECT_NEAR(spans[i].start, c.spans[i].first, 1e-9) << c.n << " axis " << i;
            EXPECT_NEAR(spans[i].end, c.spans[i].second, 1e-9) << c.n << " axis " << i;
            if (i > 0) {
                // The band fills the gap above axis i, counted from the bottom.
                const TrendBand band = TrendSeparatorBand(spans, i);
                // Spans count from the top and bands from the bottom: for 2 axes band 1 runs from
                // 100 − 52.5 = 47.5 up to 100 − 47.5 = 52.5.
                EXPECT_NEAR(band.bottom, 100 - c.spans[i].first, 1e-9);
                EXPECT_NEAR(band.top, 100 - c.spans[i - 1].second, 1e-9);
            }
        }
    }
    // No axes give no spans, and so nothing to band.
    EXPECT_TRUE(TrendAxisSpans(0).empty());
}

TEST(TrendModel, DateAxisByPeriodLength)
{
    struct Case {
        double days;
        const char* format;
        bool multiLine;
        TrendDateStep step;
        bool title;
    };
    // Up to 31 days: day labels every two days with a period title; 32 to 365 days: month labels;
    // from 366 days: two-line month and year labels stepped by year, with no title.
    const Case cases[] = {
        {20, "dd", false, TrendDateStep::TwoDays, true},
        {31, "dd", false, TrendDateStep::TwoDays, true},
        {32, "mmm", false, TrendDateStep::Month, true},
        {200, "mmm", false, TrendDateStep::Month, true},
        {365, "mmm", false, TrendDateStep::Month, true},
        {366, "mmm yyyy", true, TrendDateStep::Year, false},
        {400, "mmm yyyy", true, TrendDateStep::Year, false},
    };
    const double start = day(2023, 1, 10);
    for (const Case& c : cases) {
        const TrendDateAxis axis = TrendDateAxisFor(start, start + c.days);
        EXPECT_EQ(axis.format, c.format) << c.days;
        EXPECT_EQ(axis.multiLine, c.multiLine) << c.days;
        EXPECT_EQ(axis.step, c.step) << c.days;
        EXPECT_EQ(axis.title.isEmpty(), !c.title) << c.days;
    }
    EXPECT_EQ(TrendDateAxisFor(start, start + 20).title, "Plot period : 10.Jan.2023  to  30.Jan.2023");
    EXPECT_DOUBLE_EQ(TrendDateAxisFor(start, start + 400).stepDays, 365);
    EXPECT_DOUBLE_EQ(TrendDateAxisFor(start, start + 200).stepDays, 30);
    EXPECT_DOUBLE_EQ(TrendDateAxisFor(start, start + 20).stepDays, 2);

    // Month ticks fall on the first of each month after the start, up to the end: 10 Jan .. 2 Apr
    // gives 1 Feb, 1 Mar and 1 Apr.
    const auto months = TrendDateTicks(TrendDateStep::Month, day(2023, 1, 10), day(2023, 4, 2));
    EXPECT_EQ(months, std::vector<double>({day(2023, 2, 1), day(2023, 3, 1), day(2023, 4, 1)}));
    const auto years = TrendDateTicks(TrendDateStep::Year, day(2021, 6, 1), day(2023, 6, 1));
    EXPECT_EQ(years, std::vector<double>({day(2022, 1, 1), day(2023, 1, 1)}));
    // Two-day ticks begin at the first midnight after a 06:00 start and keep an end that falls on
    // a tick: 11, 13 and 15 Jan.
    const auto days = TrendDateTicks(TrendDateStep::TwoDays, day(2023, 1, 10, 6), day(2023, 1, 15));
    EXPECT_EQ(days, std::vector<double>({day(2023, 1, 11), day(2023, 1, 13), day(2023, 1, 15)}));
    // The multi-line flag puts the year on its own line under the month.
    EXPECT_EQ(TrendDateLabel("mmm yyyy", true, day(2023, 2, 1)), "Feb\n2023");
}

TEST(TrendModel, RecentMonthsAndPeriodBounds)
{
    const double end = day(2024, 6, 30, 9, 30);
    // The start lies months × 365 / 12 days back: 6 × 365 / 12 = 182.5 days.
    EXPECT_DOUBLE_EQ(TrendRecentStart(end, 6), end - 182.5);
    EXPECT_DOUBLE_EQ(TrendRecentStart(end, 12), end - 365);

    // The start's day from midnight; every row of the end's day.
    const TrendPeriod period = TrendPeriodFor(day(2024, 3, 1, 17), day(2024, 3, 10));
    EXPECT_TRUE(period.contains(QDateTime(QDate(2024, 3, 1), QTime(0, 0))));
    EXPECT_TRUE(period.contains(QDateTime(QDate(2024, 3, 10), QTime(23, 59))));
    // The end's day counts up to 23:59 but its next midnight does not; the day before the start's
    // day is out.
    EXPECT_FALSE(period.contains(QDateTime(QDate(2024, 3, 11), QTime(0, 0))));
    EXPECT_FALSE(period.contains(QDateTime(QDate(2024, 2, 29), QTime(23, 59))));
}

TEST(TrendModel, ValuesAreFactoredConvertedAndClipped)
{
    FakeUnits units;
    // Flow 75200 × 0.001 is drawn as 75.2 with title "Flow [t/h]", and 250000 becomes 250, clipped
    // to the 0 .. 100 scale.
    units.rows["t/h"] = {"t/h", "t/h", "kg/h", 0.001, 0.5, 7}; // Offset and FactorNeg play no part
    units.rows["Percent"] = {"Percent", "%", "Fraction", 100, 0, 0};
    TrendPlotBuilder builder(units, day(2024, 1, 1), day(2024, 1, 20), false, 4);
    builder.addSlot({"Flow", 0, 100, clRed}, TrendPlotBuilder::ConfigRow{"Flow", "t/h"});
    builder.addSlot({"Efficiency", 80, 90, clBlue}, TrendPlotBuilder::ConfigRow{"Eff", "Percent"});
    // A unit the table lacks falls back to factor 1 and a title without a unit; a slot with no
    // configuration row gets no points but still counts as an axis, so four slots make three
    // bands.
    builder.addSlot({"Unknown unit", -1000, 1000, clGreen}, TrendPlotBuilder::ConfigRow{"Raw", "Nowhere"});
    builder.addSlot({"Not configured", 0, 1, clBlack}, std::nullopt);
    const std::map<QString, double> row1 = {{"Flow", 75200}, {"Eff", 87.9}, {"Raw", -12.5}};
    const std::map<QString, double> row2 = {{"Flow", 250000}, {"Eff", 95}, {"Raw", 5000}};
    builder.addRow(day(2024, 1, 2), [&](const QString& f) { return row1.at(f); });
    builder.addRow(day(2024, 1, 3), [&](const QString& f) { return row2.at(f); });
    const TrendPlot& plot = builder.plot();

    // Eff 87.9 is kept as it is and 95 is clipped to the slot's maximum of 90.
    ASSERT_EQ(plot.slotPlots.size(), 4u);
    EXPECT_EQ(plot.slotPlots[0].title, "Flow [t/h]");
    EXPECT_NEAR(plot.slotPlots[0].points[0].value, 75.2, 1e-9);
    EXPECT_DOUBLE_EQ(plot.slotPlots[0].points[1].value, 100); // clipped to the maximum
    EXPECT_NEAR(plot.slotPlots[1].points[0].value, 87.9, 1e-9);
    EXPECT_DOUBLE_EQ(plot.slotPlots[1].points[1].value, 90);
    EXPECT_EQ(plot.slotPlots[2].title, "Unknown unit");
    EXPECT_DOUBLE_EQ(plot.slotPlots[2].factor, 1);
    EXPECT_DOUBLE_EQ(plot.slotPlots[2].points[0].value, -12.5);
    EXPECT_DOUBLE_EQ(plot.slotPlots[2].points[1].value, 1000);
    EXPECT_EQ(plot.slotPlots[3].title, "Not configured");
    EXPECT_TRUE(plot.slotPlots[3].points.empty());
    EXPECT_EQ(plot.bands.size(), 3u);
}

TEST(TrendModel, MonthlyMeansUseTheClippedValues)
{
    FakeUnits units;
    const auto build = [&](const std::vector<std::pair<double, double>>& rows) {
        // The period runs from the first row's date to the last one's; finish() runs before
        // take(), as in every test that reads means.
        TrendPlotBuilder builder(units, rows.front().first, rows.back().first, true, 1);
        builder.addSlot({"V", 0, 100, clRed}, TrendPlotBuilder::ConfigRow{"V", ""});
        for (const auto& [date, value] : rows)
            builder.addRow(date, [v = value](const QString&) { return v; });
        builder.finish();
        return builder.take();
    };

    // 130 is clipped to 100 before averaging, so March's mean is (10 + 20 + 100) / 3, dated 15
    // March at 00:00; the April row makes a mean of its own.
    const TrendPlot march = build(
        {{day(2024, 3, 3, 8), 10}, {day(2024, 3, 10), 20}, {day(2024, 3, 24), 130}, {day(2024, 4, 2), 40}});
    const auto& means = march.slotPlots[0].means;
    ASSERT_EQ(means.size(), 2u);
    EXPECT_DOUBLE_EQ(means[0].date, day(2024, 3, 15));
    EXPECT_DOUBLE_EQ(means[0].value, (10 + 20 + 100) / 3.0);
    EXPECT_DOUBLE_EQ(means[1].date, day(2024, 4, 15));
    EXPECT_DOUBLE_EQ(means[1].value, 40);

    // Rows on 28 Nov, 1 Dec and 31 Jan make three monthly means, each dated the 15th of its month
    // whatever the rows' days.
    const TrendPlot monthly = build({{day(2023, 11, 28), 1}, {day(2023, 12, 1), 2}, {day(2024, 1, 31), 3}});
    ASSERT_EQ(monthly.slotPlots[0].means.size(), 3u);
    EXPECT_DOUBLE_EQ(monthly.slotPlots[0].means[1].date, day(2023, 12, 15));
    EXPECT_DOUBLE_EQ(monthly.slotPlots[0].means[2].date, day(2024, 1, 15));
    EXPECT_DOUBLE_EQ(monthly.slotPlots[0].means[2].value, 3);
}

// An empty stored value is no measurement: a gap in the curve, never a 0
// (nor the axis minimum it would be clipped to), and no part of a mean.
TEST(TrendModel, EmptyValuesAreGapsAndStayOutOfTheMeans)
{
    FakeUnits units;
    TrendPlotBuilder builder(units, day(2024, 3, 1), day(2024, 4, 30), true, 1);
    builder.addSlot({"V", 10, 100, clRed}, TrendPlotBuilder::ConfigRow{"V", ""});
    // Rows 1 and 3 have no value: they become NaN points at their own dates, and March's mean is
    // (40 + 60) / 2 = 50.
    const std::vector<std::pair<double, std::optional<double>>> rows = {{day(2024, 3, 3), 40},
                                                                        {day(2024, 3, 10), std::nullopt},
                                                                        {day(2024, 3, 24), 60},
                                                                        {day(2024, 4, 2), std::nullopt},
                                                                        {day(2024, 4, 20), 80}};
    for (const auto& [date, value] : rows)
        builder.addRow(date, [v = value](const QString&) { return v; });
    builder.finish();
    const TrendSlotPlot& slot = builder.plot().slotPlots[0];

    ASSERT_EQ(slot.points.size(), 5u);
    EXPECT_DOUBLE_EQ(slot.points[0].value, 40);
    EXPECT_TRUE(std::isnan(slot.points[1].value));
    EXPECT_DOUBLE_EQ(slot.points[1].date, day(2024, 3, 10));
    EXPECT_TRUE(std::isnan(slot.points[3].value));
    ASSERT_EQ(slot.means.size(), 2u);
    EXPECT_DOUBLE_EQ(slot.means[0].date, day(2024, 3, 15));
    EXPECT_DOUBLE_EQ(slot.means[0].value, 50);
    EXPECT_DOUBLE_EQ(slot.means[1].date, day(2024, 4, 15));
    EXPECT_DOUBLE_EQ(slot.means[1].value, 80);

    // A month with no value at all has no mean.
    TrendPlotBuilder empty(units, day(2024, 5, 1), day(2024, 6, 30), true, 1);
    empty.addSlot({"V", 10, 100, clRed}, TrendPlotBuilder::ConfigRow{"V", ""});
    empty.addRow(day(2024, 5, 5), [](const QString&) { return std::optional<double>(); });
    empty.addRow(day(2024, 6, 5), [](const QString&) { return 30.0; });
    empty.finish();
    // May holds only an empty value, so June's is the single mean.
    ASSERT_EQ(empty.plot().slotPlots[0].means.size(), 1u);
    EXPECT_DOUBLE_EQ(empty.plot().slotPlots[0].means[0].date, day(2024, 6, 15));
}

TEST(TrendModel, AReversedScaleIsRefusedWithTheChartMessages)
{
    FakeUnits units;
    // A scale of -10 .. -5 is valid and sets the first slot.
    TrendPlotBuilder builder(units, 0, 10, false, 3);
    builder.addSlot({"Good", -10, -5, clRed}, std::nullopt);
    try {
        // The refused slot is still appended, with scaleSet false, and no band is made for the
        // pair.
        builder.addSlot({"Reversed", 50, 10, clRed}, std::nullopt);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), "Axis Minimum Value must be <= Maximum");
    }
    EXPECT_EQ(builder.plot().slotPlots.size(), 2u);
    EXPECT_FALSE(builder.plot().slotPlots[1].scaleSet);
    EXPECT_TRUE(builder.plot().bands.empty());
    try {
        // The maximum check has its own message when the maximum lies below the minimum.
        CheckTrendAxisScale(-5, -10);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), "Axis Maximum Value must be >= Minimum");
    }
}

// DrawTrend on the demo vessel's tables.
class DrawTrendTest : public TrendFixture {
protected:
    // Each call draws into the same chart through a fresh window; shown counts the endDrawing
    // calls, which the failure test shows also follow a thrown error.
    void draw()
    {
        TrendWindow window;
        window.chart = &chart;
        window.endDrawing = [this] { ++shown; };
        DrawTrend(window);
    }

    QCustomPlot chart;
    int shown = 0;
};

TEST_F(DrawTrendTest, AllAndSpecificPeriodsTakeEveryRowOfTheirLastDay)
{
    addTrendRow(at(2024, 3, 1, 10), {{"ShaftPower", 20000}});
    addTrendRow(at(2024, 3, 5, 9), {{"ShaftPower", 21000}});
    addTrendRow(at(2024, 3, 10, 14, 30), {{"ShaftPower", 22000}});
    setSlots({{"Shaft power", 10000, 30000}});

    // "&All": from the first row to the last row's own time.
    TrendPeriodStart = day(2024, 3, 1, 10);
    TrendPeriodEnd = day(2024, 3, 10, 14, 30);
    draw();
    ASSERT_EQ(LastTrendPlot().slotPlots.size(), 1u);
    EXPECT_EQ(LastTrendPlot().slotPlots[0].points.size(), 3u);

    // A specific period: both pickers at 00:00.
    TrendPeriodStart = day(2024, 3, 5);
    TrendPeriodEnd = day(2024, 3, 10);
    draw();
    const auto& points = LastTrendPlot().slotPlots[0].points;
    // Period 5 .. 10 March keeps the 5 March 09:00 row and the 10 March 14:30 row, which lies
    // after the end's 00:00 but inside its day; the 1 March row is out.
    ASSERT_EQ(points.size(), 2u);
    EXPECT_DOUBLE_EQ(points[1].date, day(2024, 3, 10, 14, 30));
    // Drawing leaves the trend table unfiltered, and endDrawing ran once per draw.
    EXPECT_FALSE(trend().filtered());
    EXPECT_EQ(shown, 2);
    // The chart's graph from TrendSlotGraph(chart, 0, 0) holds the same two points.
    ASSERT_NE(TrendSlotGraph(chart, 0, 0), nullptr);
    EXPECT_EQ(TrendSlotGraph(chart, 0, 0)->dataCount(), 2);
}

TEST_F(DrawTrendTest, AnUnknownUnitDrawsWithFactorOneAfterAFactoredDrawing)
{
    addTrendRow(at(2024, 3, 1, 10), {{"SteamFlow", 75000}});
    setSlots({{"Steam flow", 0, 100000}});
    TrendPeriodStart = day(2024, 3, 1);
    TrendPeriodEnd = day(2024, 3, 1, 10);
    // With unit t/h the stored 75000 is drawn as 75 and the title carries "[t/h]".
    setConfigUnit("Steam flow", "t/h");
    draw();
    EXPECT_NEAR(LastTrendPlot().slotPlots[0].points.at(0).value, 75, 1e-9);
    EXPECT_EQ(LastTrendPlot().slotPlots[0].title, "Steam flow [t/h]");

    // A unit the unit table lacks draws the raw 75000 with a plain title, so nothing of the
    // earlier factor carries over to the next drawing.
    setConfigUnit("Steam flow", "Nowhere");
    draw();
    EXPECT_DOUBLE_EQ(LastTrendPlot().slotPlots[0].points.at(0).value, 75000);
    EXPECT_EQ(LastTrendPlot().slotPlots[0].title, "Steam flow");
}

TEST_F(DrawTrendTest, AFailureStopsTheDrawingButShowsWhatWasDrawn)
{
    addTrendRow(at(2024, 3, 1, 10), {{"ShaftPower", 20000}});
    TrendPeriodStart = day(2024, 3, 1);
    TrendPeriodEnd = day(2024, 3, 2);

    // A configured field that the trend table lacks.
    config().append();
    config().fieldByName("Description").setAsString("A value configured later");
    config().fieldByName("FieldName").setAsString("LaterValue");
    config().post();
    // Slot 1 names the new configuration row, whose LaterValue field the trend table does not
    // have.
    setSlots({{"Shaft power", 10000, 30000}, {"A value configured later", 0, 1}});
    try {
        draw();
        FAIL() << "no error";
    } catch (const Error& e) {
        // The error names the missing field.
        EXPECT_TRUE(e.message().contains("LaterValue")) << (e.message()).toStdString();
    }
    // After the throw the table is unfiltered, endDrawing ran once, slot 0 kept its point and slot
    // 1 already has its axis rect on the chart.
    EXPECT_FALSE(trend().filtered());
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(LastTrendPlot().slotPlots[0].points.size(), 1u);
    EXPECT_NE(TrendSlotRect(chart, 1), nullptr);

    // A reversed scale in slot 1.
    setSlots({{"Shaft power", 10000, 30000}, {"Ship speed", 30, 10}});
    try {
        draw();
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), "Axis Minimum Value must be <= Maximum");
    }
    // A refused scale also ends the drawing through endDrawing and leaves the table unfiltered.
    EXPECT_EQ(shown, 2);
    EXPECT_FALSE(trend().filtered());
}

// The trend rows are read by key range: across clock changes the drawing
// takes the rows, dates and months that reading every row through the
// table's cursor gives. Wall-clock times are stored as written, also those
// a change skips or doubles.
TEST_F(DrawTrendTest, RowsAcrossClockChangesDrawAsReadThroughTheCursor)
{
    struct Change {
        const char* zone;
        QDate day; // rows from two days before to two days after
    };
    const Change changes[] = {
        {"Europe/Berlin", QDate(2024, 3, 31)},   // 02:00 skipped, on a month's last day
        {"Europe/Berlin", QDate(2023, 10, 29)},  // 02:00 .. 03:00 twice
        {"Pacific/Apia", QDate(2011, 12, 30)},   // the whole day skipped
        {"America/Sao_Paulo", QDate(2018, 11, 4)}, // midnight skipped
        {"America/Sao_Paulo", QDate(2019, 2, 16)}, // the last hour twice
    };
    // A 0 .. 1e9 scale clips none of the values 1000 + i.
    setSlots({{"Shaft power", 0, 1e9}});
    TrendSmoothing = true;
    int tried = 0;
    for (const Change& change : changes) {
        const zet::test::LocalZone zone(change.zone);
        // A zone this system cannot load skips its case; the whole test is skipped when no case
        // ran.
        if (!zone.available())
            continue;
        ++tried;
        const std::string where = QStringLiteral("%1 %2").arg(change.zone, change.day.toString(Qt::ISODate)).toStdString();
        // The table is emptied and closed so its file can be written directly; the file handle is
        // reset before the table opens the file again.
        trend().emptyTable();
        {
            const QString path = trend().tablePath();
            trend().close();
            auto file = paradox::TableFile::open(path);
            const int fields = static_cast<int>(file->definition().fields.size());
            // ShaftPower's column index in the table places the value in the raw record, whose
            // column 0 gets the log date.
            const int power = trend().fieldByName("ShaftPower").index();
            // 5 × 24 × 3 = 360 rows, 20 minutes apart from 00:10 two days before the change, cover
            // five days; UTC date and time go in as wall-clock values, so some rows fall in hours
            // the local clock skips or repeats.
            const QDateTime from(change.day.addDays(-2), QTime(0, 10), Qt::UTC);
            for (int i = 0; i < 5 * 24 * 3; ++i) {
                paradox::Record record(static_cast<std::size_t>(fields));
                record[0] = from.addSecs(i * 20 * 60); // stored as written: date() and time()
                record[static_cast<std::size_t>(power)] = 1000.0 + i;
                file->insert(record);
            }
            file->flush(true);
            file.reset();
            trend().open();
        }

        // All rows, and a period from the day of the change to the next.
        trend().first();
        const double first = DateTimeToDouble(trend().fieldByName("LogDate").asDateTime());
        trend().last();
        const double last = DateTimeToDouble(trend().fieldByName("LogDate").asDateTime());
        // Built in UTC like the rows, the change day at 00:00 opens the second period, which runs
        // one day.
        const double changeDay = DateTimeToDouble(QDateTime(change.day, QTime(0, 0), Qt::UTC));
        // Drawn once over first .. last row and once from the change day to the next.
        for (const auto& [start, end] : {std::pair{first, last}, std::pair{changeDay, changeDay + 1}}) {
            TrendPeriodStart = start;
            TrendPeriodEnd = end;
            draw();

            // Every row through the cursor: its date as read, kept when the
            // period holds it; one mean per month of those dates.
            const TrendPeriod period = TrendPeriodFor(start, end);
            std::vector<double> dates;
            std::vector<std::pair<QDate, int>> months; // the 15th, rows
            for (trend().first(); !trend().eof(); trend().next()) {
                const QDateTime logDate = trend().fieldByName("LogDate").asDateTime();
                if (!period.contains(logDate))
                    continue;
                dates.push_back(DateTimeToDouble(logDate));
                const QDate local = DoubleToDateTime(dates.back()).date();
                const QDate mid(local.year(), local.month(), 15);
                // A new month starts whenever the row's month differs from the previous row's, so
                // grouping follows the cursor's row order.
                if (months.empty() || months.back().first != mid)
                    months.push_back({mid, 0});
                ++months.back().second;
            }
            const TrendSlotPlot& slot = LastTrendPlot().slotPlots.at(0);
            // Each point must carry the date the cursor reads for the same row, in the same order.
            ASSERT_EQ(slot.points.size(), dates.size()) << where;
            ASSERT_FALSE(dates.empty()) << where;
            for (std::size_t i = 0; i < dates.size(); ++i)
                EXPECT_EQ(slot.points[i].date, dates[i]) << where << " row " << i;
            ASSERT_EQ(slot.means.size(), months.size()) << where;
            std::size_t row = 0;
            for (std::size_t m = 0; m < months.size(); ++m) {
                double sum = 0;
                // Rows are taken in order, so month m's expected mean is the plain average of its
                // points' values, dated the 15th at local 00:00.
                for (int k = 0; k < months[m].second; ++k)
                    sum += slot.points[row++].value;
                EXPECT_EQ(slot.means[m].date, DateTimeToDouble(QDateTime(months[m].first, QTime(0, 0)))) << where;
                EXPECT_DOUBLE_EQ(slot.means[m].value, sum / months[m].second) << where;
            }
        }
    }
    if (tried == 0)
        GTEST_SKIP() << "no time zone data on this system";
}
