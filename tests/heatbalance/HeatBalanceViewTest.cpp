/*
 * Tests the read-only heat balance view of the main window. The fixture builds the main window on
 * the demo folder with only the heat balance hooks installed, shows the result pages, stores three
 * calculated values and clears messages; the destructor closes the window and resets the hooks,
 * the PDF export flag and its collector. The tests check that showing the view sets the action
 * flags and leaves the diagram file untouched, that a damaged file gives an error and no view,
 * that printing into the PDF export puts the key values and legend in order and draws the open
 * valve's lime handle, and that a diagram with no scroll box prints nothing.
 */
#include "HeatBalanceFixture.h"
#include "PdfText.h"

#include "zet/data/Globals.h"
#include "zet/diagram/DiagramClassRegistry.h"
#include "zet/diagram/DiagramFile.h"
#include "zet/diagram/DiagramScrollBox.h"
#include "zet/diagram/DiagramView.h"
#include "zet/diagram/ElementWidget.h"
#include "zet/diagram/TValues.h"
#include "zet/diagram/TValve.h"
#include "zet/mainwindow/ActionStates.h"
#include "zet/mainwindow/LeftPanel.h"
#include "zet/mainwindow/MainActionHooks.h"
#include "zet/mainwindow/MainActions.h"
#include "zet/mainwindow/MainGlobals.h"
#include "zet/mainwindow/MainViews.h"
#include "zet/mainwindow/TFrm_Main.h"
#include "zet/program/HeatBalanceHooks.h"
#include "zet/report/ReportOutput.h"
#include "zet/reports/ReportSink.h"
#include "zet/ui/Action.h"

#include <QFile>
#include <QImage>
#include <QProcess>

using namespace zet;
using namespace zet::diagram;
using namespace zet::mainwindow;
using namespace zet::program;
using namespace zet::reports;
using zet::test::OneColumn;

namespace {

class HeatBalanceViewTest : public zet::test::HeatBalanceFixture {
protected:
    HeatBalanceViewTest()
    {
        RegisterDiagramClasses();
        mainActionHooks() = {};
        InstallHeatBalanceHooks();
        window = std::make_unique<TFrm_Main>(demo.folder.path());
        window->resize(1100, 800);
        window->show();
        ApplyResultsFlags(*window->actions());
        window->views()->showResultPages();
        put('T', 11, 58.5); // HPInletPressure: the main stop valve is open
        put('B', 11, 60.0); // BoilerSteamPressure of boiler 1
        put('B', 10, 61.0); // and the mean of both boilers
        messages->clear();
    }
    ~HeatBalanceViewTest() override
    {
        // The window is destroyed first, then the global hooks and export settings are cleared so
        // later tests start from their defaults.
        window.reset();
        mainActionHooks() = {};
        ExportToPDF = false;
        PdfExportCollector() = {};
    }

    ui::Action& action(const char* name) { return window->actions()->at(QString::fromLatin1(name)); }
    DiagramView* view() const { return qobject_cast<DiagramView*>(window->views()->diagramFrame()); }
    // Collects the TValues children of the view's scroll box in diagram order; the tests rely on
    // the first being the boilers' box and the last the title box.
    std::vector<TValues*> valueBoxes() const
    {
        std::vector<TValues*> boxes;
        for (const auto& child : view()->ScrollBox()->Children())
            if (auto* box = dynamic_cast<TValues*>(child.get()))
                boxes.push_back(box);
        return boxes;
    }
    // Same path rule as in the editor tests: DataDir must end in a separator.
    QString diagramFile() const { return data::DataDir + QString::fromLatin1(DiagramFileName); }

    std::unique_ptr<TFrm_Main> window;
};

TEST_F(HeatBalanceViewTest, TheActionShowsTheDiagramWithValuesAndItsFlags)
{
    const QByteArray fileBefore = [&] {
        QFile f(diagramFile());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    ASSERT_FALSE(fileBefore.isEmpty());
    ASSERT_TRUE(action("Action_ViewHeatBalance").execute());
    EXPECT_TRUE(messages->empty()) << messages->texts().join('\n').toStdString();

    ASSERT_NE(view(), nullptr);
    // The global HeatBalanceFrame points at the view while it is shown, and is null again after
    // the dataset closes.
    EXPECT_EQ(HeatBalanceFrame, view());
    EXPECT_FALSE(window->views()->left()->isVisible());
    const DiagramScrollBox* box = view()->ScrollBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(view()->ElementWidgets().size(), box->Children().size());
    EXPECT_GT(box->Children().size(), 20u);

    EXPECT_TRUE(action("Action_PrintHeatBalance").enabled());
    EXPECT_FALSE(action("Action_ViewHeatBalance").enabled());
    EXPECT_TRUE(action("Action_ViewHeatBalance").checked());
    EXPECT_TRUE(action("Action_ViewHeatBalanceKeyValues").visible());
    EXPECT_TRUE(action("Action_ViewInputForm").enabled());
    EXPECT_FALSE(action("Action_ViewInputForm").checked());
    EXPECT_TRUE(action("Action_ViewResults").enabled());
    EXPECT_FALSE(action("Action_ViewResults").checked());
    EXPECT_EQ(action("Action_ViewResults").imageIndex(), 7);
    EXPECT_FALSE(action("Action_ViewTrend").checked());
    EXPECT_FALSE(action("Action_PrintTrend").visible());

    // Values of the last calculation: the boilers' box shows the mean.
    const std::vector<TValues*> boxes = valueBoxes();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.front()->VarGroup(), "Boilers");
    // 61.00 is the value stored under B,10, the mean of both boilers, not boiler 1's 60.0.
    EXPECT_EQ(boxes.front()->Lines().value(0), "Steam p = 61.00");
    EXPECT_EQ(boxes.back()->Lines(), (QStringList{"SS Northern Venture", "Main propulsion plant"}));
    for (const auto& child : view()->ScrollBox()->Children()) {
        if (auto* valve = dynamic_cast<TValve*>(child.get());
            valve && valve->ValveVar() == "HPInletPressure") {
            // The valve watching HPInletPressure shows a lime handle because 58.5 was stored
            // there.
            EXPECT_EQ(valve->HandleTopColor(), clLime);
        }
    }

    QFile after(diagramFile());
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), fileBefore); // the view never writes the file

    action("Action_CloseDataset").execute();
    EXPECT_EQ(window->views()->diagramFrame(), nullptr);
    EXPECT_EQ(HeatBalanceFrame, nullptr);
}

