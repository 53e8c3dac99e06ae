/*
 * Tests the numeric reports. BuildNumericRows turns a screen layout into tabs of value lines.
 * TQR_Numeric keeps each tab on one page by measuring first: prepare() with MeasurePass set fills
 * GroupHeights, and the next prepare() uses them. The input form's cell styles, print and export
 * through PrintNumericReport, build errors, plant operation colours and the logo are covered too.
 * Global settings NumericReportKind, PrintingInputForm and ManualTrial choose what is printed.
 * They stay set between calls, so each test sets the ones it needs.
 */
#include "PdfText.h"
#include "ReportsFixture.h"

#include "zet/common/Error.h"
#include "zet/data/CalcLib.h"
#include "zet/data/Units.h"
#include "zet/dbcontrols/GraphicBlob.h"
#include "zet/demovessel/DemoVessel.h"
#include "zet/mainwindow/CurrentPrinter.h"
#include "zet/reports/TFrm_ReportSelect.h"
#include "zet/reports/TQR_Numeric.h"
#include "zet/reports/TQR_XYPlot.h"

#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QSet>

using namespace zet;
using namespace zet::mainwindow;
using namespace zet::reports;
using namespace zet::trial;
using zet::test::LayoutRow;
using zet::test::OneColumn;

namespace {

const QString LongGroup = QStringLiteral("Group name of thirty characters"); // 31 > 24

// Adds a group whose name is longer than 24 characters, with two variables in array E. One reads
// index 0, and the other reads index 930, which holds a 20-digit value.
class NumericReportTest : public zet::test::ReportsFixture {
protected:
    NumericReportTest()
    {
        addGroup(LongGroup, 1);
        addVariable({LongGroup, "Zero", "E", 0, 0, "kW", 1});
        addVariable({LongGroup, "Big", "E", 930, 0, "kW", 0});
        put('E', 930, 12345678901234567890.0);
    }
};

TEST_F(NumericReportTest, RowsFollowTheLayoutAtEveryBuild)
{
    setLayout("TestScreen", {{"A", OneColumn, "Pi line", "Pi"},
                             {"A", OneColumn, "", "PiWhole"},
                             {"A", OneColumn, "Odd", "OddUnit"},
                             {"A", OneColumn, "Gone", "Missing"},
                             {"B", "No Such Group", "x", "Pi"},
                             {"C", LongGroup, "Zero", "Zero"},
                             {"C", LongGroup, "Big", "Big"}});
    // Group B names no existing group, so its tab drops out. Tab numbering still counts it.
    std::vector<NumericTab> tabs = BuildNumericRows(*dm, "TestScreen", true);
    ASSERT_EQ(tabs.size(), 2u);
    EXPECT_EQ(tabs[0].tabNo, 1);
    EXPECT_EQ(tabs[1].tabNo, 3); // B's number stays used
    // Four layout lines under A give three. The line for variable Missing is left out.
    ASSERT_EQ(tabs[0].lines.size(), 3u);
    const auto displayed = data::currentUnitTable()->find("kW")->displayed;
    EXPECT_EQ(tabs[0].lines[0].label, "Pi line");
    EXPECT_EQ(tabs[0].lines[0].unit, displayed);
    EXPECT_EQ(tabs[0].lines[0].values[0], "3.14");
    EXPECT_EQ(tabs[0].lines[1].unit, "Furlongs"); // not in the units table
    // The Odd line keeps its variable number but has neither a unit nor a value.
    EXPECT_EQ(tabs[0].lines[2].varNo, 3);
    EXPECT_EQ(tabs[0].lines[2].unit, "");
    EXPECT_EQ(tabs[0].lines[2].values[0], "");
    ASSERT_EQ(tabs[1].lines.size(), 2u);
    EXPECT_EQ(tabs[1].lines[0].values[0], "0.0"); // index 0 prints 0
    // Past 18 digits before the point the number is written in the general
    // format, whole, never cut to the pattern's width.
    EXPECT_EQ(tabs[1].lines[1].values[0], "1.23456789012346E19");

    // A line added and a variable deleted show at the next build.
    setLayout("TestScreen", {{"A", OneColumn, "Pi line", "Pi"}, {"A", OneColumn, "New", "Pressure"}});
    // Deleting Pi's configuration keeps its line but empties its value at the next build.
    ASSERT_TRUE(dm->Tab_VarConfig.findKey({OneColumn, "Pi"}));
    dm->Tab_VarConfig.deleteRecord();
    tabs = BuildNumericRows(*dm, "TestScreen", true);
    ASSERT_EQ(tabs.size(), 1u);
    ASSERT_EQ(tabs[0].lines.size(), 2u);
    EXPECT_EQ(tabs[0].lines[0].values[0], "");
    EXPECT_EQ(tabs[0].lines[1].label, "New");
    EXPECT_FALSE(tabs[0].lines[1].values[0].isEmpty());
    // Building must not leave a filter on the screen system table.
    EXPECT_FALSE(dm->Tab_ScreenSystem.filtered());
}

// The page each tab's header lands on.
std::vector<int> headerPages(const report::PreparedReport& r)
{
    std::vector<int> pages;
    for (int p = 0; p < r.pageCount(); ++p)
        for (const report::PageElement& e : r.pages[std::size_t(p)].elements)
            if (e.name == "QRDBText_TabName")
                pages.push_back(p + 1);
    return pages;
}

// Lines have variable numbers 1 to lines and labels only, with no values. Their height alone
// decides the page breaks.
NumericTab tabOf(int no, int lines)
{
    NumericTab t;
    t.tabNo = no;
    t.tabName = QStringLiteral("Tab %1").arg(no);
    for (int i = 0; i < lines; ++i) {
        NumericLine line;
        line.varNo = i + 1;
        line.label = QStringLiteral("line %1").arg(i + 1);
        t.lines.push_back(line);
    }
    return t;
}

TEST_F(NumericReportTest, ATabStaysTogetherWhenItFits)
{
    setLayout("Results", {});
    NumericReportKind = "Results";
    struct Case {
        std::vector<int> lines;
        std::vector<int> pages;
    };
    // About 50 result lines fit on a page.
    for (const Case& c : std::initializer_list<Case>{
             {{20, 20}, {1, 1}},         // both fit
             {{30, 30}, {1, 2}},         // the second does not fit: next page
             {{30, 30, 200}, {1, 2, 3}}, // taller than a page: from the top of a new one
             {{200}, {1}},               // a tall first tab leaves no blank page
         }) {
        // A new report for each case. BuildRows runs first, and then its tabs are replaced by the
        // case's tabs.
        TQR_Numeric report(*dm);
        report.BuildRows();
        report.tabs.clear();
        for (std::size_t i = 0; i < c.lines.size(); ++i)
            report.tabs.push_back(tabOf(int(i) + 1, c.lines[i]));
        // Measuring pass: it fills GroupHeights, one entry per tab, which the real pass then uses
        // to break pages.
        report.MeasurePass = true;
        report.prepare();
        report.MeasurePass = false;
        EXPECT_EQ(report.GroupHeights.size(), c.lines.size());
        const report::PreparedReport out = report.prepare();
        EXPECT_EQ(headerPages(out), c.pages) << c.lines.size();
    }
}

TEST_F(NumericReportTest, InputFormCells)
{
    setVarType(OneColumn, "Pi", "Manual");
    setVarType(OneColumn, "Pressure", "On-Line");
    setVarType(zet::test::TwoColumns, "Flow", "On-Line");
    setLayout("InputGroups", {{"A", OneColumn, "Manual", "Pi"},
                              {"A", OneColumn, "Online", "Pressure"},
                              {"B", zet::test::TwoColumns, "Pair", "Flow"}});
    NumericReportKind = "InputGroups";
    PrintingInputForm = true;
    // With the library released, BuildRows must still succeed for an empty input form.
    data::ReleaseCalcLib(); // the empty form needs no library
    TQR_Numeric report(*dm);
    ASSERT_NO_THROW(report.BuildRows());
    const report::PreparedReport out = report.prepare();
    // The asserts read these cells as four per layout line: 0–3 for Pi, 4–7 for Pressure, 8–11 for
    // Flow. A one-column variable uses the first cell, and the pair uses the first two.
    std::vector<const report::PageElement*> cells;
    for (const report::PageElement& e : out.pages.at(0).elements)
        if (e.name.startsWith("QRDBTxt_VarValue"))
            cells.push_back(&e);
    ASSERT_EQ(cells.size(), 12u);
    EXPECT_TRUE(cells[0]->frame); // manual, used
    EXPECT_EQ(cells[0]->text, "");
    EXPECT_FALSE(cells[1]->frame); // manual, unused
    EXPECT_FALSE(cells[4]->frame); // on-line, used
    EXPECT_EQ(cells[4]->fill, QColor(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(cells[4]->text, "<On-line>");
    EXPECT_EQ(cells[5]->fill, QColor(Qt::white));        // on-line, unused
    EXPECT_EQ(cells[9]->fill, QColor(0xC0, 0xC0, 0xC0)); // second column of the pair
    EXPECT_EQ(cells[10]->fill, QColor(Qt::white));
    EXPECT_TRUE(out.pages[0].texts().join('\n').contains("Data Input Form"));

    // A manual data set frames every used cell.
    ManualTrial = true;
    const report::PreparedReport manual = report.prepare();
    for (const report::PageElement& e : manual.pages.at(0).elements) {
        // Each line's first value cell, which every layout line uses here.
        if (e.name == "QRDBTxt_VarValue1") {
            EXPECT_TRUE(e.frame);
        }
    }
}

// The value cells of the numeric report of `kind` as its print action hands
// it to the PDF export; `delivered` counts the reports handed over.
QStringList printedCells(data::TDM_System& dm, const QString& kind, int* delivered = nullptr)
{
    NumericReportKind = kind;
    QStringList cells;
    int count = 0;
    // Swaps in a collector so that the print action hands its reports here instead of writing a
    // file.
    PdfExportCollector() = [&cells, &count](const report::PreparedReport& r) {
        ++count;
        for (const report::PreparedPage& page : r.pages)
            for (const report::PageElement& e : page.elements)
                if (e.name.startsWith("QRDBTxt_VarValue"))
                    cells << e.text;
    };
    PrintNumericReport(dm);
    // Resets the collector so later prints in the same test are not captured.
    PdfExportCollector() = {};
    if (delivered)
        *delivered = count;
    return cells;
}

TEST_F(NumericReportTest, TheInputFormPrintsTheTrialShownNotTheOneInTheLibrary)
{
    db::Table& trials = dm->Tab_TrialData;
    demovessel::AppendDemoTrial(trials, QDateTime(QDate(2024, 5, 1), QTime(8, 0)), "Loaded", 1.0);
    demovessel::AppendDemoTrial(trials, QDateTime(QDate(2024, 5, 2), QTime(8, 0)), "Shown", 1.25);
    ASSERT_TRUE(trials.locate("TrialDescription", "Loaded"));
    // The library now holds Loaded.
    dm->LoadInputsIntoCalcLib();
    const QStringList loaded = printedCells(*dm, "InputGroups");

    // Another stored data set shown without a run.
    ASSERT_TRUE(trials.locate("TrialDescription", "Shown"));
    // Shown is located but not loaded, so the library still holds Loaded's inputs.
    const QStringList shown = printedCells(*dm, "InputGroups");
    dm->LoadInputsIntoCalcLib();
    const QStringList reference = printedCells(*dm, "InputGroups");
    ASSERT_FALSE(reference.isEmpty());
    // The two trials were stored with different factors, so their forms must differ. Otherwise the
    // next check would prove nothing.
    EXPECT_NE(reference, loaded);
    // Shown printed without a run matches Shown printed after loading, so the form reads the trial
    // on screen.
    EXPECT_EQ(shown, reference);
    EXPECT_TRUE(messages->empty()) << messages->texts().join('\n').toStdString();
}

// "Harbour check, by hand" has no oxygen in flue gas for boiler 2: its box
// is empty on the page and prints empty, not as the 0 the library was given.
TEST_F(NumericReportTest, AnInputNeverEnteredPrintsEmptyOnTheInputForm)
{
    db::Table& trials = dm->Tab_TrialData;
    // The oxygen line of the input form printed to a PDF file, as a reader
    // of that file sees it.
    const auto oxygenLine = [this](const QString& name) {
        const QString printed = demo.folder.file(name + QStringLiteral(".pdf"));
        CurrentPrinter().setOutputFormat(QPrinter::PdfFormat);
        CurrentPrinter().setOutputFileName(printed);
        NumericReportKind = "InputGroups";
        PrintNumericReport(*dm);
        CurrentPrinter().setOutputFileName(QString());
        const QString text = zet::test::PdfText(printed);
        QStringList lines;
        for (const QString& line : text.split(QLatin1Char('\n')))
            if (line.contains(QStringLiteral("Oxygen in flue gas")))
                lines << line.simplified();
        EXPECT_EQ(lines.size(), 1) << text.toStdString();
        return lines.value(0);
    };
    // A manual data set without the oxygen of boiler 2, as the demo's
    // "Harbour check, by hand".
    demovessel::AppendDemoTrial(trials, QDateTime(QDate(2024, 5, 1), QTime(8, 0)), "Harbour check, by hand");
    trials.edit();
    // Clearing the field leaves the input unentered, which is different from storing 0.
    trials.fieldByName("BoilerFlueGasO22").clear();
    trials.post();
    ManualTrial = true;
    // The cleared cell adds no text, so the line ends after 2.60.
    EXPECT_TRUE(oxygenLine(QStringLiteral("missing")).endsWith(QStringLiteral("% 2.60")));

    // A stored 0 is a value, and prints as one.
    trials.edit();
    trials.fieldByName("BoilerFlueGasO22").setAsFloat(0);
    trials.post();
    // After storing 0, the line gains a 0.00 after 2.60.
    EXPECT_TRUE(oxygenLine(QStringLiteral("zero")).endsWith(QStringLiteral("% 2.60 0.00")));
    EXPECT_TRUE(messages->empty()) << messages->texts().join('\n').toStdString();
}

TEST_F(NumericReportTest, AFailedBuildShowsWhyAndNothingIsPrintedOrExported)
{
    setLayout("InputGroups", {{"A", OneColumn, "Pi line", "Pi"}});
    setLayout("Results", {{"A", OneColumn, "Pi line", "Pi"}});
    // Every library call of the build now fails. why is taken from the same call made directly.
    data::ReleaseCalcLib();
    const auto errorOf = [](const std::function<void()>& call) {
        try {
            call();
        } catch (const Error& e) {
            return e.message();
        }
        return QString();
    };
    struct Case {
        const char* kind;
        QString why; // the library's error of the build's first call
        const char* notDone;
        bool exported; // else printed
    };
    for (const Case& c : std::initializer_list<Case>{
             {"InputGroups", errorOf([] { data::InitiateArrays(); }),
              "Printout of numeric input values was NOT successful!", false},
             {"Results", errorOf([] { data::ReturnAValueFromArray('E', 900); }),
              "Printout of numeric result values was NOT successful!", true},
         }) {
        ASSERT_FALSE(c.why.isEmpty());
        messages->clear();
        // Each case prints to its own file, and the file must not exist afterwards.
        const QString printed = demo.folder.file(QStringLiteral("printed %1.pdf").arg(c.kind));
        CurrentPrinter().setOutputFormat(QPrinter::PdfFormat);
        CurrentPrinter().setOutputFileName(printed);
        int delivered = 0;
        // Results goes through the export collector, which must receive no report. InputGroups
        // goes to the printer.
        if (c.exported) {
            printedCells(*dm, c.kind, &delivered);
        } else {
            NumericReportKind = c.kind;
            PrintNumericReport(*dm);
        }
        CurrentPrinter().setOutputFileName(QString());
        // Exactly two messages: the library error after a fixed prefix, then the kind's failure
        // notice.
        EXPECT_EQ(messages->texts(),
                  (QStringList{"En error occurred while generating numeric report:" + c.why, c.notDone}))
            << c.kind;
        EXPECT_EQ(delivered, 0) << c.kind;
        EXPECT_FALSE(QFile::exists(printed)) << c.kind;
    }
}

TEST_F(NumericReportTest, PlantOperationSummaryColours)
{
    db::Table& checks = dm->Tab_PlantOp;
    // Removes every row so that only the three checks below are shown.
    checks.deleteWhere([](const db::Row&) { return true; });
    for (const char* result : {"Low", "OK", "N/A"}) {
        checks.append();
        checks.fieldByName("Description").setAsString(QStringLiteral("check %1").arg(result));
        checks.fieldByName("Result").setAsString(result);
        checks.post();
    }
    TQR_PlantOp report(*dm);
    const report::PreparedReport out = report.prepare();
    std::vector<const report::PageElement*> results, descriptions;
    for (const report::PageElement& e : out.pages.at(0).elements) {
        if (e.name == "QRDBText_Result")
            results.push_back(&e);
        if (e.name == "QRDBText_Description")
            descriptions.push_back(&e);
    }
    ASSERT_EQ(results.size(), 3u);
    // A Low result prints red with a bold description. OK and N/A print black.
    EXPECT_EQ(results[0]->color, QColor(Qt::red));
    EXPECT_TRUE(descriptions[0]->font.bold());
    EXPECT_EQ(results[1]->color, QColor(Qt::black));
    EXPECT_FALSE(descriptions[1]->font.bold());
    EXPECT_EQ(results[2]->color, QColor(Qt::black));
    const QString text = out.pages[0].texts().join('\n');
    EXPECT_TRUE(text.contains("SUMMARY"));
    // With no detail rows the DETAILS heading is not printed, while SUMMARY is.
    EXPECT_FALSE(text.contains("DETAILS")); // no detail rows
}

// Every page header shows the logo as the options table holds it now; the
// pages of an export draw one image, which the PDF stores once.
TEST_F(NumericReportTest, TheLogoFollowsTheOptionsTableAndAPdfStoresItOnce)
{
    // Writes the logo into the first row of the options table as an encoded bitmap.
    const auto setLogo = [this](QColor colour) {
        QImage image(16, 8, QImage::Format_RGB32);
        image.fill(colour);
        db::Table& options = dm->Tab_Options;
        options.first();
        options.edit();
        options.fieldByName("Logo").setAsBytes(dbcontrols::encodeBitmap(image));
        options.post();
    };
    const auto logoOf = [](const report::PreparedPage& page) {
        const report::PageElement* e = page.find("QRDBImage_Logo");
        // Returns a null image when the page has no logo element, or when that element is not an
        // image.
        return e && e->kind == report::PageElement::Kind::Image ? e->image : QImage();
    };
    setLogo(Qt::red);
    const report::PreparedReport red = TQR_PlantOp(*dm).prepare();
    // The second report shows blue, so the logo is read again at every prepare, not kept from the
    // first.
    setLogo(Qt::blue); // same size, other bytes
    const report::PreparedReport blue = TQR_PlantOp(*dm).prepare();
    EXPECT_EQ(logoOf(red.pages.at(0)).pixelColor(3, 3), QColor(Qt::red));
    EXPECT_EQ(logoOf(blue.pages.at(0)).pixelColor(3, 3), QColor(Qt::blue));

    NumericReportKind = "Results";
    TQR_Numeric numeric(*dm);
    numeric.BuildRows();
    // Measuring pass first, as in the page-break test, before the report whose pages are checked.
    numeric.MeasurePass = true;
    numeric.prepare();
    numeric.MeasurePass = false;
    const report::PreparedReport results = numeric.prepare();
    ASSERT_GE(results.pageCount(), 2);
    for (const report::PreparedPage& page : results.pages)
        EXPECT_EQ(logoOf(page).pixelColor(3, 3), QColor(Qt::blue));

    zet::test::TempFolder dir;
    const QString pdf = dir.file("Trial - Results.pdf");
    // Both reports go into one file: the numeric results and the blue plant operation report.
    WriteReportsPdf(pdf, {results, blue});
    QProcess list;
    list.start("pdfimages", {"-list", pdf});
    ASSERT_TRUE(list.waitForFinished(30000));
    // One line per image drawn: page, number, ..., object number.
    QSet<QString> objects;
    int drawn = 0;
    for (const QString& line : QString::fromUtf8(list.readAllStandardOutput()).split('\n')) {
        const QStringList cells = line.simplified().split(' ');
        // Rows with fewer than eleven cells, or another word in the third cell such as the
        // heading, are skipped.
        if (cells.size() > 10 && cells[2] == "image") {
            ++drawn;
            objects.insert(cells[10]);
        }
    }
    // One drawn image per page of both reports, but a single stored object in the file.
    EXPECT_EQ(drawn, results.pageCount() + blue.pageCount());
    EXPECT_EQ(objects.size(), 1);
}

} // namespace
