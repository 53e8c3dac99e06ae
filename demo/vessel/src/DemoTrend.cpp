/*
 * Generates a synthetic trend table for the demo vessel. The field list comes from the vessel's
 * trend configuration table, and each field takes its typical value and a drift from the array
 * map's trend entries. The rows span three years up to `until` and add linear drift, a small
 * seasonal wave and seeded noise, so every run writes the same values.
 */
#include "zet/demovessel/DemoVessel.h"

#include "zet/common/Error.h"
#include "zet/db/Table.h"
#include "zet/demo/ShipArrayMap.h"

#include <cmath>
#include <random>
#include <vector>

namespace zet::demovessel {

namespace {

namespace map = zet::demo::shipmap;

struct TrendColumn {
    QString fieldName;
    double typical = 0;
    double drift = 0; // relative change over the whole period
};

// A trend entry matches when its name, without its first five characters, equals the field name.
// Unmatched fields get typical 0 and drift 0, so all their rows are 0.
double typicalOf(const QString& fieldName, double& drift)
{
    for (const map::Entry& e : map::AllEntries) {
        if (e.kind == map::Kind::Trend && QString::fromLatin1(e.name).mid(5) == fieldName) {
            // Fouling: efficiencies fall, fuel and condenser figures rise.
            const QString name = QString::fromLatin1(e.name);
            // For example an efficiency field with typical 80 ends the period near 80 * (1 - 0.04)
            // = 76.8 before seasonal and noise terms.
            drift = name.contains(QLatin1String("Eff"))                                              ? -0.04
                    : (name.contains(QLatin1String("Fuel")) || name.contains(QLatin1String("Cond"))) ? 0.05
                                                                                                     : 0.0;
            return e.typical;
        }
    }
    drift = 0;
    return 0;
}

} // namespace

void WriteDemoTrendRows(const QString& dataDir, const QDateTime& until)
{
    // The block closes the configuration table before the trend table is created.
    std::vector<TrendColumn> columns;
    {
        db::Table config(QStringLiteral("ZETConfigTab_Trend.DB"));
        config.setDatabaseName(dataDir);
        config.setTableName(QStringLiteral("ZETConfigTab_Trend.DB"));
        config.open();
        for (config.first(); !config.eof(); config.next()) {
            const QString name = config.fieldByName(QStringLiteral("FieldName")).asString();
            // Rows without a field name give no column.
            if (name.isEmpty())
                continue;
            TrendColumn column{name};
            column.typical = typicalOf(name, column.drift);
            columns.push_back(column);
        }
    }

    db::Table trend(QStringLiteral("ZETDataTab_Trend.DB"));
    trend.setDatabaseName(dataDir);
    trend.setTableName(QStringLiteral("ZETDataTab_Trend.DB"));
    trend.fieldDefs.add(QStringLiteral("LogDate"), db::FieldType::Timestamp, 0, true);
    for (const TrendColumn& column : columns)
        trend.fieldDefs.add(column.fieldName, db::FieldType::Number);
    trend.indexDefs.add(QString(), QStringLiteral("LogDate"), true);
    // Creating the table replaces an existing trend table of that name.
    trend.createTable();
    trend.open();

    // Three trials a month for three years, at varying times of day.
    std::mt19937 random(20240615);
    // With the fixed seed the noise, a standard deviation of 1 % of the typical value, repeats on
    // every run.
    std::normal_distribution<double> noise(0.0, 0.01);
    // 36 * 3 = 108 trials, spaced evenly from three years (3 * 365 days) before `until`.
    constexpr int Trials = 36 * 3;
    const QDateTime first = until.addDays(-3 * 365);
    for (int i = 0; i < Trials; ++i) {
        // Progress runs from 0 at the first trial to 1 at the last, so the last row carries the
        // full drift.
        const double progress = double(i) / (Trials - 1);
        QDateTime when = first.addSecs(static_cast<qint64>(progress * first.secsTo(until)));
        // Hours cycle 8 to 16 and minutes step by 17: trial 10 falls at 9:50. On the last day this
        // can lie past `until`, hence the clamp.
        when.setTime(QTime(8 + i % 9, (i * 17) % 60));
        if (when > until)
            when = until;
        trend.append();
        trend.fieldByName(QStringLiteral("LogDate")).setAsDateTime(when);
        for (const TrendColumn& column : columns) {
            // Three full sine periods over the whole span, each with an amplitude of 1 %.
            const double seasonal = 0.01 * std::sin(progress * 6 * 3.14159265358979);
            const double value = column.typical * (1 + column.drift * progress + seasonal + noise(random));
            trend.fieldByName(column.fieldName).setAsFloat(value);
        }
        trend.post();
    }
    trend.close();
}

} // namespace zet::demovessel
