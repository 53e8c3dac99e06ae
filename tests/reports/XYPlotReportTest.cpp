/*
 * Tests the XY-plot report. The fixture shows the main window on its result pages, with the
 * XY-plot and report hooks installed. pageState takes a snapshot of the selected plot, the title
 * label, the axis ranges and every series point, so a test can compare the page before and after
 * an export. The first test blanks a plot's ID, exports through the PDF collector with ExportToPDF
 * set, then checks that the page is unchanged and that the PDF holds two plots a page, in order.
 * The second test edits the plot table through another cursor, both between exports and during
 * drawing.
 */
#include "PdfText.h"
#include "ReportsFixture.h"

#include "zet/mainwindow/MainActionHooks.h"
#include "zet/mainwindow/MainActions.h"
#include "zet/mainwindow/MainViews.h"
#include "zet/mainwindow/TFrm_Main.h"
#include "zet/program/ReportHooks.h"
#include "zet/program/XYPlotHooks.h"
#include "zet/reports/TFrm_ReportSelect.h"
#include "zet/reports/TQR_XYPlot.h"
#include "zet/ui/Action.h"
#include "zet/xyplot/XYPlot.h"

#include <qcustomplot.h>

#include <QLabel>
#include <QListWidget>
#include <QTest>

#include <functional>
#include <utility>

using namespace zet;
using namespace zet::mainwindow;
using namespace zet::program;
using namespace zet::reports;
using namespace zet::xyplot;

namespace {

// What the XY page shows: the bar's selected plot, the title and the chart.
struct PageState {
    // -1 stands for no selected row.
    int row = -1;
    QString title;
    QCPRange x, y;
    std::vector<std::vector<std::pair<double, double>>> series;

    // The defaulted == compares every member, each point exactly.
    bool operator==(const PageState&) const = default;
};

class XYPlotReportTest : public zet::test::ReportsFixture {
protected:
    XYPlotReportTest()
    {
        mainActionHooks() = {};
        InstallXYPlotHooks();
        InstallReportHooks();
        window = std::make_unique<TFrm_Main>(demo.folder.path());
        window->views()->showResultPages();
        window->resize(1200, 900);
        window->show();
        // Waiting until the window is exposed gives the chart its real size before anything is
        // read.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        messages->clear();
    }
    ~XYPlotReportTest() override
    {
        window.reset();
        mainActionHooks() = {};
    }

    PageState pageState() const
    {
        XYPlotPage& page = *MainXYPlotPage();
        QCustomPlot& chart = *page.chart();
        PageState s;
        s.row = page.plotList()->currentRow();
        // The title label is found by its object name.
        s.title = window->findChild<QLabel*>("Lbl_XYPlot")->text();
        s.x = chart.xAxis->range();
        s.y = chart.yAxis->range();
        for (int n = 0; n < chart.graphCount(); ++n) {
            std::vector<std::pair<double, double>> points;
            for (const QCPGraphData& d : *chart.graph(n)->data())
                points.emplace_back(d.key, d.value);
            s.series.push_back(points);
        }
        return s;
    }

