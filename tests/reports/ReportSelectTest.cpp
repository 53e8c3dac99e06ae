#include "PdfText.h"
#include "ReportsFixture.h"

#include "zet/common/Error.h"
#include "zet/data/Globals.h"
#include "zet/report/Report.h"
#include "zet/trials/ActionStates.h"
#include "zet/trials/MainActionHooks.h"
#include "zet/trials/MainActions.h"
#include "zet/trials/ReportHooks.h"
#include "zet/trials/ReportSink.h"
#include "zet/trials/TFrm_Main.h"
#include "zet/trials/TFrm_ReportSelect.h"
#include "zet/ui/Action.h"

#include <QCheckBox>
#include <QDir>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

using namespace zet;
using namespace zet::trials;
using zet::test::OneColumn;

namespace {

TEST(SafeFileName, RemovesTheCharactersAFileNameCannotHold)
{
    EXPECT_EQ(SafeFileName("a/b:c?d.e*\"f<g>h|i j"), "abcdefghi j");
    EXPECT_EQ(SafeFileName("C:\\x.y"), "Cxy");
    EXPECT_EQ(SafeFileName("  plain  "), "  plain  ");
}

class ReportSelectTest : public zet::test::ReportsFixture {
protected:
    ReportSelectTest()
    {
        mainActionHooks() = {};
        InstallReportHooks();
        window = std::make_unique<TFrm_Main>(demo.folder.path());
        ApplyResultsFlags(*window->actions());
        for (const char* name : {"Action_PrintInputData", "Action_PrintNumericResults", "Action_PrintXYPlot",
                                 "Action_PrintPlantOp", "Action_PrintHeatBalance", "Action_ViewResults"})
            window->actions()->at(QString::fromLatin1(name)).setEnabled(true);
        db::Table& trial = dm->Tab_TrialData;
        trial.append();
        trial.fieldByName("TrialDateTime").setAsDateTime(QDateTime(QDate(2024, 5, 17), QTime(14, 30)));
        trial.fieldByName("TrialDescription").setAsString("a/b:c?d.e*\"f<g>h|i j");
        trial.fieldByName("TrialMode").setAsString("Trial");
        trial.post();
        setLayout("InputGroups", {{"Inputs", OneColumn, "Input line", "Pi"}});
        setLayout("Results", {{"Outputs", OneColumn, "Result line", "Pressure"}});
        messages->clear();
    }
    ~ReportSelectTest() override
    {
        window.reset();
        mainActionHooks() = {};
        PdfExportCollector() = {};
        ResultsComputed = false;
    }

