/*
 * Checks the units list report built by TQRep_Units and the Print button of the units dialog. The
 * first test expects the page texts to be the headings, then six fields per stored unit in table
 * order, then the footer; it also checks column order and that only the factor and offset columns
 * are centred. The other two tests print through a QPrinter that writes a PDF into the demo
 * folder, once for an empty table and once for a full one.
 */
#include "ConfigFixture.h"

#include <zet/config/TFrm_Units.h>
#include <zet/config/TQRep_Units.h>
#include <zet/dbcontrols/DataGrid.h>

#include <QPrinter>
#include <QPushButton>

using namespace zet;
using namespace zet::config;
using namespace zet::data;

namespace {

// Uses ConfigFixture unchanged, under a suite name of its own.
class UnitsReport : public ConfigFixture {};

TEST_F(UnitsReport, OneLinePerUnitInTableOrderUnderTheColumnHeadings)
{
    db::Table& units = dm().Tab_Units;
    const auto rows = stored(units);
    TQRep_Units report(units, dm().Tab_Options);
    const report::PreparedReport p = report.prepare();
    EXPECT_EQ(p.title, "List of Units");
    EXPECT_EQ(p.paperSizeMm, QSizeF(210, 297));
    ASSERT_EQ(p.pageCount(), 1);
    const QStringList texts = p.pages[0].texts();
    const QStringList head = {"Orvel Steam Analyzer Configuration - Units",
                              "Vessel : ",
                              zet::data::ShipNameOfOptions(),
                              "Multiplication factor",
                              "UnitName",
                              "Displayed",
                              "Internal",
                              "(>=0)",
                              "(< 0)",
                              "Offset"};
    EXPECT_EQ(texts.mid(0, head.size()), head);
    QStringList body;
    for (const Row& r : rows)
        body << r.at("UnitName") << r.at("Displayed") << r.at("Internal") << r.at("FactorPos")
             << r.at("FactorNeg") << r.at("Offset");
    EXPECT_EQ(texts.mid(head.size(), body.size()), body);
    // The label after the body; the date text that follows it is not checked.
    EXPECT_EQ(texts.mid(head.size() + body.size(), 2).first(), "Report printed on ");
    EXPECT_EQ(texts.last(), "Page 1");

    // Names left, factors and offset centred, columns left to right.
    const auto& page = p.pages[0];
    double left = -1;
    for (const char* name : {"QRDBText_UnitName", "QRDBText_Displayed", "QRDBText_Internal",
                             "QRDBText_FactorPos", "QRDBText_FactorNeg", "QRDBText_Offset"}) {
        const auto* e = page.find(name);
        ASSERT_NE(e, nullptr) << name;
        EXPECT_GT(e->rectMm.left(), left);
        left = e->rectMm.left();
        // Centred exactly when the name contains Factor or Offset; for example, true for
        // QRDBText_FactorNeg and false for QRDBText_Internal.
        EXPECT_EQ(bool(e->alignment & Qt::AlignHCenter),
                  QByteArray(name).contains("Factor") || QByteArray(name).contains("Offset"))
            << name;
    }
}

TEST_F(UnitsReport, EmptyTablePrintsNoPage)
{
    db::Table& units = dm().Tab_Units;
    units.deleteWhere([](const db::Row&) { return true; });
    TQRep_Units report(units, dm().Tab_Options);
    // An empty table yields no page at all, not a page with headings only.
    EXPECT_EQ(report.prepare().pageCount(), 0);

    // The dialog's Print leaves no file behind for an empty table.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString file = demo.folder.file("units.pdf");
    printer.setOutputFileName(file);
    TFrm_Units dialog(&printer);
    dialog.Cmd_Print->click();
    EXPECT_FALSE(QFile::exists(file));
    // The grid is enabled again after Print, also when nothing was printed.
    EXPECT_TRUE(dialog.DBGrid_Units->isEnabled());
}

TEST_F(UnitsReport, PrintGoesToThePrinterAndReturnsToTheFirstUnit)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString file = demo.folder.file("units.pdf");
    printer.setOutputFileName(file);
    TFrm_Units dialog(&printer);
    // Starts on the last unit so that the return to record 1 can be seen.
    dm().Tab_Units.last();
    dialog.Cmd_Print->click();
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_EQ(dm().Tab_Units.recNo(), 1);
    EXPECT_TRUE(dialog.DBGrid_Units->isEnabled());
}

} // namespace