TEST_F(HeatBalanceViewTest, ADamagedFileGivesTheErrorAndAnEmptyClientArea)
{
    QFile file(diagramFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("not a diagram");
    file.close();
    ASSERT_TRUE(action("Action_ViewHeatBalance").execute());
    ASSERT_EQ(messages->messages.size(), 1u);
    // The error text names the diagram file.
    EXPECT_TRUE(messages->messages[0].text.contains("HeatBalance.res"))
        << messages->messages[0].text.toStdString();
    EXPECT_EQ(window->views()->diagramFrame(), nullptr);
    EXPECT_FALSE(window->views()->left()->isVisible());
    // With no view shown, the view action keeps the flags of the results state: enabled and not
    // checked.
    EXPECT_TRUE(action("Action_ViewHeatBalance").enabled()); // flags of the results state
    EXPECT_FALSE(action("Action_ViewHeatBalance").checked());
    EXPECT_FALSE(action("Action_ViewHeatBalanceKeyValues").visible());
}

TEST_F(HeatBalanceViewTest, PrintOutIntoThePdfExport)
{
    setKeyValues({{"Pi row", OneColumn, "Pi", "", ""}, {"Drum pressure", OneColumn, "Pressure", "", ""}});
    const QString pdf = demo.folder.file("hb.pdf");
    report::PdfDocument document(pdf, "Heat balance");
    // With export on, each prepared report goes to the collector, which appends it to this
    // document.
    ExportToPDF = true;
    PdfExportCollector() = [&document](const report::PreparedReport& r) { document.append(r); };

    // Printed while the result pages are shown: the diagram comes first.
    ASSERT_TRUE(action("Action_PrintHeatBalance").execute());
    EXPECT_TRUE(messages->empty()) << messages->texts().join('\n').toStdString();
    ASSERT_NE(view(), nullptr);
    EXPECT_TRUE(action("Action_ViewHeatBalance").checked());
    for (TValues* box : valueBoxes())
        EXPECT_EQ(box->Color(), clBtnFace);
    EXPECT_EQ(view()->ScrollBox()->Color(), clBtnFace);
    ASSERT_TRUE(document.finish());

    const QString text = zet::test::PdfText(pdf);
    const QStringList expectedOrder = {"Heat Balance Diagram",
                                       "Key Values",
                                       "Pi row",
                                       "3.14",
                                       "kW",
                                       "Drum pressure",
                                       "10.0",
                                       "bar(g)",
                                       "Legend",
                                       "Pressures",
                                       "Bar abs",
                                       "Temperatures",
                                       "DegC",
                                       "Enthalpies",
                                       "kJ/kg",
                                       "Flows",
                                       "t/h"};
    // Each search starts after the previous match, so the words must appear in exactly this order.
    qsizetype at = 0;
    for (const QString& word : expectedOrder) {
        const qsizetype found = text.indexOf(word, at);
        EXPECT_GE(found, 0) << word.toStdString() << " after position " << at << " in\n"
                            << text.toStdString();
        if (found >= 0)
            at = found + word.size();
    }

    // Page 2 holds the picture: the open main stop valve's lime handle.
    const QString prefix = demo.folder.file("page");
    QProcess raster;
    // Only page 2 is rendered, at 96 dpi; the output name may be padded, so both -2 and -02 are
    // tried.
    raster.start("pdftoppm", {"-png", "-r", "96", "-f", "2", "-l", "2", pdf, prefix});
    ASSERT_TRUE(raster.waitForFinished(30000));
    QImage page(prefix + "-2.png");
    if (page.isNull())
        page.load(prefix + "-02.png");
    ASSERT_FALSE(page.isNull());
    int lime = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            // Counts nearly pure green pixels; more than 20 of them shows the handle was drawn.
            if (c.green() > 200 && c.red() < 60 && c.blue() < 60)
                ++lime;
        }
    EXPECT_GT(lime, 20);
    // The footer text must appear exactly twice in the extracted text.
    EXPECT_EQ(text.count("Report printed"), 2);
}

TEST_F(HeatBalanceViewTest, WithoutAScrollBoxNothingIsPrinted)
{
    // A frame with no children has no scroll box, so printing delivers no report and shows no
    // message.
    TFrame2 empty;
    SaveDiagramFile(empty, diagramFile());
    int delivered = 0;
    ExportToPDF = true;
    PdfExportCollector() = [&delivered](const report::PreparedReport&) { ++delivered; };
    ASSERT_TRUE(action("Action_PrintHeatBalance").execute());
    EXPECT_EQ(delivered, 0);
    EXPECT_TRUE(messages->empty()) << messages->texts().join('\n').toStdString();
}

} // namespace
