#pragma once

#include "zet/common/Colors.h"
#include "zet/common/LocalDates.h"
#include "zet/data/Units.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

// The long-term trend chart as data: the period, the stacked value axes and
// their separator bands, the date axis, and per slot the converted, clipped
// points and the monthly means. Dates are the class library's date-time
// values (days since 30 December 1899, time as the fraction). The screen
// chart and the printed chart both draw from this model.
namespace zet::trend {

inline constexpr int TrendSlotCount = 4;
// A month of the "&Recent" period: 365 / 12 days.
inline constexpr double TrendDaysPerMonth = 30.416666666666668;
// The gap between two value axes, in percent of the chart height.
inline constexpr double TrendAxisGap = 5;

// A value axis, in percent of the chart height from its top.
struct TrendAxisSpan {
    double start = 0;
    double end = 0;
};
// The spans of n stacked axes (n = 1 .. 4): each (100 - 5 (n - 1)) / n high.
std::vector<TrendAxisSpan> TrendAxisSpans(int n);

// A separator band between axis i - 1 and axis i, in the 0 .. 100 frame with
// 0 at the bottom: from 100 - start of axis i up to 100 - end of axis i - 1.
struct TrendBand {
    double bottom = 0;
    double top = 0;
};
TrendBand TrendSeparatorBand(const std::vector<TrendAxisSpan>& spans, int i);

enum class TrendDateStep { Year, Month, TwoDays };

// The date axis for a period of L = end - start days: above 365 days
// "mmm yyyy" on several lines by years, no title; above 31 days "mmm" by
// months; else "dd" by two days. One-line labels come with the title
// "Plot period : <start>  to  <end>" (both "dd.mmm.yyyy").
struct TrendDateAxis {
    QString format;
    bool multiLine = false;
    TrendDateStep step = TrendDateStep::TwoDays;
    double stepDays = 2;
    QString title;
};
TrendDateAxis TrendDateAxisFor(double start, double end);

// The tick dates of a step inside [from, to]: the first of January, the
// first of each month, or every second day from the first midnight.
std::vector<double> TrendDateTicks(TrendDateStep step, double from, double to);
// A tick's label; with multiLine each blank starts a new line.
QString TrendDateLabel(const QString& format, bool multiLine, double date);

// The rows of a period: from the start's date at 00:00 up to the end of the
// day of end + 0.00001, so every row of the last day is in.
struct TrendPeriod {
    QDateTime from;   // included; midnight
    QDateTime before; // excluded; midnight
    // Both bounds are midnights, so the date decides.
    bool contains(const QDateTime& logDate) const
    {
        const QDate date = logDate.date();
        return date >= from.date() && date < before.date();
    }
};
TrendPeriod TrendPeriodFor(double start, double end);

// "&Recent": `months` months of 365 / 12 days before the end.
double TrendRecentStart(double end, int months);

// A slot's value as drawn: the stored value (library units) times the unit's
// FactorPos (`factor`), then FromCalcUnits without absolute pressure. No
// Offset and no FactorNeg.
double TrendPlotValue(data::UnitTable& units, const QString& unitName, double factor, double stored);
// The same with the unit's conversion prepared (the factor is the caller's).
double TrendPlotValue(const data::FromCalcConversion& conversion, double factor, double stored);

// The chart refuses a reversed axis scale. A new axis spans 0 .. 0 and gets
// its maximum first, then its minimum. Throws zet::Error with the chart's
// message.
void CheckTrendAxisScale(double minimum, double maximum);

struct TrendPoint {
    double date = 0;
    double value = 0; // NaN: no value, a gap in the curve
};

struct TrendSlotPlot {
    QString description;
    QString title;           // the description, with " [" + displayed unit + "]" when known
    bool configured = false; // found in the trend configuration: it gets points
    QString fieldName;
    QString unitName;
    QString displayed;
    double factor = 1;
    double minimum = 0;
    double maximum = 0;
    bool scaleSet = false; // false when the scale was refused
    TColor color = clBlack;
    TrendAxisSpan span;
    std::vector<TrendPoint> points;
    std::vector<TrendPoint> means; // monthly smoothing curve
    double monthSum = 0;
    int monthCount = 0;
};

struct TrendPlot {
    double periodStart = 0;
    double periodEnd = 0;
    bool smoothing = false;
    TrendDateAxis dateAxis;
    std::vector<TrendSlotPlot> slotPlots;
    std::vector<TrendBand> bands;
    int slotCount = 0; // n: the axes laid out (slots may hold fewer after a failure)
};

// Builds a TrendPlot step by step, so that a drawing that stops on the way
// keeps what was built so far.
class TrendPlotBuilder {
public:
    struct SlotSetup {
        QString description;
        double minimum = 0;
        double maximum = 0;
        TColor color = clBlack;
    };
    struct ConfigRow {
        QString fieldName;
        QString unitName;
    };

    TrendPlotBuilder(data::UnitTable& units, double periodStart, double periodEnd, bool smoothing,
                     int slotCount);

    // Adds slot i = slots so far: its axis, its scale (throws on a reversed
    // one, the slot then stays without scale), the band above it, and its
    // configuration row (none: the bare description, no points).
    void addSlot(const SlotSetup& setup, const std::optional<ConfigRow>& config);
    // One trend row in date order; `field` returns a stored value by field
    // name, nothing for an empty one, and throws when the table has no such
    // field. An empty value is a gap in the curve (a NaN point) and plays no
    // part in the monthly mean.
    void addRow(double date, const std::function<std::optional<double>(const QString& field)>& field);
    // The same with the stored values by slot index (0 .. slots - 1).
    void addRowBySlot(double date, const std::function<std::optional<double>(int slot)>& storedOf);
    // The last month's means.
    void finish();

    const TrendPlot& plot() const { return plot_; }
    TrendPlot take() { return std::move(plot_); }

private:
    data::UnitTable& units_;
    TrendPlot plot_;
    std::vector<TrendAxisSpan> spans_;
    std::vector<std::optional<data::FromCalcConversion>> conversions_; // by slot; configured slots
    bool anyRow_ = false;
    double previous_ = 0;
    QDate previousDate_;
    LocalDates dates_;
};

} // namespace zet::trend
