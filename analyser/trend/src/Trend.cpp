#include "zet/trend/Trend.h"

#include "zet/common/DateTimeFormat.h"
#include "zet/data/TDM_System.h"
#include "zet/data/Units.h"
#include "zet/db/Table.h"
#include "zet/trend/TrendChart.h"

#include <qcustomplot.h>

#include <map>
#include <optional>

namespace zet::trials {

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

// Removes the period filter of the trend table on every way out.
class PeriodFilter {
public:
    PeriodFilter(db::Table& table, const TrendPeriod& period) : table_(table)
    {
        table_.applyFilter([period, field = QStringLiteral("LogDate")](const db::Row& row) {
            const paradox::Value& value = row.value(field);
            const auto* logDate = std::get_if<QDateTime>(&value);
            return logDate && period.contains(*logDate);
        });
    }
    ~PeriodFilter() { table_.removeFilter(); }
    PeriodFilter(const PeriodFilter&) = delete;
    PeriodFilter& operator=(const PeriodFilter&) = delete;

private:
    db::Table& table_;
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
    const PeriodFilter filter(trendData, TrendPeriodFor(TrendPeriodStart, TrendPeriodEnd));
    db::Field& logDate = trendData.fieldByName(QStringLiteral("LogDate"));
    const auto value = [&trendData](const QString& name) -> std::optional<double> {
        const db::Field& field = trendData.fieldByName(name);
        if (field.isNull())
            return std::nullopt;
        return field.asFloat();
    };
    for (trendData.first(); !trendData.eof(); trendData.next())
        builder.addRow(DateTimeToDouble(logDate.asDateTime()), value);
    builder.finish();
}

} // namespace zet::trials
