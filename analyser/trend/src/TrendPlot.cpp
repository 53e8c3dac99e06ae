/*
 * Holds the arithmetic behind the trend plot and the builder that turns data rows into it. Free
 * functions split a 0–100 height among value axes, choose date steps and labels from the period's
 * length, list tick dates and convert stored values to displayed ones. TrendPlotBuilder is made
 * with the period and slot count, then takes one addSlot per slot, then rows in date order through
 * addRow or addRowBySlot, then finish, which closes the last month's means. Dates are doubles in
 * which 1 is one day, as the arithmetic here treats them.
 */
#include "zet/trend/TrendPlot.h"

#include "zet/common/DateTimeFormat.h"
#include "zet/common/Error.h"
#include "zet/data/Units.h"

#include <cmath>
#include <limits>

namespace zet::trend {

namespace {

QDate dateOf(double value)
{
    return DoubleToDateTime(value).date();
}

double midnight(const QDate& date)
{
    return DateTimeToDouble(QDateTime(date, QTime(0, 0)));
}

// The 15th of value's month at midnight, where that month's mean is plotted.
double midMonth(double value)
{
    const QDate date = dateOf(value);
    return midnight(QDate(date.year(), date.month(), 15));
}

} // namespace

std::vector<TrendAxisSpan> TrendAxisSpans(int n)
{
    std::vector<TrendAxisSpan> spans;
    if (n <= 0)
        return spans;
    // Each axis gets height h, so n axes and n-1 gaps fill exactly 100. E.g. n = 1 gives 0–100; n
    // = 2 gives 0–h and h+gap–100.
    const double h = (100 - TrendAxisGap * (n - 1)) / n;
    for (int i = 0; i < n; ++i) {
        const double start = i * h + TrendAxisGap * i;
        spans.push_back({start, start + h});
    }
    return spans;
}

TrendBand TrendSeparatorBand(const std::vector<TrendAxisSpan>& spans, int i)
{
    // The gap before span i, measured from the other end; i must be 1 or more, or at() throws.
    return {100 - spans.at(i).start, 100 - spans.at(i - 1).end};
}

TrendDateAxis TrendDateAxisFor(double start, double end)
{
    const double length = end - start;
    TrendDateAxis axis;
    // E.g. 400 days gives yearly ticks with two-line labels, 60 days monthly, exactly 31 days
    // every two days.
    if (length > 365) {
        axis.format = QStringLiteral("mmm yyyy");
        axis.multiLine = true;
        axis.step = TrendDateStep::Year;
        axis.stepDays = 365;
    } else if (length > 31) {
        axis.format = QStringLiteral("mmm");
        axis.step = TrendDateStep::Month;
        axis.stepDays = 30;
    } else {
        axis.format = QStringLiteral("dd");
        axis.step = TrendDateStep::TwoDays;
        axis.stepDays = 2;
    }
    // The period title is set only for the shorter periods; with yearly labels it stays empty.
    if (!axis.multiLine) {
        const QString format = QStringLiteral("dd.mmm.yyyy");
        axis.title = QStringLiteral("Plot period : ") + FormatDateTime(format, DoubleToDateTime(start)) +
                     QStringLiteral("  to  ") + FormatDateTime(format, DoubleToDateTime(end));
    }
    return axis;
}

std::vector<double> TrendDateTicks(TrendDateStep step, double from, double to)
{
    std::vector<double> ticks;
    // Inverted, NaN or infinite ranges give no ticks.
    if (!(to >= from) || !std::isfinite(from) || !std::isfinite(to))
        return ticks;
    const QDate first = dateOf(from);
    switch (step) {
    case TrendDateStep::Year:
        // Starts at 1 January of from's year and skips dates before from: 15 Mar 2020 to 10 Feb
        // 2022 gives 1 Jan 2021 and 1 Jan 2022.
        for (QDate d(first.year(), 1, 1);; d = d.addYears(1)) {
            const double t = midnight(d);
            if (t > to)
                break;
            if (t >= from)
                ticks.push_back(t);
        }
        break;
    case TrendDateStep::Month:
        for (QDate d(first.year(), first.month(), 1);; d = d.addMonths(1)) {
            const double t = midnight(d);
            if (t > to)
                break;
            if (t >= from)
                ticks.push_back(t);
        }
        break;
    case TrendDateStep::TwoDays:
        // From the first whole day at or after from, every second day, counted from there and not
        // from a calendar date.
        for (double t = std::ceil(from); t <= to; t += 2)
            ticks.push_back(t);
        break;
    }
    return ticks;
}

QString TrendDateLabel(const QString& format, bool multiLine, double date)
{
    QString text = FormatDateTime(format, DoubleToDateTime(date));
    if (multiLine)
        text.replace(QLatin1Char(' '), QLatin1Char('\n'));
    return text;
}

TrendPeriod TrendPeriodFor(double start, double end)
{
    // Midnight of the start day to midnight after the end day; the added 0.00001 day, under a
    // second, makes an end just short of midnight count as the next day.
    return {QDateTime(dateOf(start), QTime(0, 0)), QDateTime(dateOf(end + 0.00001).addDays(1), QTime(0, 0))};
}

double TrendRecentStart(double end, int months)
{
    return end - months * TrendDaysPerMonth;
}

double TrendPlotValue(data::UnitTable& units, const QString& unitName, double factor, double stored)
{
    return TrendPlotValue(data::FromCalcConversion(units, unitName, false), factor, stored);
}

double TrendPlotValue(const data::FromCalcConversion& conversion, double factor, double stored)
{
    // Scaled by the unit's factor first, then the conversion adjusts the value in place.
    double value = stored * factor;
    conversion.apply(value);
    return value;
}

void CheckTrendAxisScale(double minimum, double maximum)
{
    // Equal bounds and NaN pass.
    if (!(minimum > maximum))
        return;
    // Setting the maximum below the new axis' minimum of 0 is refused first.
    if (maximum < 0)
        throw Error(QStringLiteral("Axis Maximum Value must be >= Minimum"));
    // E.g. 10 and 5 end here; 0 and -5 end above.
    throw Error(QStringLiteral("Axis Minimum Value must be <= Maximum"));
}

TrendPlotBuilder::TrendPlotBuilder(data::UnitTable& units, double periodStart, double periodEnd,
                                   bool smoothing, int slotCount)
    : units_(units), spans_(TrendAxisSpans(slotCount))
{
    plot_.periodStart = periodStart;
    plot_.periodEnd = periodEnd;
    plot_.smoothing = smoothing;
    plot_.dateAxis = TrendDateAxisFor(periodStart, periodEnd);
    plot_.slotCount = slotCount;
}

void TrendPlotBuilder::addSlot(const SlotSetup& setup, const std::optional<ConfigRow>& config)
{
    const int i = static_cast<int>(plot_.slotPlots.size());
    // Slots cannot outnumber the spans made for slotCount in the constructor.
    if (i >= static_cast<int>(spans_.size()))
        throw Error(QStringLiteral("There is no room for a further trend axis."));
    TrendSlotPlot slot;
    slot.description = setup.description;
    slot.title = setup.description;
    slot.minimum = setup.minimum;
    slot.maximum = setup.maximum;
    slot.color = setup.color;
    slot.span = spans_[i];
    plot_.slotPlots.push_back(slot);
    // One conversion entry per slot, empty until a config row arrives, so its index matches
    // slotPlots.
    conversions_.emplace_back();
    TrendSlotPlot& added = plot_.slotPlots.back();

    // The slot is already added when this throws, so it stays unconfigured and without a set
    // scale.
    CheckTrendAxisScale(setup.minimum, setup.maximum);
    added.scaleSet = true;
    if (i > 0)
        plot_.bands.push_back(TrendSeparatorBand(spans_, i));

    if (!config)
        return;
    added.configured = true;
    added.fieldName = config->fieldName;
    added.unitName = config->unitName;
    // Only a known unit adds its displayed name to the title and sets the factor; otherwise the
    // title stays the description and the factor keeps its default.
    if (data::UnitExists(units_, config->unitName)) {
        if (const auto row = units_.find(config->unitName)) {
            added.displayed = row->displayed;
            added.title = setup.description + QStringLiteral(" [") + row->displayed + QLatin1Char(']');
            added.factor = row->factorPos;
        }
    }
    // Every configured slot gets a conversion, even for an unknown unit.
    conversions_.back().emplace(units_, added.unitName, false);
}

void TrendPlotBuilder::addRow(double date,
                              const std::function<std::optional<double>(const QString& field)>& field)
{
    addRowBySlot(date, [&](int slot) { return field(plot_.slotPlots[static_cast<std::size_t>(slot)].fieldName); });
}

void TrendPlotBuilder::addRowBySlot(double date, const std::function<std::optional<double>(int slot)>& storedOf)
{
    const QDate day = dates_.dateOf(date);
    // The first row counts as the same month, so no empty month is closed.
    const bool sameAsPrevious =
        !anyRow_ || (day.year() == previousDate_.year() && day.month() == previousDate_.month());
    // The middle of the month that ends here, for every slot's mean.
    std::optional<double> previousMidMonth;
    const auto endMonth = [&](TrendSlotPlot& slot) {
        if (slot.monthCount > 0) {
            // Computed at most once per row and shared by every slot closing a month.
            if (!previousMidMonth)
                previousMidMonth = midMonth(previous_);
            slot.means.push_back({*previousMidMonth, slot.monthSum / slot.monthCount});
        }
    };
    for (std::size_t i = 0; i < plot_.slotPlots.size(); ++i) {
        TrendSlotPlot& slot = plot_.slotPlots[i];
        if (!slot.configured)
            continue;
        const std::optional<double> stored = storedOf(static_cast<int>(i));
        if (!stored) {
            // A missing value adds a NaN point, breaking the line, and nothing to the mean.
            slot.points.push_back({date, std::numeric_limits<double>::quiet_NaN()});
            if (plot_.smoothing && !sameAsPrevious) {
                endMonth(slot);
                // Restarted at zero, since this row has no value to begin the new month.
                slot.monthSum = 0;
                slot.monthCount = 0;
            }
            continue;
        }
        double value = TrendPlotValue(*conversions_[i], slot.factor, *stored);
        // Clamped to the axis scale before plotting and averaging, so means are of clamped values.
        if (value < slot.minimum)
            value = slot.minimum;
        else if (value > slot.maximum)
            value = slot.maximum;
        slot.points.push_back({date, value});
        if (!plot_.smoothing)
            continue;
        if (sameAsPrevious) {
            slot.monthSum += value;
            ++slot.monthCount;
        } else {
            // E.g. 10 on 30 Jan, 20 on 31 Jan, then 5 on 1 Feb: the January mean 15 goes at 15 Jan
            // and February's sum starts at 5.
            endMonth(slot);
            slot.monthSum = value;
            slot.monthCount = 1;
        }
    }
    // A month change is judged only against this previous row, so means need rows in date order.
    previous_ = date;
    previousDate_ = day;
    anyRow_ = true;
}

void TrendPlotBuilder::finish()
{
    // Nothing to close without smoothing or without rows.
    if (!plot_.smoothing || !anyRow_)
        return;
    for (TrendSlotPlot& slot : plot_.slotPlots) {
        // Each open month becomes a mean at the middle of the last row's month.
        if (slot.monthCount > 0)
            slot.means.push_back({midMonth(previous_), slot.monthSum / slot.monthCount});
        slot.monthSum = 0;
        slot.monthCount = 0;
    }
}

} // namespace zet::trend
