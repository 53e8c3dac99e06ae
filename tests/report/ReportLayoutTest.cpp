/*
 * Tests how Report::prepare places bands on pages, taking the body height from a 297 mm page with
 * 10 mm margins. ListReport builds a list report with five bands. Its detail text reads rows[row],
 * and DataLoop::counting moves row through the data. Handlers are attached to bands before
 * prepare() runs. beforePrint returns false to skip a band, can hide items, and can call
 * ctx.newPage(). afterPrint reads the height that was just printed. The master-detail test relies
 * on that to call prepare twice: once to measure, once to lay out.
 */
#include "zet/common/DateTimeFormat.h"
#include "zet/report/Report.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace zet::report;

namespace {

// A list report: page header, column header, one detail per row, summary,
// page footer with the page number and the print time.
struct ListReport {
    Report report;
    // Current data row. It is shared with the detail item's value lambda and with
    // DataLoop::counting.
    int row = 0;
    QStringList rows;

    explicit ListReport(int n)
    {
        for (int i = 0; i < n; ++i)
            rows << QStringLiteral("Row %1").arg(i + 1);
        report.title = "Test";
        auto& header = report.addBand(BandType::PageHeader, "Header", 20);
        header.add({.name = "Heading", .rect = QRectF(0, 0, 100, 8), .text = "Orvel Steam Analyzer :"});
        auto& columns = report.addBand(BandType::ColumnHeader, "Columns", 8);
        columns.add({.name = "ColTitle", .rect = QRectF(0, 0, 40, 6), .text = "Description"});
        auto& detail = report.addBand(BandType::Detail, "Detail", 10);
        // The lambda captures this, so it reads the rows and row of this ListReport object.
        detail.add({.name = "Text", .rect = QRectF(0, 0, 60, 6), .value = [this] { return rows.at(row); }});
        auto& summary = report.addBand(BandType::Summary, "Summary", 5);
        summary.add({.name = "End", .kind = ItemKind::HLine, .rect = QRectF(0, 1, 180, 0)});
        auto& footer = report.addBand(BandType::PageFooter, "Footer", 12);
        footer.add(
            {.name = "Page", .kind = ItemKind::PageNumber, .rect = QRectF(0, 2, 30, 6), .text = "Page : "});
        footer.add({.name = "Date", .rect = QRectF(100, 2, 60, 6), .text = "N/A"});
        // Runs each time a footer prints, so every page gets the print time from the context.
        // Returning true keeps the band.
        footer.beforePrint = [](Band& b, PrintContext& ctx) {
            b.item("Date").text = zet::FormatDateTime("dd-mmm-yyyy  hh:nn", ctx.printTime);
            return true;
        };
        report.data = DataLoop::counting(n, row);
    }
};

TEST(ReportLayout, PagesBreakWithHeadersAndFootersOnEveryPage)
{
    ListReport r(60);
    const PreparedReport p = r.report.prepare();
    // Body per page: 297 - 10 - 10 - 12 (footer) - 20 (header) - 8 (columns) = 237 mm: 23 rows of 10 mm.
    ASSERT_EQ(p.pageCount(), 3);
    // 60 rows at 23 per page give 23, 23 and 14 rows, so three pages.
    int rowsSeen = 0;
    for (int i = 0; i < p.pageCount(); ++i) {
        const PreparedPage& page = p.pages[static_cast<size_t>(i)];
        const QStringList texts = page.texts();
        EXPECT_EQ(texts.first(), "Orvel Steam Analyzer :") << i;
        EXPECT_EQ(texts.at(1), "Description") << i;
        EXPECT_TRUE(texts.contains(QStringLiteral("Page : %1").arg(i + 1))) << i;
        const PageElement* footer = page.find("Page");
        ASSERT_NE(footer, nullptr);
        EXPECT_DOUBLE_EQ(footer->rectMm.top(), 297 - 10 - 12 + 2); // aligned to the page bottom
        for (const auto& e : page.elements)
            if (e.name == "Text") {
                // rowsSeen carries on across pages, which also checks that no row repeats or goes
                // missing at a page break.
                EXPECT_EQ(e.text, r.rows.at(rowsSeen));
                // A row's bottom must stay above the footer top at 275 mm. The 1e-9 absorbs
                // floating-point error.
                EXPECT_LE(e.rectMm.top() + 10, 297 - 10 - 12 + 1e-9);
                ++rowsSeen;
            }
    }
    EXPECT_EQ(rowsSeen, 60);
    // The first row starts below the 10 mm top margin, the 20 mm header and the 8 mm column
    // header: 38 mm.
    EXPECT_EQ(p.pages[0].find("Text")->rectMm.top(), 10 + 20 + 8);
    EXPECT_EQ(p.pages.back().find("End")->kind, PageElement::Kind::Line); // summary on the last page
    const QString date = p.pages[0].find("Date")->text;
    // Two-digit day, capitalised three-letter month, four-digit year, then two spaces before the
    // time.
    EXPECT_TRUE(QRegularExpression("^\\d\\d-[A-Z][a-z]{2}-\\d{4}  \\d\\d:\\d\\d$").match(date).hasMatch())
        << date.toStdString();
}

TEST(ReportLayout, EmptyDataStillPrintsItsHeaders)
{
    ListReport r(0);
    const PreparedReport p = r.report.prepare();
    ASSERT_EQ(p.pageCount(), 1);
    // With no rows, the page still carries both headers and the footer. The summary's only item is
    // a line, so it adds no text here.
    EXPECT_EQ(p.pages[0].texts(), QStringList({"Orvel Steam Analyzer :", "Description", "Page : 1",
                                               p.pages[0].find("Date")->text}));
}

TEST(ReportLayout, HandlersHideItemsSkipBandsAndRequestPages)
{
    ListReport r(5);
    // Row index 1 is skipped. Index 2 prints with its text hidden. Index 3 asks for a new page
    // before it prints, so Row 4 opens page 2. The texts seen are Row 1, Row 4 and Row 5.
    r.report.band("Detail").beforePrint = [&r](Band& b, PrintContext& ctx) {
        if (r.row == 1)
            return false; // skipped
        b.item("Text").visible = r.row != 2;
        if (r.row == 3)
            ctx.newPage();
        return true;
    };
    const PreparedReport p = r.report.prepare();
    ASSERT_EQ(p.pageCount(), 2);
    QStringList all;
    for (const auto& page : p.pages)
        for (const auto& e : page.elements)
            if (e.name == "Text")
                all << e.text;
    EXPECT_EQ(all, QStringList({"Row 1", "Row 4", "Row 5"}));
    EXPECT_EQ(p.pages[1].find("Text")->text, "Row 4");
}

TEST(ReportLayout, MasterDetailWithMeasuredGroupHeights)
{
    // Three groups of 5, 31 and 2 lines; the group header measures each group
    // in a first pass and keeps a group on one page when it fits.
    const int lines[] = {5, 31, 2};
    int group = 0, line = 0;
    Report report;
    auto& header = report.addBand(BandType::GroupHeader, "Group", 10);
    header.add({.name = "GroupName", .rect = QRectF(0, 0, 50, 6)});
    auto& sub = report.addBand(BandType::SubDetail, "Line", 7);
    sub.add({.name = "LineText", .rect = QRectF(0, 0, 50, 6)});
    report.addBand(BandType::PageFooter, "Footer", 10);
    report.data = DataLoop::counting(3, group);
    report.subData.first = [&] { line = 0; };
    report.subData.eof = [&] { return line >= lines[group]; };
    report.subData.next = [&] { ++line; };
    header.items[0].value = [&] { return QStringLiteral("G%1").arg(group); };
    sub.items[0].value = [&] { return QStringLiteral("G%1 L%2").arg(group).arg(line); };

    // Shared by the handlers. During measuring each group header forces a new page, so no break
    // falls inside a group while its height is summed.
    bool measuring = true;
    std::vector<double> heights;
    size_t next = 0;
    // The header starts a new height entry (10 mm). Each sub line then adds its 7 mm, so group 0
    // measures 10 + 5 × 7 = 45 mm.
    header.afterPrint = [&](Band&, PrintContext& ctx) {
        if (measuring)
            heights.push_back(ctx.lastHeightMm);
    };
    sub.afterPrint = [&](Band&, PrintContext& ctx) {
        if (measuring)
            heights.back() += ctx.lastHeightMm;
    };
    header.beforePrint = [&](Band& b, PrintContext& ctx) {
        b.forceNewPage = measuring;
        if (!measuring && next < heights.size()) {
            // Space above the 10 mm footer. After G0 the position is 55 mm, so 297 - 10 - 10 - 55
            // = 222 mm, which is less than G1's 227 mm and breaks the page. After G1 at 237 mm, 40
            // mm remain for G2's 24 mm.
            const double left = ctx.pageHeightMm - ctx.bottomMarginMm - 10 - ctx.positionMm;
            if (left < heights[next++])
                ctx.newPage();
        }
        return true;
    };
    sub.beforePrint = [&](Band& b, PrintContext&) {
        // The sub band never forces a page, in either pass.
        b.forceNewPage = false;
        return true;
    };
    // Measuring pass: only heights is used, and the prepared report is discarded.
    report.prepare();
    ASSERT_EQ(heights, (std::vector<double>{10 + 5 * 7, 10 + 31 * 7, 10 + 2 * 7}));
    measuring = false;
    const PreparedReport p = report.prepare();
    // G0 (45 mm) ends at 55 mm; G1 (227 mm) needs more than the 222 mm left:
    // page 2 from the top; G2 (24 mm) fits below it at 237 mm.
    ASSERT_EQ(p.pageCount(), 2);
    std::vector<std::pair<int, double>> groupTops;
    for (int i = 0; i < 2; ++i)
        for (const auto& e : p.pages[static_cast<size_t>(i)].elements)
            if (e.name == "GroupName")
                groupTops.emplace_back(i, e.rectMm.top());
    EXPECT_EQ(groupTops, (std::vector<std::pair<int, double>>{{0, 10}, {1, 10}, {1, 237}}));
}

TEST(ReportLayout, WrappedTextMakesTheBandGrow)
{
    Report report;
    auto& detail = report.addBand(BandType::Detail, "Detail", 5);
    // Forty words in a 20 mm wide, 5 mm high item have to wrap over many lines.
    detail.add({.name = "Long",
                .rect = QRectF(0, 0, 20, 5),
                .text = QString("word ").repeated(40),
                .wordWrap = true});
    double grown = 0;
    detail.afterPrint = [&](Band&, PrintContext& ctx) { grown = ctx.lastGrowthMm; };
    report.prepare();
    // The band's growth is read in afterPrint, where ctx still holds the figure for that print.
    EXPECT_GT(grown, 20);
}

} // namespace
