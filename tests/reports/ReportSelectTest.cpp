/*
 * Tests the dialog that prints, or exports to PDF, the reports the user ticks. The fixture builds
 * a main window on the demo vessel folder and enables the print actions. It appends a trial whose
 * name holds characters a file name cannot carry, and lays out one input line and one result line.
 * Each test ticks boxes and presses Print or Create PDF. Print tests record the call order through
 * the main-action hooks. PDF tests read the files back as text, with form feeds between pages, and
 * check file names, page order, messages and the dialog's state afterwards. Hooks, ExportToPDF,
 * ResultsComputed and the PDF collector are shared globals, so the constructor and destructor
 * reset them.
 */
#include "PdfText.h"
#include "ReportsFixture.h"

#include "zet/common/Error.h"
#include "zet/data/Globals.h"
#include "zet/demovessel/DemoVessel.h"
#include "zet/diagram/DiagramClassRegistry.h"
#include "zet/mainwindow/ActionStates.h"
#include "zet/mainwindow/MainActionHooks.h"
#include "zet/mainwindow/MainActions.h"
#include "zet/mainwindow/MainGlobals.h"
#include "zet/mainwindow/TFrm_Main.h"
#include "zet/program/HeatBalanceHooks.h"
#include "zet/program/ReportHooks.h"
#include "zet/reports/ReportSink.h"
#include "zet/reports/TFrm_ReportSelect.h"
#include "zet/reports/TQR_Numeric.h"
#include "zet/reports/TQR_XYPlot.h"
#include "zet/results/ResultsView.h"
#include "zet/ui/Action.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

using namespace zet;
using namespace zet::mainwindow;
using namespace zet::program;
using namespace zet::reports;
using namespace zet::results;
using zet::test::OneColumn;

namespace {

TEST(SafeFileName, RemovesTheCharactersAFileNameCannotHold)
{
    // Every one of / : ? . * " < > | goes and the space stays, so the fixture's trial name becomes
    // "abcdefghi j", the prefix of each PDF file name checked below.
    EXPECT_EQ(SafeFileName("a/b:c?d.e*\"f<g>h|i j"), "abcdefghi j");
    EXPECT_EQ(SafeFileName("C:\\x.y"), "Cxy");
    // Leading and trailing spaces are kept, not trimmed.
    EXPECT_EQ(SafeFileName("  plain  "), "  plain  ");
}

class ReportSelectTest : public zet::test::ReportsFixture {
protected:
    ReportSelectTest()
    {
        // Hooks are cleared before the report hooks go in, so nothing set by an earlier test
        // survives.
        mainActionHooks() = {};
        InstallReportHooks();
        window = std::make_unique<TFrm_Main>(demo.folder.path());
        ApplyResultsFlags(*window->actions());
        // The dialog's check boxes follow these actions, so each is enabled here whatever its
        // usual rule.
        for (const char* name : {"Action_PrintInputData", "Action_PrintNumericResults", "Action_PrintXYPlot",
                                 "Action_PrintPlantOp", "Action_PrintHeatBalance", "Action_ViewResults"})
            window->actions()->at(QString::fromLatin1(name)).setEnabled(true);
        db::Table& trial = dm->Tab_TrialData;
        // The same name as in the SafeFileName test, so the exported files are named "abcdefghi j
        // - Input Data.pdf" and "abcdefghi j - Results.pdf".
        demovessel::AppendDemoTrial(trial, QDateTime(QDate(2024, 5, 17), QTime(14, 30)),
                                    "a/b:c?d.e*\"f<g>h|i j");
        // A single edit and post around the loop writes all the flags as one change to the trial
        // record.
        trial.edit();
        for (int i = 0; i < trial.fieldCount(); ++i)
            if (trial.field(i).dataType() == db::FieldType::Logical)
                trial.field(i).setAsBoolean(true); // every device active
        trial.post();
        // The labels "Input line" and "Result line" are the texts the tests look for in the PDF
        // files.
        setLayout("InputGroups", {{"Inputs", OneColumn, "Input line", "Pi"}});
        setLayout("Results", {{"Outputs", OneColumn, "Result line", "Pressure"}});
        // Messages from the set-up are dropped, so each test sees only its own.
        messages->clear();
    }
    ~ReportSelectTest() override
    {
        // The window goes first, then the hooks and globals it could use are reset.
        window.reset();
        mainActionHooks() = {};
        PdfExportCollector() = {};
        ResultsComputed = false;
    }

