#include "zet/trend/Trend.h"

#include "zet/common/DateTimeFormat.h"
#include "zet/data/TDM_System.h"
#include "zet/data/Units.h"
#include "zet/db/Table.h"
#include "zet/trend/TrendChart.h"

#include <qcustomplot.h>

#include <map>
#include <optional>

namespace zet::trend {

double TrendPeriodStart = 0;
double TrendPeriodEnd = 0;
bool TrendSmoothing = false;
std::array<TColor, TrendSlotCount> TrendColors = {clBlack, clBlack, clBlack, clBlack};

namespace {

TrendPlot& lastPlot()
{
    static TrendPlot plot;
    return plot;
}

// Units nobody knows: used when there is no data module.
class NoUnits : public data::UnitTable {
public:
    std::optional<data::UnitRow> find(const QString&) override { return std::nullopt; }
};

// The units table's rows, each looked up once per drawing: the table does
// not change while a drawing runs, and 100,000 rows of four slots would
// otherwise mean over a million look-ups.
class DrawingUnits : public data::UnitTable {
public:
    explicit DrawingUnits(data::UnitTable& units) : units_(units) {}
    std::optional<data::UnitRow> find(const QString& unitName) override
    {
        const auto known = rows_.find(unitName);
        if (known != rows_.end())
            return known->second;
        return rows_.emplace(unitName, units_.find(unitName)).first->second;
    }

private:
    data::UnitTable& units_;
    std::map<QString, std::optional<data::UnitRow>> rows_;
};

// Shows whatever was built, and the panel, also when the drawing stops.
class ShowDrawing {
public:
    ShowDrawing(const TrendWindow& window, TrendPlotBuilder& builder) : window_(window), builder_(builder) {}
    ~ShowDrawing()
    {
        lastPlot() = builder_.take();
        if (window_.chart) {
            RenderTrendChart(*window_.chart, lastPlot(), TrendChartStyle::Screen);
            window_.chart->replot();
        }
        if (window_.endDrawing)
            window_.endDrawing();
    }
    ShowDrawing(const ShowDrawing&) = delete;
    ShowDrawing& operator=(const ShowDrawing&) = delete;

private:
    const TrendWindow& window_;
    TrendPlotBuilder& builder_;
};

} // namespace

const TrendPlot& LastTrendPlot()
{
    return lastPlot();
}

QString TrendSlotField(int slot)
{
    return QStringLiteral("Variable%1").arg(slot);
}

QString TrendSlotMinField(int slot)
{
    return TrendSlotField(slot) + QStringLiteral("Min");
}

QString TrendSlotMaxField(int slot)
{
    return TrendSlotField(slot) + QStringLiteral("Max");
}

QString TrendSlotColorField(int slot)
{
    return TrendSlotField(slot) + QStringLiteral("Color");
}

void DrawTrend(const TrendWindow& window)
{
    if (window.beginDrawing)
        window.beginDrawing();

    NoUnits noUnits;
    DrawingUnits units(data::currentUnitTable() ? *data::currentUnitTable() : noUnits);

    // The slots in use: the non-empty slot fields of the settings row.
    std::vector<TrendPlotBuilder::SlotSetup> setups;
    data::TDM_System* dm = data::DM_System;
    if (dm && dm->Tab_TrendPlotConfig.active() && !dm->Tab_TrendPlotConfig.isEmpty()) {
        db::Table& settings = dm->Tab_TrendPlotConfig;
        settings.first();
        for (int i = 0; i < TrendSlotCount; ++i) {
            const QString description = settings.fieldByName(TrendSlotField(i)).asString();
            if (description.isEmpty())
                continue;
            setups.push_back({description, settings.fieldByName(TrendSlotMinField(i)).asFloat(),
                              settings.fieldByName(TrendSlotMaxField(i)).asFloat(), clBlack});
        }
    }
    for (std::size_t i = 0; i < setups.size(); ++i)
        setups[i].color = TrendColors[i];

    TrendPlotBuilder builder(units, TrendPeriodStart, TrendPeriodEnd, TrendSmoothing,
                             static_cast<int>(setups.size()));
    const ShowDrawing show(window, builder);
    if (setups.empty() || !dm)
        return;

    db::Table& config = dm->Tab_TrendConfig;
    for (const auto& setup : setups) {
        std::optional<TrendPlotBuilder::ConfigRow> row;
        if (config.active() && config.locate(QStringLiteral("Description"), setup.description))
            row = TrendPlotBuilder::ConfigRow{config.fieldByName(QStringLiteral("FieldName")).asString(),
                                              config.fieldByName(QStringLiteral("UnitName")).asString()};
        builder.addSlot(setup, row);
    }

    db::Table& trendData = dm->Tab_TrendData;
    if (!trendData.active())
        return;
    trendData.checkBrowseMode();

    // The period's rows in key order, read by key range with only the date
    // and the slots' fields. The range is a day wider on each side than the
    // period, and each row's date is checked against the period as read.
    const TrendPeriod period = TrendPeriodFor(TrendPeriodStart, TrendPeriodEnd);
    const QString logDateName = QStringLiteral("LogDate");
    QStringList fields{logDateName};
    std::vector<int> columnOfSlot;
    for (const TrendSlotPlot& slot : builder.plot().slotPlots) {
        int column = -1;
        if (slot.configured && trendData.findField(slot.fieldName)) {
            column = static_cast<int>(fields.size());
            fields << slot.fieldName;
        }
        columnOfSlot.push_back(column);
    }
    QVariant from;
    QVariant before;
    if (trendData.keyFieldCount() > 0 &&
        trendData.definition().fields.front().name.compare(logDateName, Qt::CaseInsensitive) == 0) {
        // Wall-clock bounds, built in UTC so that no zone moves them.
        from = QDateTime(period.from.date().addDays(-1), QTime(0, 0), Qt::UTC);
        before = QDateTime(period.before.date().addDays(1), QTime(0, 0), Qt::UTC);
    }
    trendData.readKeyRange(from, before, fields, [&](const db::FieldValues& row) {
        const auto* logDate = std::get_if<QDateTime>(&row.value(0));
        if (!logDate || !period.contains(*logDate))
            return;
        builder.addRowBySlot(DateTimeToDouble(*logDate), [&](int slot) -> std::optional<double> {
            const int column = columnOfSlot[static_cast<std::size_t>(slot)];
            if (column < 0) // not in the table: fieldByName names it
                trendData.fieldByName(builder.plot().slotPlots[static_cast<std::size_t>(slot)].fieldName);
            if (row.isNull(column))
                return std::nullopt;
            return row.asFloat(column);
        });
    });
    builder.finish();
}

} // namespace zet::trend
