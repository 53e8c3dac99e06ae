// bench_reports [rounds] [--keep folder]: the PDF export of the demo trial's
// reports against a one-line report; see README.md.

#include "zet/benchsupport/BenchFigures.h"
#include "zet/benchsupport/DemoBenchFolder.h"
#include "zet/data/CalcLib.h"
#include "zet/data/TDM_System.h"
#include "zet/db/DbConfig.h"
#include "zet/db/Table.h"
#include "zet/demovessel/DemoVessel.h"
#include "zet/heatbalance/TQR_HeatBalance.h"
#include "zet/mainwindow/MainGlobals.h"
#include "zet/reports/ReportsPdf.h"
#include "zet/reports/TQR_Numeric.h"
#include "zet/reports/TQR_XYPlot.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

using namespace zet;

namespace {

using bench::Figures;
constexpr auto figuresOf = bench::FiguresOf;

report::PreparedReport numeric(data::TDM_System& dm, const char* kind)
{
    mainwindow::NumericReportKind = QString::fromLatin1(kind);
    reports::TQR_Numeric r(dm);
    r.BuildRows();
    r.MeasurePass = true;
    r.prepare();
    r.MeasurePass = false;
    return r.prepare();
}

report::PreparedReport oneLine()
{
    report::Report r;
    r.addBand(report::BandType::Detail, QStringLiteral("d"), 10)
        .add({.name = QStringLiteral("x"), .rect = QRectF(0, 0, 50, 5), .text = QStringLiteral("x")});
    return r.prepare();
}

// Milliseconds of one call.
double timed(const std::function<void()>& body)
{
    QElapsedTimer timer;
    timer.start();
    body();
    return double(timer.nsecsElapsed()) / 1e6;
}

// Pages per second for each timing.
std::vector<double> rates(const std::vector<double>& ms, int pages)
{
    std::vector<double> out;
    for (double m : ms)
        out.push_back(pages / (m / 1000));
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int rounds = 11;
    QString keep;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == QLatin1String("--keep") && i + 1 < argc)
            keep = QString::fromLocal8Bit(argv[++i]);
        else
            rounds = std::max(5, std::atoi(argv[i]));
    }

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
        {"Reference Plots", [&] { return reports::TQR_XYPlot(dm).prepare(); }},
        {"Plant Operation", [&] { return reports::TQR_PlantOp(dm).prepare(); }},
        {"Heat Balance", [&] { return heatbalance::TQR_HeatBalance(dm).prepare(); }},
    };
    const QString inputPdf = folder.path() + QStringLiteral("/input.pdf");
    const QString resultsPdf = folder.path() + QStringLiteral("/results.pdf");
    const QString anchorPdf = folder.path() + QStringLiteral("/anchor.pdf");

    // All five as Create PDF writes them: the input form alone into one
    // file, the four result reports into another, each file drawn on its
    // own thread as its reports are handed over. Returns the pages written.
    // handedMs: when the last report was handed over (the reports are
    // prepared on this thread), from the start of each export.
    std::vector<double> handedMs;
    const auto exportAll = [&] {
        QElapsedTimer timer;
        timer.start();
        reports::ReportsPdfExport files;
        const report::PreparedReport input = cases[0].make();
        int pages = input.pageCount();
        files.startInputData(inputPdf, {input});
        for (std::size_t i = 1; i < cases.size(); ++i) {
            report::PreparedReport r = cases[i].make();
            pages += r.pageCount();
            files.addResult(resultsPdf, std::move(r));
        }
        handedMs.push_back(double(timer.nsecsElapsed()) / 1e6);
        files.finish();
        return pages;
    };
    const auto anchor = [&] {
        const report::PreparedReport r = oneLine();
        reports::WriteReportsPdf(anchorPdf, {r});
        return r.pageCount();
    };

    // One of each first: fonts found, library loaded, caches filled as they
    // are after a first export in the program.
    const int pages = exportAll();
    const int anchorPages = anchor();
    if (!keep.isEmpty()) {
        QDir().mkpath(keep);
        for (const QString& f : {inputPdf, resultsPdf}) {
            const QString to = keep + QLatin1Char('/') + QFileInfo(f).fileName();
            QFile::remove(to);
            QFile::copy(f, to);
        }
    }

    // As after a calculation, the key values hold other texts than the ones
    // the heat-balance report is about to store (not timed).
    const auto staleKeyValues = [&dm] {
        db::Table& t = dm.Tab_HBKeyValues;
        for (t.first(); !t.eof(); t.next()) {
            t.edit();
            t.fieldByName(QStringLiteral("VarValue")).setAsString(QStringLiteral("stale"));
            t.post();
        }
        t.first();
    };

    // The sides in turn, the anchor first in odd rounds. "ours" is the
    // export right after a calculation; "again" the same export once more,
    // with every key value already stored.
    // Processor time on the side, of all threads (the export draws its two
    // files on threads of their own): on a loaded machine the wall time also
    // waits for the disk (each file is synced before it replaces the old).
    std::vector<double> oursMs, anchorMs, ratio, oursCpu, anchorCpu, againMs, againCpu;
    handedMs.clear();
    const auto run = [](const std::function<int()>& side, std::vector<double>& ms, std::vector<double>& cpu) {
        const double c = bench::ProcessCpuMs();
        const double m = timed([&] { side(); });
        cpu.push_back(bench::ProcessCpuMs() - c);
        ms.push_back(m);
        return m;
    };
    for (int round = 0; round < rounds; ++round) {
        double a = 0, o = 0;
        if (round % 2) {
            a = run(anchor, anchorMs, anchorCpu);
            staleKeyValues();
            o = run(exportAll, oursMs, oursCpu);
        } else {
            staleKeyValues();
            o = run(exportAll, oursMs, oursCpu);
            a = run(anchor, anchorMs, anchorCpu);
        }
        run(exportAll, againMs, againCpu);
        ratio.push_back((pages / o) / (anchorPages / a));
    }
    const Figures ours = figuresOf(rates(oursMs, pages));
    const Figures base = figuresOf(rates(anchorMs, anchorPages));
    const Figures r = figuresOf(ratio);
    std::printf("All reports of the demo trial to PDF (2 files, %d pages) against a one-line report,\n"
                "%d rounds in turn; pages/s: median [lowest .. highest]. ours: right after a\n"
                "calculation (key values to store); again: the same export repeated\n",
                pages, rounds);
    std::printf("  ours    %7.1f [%7.1f .. %7.1f] pages/s  (%.1f ms median, processor %.1f ms)\n",
                ours.median, ours.low, ours.high, figuresOf(oursMs).median, figuresOf(oursCpu).median);
    const Figures again = figuresOf(rates(againMs, pages));
    std::printf("  again   %7.1f [%7.1f .. %7.1f] pages/s  (%.1f ms median, processor %.1f ms)\n",
                again.median, again.low, again.high, figuresOf(againMs).median, figuresOf(againCpu).median);
    std::printf("  anchor  %7.1f [%7.1f .. %7.1f] pages/s  (%.2f ms median, processor %.2f ms)\n",
                base.median, base.low, base.high, figuresOf(anchorMs).median, figuresOf(anchorCpu).median);
    std::printf("  ratio   %7.3f [%7.3f .. %7.3f]  (ours / anchor, per round)\n", r.median, r.low, r.high);
    std::printf("  all reports prepared and handed over after %.1f ms (median of ours and again);\n"
                "  the rest is the files being finished on their threads\n",
                figuresOf(handedMs).median);

    // Where the time goes: each report on its own file.
    std::printf("Each report on its own (ms): median [best .. worst], pages, pages/s\n");
    const QString out = folder.path() + QStringLiteral("/one.pdf");
    for (const Case& c : cases) {
        std::vector<double> ms;
        int n = 0;
        for (int round = 0; round < rounds; ++round)
            ms.push_back(timed([&] {
                const report::PreparedReport r = c.make();
                reports::WriteReportsPdf(out, {r});
                n = r.pageCount();
            }));
        const Figures f = figuresOf(ms);
        std::printf("  %-18s %8.1f [%8.1f .. %8.1f]  %3d  %6.1f\n", c.name, f.median, f.low, f.high, n,
                    n / (f.median / 1000));
    }
    data::FreeDataModule();
    return 0;
}
