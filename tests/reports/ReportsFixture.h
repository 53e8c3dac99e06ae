/*
 * Fixture for the report tests, built on the heat-balance fixture. Its destructor resets the
 * report globals the tests set. Its helpers rewrite screen layouts and variable types in the data
 * module's tables.
 */
#pragma once

#include "HeatBalanceFixture.h"

#include "zet/db/Row.h"
#include "zet/mainwindow/MainGlobals.h"
#include "zet/reports/ReportSink.h"
#include "zet/trial/NumericPages.h"

namespace zet::test {

// One row of the screen-system table: the tab, group, label and variable of a shown line.
struct LayoutRow {
    QString tab, group, label, variable;
};

class ReportsFixture : public HeatBalanceFixture {
protected:
    ~ReportsFixture() override
    {
        mainwindow::NumericReportKind.clear();
        mainwindow::PrintingInputForm = false;
        trial::ManualTrial = false;
        mainwindow::ExportToPDF = false;
        reports::PdfExportCollector() = {};
    }

    // Every existing row of the screen is deleted first, so an empty list leaves the screen with
    // no rows.
    void setLayout(const QString& screen, const std::vector<LayoutRow>& rows)
    {
        db::Table& t = dm->Tab_ScreenSystem;
        t.deleteWhere([screen](const db::Row& row) { return row.asString("Screen") == screen; });
        for (const LayoutRow& r : rows) {
            t.append();
            t.fieldByName("Screen").setAsString(screen);
            t.fieldByName("Tab").setAsString(r.tab);
            t.fieldByName("VarGroup").setAsString(r.group);
            t.fieldByName("Label").setAsString(r.label);
            t.fieldByName("Variable").setAsString(r.variable);
            t.post();
        }
    }

    void setVarType(const QString& group, const QString& name, const QString& type)
    {
        db::Table& t = dm->Tab_VarConfig;
        // The key is group and name; if no such row exists, the ASSERT leaves the helper with
        // nothing changed.
        ASSERT_TRUE(t.findKey({group, name}));
        t.edit();
        t.fieldByName("VarType").setAsString(type);
        t.post();
    }
};

} // namespace zet::test
