/*
 * Test base for the system constants report. The constructor creates the data module. useConstants
 * empties the system constants table and appends one posted row per Constant given.
 * storedDescriptions reads the table's file back through a second Table. Tests call useConstants
 * before building a report so the table content is known, and ThreeConstants is a ready set of
 * rows.
 */
#pragma once

#include <zet/data/Globals.h>
#include <zet/data/TDM_System.h>
#include <zet/db/DbConfig.h>
#include <zet/db/Table.h>
#include <zet/demovessel/DemoVessel.h>

#include <TempFolder.h>
#include "DemoInstallation.h"

#include <QDir>
#include <QStringList>

#include <gtest/gtest.h>

// One row for useConstants. index goes into the Index field and need not match the row's position,
// as the 17 in ThreeConstants shows.
struct Constant {
    QString description;
    double value;
    QString unit;
    int index;
};

// A demo installation with its data module; the constants table is replaced
// by the rows given to useConstants().
class SystemConstantsFixture : public ::testing::Test {
protected:
    SystemConstantsFixture() { zet::data::CreateDataModule(); }

    zet::db::Table& constants() { return zet::data::DM_System->Tab_SystemConst; }
    zet::db::Table& options() { return zet::data::DM_System->Tab_Options; }

    void useConstants(const std::vector<Constant>& rows)
    {
        zet::db::Table& t = constants();
        // Removes all existing rows first, so only the given rows remain; an empty vector leaves
        // the table empty.
        t.deleteWhere([](const zet::db::Row&) { return true; });
        for (const Constant& c : rows) {
            t.append();
            t.fieldByName("Description").setAsString(c.description);
            t.fieldByName("Value").setAsFloat(c.value);
            t.fieldByName("Unit").setAsString(c.unit);
            // All rows get the same CalcRefArray text.
            t.fieldByName("CalcRefArray").setAsString("C");
            t.fieldByName("Index").setAsInteger(c.index);
            t.post();
        }
        // Leaves the cursor on the first row, so whatever reads the table next starts from the
        // top.
        t.first();
    }

    // The descriptions as stored on the disk, in table order.
    QStringList storedDescriptions()
    {
        // A separate Table on the same path reads what the posts wrote, independent of the
        // fixture's cursor.
        zet::db::Table reader;
        reader.setTableName(constants().tablePath());
        reader.open();
        QStringList out;
        for (reader.first(); !reader.eof(); reader.next())
            out << reader.fieldByName("Description").asString();
        return out;
    }

    zet::test::DemoInstallation demo;
    zet::test::TempFolder& folder = demo.folder;
    zet::demovessel::DemoLayout& layout = demo.layout;
};

inline const std::vector<Constant> ThreeConstants = {
    {"Fuel lower heating value", 40200, "kJ/kg", 1},
    {"Boiler design efficiency", 0.92, "-", 2},
    {"Ambient air temperature", -2.5, "degC", 17},
};