    std::unique_ptr<TFrm_Main> window;
    // The trailing slash lets file names be appended directly.
    QString folder() const { return data::DataDir + "PDF/"; }
    ui::Action& action(const char* name) { return window->actions()->at(QString::fromLatin1(name)); }

    // The calculation run of the Results action on the shown window.
    void runResults()
    {
        // ASSERT in a void helper only leaves the helper, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE to stop the test too. The window is shown at a fixed size before
        // the action runs.
        InstallResultsHooks();
        window->resize(1100, 800);
        window->show();
        ASSERT_TRUE(action("Action_ViewResults").execute());
        ASSERT_TRUE(ResultsComputed);
        messages->clear();
    }

    // Clicks the boxes, then Create PDF.
    static void createPdf(TFrm_ReportSelect& dialog, const std::vector<QCheckBox*>& boxes)
    {
        // Space toggles the focused box, so a box listed twice would end unticked.
        for (QCheckBox* b : boxes)
            QTest::keyClick(b, Qt::Key_Space);
        QTest::mouseClick(dialog.Cmd_CreatePDF, Qt::LeftButton);
    }
};

// The pages (from 0) of a PDF text on which `word` stands.
std::vector<int> pagesWith(const QStringList& pages, const QString& word)
{
    std::vector<int> at;
    // Indexes come in rising order; the result is empty when the word is on no page.
    for (qsizetype i = 0; i < pages.size(); ++i)
        if (pages[i].contains(word))
            at.push_back(int(i));
    return at;
}

TEST_F(ReportSelectTest, EnableRulesFollowTheActionAndTheResults)
{
    // With no results, only the input data box can be ticked, and neither button works until some
    // box is ticked.
    ResultsComputed = false;
    TFrm_ReportSelect dialog;
    dialog.show();
    EXPECT_TRUE(dialog.Chk_InputData->isEnabled());
    EXPECT_FALSE(dialog.Chk_Numeric->isEnabled());
    EXPECT_FALSE(dialog.Cmd_Print->isEnabled());
    QTest::keyClick(dialog.Chk_InputData, Qt::Key_Space);
    EXPECT_TRUE(dialog.Cmd_Print->isEnabled());
    EXPECT_TRUE(dialog.Cmd_CreatePDF->isEnabled());
    EXPECT_EQ(dialog.CheckedReportCount, 1);
}

TEST_F(ReportSelectTest, PrintRunsTheActionsInOrderAndResultsAfterTheHeatBalance)
{
    QStringList order;
    MainActionHooks& hooks = mainActionHooks();
    // NumericReportKind is read when the hook runs, so the two numeric runs show up by their kind:
    // "InputGroups" for the input data and "Results" for the numeric results.
    hooks.printNumericReport = [&] { order << NumericReportKind; };
    hooks.printXYPlot = [&] { order << "XY"; };
    hooks.printPlantOperation = [&] { order << "PlantOp"; };
    hooks.printHeatBalance = [&] { order << "HB"; };
    hooks.viewResults = [&] { order << "ViewResults"; };
    ResultsComputed = true;
    TFrm_ReportSelect dialog;
    dialog.show();
    // The boxes are ticked in reverse, so the expected order comes from the dialog, not from the
    // clicks.
    for (QCheckBox* b : {dialog.Chk_HeatBalance, dialog.Chk_Summary, dialog.Chk_XYPlot, dialog.Chk_Numeric,
                         dialog.Chk_InputData})
        QTest::keyClick(b, Qt::Key_Space);
    QTest::mouseClick(dialog.Cmd_Print, Qt::LeftButton);
    // Five boxes give six entries: the Summary box runs the plant-operation print, and the results
    // view is brought back after the heat balance.
    EXPECT_EQ(order, (QStringList{"InputGroups", "Results", "XY", "PlantOp", "HB", "ViewResults"}));
    // Print stays disabled after a print run.
    EXPECT_FALSE(dialog.Cmd_Print->isEnabled());
}

TEST_F(ReportSelectTest, CreatePdfWritesTheInputFormAndTheResultsInOrder)
{
    // The diagram classes and heat-balance hooks let the real heat-balance print run.
    diagram::RegisterDiagramClasses();
    InstallHeatBalanceHooks();
    ASSERT_NO_FATAL_FAILURE(runResults());
    QStringList order;
    MainActionHooks& hooks = mainActionHooks();
    // Each wrapper captures the installed hook by value and still calls it. "HB" is logged after
    // its print and "Results" before its run, so the order proves the view comes back after the
    // diagram.
    hooks.printHeatBalance = [&order, print = hooks.printHeatBalance] {
        print();
        order << "HB";
    };
    hooks.viewResults = [&order, run = hooks.viewResults] {
        order << "Results";
        run();
    };
    TFrm_ReportSelect dialog;
    dialog.show();
    createPdf(dialog, {dialog.Chk_InputData, dialog.Chk_Numeric, dialog.Chk_XYPlot, dialog.Chk_HeatBalance});

    // The heat-balance print-out shows the diagram; the results come back.
    EXPECT_EQ(order, (QStringList{"HB", "Results"}));
    // Ending on the results view means the heat-balance print's switch to the diagram was undone.
    EXPECT_TRUE(action("Action_ViewResults").checked());
    EXPECT_FALSE(action("Action_ViewHeatBalance").checked());

    const QString input = folder() + "abcdefghi j - Input Data.pdf";
    const QString results = folder() + "abcdefghi j - Results.pdf";
    ASSERT_TRUE(QFile::exists(input));
    ASSERT_TRUE(QFile::exists(results));
    // Exactly two files: the numeric, XY and heat-balance reports all go into the one Results
    // file.
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files).size(), 2);
    const QString inputText = zet::test::PdfText(input);
    EXPECT_TRUE(inputText.contains("Data Input Form"));
    EXPECT_TRUE(inputText.contains("Input line"));
    EXPECT_FALSE(inputText.contains("Numeric Results"));
    const QStringList pages = zet::test::PdfText(results).split('\f');
    const std::vector<int> numeric = pagesWith(pages, "Numeric Results");
    const std::vector<int> plots = pagesWith(pages, "Reference Plots");
    const std::vector<int> hb = pagesWith(pages, "Key Values");
    ASSERT_FALSE(numeric.empty());
    ASSERT_FALSE(plots.empty());
    ASSERT_FALSE(hb.empty());
    // Numeric pages start at page 0, every plot page follows the last numeric page, and the
    // key-values page follows the last plot page.
    EXPECT_EQ(numeric.front(), 0);
    EXPECT_TRUE(pages[0].contains("Result line"));
    EXPECT_LT(numeric.back(), plots.front());
    EXPECT_LT(plots.back(), hb.front());
    EXPECT_TRUE(pagesWith(pages, "Data Input Form").empty());

    // pdfinfo -meta prints the document's XMP metadata. The test waits up to 30 seconds and needs
    // the tool on the PATH.
    QProcess info;
    info.start("pdfinfo", {"-meta", results});
    ASSERT_TRUE(info.waitForFinished(30000));
    const QString meta = QString::fromUtf8(info.readAllStandardOutput());
    EXPECT_TRUE(meta.contains("PDF document of QUB Report"));
    EXPECT_TRUE(meta.contains("QUB PDF"));

    // The success message is the only one, and it gives the folder in native separators.
    EXPECT_EQ(messages->texts().join('\n'),
              "PDF file created in directory :\n" + QDir::toNativeSeparators(folder()));
    // After the export ExportToPDF is off again, Print is back on and the progress bar is hidden.
    EXPECT_FALSE(ExportToPDF);
    EXPECT_TRUE(dialog.Cmd_Print->isEnabled());
    EXPECT_FALSE(dialog.ProgressBar1->isVisible());
}