    std::unique_ptr<TFrm_Main> window;
};

TEST_F(XYPlotReportTest, EachPlotUnderItsOwnTitleTwoToAPageAndThePageStaysAsItWas)
{
    // The demo's second row loses its PlotID: no bar item, no chart, and the
    // plots after it keep their own titles.
    db::Table& config = dm->Tab_XYPlotConfig;
    ASSERT_TRUE(config.locate("PlotID", "Speed - Power"));
    config.edit();
    config.fieldByName("PlotID").setAsString("");
    config.post();
    // The bar is rebuilt from the edited table; the blanked row gives no item, so four plots make
    // three items.
    mainActionHooks().buildXYPlotBar();
    QListWidget& list = *MainXYPlotPage()->plotList();
    ASSERT_EQ(list.count(), 3);
    // A click on item 1's centre selects it the way a user would.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(list.item(1)).center());
    const PageState before = pageState();
    ASSERT_EQ(before.title, "Fuel Consumption");
    ASSERT_EQ(before.row, 1);

    std::vector<report::PreparedReport> handed;
    ExportToPDF = true;
    // With ExportToPDF on, the action hands its prepared report to the collector instead of
    // printing.
    PdfExportCollector() = [&handed](const report::PreparedReport& r) { handed.push_back(r); };
    ASSERT_TRUE(window->actions()->at("Action_PrintXYPlot").execute());
    PdfExportCollector() = {};
    ExportToPDF = false;
    EXPECT_TRUE(messages->empty()) << messages->texts().join('\n').toStdString();
    // Drawing the report must leave the shown chart and selection as they were.
    EXPECT_EQ(pageState(), before);
    ASSERT_EQ(handed.size(), 1u);
    // Three plots at two a page give two pages.
    ASSERT_EQ(handed[0].pageCount(), 2);

    const QString pdf = demo.folder.file("plots.pdf");
    WriteReportsPdf(pdf, handed);
    // Compatibility form: the ligatures of the chart's font as plain letters.
    const QString text = zet::test::PdfText(pdf).normalized(QString::NormalizationForm_KC);
    const QStringList pages = text.split('\f');
    ASSERT_GE(pages.size(), 2);
    // Each title is followed by the legend text of its own reference curve.
    const std::vector<QStringList> expected = {
        {"Propeller Law", "Propeller law", "Fuel Consumption", "Design SFC"},
        {"Boiler Efficiency", "Design efficiency"},
    };
    for (std::size_t p = 0; p < expected.size(); ++p) {
        // at moves past each word found, so the words must appear on the page in the listed order.
        qsizetype at = 0;
        for (const QString& word : expected[p]) {
            const qsizetype found = pages[qsizetype(p)].indexOf(word, at);
            EXPECT_GE(found, 0) << word.toStdString() << " on page " << p + 1 << ":\n"
                                << pages[qsizetype(p)].toStdString();
            if (found >= 0)
                at = found + word.size();
        }
    }
    // Neither the blanked plot's title nor the "Trial curve" text may appear anywhere.
    EXPECT_FALSE(text.contains("Speed - Power"));
    EXPECT_FALSE(text.contains("Trial curve"));
}

using ReferencePlotTableTest = zet::test::ReportsFixture;

// The report reads the plot table once and then goes from row to row: a
// change between two exports, and rows that go while a chart is drawn
// (pending events run then), still give each plot its own row.
TEST_F(ReferencePlotTableTest, EachExportSeesThePlotTableAsItStands)
{
    // A second cursor, so the report's own cursor does not see these changes as its own moves.
    db::Table other; // another cursor on the same table, as the editor's
    other.setTableName(dm->Tab_XYPlotConfig.tablePath());
    other.open();
    std::function<void()> whileDrawing;
    XYPlotLibrary library = XYPlotLibrary::loaded();
    // std::exchange empties whileDrawing before calling it, so it runs at most once.
    library.pumpEvents = [&whileDrawing] {
        if (whileDrawing)
            std::exchange(whileDrawing, {})();
    };
    // Each call builds a fresh report, so it reads the table as it stands at that moment.
    const auto titles = [&] {
        TQR_XYPlot report(*dm, library);
        report.prepare();
        QStringList out;
        for (const XYPlotModel& plot : report.plots)
            out << plot.title;
        return out;
    };
    // With the table untouched, all four rows give plots, the blank-free demo order.
    ASSERT_EQ(titles(), QStringList({"Propeller Law", "Speed - Power", "Fuel Consumption", "Boiler Efficiency"}));

    ASSERT_TRUE(other.locate("PlotID", "Fuel Consumption"));
    other.edit();
    other.fieldByName("Title").setAsString("Fuel Use");
    other.post();
    // The title edited between exports shows in the next export.
    EXPECT_EQ(titles(), QStringList({"Propeller Law", "Speed - Power", "Fuel Use", "Boiler Efficiency"}));

    whileDrawing = [&other] {
        ASSERT_TRUE(other.locate("PlotID", "Speed - Power"));
        other.deleteRecord();
    };
    // A row deleted while drawing is dropped, and the other plots keep their own titles; an empty
    // whileDrawing shows that the deletion really ran.
    EXPECT_EQ(titles(), QStringList({"Propeller Law", "Fuel Use", "Boiler Efficiency"}));
    EXPECT_FALSE(whileDrawing);
    EXPECT_TRUE(messages->empty()) << messages->texts().join('\n').toStdString();
}

} // namespace
