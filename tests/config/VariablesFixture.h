/*
 * Adds a test plant and grid helpers to ConfigFixture's data module. The constructor posts the
 * unit, then the group, then its variables, so each row names rows stored before it. It ends by
 * moving the group and variable tables back to their first record. The other helpers read stored
 * rows back, or act on a DataGrid through its first column only.
 */
#pragma once

#include "ConfigFixture.h"

#include <zet/dbcontrols/DataGrid.h>

#include <QAbstractItemView>
#include <QHeaderView>

// The demo installation plus a small plant of its own: the group
// "Pumps' Room" with four columns and three variables that use every
// column, and a unit "Half" shown at twice its internal value.
class VariablesFixture : public ConfigFixture {
protected:
    // This is the key of the group in VarGroup and of each of its variables' VarGroup field; the
    // apostrophe is part of the name.
    static inline const QString Pumps = QStringLiteral("Pumps' Room");

    VariablesFixture()
    {
        zet::db::Table& units = dm().Tab_Units;
        units.append();
        units.fieldByName("UnitName").setAsString("Half");
        units.fieldByName("Displayed").setAsString("half");
        units.fieldByName("Internal").setAsString("Half");
        // FactorPos 2 with Offset 0 doubles values for display, so a stored limit of 1.5 is shown
        // as 3.
        units.fieldByName("FactorPos").setAsFloat(2);
        units.fieldByName("FactorNeg").setAsFloat(0);
        units.fieldByName("Offset").setAsFloat(0);
        units.post();

        addGroup(Pumps, 4);
        for (const char* name : {"Pump'Flow", "PumpHead", "PumpPower"})
            addVariable(Pumps, name);
        dm().Tab_VarGroup.first();
        dm().Tab_VarConfig.first();
    }

    void addGroup(const QString& name, int columns)
    {
        zet::db::Table& groups = dm().Tab_VarGroup;
        groups.append();
        groups.fieldByName("VarGroup").setAsString(name);
        groups.fieldByName("NumColumns").setAsInteger(columns);
        // Only Column1 to ColumnN get a heading, from Pump 1 to Pump N; addGroup("Empty", 1) names
        // just Column1.
        for (int n = 1; n <= columns; ++n)
            groups.fieldByName(QStringLiteral("Column%1").arg(n))
                .setAsString(QStringLiteral("Pump %1").arg(n));
        groups.post();
    }

    void addVariable(const QString& group, const QString& name)
    {
        zet::db::Table& v = dm().Tab_VarConfig;
        v.append();
        v.fieldByName("VarGroup").setAsString(group);
        v.fieldByName("VarName").setAsString(name);
        v.fieldByName("VarType").setAsString("On-Line");
        v.fieldByName("CalcRefArray").setAsString("P");
        // Four columns are filled whatever the group's NumColumns. For column n the index is 100 +
        // n, the offset is 0.25 n, and the QUB reference is the name's first ten characters plus
        // n, so Pump'Flow gives Pump'Flow1 to Pump'Flow4.
        for (int n = 1; n <= 4; ++n) {
            v.fieldByName(QStringLiteral("CalcRefIndex%1").arg(n)).setAsInteger(100 + n);
            v.fieldByName(QStringLiteral("QUBRef%1").arg(n)).setAsString(name.left(10) + QString::number(n));
            v.fieldByName(QStringLiteral("Offset%1").arg(n)).setAsFloat(0.25 * n);
            v.fieldByName(QStringLiteral("Slope%1").arg(n)).setAsFloat(1.0 / 3.0);
        }
        v.fieldByName("CalcRefIndexMean").setAsInteger(109);
        v.fieldByName("Unit").setAsString("Half");
        v.fieldByName("Decimals").setAsInteger(3);
        v.fieldByName("Abs/RelLimit").setAsString("Abs");
        v.fieldByName("AbsLimitMin").setAsFloat(1.5);
        v.fieldByName("AbsLimitMax").setAsFloat(12.25);
        // Each variable, PumpHead included, takes its relative minimum from PumpHead, one of the
        // three variables added here.
        v.fieldByName("RelLimitMinVar").setAsString("PumpHead");
        v.fieldByName("RelLimitMinMult").setAsFloat(0.5);
        v.post();
    }

    // The stored variables of a group, by name.
    std::map<QString, Row> storedVariables(const QString& group)
    {
        std::map<QString, Row> out;
        // Rows outside the group are skipped; when two stored rows share one name, only the later
        // is kept.
        for (const Row& r : stored(dm().Tab_VarConfig))
            if (r.at("VarGroup") == group)
                out[r.at("VarName")] = r;
        return out;
    }

    // Clicks a grid's row (first column) as the user does.
    static void clickRow(zet::dbcontrols::DataGrid* grid, int row)
    {
        const QRect cell = grid->visualRect(grid->model()->index(row, 0));
        // The click goes to the viewport at the cell's centre, since visualRect is given in
        // viewport coordinates.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    }
    // The grid row showing the text in its first column; -1 when none.
    static int rowOf(zet::dbcontrols::DataGrid* grid, const QString& text)
    {
        // When several rows show the same text, the first matching row wins.
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            if (grid->model()->index(r, 0).data().toString() == text)
                return r;
        return -1;
    }
    static QStringList rows(zet::dbcontrols::DataGrid* grid)
    {
        QStringList out;
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            out << grid->model()->index(r, 0).data().toString();
        return out;
    }
};