TEST_F(ReportSelectTest, CreatePdfWithOnlyInputDataWritesNoResultsFile)
{
    // Results stand, so every other report could be chosen too.
    dm->LoadInputsIntoCalcLib();
    ResultsComputed = true;
    TFrm_ReportSelect dialog;
    dialog.show();
    ASSERT_TRUE(dialog.Chk_Numeric->isEnabled());
    createPdf(dialog, {dialog.Chk_InputData});

    // Only the input file is written; no empty Results file is made.
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files), QStringList{"abcdefghi j - Input Data.pdf"});
    EXPECT_FALSE(QFile::exists(folder() + "abcdefghi j - Results.pdf"));
    const QString text = zet::test::PdfText(folder() + "abcdefghi j - Input Data.pdf");
    EXPECT_TRUE(text.contains("Data Input Form")) << text.toStdString();
    EXPECT_TRUE(text.contains("Input line")) << text.toStdString();
    EXPECT_EQ(messages->texts().join('\n'),
              "PDF file created in directory :\n" + QDir::toNativeSeparators(folder()));
    EXPECT_FALSE(ExportToPDF);
}

TEST_F(ReportSelectTest, AfterARunInputDataThenNumericResultsReloadNothing)
{
    ASSERT_NO_FATAL_FAILURE(runResults());
    // A value put into the library after the run must still be there after the export, which shows
    // that neither report reloaded the library.
    put('E', 902, 11.0133); // a result that reloading the library would clear
    TFrm_ReportSelect dialog;
    dialog.show();
    createPdf(dialog, {dialog.Chk_InputData, dialog.Chk_Numeric});
    EXPECT_EQ(messages->texts().join('\n'),
              "PDF file created in directory :\n" + QDir::toNativeSeparators(folder()));
    const QString text = zet::test::PdfText(folder() + "abcdefghi j - Results.pdf");
    // By default "." does not match a newline, so 10.0 must stand on the same text line as the
    // label.
    EXPECT_TRUE(QRegularExpression("Result line.*10\\.0").match(text).hasMatch()) << text.toStdString();
    EXPECT_EQ(data::ReturnAValueFromArray('E', 902), 11.0133);
}

