/*
 * Builds on ConfigFixture by replacing the demo's screen layout with six known rows over two
 * screens. The rows include a tab written in two cases on one screen, a page whose rows are not
 * next to each other, and a row with no label or variable. useLayout rewrites the whole
 * Tab_ScreenSystem table and leaves it on its first row. storedLines reads the rows back from the
 * file, and tabs lists the page names a setup dialog shows.
 */
#pragma once

#include "ConfigFixture.h"

#include <zet/config/TFrm_ScreenSystem.h>

#include <QTabBar>

// The demo installation with a small screen layout of its own.
class ScreenLayoutFixture : public ConfigFixture {
protected:
    // One row of Tab_ScreenSystem, field by field in the order useLayout writes them.
    struct Line {
        const char* screen;
        const char* tab;
        const char* group;
        const char* label;
        const char* variable;
    };

    ScreenLayoutFixture()
    {
        useLayout({{"InputGroups", "Boilers", "Boilers", "Steam flow", "BoilerSteamFlow"},
                   {"InputGroups", "Pumps' Page", "Feed Pumps", "Pump power", "PumpMotorPower"},
                   {"InputGroups", "BOILERS", "Other", "Drum pressure", "BoilerDrumPressure"},
                   {"InputGroups", "Pumps' Page", "Feed Pumps", "", ""},
                   {"Results", "Boilers", "Boilers", "Efficiency", "BoilerEfficiency"},
                   {"Results", "Pumps' Page", "Feed Pumps", "Pump power", "PumpMotorPower"}});
    }

    void useLayout(const std::vector<Line>& lines)
    {
        zet::db::Table& t = dm().Tab_ScreenSystem;
        // The filter is removed first, so that deleteWhere clears every row and not only the rows
        // a dialog left visible.
        t.removeFilter();
        t.deleteWhere([](const zet::db::Row&) { return true; });
        for (const Line& l : lines) {
            t.append();
            t.fieldByName("Screen").setAsString(l.screen);
            t.fieldByName("Tab").setAsString(l.tab);
            t.fieldByName("VarGroup").setAsString(l.group);
            t.fieldByName("Label").setAsString(l.label);
            t.fieldByName("Variable").setAsString(l.variable);
            t.post();
        }
        // The cursor is left on the first row.
        t.first();
    }

    // Stored rows as "Screen/Tab/VarGroup/Label".
    QStringList storedLines()
    {
        QStringList out;
        for (const Row& r : stored(dm().Tab_ScreenSystem))
            out << r.at("Screen") + "/" + r.at("Tab") + "/" + r.at("VarGroup") + "/" + r.at("Label");
        return out;
    }

    static QStringList tabs(const zet::config::TFrm_ScreenSystem& d)
    {
        QStringList out;
        for (int i = 0; i < d.TabCtr->count(); ++i)
            out << d.tabName(i);
        return out;
    }
};
