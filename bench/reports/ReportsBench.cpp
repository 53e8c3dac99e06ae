// Times the PDF export of the demo trial's reports; see README.md.

#include "zet/benchsupport/BenchFigures.h"
#include "zet/benchsupport/DemoBenchFolder.h"
#include "zet/data/CalcLib.h"
#include "zet/data/TDM_System.h"
#include "zet/db/DbConfig.h"
#include "zet/demovessel/DemoVessel.h"
#include "zet/heatbalance/TQR_HeatBalance.h"
#include "zet/mainwindow/MainGlobals.h"
#include "zet/reports/TFrm_ReportSelect.h"
#include "zet/reports/TQR_Numeric.h"
#include "zet/reports/TQR_XYPlot.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace zet;

namespace {

constexpr int Rounds = 11;

using bench::Figures;
constexpr auto figuresOf = bench::FiguresOf;

report::PreparedReport numeric(data::TDM_System& dm, const char* kind)
{
    trials::NumericReportKind = QString::fromLatin1(kind);
    trials::TQR_Numeric r(dm);
    r.BuildRows();
    r.MeasurePass = true;
    r.prepare();
    r.MeasurePass = false;
    return r.prepare();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const bench::DemoBenchFolder folder;
    data::CreateDataModule();
    data::TDM_System& dm = *data::DM_System;
    demovessel::AppendDemoTrial(dm.Tab_TrialData, QDateTime(QDate(2024, 1, 1), QTime(0, 0)),
                                QStringLiteral("Demo trial"), 1.0);
    dm.Tab_TrialData.last();
    dm.LoadInputsIntoCalcLib();
    data::ZETCalcs();
    data::BoilerCalc();
    data::SteamPlantCalc();

    struct Case {
        const char* name;
        std::function<report::PreparedReport()> make;
    };
    const std::vector<Case> cases{
        {"Input Data", [&] { return numeric(dm, "InputGroups"); }},
        {"Numeric Results", [&] { return numeric(dm, "Results"); }},
        {"Reference Plots", [&] { return trials::TQR_XYPlot(dm).prepare(); }},
        {"Plant Operation", [&] { return trials::TQR_PlantOp(dm).prepare(); }},
        {"Heat Balance", [&] { return trials::TQR_HeatBalance(dm).prepare(); }},
        {"anchor: one line",
         [] {
             report::Report r;
             r.addBand(report::BandType::Detail, QStringLiteral("d"), 10)
                 .add(
                     {.name = QStringLiteral("x"), .rect = QRectF(0, 0, 50, 5), .text = QStringLiteral("x")});
             return r.prepare();
         }},
    };
    const QString out = folder.path() + QStringLiteral("/bench.pdf");
    std::printf("PDF export per report, %d rounds (ms): median [best .. worst], pages, pages/s\n", Rounds);
    const auto line = [](const char* name, const Figures& f, int pages) {
        std::printf("  %-18s %8.1f [%8.1f .. %8.1f]  %3d  %6.1f\n", name, f.median, f.low, f.high, pages,
                    pages / (f.median / 1000));
    };
    for (const Case& c : cases) {
        std::vector<double> ms;
        int pages = 0;
        for (int round = 0; round < Rounds; ++round) {
            QElapsedTimer timer;
            timer.start();
            const report::PreparedReport r = c.make();
            trials::WriteReportsPdf(out, {r});
            ms.push_back(double(timer.nsecsElapsed()) / 1e6);
            pages = r.pageCount();
        }
        line(c.name, figuresOf(ms), pages);
    }

    // All five as Create PDF writes them: the input form alone, the four
    // result reports into one file.
    std::vector<double> ms;
    int pages = 0;
    for (int round = 0; round < Rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        const report::PreparedReport input = cases[0].make();
        trials::WriteReportsPdf(folder.path() + QStringLiteral("/input.pdf"), {input});
        std::vector<report::PreparedReport> results;
        for (std::size_t i = 1; i < 5; ++i)
            results.push_back(cases[i].make());
        trials::WriteReportsPdf(folder.path() + QStringLiteral("/results.pdf"), results);
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
        pages = input.pageCount();
        for (const report::PreparedReport& r : results)
            pages += r.pageCount();
    }
    line("overall, 2 files", figuresOf(ms), pages);
    data::FreeDataModule();
    return 0;
}