TEST_F(ReportSelectTest, AFailingActionWritesNoFileAndNoSuccess)
{
    dm->LoadInputsIntoCalcLib();
    ResultsComputed = true;
    // Each case arranges one failure; the same checks then run for each, on the same fixture in
    // turn.
    struct Case {
        const char* name;
        std::function<void()> arrange;
        QString shown; // part of what the user is told
    };
    for (const Case& c : std::initializer_list<Case>{
             {"a throwing print action",
              [] {
                  // Summary runs the plant-operation hook, so ticking it makes this throw.
                  mainActionHooks().printPlantOperation = [] {
                      throw Error("The plant operation report failed.");
                  };
              },
              "The plant operation report failed."},
             {"numeric rows without a library",
              [] {
                  // The real hooks come back, so the throwing hook of the first case is gone; with
                  // the library released, the numeric rows cannot be built.
                  mainActionHooks() = {};
                  InstallReportHooks();
                  data::ReleaseCalcLib();
              },
              "En error occurred while generating numeric report:"},
         }) {
        c.arrange();
        messages->clear();
        TFrm_ReportSelect dialog;
        dialog.show();
        // Input data is not ticked, so a failure must leave no file at all.
        createPdf(dialog, {dialog.Chk_Numeric, dialog.Chk_Summary});
        EXPECT_TRUE(QDir(folder()).entryList(QDir::Files).isEmpty()) << c.name;
        const QString shown = messages->texts().join('\n');
        EXPECT_FALSE(shown.contains("PDF file created")) << c.name << ": " << shown.toStdString();
        EXPECT_TRUE(shown.contains(c.shown)) << c.name << ": " << shown.toStdString();
        EXPECT_FALSE(ExportToPDF) << c.name;
        // The collector is cleared after a failure as well as after success.
        EXPECT_FALSE(bool(PdfExportCollector())) << c.name;
        EXPECT_TRUE(dialog.Cmd_CreatePDF->isEnabled()) << c.name;
        EXPECT_FALSE(dialog.ProgressBar1->isVisible()) << c.name;
        // The bar is reset below 1, not left part-way.
        EXPECT_LT(dialog.ProgressBar1->value(), 1) << c.name;
    }
}