    std::unique_ptr<TFrm_Main> window;
    QString folder() const { return data::DataDir + "PDF/"; }
};

TEST_F(ReportSelectTest, EnableRulesFollowTheActionAndTheResults)
{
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
    hooks.printNumericReport = [&] { order << NumericReportKind; };
    hooks.printXYPlot = [&] { order << "XY"; };
    hooks.printPlantOperation = [&] { order << "PlantOp"; };
    hooks.printHeatBalance = [&] { order << "HB"; };
    hooks.viewResults = [&] { order << "ViewResults"; };
    ResultsComputed = true;
    TFrm_ReportSelect dialog;
    dialog.show();
    for (QCheckBox* b : {dialog.Chk_HeatBalance, dialog.Chk_Summary, dialog.Chk_XYPlot, dialog.Chk_Numeric,
                         dialog.Chk_InputData})
        QTest::keyClick(b, Qt::Key_Space);
    QTest::mouseClick(dialog.Cmd_Print, Qt::LeftButton);
    EXPECT_EQ(order, (QStringList{"InputGroups", "Results", "XY", "PlantOp", "HB", "ViewResults"}));
    EXPECT_FALSE(dialog.Cmd_Print->isEnabled());
}

TEST_F(ReportSelectTest, CreatePdfWritesTheInputFormAndTheResultsInOrder)
{
    QStringList order;
    MainActionHooks& hooks = mainActionHooks();
    hooks.viewResults = [&] { order << "ViewResults"; };
    // The heat-balance print-out stands in with a one-page report of its own.
    hooks.printHeatBalance = [&] {
        report::Report r;
        r.title = "hb";
        r.addBand(report::BandType::Detail, "d", 10).add({.name = "x", .rect = QRectF(0, 0, 50, 5), .text = "Key Values"});
        DeliverReport(r.prepare());
        order << "HB";
    };
    dm->LoadInputsIntoCalcLib();
    ResultsComputed = true;
    TFrm_ReportSelect dialog;
    dialog.show();
    for (QCheckBox* b : {dialog.Chk_InputData, dialog.Chk_Numeric, dialog.Chk_XYPlot, dialog.Chk_HeatBalance})
        QTest::keyClick(b, Qt::Key_Space);
    QTest::mouseClick(dialog.Cmd_CreatePDF, Qt::LeftButton);

    EXPECT_EQ(order, (QStringList{"HB", "ViewResults"}));
    const QString input = folder() + "abcdefghi j - Input Data.pdf";
    const QString results = folder() + "abcdefghi j - Results.pdf";
    ASSERT_TRUE(QFile::exists(input));
    ASSERT_TRUE(QFile::exists(results));
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files).size(), 2);
    const QString inputText = zet::test::PdfText(input);
    EXPECT_TRUE(inputText.contains("Data Input Form"));
    EXPECT_TRUE(inputText.contains("Input line"));
    const QString text = zet::test::PdfText(results);
    const auto numeric = text.indexOf("Numeric Results");
    const auto plots = text.indexOf("Reference Plots");
    const auto hb = text.indexOf("Key Values");
    EXPECT_GE(numeric, 0);
    EXPECT_GT(plots, numeric);
    EXPECT_GT(hb, plots);
    EXPECT_TRUE(text.contains("Result line"));

    QProcess info;
    info.start("pdfinfo", {"-meta", results});
    ASSERT_TRUE(info.waitForFinished(30000));
    const QString meta = QString::fromUtf8(info.readAllStandardOutput());
    EXPECT_TRUE(meta.contains("PDF document of QUB Report"));
    EXPECT_TRUE(meta.contains("QUB PDF"));

    EXPECT_EQ(messages->texts().join('\n'), "PDF file created in directory :\n" + QDir::toNativeSeparators(folder()));
    EXPECT_FALSE(ExportToPDF);
    EXPECT_TRUE(dialog.Cmd_Print->isEnabled());
    EXPECT_FALSE(dialog.ProgressBar1->isVisible());
}

TEST_F(ReportSelectTest, AFailingActionWritesNoFileAndNoSuccess)
{
    mainActionHooks().printPlantOperation = [] { throw Error("The plant operation report failed."); };
    dm->LoadInputsIntoCalcLib();
    ResultsComputed = true;
    TFrm_ReportSelect dialog;
    dialog.show();
    for (QCheckBox* b : {dialog.Chk_Numeric, dialog.Chk_Summary})
        QTest::keyClick(b, Qt::Key_Space);
    QTest::mouseClick(dialog.Cmd_CreatePDF, Qt::LeftButton);
    EXPECT_TRUE(QDir(folder()).entryList(QDir::Files).isEmpty());
    const QString shown = messages->texts().join('\n');
    EXPECT_FALSE(shown.contains("PDF file created")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("The plant operation report failed.")) << shown.toStdString();
    EXPECT_FALSE(ExportToPDF);
    EXPECT_FALSE(bool(PdfExportCollector()));
    EXPECT_TRUE(dialog.Cmd_CreatePDF->isEnabled());
    EXPECT_FALSE(dialog.ProgressBar1->isVisible());
    EXPECT_LT(dialog.ProgressBar1->value(), 1);
}

} // namespace
