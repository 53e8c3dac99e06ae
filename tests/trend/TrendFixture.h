/*
 * Builds a demo installation, starts the data module on it and gives short access to its trend
 * data, trend configuration and trend settings tables. Helpers add trend rows, overwrite all four
 * slots of the settings row, change a configured unit, and read a posted setting back through a
 * second cursor, so tests can check what reached the file.
 */
#pragma once

#include "zet/common/DateTimeFormat.h"
#include "zet/data/TDM_System.h"
#include "zet/db/Table.h"
#include "zet/trend/Trend.h"

#include "DemoInstallation.h"

#include <QFile>

#include <gtest/gtest.h>

#include <tuple>
#include <utility>
#include <vector>

// A demo installation with its data module started; the demo's trend table
// is empty until rows are added, and the settings row holds two slots
// ("Shaft power" 10000 .. 30000 and "Specific fuel consumption" 240 .. 320).
class TrendFixture : public ::testing::Test {
protected:
    // The demo member is constructed before this body runs, so the data module starts on an
    // existing installation. The colours are set here so every test draws with the same four.
    TrendFixture()
    {
        zet::data::CreateDataModule();
        zet::trend::TrendColors = {zet::clRed, zet::clBlue, zet::clGreen, zet::clPurple};
    }

    zet::data::TDM_System& dm() { return *zet::data::DM_System; }
    zet::db::Table& trend() { return dm().Tab_TrendData; }
    zet::db::Table& config() { return dm().Tab_TrendConfig; }
    zet::db::Table& settings() { return dm().Tab_TrendPlotConfig; }

    static QDateTime at(int y, int m, int d, int h = 0, int min = 0)
    {
        return QDateTime(QDate(y, m, d), QTime(h, min));
    }
    static double day(int y, int m, int d, int h = 0, int min = 0)
    {
        return zet::DateTimeToDouble(at(y, m, d, h, min));
    }

    // Appends one row stamped with when and sets only the fields named in values.
    void addTrendRow(const QDateTime& when, const std::vector<std::pair<QString, double>>& values)
    {
        trend().append();
        trend().fieldByName("LogDate").setAsDateTime(when);
        for (const auto& [field, value] : values)
            trend().fieldByName(field).setAsFloat(value);
        trend().post();
    }

    // The settings row's slots: description, Min, Max.
    void setSlots(const std::vector<std::tuple<QString, double, double>>& rows)
    {
        settings().first();
        settings().edit();
        // All four slots are written: slots past the given rows get an empty description and a 0
        // .. 0 scale, so a shorter list clears the rest.
        for (int i = 0; i < 4; ++i) {
            const bool used = i < int(rows.size());
            settings()
                .fieldByName(zet::trend::TrendSlotField(i))
                .setAsString(used ? std::get<0>(rows[i]) : "");
            settings()
                .fieldByName(zet::trend::TrendSlotMinField(i))
                .setAsFloat(used ? std::get<1>(rows[i]) : 0);
            settings()
                .fieldByName(zet::trend::TrendSlotMaxField(i))
                .setAsFloat(used ? std::get<2>(rows[i]) : 0);
        }
        settings().post();
    }

    void setConfigUnit(const QString& description, const QString& unit)
    {
        // A failing ASSERT in this void helper ends only the helper; the calling test keeps
        // running.
        ASSERT_TRUE(config().locate("Description", description));
        config().edit();
        config().fieldByName("UnitName").setAsString(unit);
        config().post();
    }

    // A fresh cursor over the settings file, as another reader sees it.
    QString storedSetting(const QString& field)
    {
        zet::db::Table reader;
        reader.setTableName(settings().tablePath());
        reader.open();
        reader.first();
        return reader.fieldByName(field).asString();
    }

    zet::test::DemoInstallation demo;
};