// The input form's file is written while the results are prepared: it is
// still stored when a result report fails, its error is the one shown when
// it fails, and the results' file then stays unwritten.
TEST_F(ReportSelectTest, TheInputFormsFileIsKeptOrReportedFirstWhenSomethingFails)
{
    dm->LoadInputsIntoCalcLib();
    ResultsComputed = true;
    const QString input = folder() + "abcdefghi j - Input Data.pdf";
    const QString results = folder() + "abcdefghi j - Results.pdf";
    // The expected error names the file in native separators.
    const QString cannotStoreInput =
        "The PDF file " + QDir::toNativeSeparators(input) + " could not be written";
    const auto plantOpFails = [] {
        mainActionHooks().printPlantOperation = [] { throw Error("The plant operation report failed."); };
    };
    // A folder of the input file's name: the file cannot take its place.
    const auto inputBlocked = [&] { ASSERT_TRUE(QDir().mkpath(input)); };
    struct Case {
        const char* name;
        std::function<void()> arrange;
        bool inputStored;
        QString shown;
        QString notShown;
    };
    // In "both fail", only the input form's error is shown, not the plant-operation error.
    for (const Case& c : std::initializer_list<Case>{
             {"a result report fails", plantOpFails, true, "The plant operation report failed.", QString()},
             {"the input form's file fails", inputBlocked, false, cannotStoreInput, QString()},
             {"both fail",
              [&] {
                  plantOpFails();
                  inputBlocked();
              },
              false, cannotStoreInput, "The plant operation report failed."},
         }) {
        // An earlier case leaves files or the blocking folder behind, so the folder is emptied
        // first.
        QDir(folder()).removeRecursively();
        // The real hooks come back, so a throwing hook from the previous case does not carry over.
        mainActionHooks() = {};
        InstallReportHooks();
        c.arrange();
        messages->clear();
        TFrm_ReportSelect dialog;
        dialog.show();
        createPdf(dialog, {dialog.Chk_InputData, dialog.Chk_Numeric, dialog.Chk_Summary});

        EXPECT_FALSE(QFile::exists(results)) << c.name;
        // isFile is false both when nothing is there and when the folder blocks the path.
        EXPECT_EQ(QFileInfo(input).isFile(), c.inputStored) << c.name;
        if (c.inputStored) {
            EXPECT_TRUE(zet::test::PdfText(input).contains("Input line")) << c.name;
        }
        const QString shown = messages->texts().join('\n');
        EXPECT_FALSE(shown.contains("PDF file created")) << c.name << ": " << shown.toStdString();
        EXPECT_TRUE(shown.contains(c.shown)) << c.name << ": " << shown.toStdString();
        if (!c.notShown.isEmpty()) {
            EXPECT_FALSE(shown.contains(c.notShown)) << c.name << ": " << shown.toStdString();
        }
        EXPECT_FALSE(ExportToPDF) << c.name;
        EXPECT_TRUE(dialog.Cmd_CreatePDF->isEnabled()) << c.name;
    }
}

// The results' file is made while its pages are drawn: when it cannot take
// its place, that is what the user is told, once the input form's file is
// stored, and no success.
TEST_F(ReportSelectTest, AResultsFileThatCannotBeStoredIsReportedAfterTheInputForm)
{
    dm->LoadInputsIntoCalcLib();
    ResultsComputed = true;
    const QString input = folder() + "abcdefghi j - Input Data.pdf";
    const QString results = folder() + "abcdefghi j - Results.pdf";
    // The folder takes the results file's path before the export.
    ASSERT_TRUE(QDir().mkpath(results)); // a folder of the file's name
    messages->clear();
    TFrm_ReportSelect dialog;
    dialog.show();
    createPdf(dialog, {dialog.Chk_InputData, dialog.Chk_Numeric});

    EXPECT_TRUE(QFileInfo(input).isFile());
    EXPECT_TRUE(QFileInfo(results).isDir());
    const QString shown = messages->texts().join('\n');
    EXPECT_TRUE(shown.contains("The PDF file " + QDir::toNativeSeparators(results) + " could not be written"))
        << shown.toStdString();
    EXPECT_FALSE(shown.contains("PDF file created")) << shown.toStdString();
    // entryList(Files) leaves out the folder, so the input file is the only entry.
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files), QStringList{QFileInfo(input).fileName()});
}

// What a poppler tool prints about a file.
QString poppler(const QString& tool, const QStringList& arguments)
{
    // An empty string is returned when the tool does not finish within 30 seconds, or cannot
    // start.
    QProcess p;
    p.start(tool, arguments);
    if (!p.waitForFinished(30000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The files drawn on the export's own threads hold the same pages, texts,
// fonts and pictures as the same reports drawn on this thread.
TEST_F(ReportSelectTest, FilesDrawnOnTheExportsThreadsHoldWhatFilesDrawnHereHold)
{
    ASSERT_NO_FATAL_FAILURE(runResults());
    // Sets the global kind, then prepares the report twice: a measuring pass, then the real pass,
    // whose result is returned.
    const auto numeric = [&](const char* kind) {
        NumericReportKind = QString::fromLatin1(kind);
        TQR_Numeric r(*dm);
        r.BuildRows();
        r.MeasurePass = true;
        r.prepare();
        r.MeasurePass = false;
        return r.prepare();
    };
    const report::PreparedReport input = numeric("InputGroups");
    // The same order the dialog uses: numeric, then XY, then plant operation.
    const std::vector<report::PreparedReport> results{numeric("Results"), TQR_XYPlot(*dm).prepare(),
                                                      TQR_PlantOp(*dm).prepare()};
    ASSERT_TRUE(QDir().mkpath(folder()));
    const QString here = folder() + "here ";
    const QString threads = folder() + "threads ";
    // Drawn on this thread, as the reference for the export's threads.
    WriteReportsPdf(here + "input.pdf", {input});
    WriteReportsPdf(here + "results.pdf", results);
    {
        // The input form starts first, each result is added under the same file name, and finish
        // completes both files before the block ends.
        ReportsPdfExport files;
        files.startInputData(threads + "input.pdf", {input});
        for (const report::PreparedReport& r : results)
            files.addResult(threads + "results.pdf", r);
        files.finish();
    }
    for (const char* name : {"input.pdf", "results.pdf"}) {
        const QString drawnHere = here + name;
        const QString drawnThere = threads + name;
        const QString text = zet::test::PdfText(drawnHere);
        // Each pair must match in text, in the pdffonts listing and in the pdfimages listing.
        EXPECT_EQ(zet::test::PdfText(drawnThere), text) << name;
        EXPECT_EQ(poppler("pdffonts", {drawnThere}), poppler("pdffonts", {drawnHere})) << name;
        EXPECT_EQ(poppler("pdfimages", {"-list", drawnThere}), poppler("pdfimages", {"-list", drawnHere}))
            << name;
    }
    const QStringList pages = zet::test::PdfText(threads + "results.pdf").split('\f');
    ASSERT_FALSE(pagesWith(pages, "Numeric Results").empty());
    EXPECT_EQ(pagesWith(pages, "Numeric Results").front(), 0);
    EXPECT_FALSE(pagesWith(pages, "Reference Plots").empty());
    EXPECT_FALSE(pagesWith(pages, "SUMMARY").empty());
    // pdffonts prints two heading lines, then one line for each font.
    EXPECT_GE(poppler("pdffonts", {threads + "results.pdf"}).count('\n'), 4); // a heading and a face or more
}

} // namespace
