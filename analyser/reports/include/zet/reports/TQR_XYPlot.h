#pragma once

#include "zet/data/TDM_System.h"
#include "zet/report/Report.h"
#include "zet/xyplot/XYPlotModel.h"

#include <QPicture>

#include <vector>

namespace zet::reports {

// The reference plots in print: one chart per row of the XY plot
// configuration table with a non-empty PlotID, in table order, two to an A4
// page. Each chart is drawn off-screen from its own row, so the page's chart
// and plot bar are never touched and every title stays over its own curves.
class TQR_XYPlot {
public:
    // Design pixels at 96 per inch.
    static constexpr int DetailBandHeight = 414;
    static constexpr int ChartHeight = 389;

    explicit TQR_XYPlot(data::TDM_System& dm, xyplot::XYPlotLibrary library = xyplot::XYPlotLibrary::loaded());

    // Reads the plots (a plot with a missing variable shows the page's
    // message and prints with what it reached), then lays the pages out.
    report::PreparedReport prepare();

    int PlotIndex = 0;
    std::vector<xyplot::XYPlotModel> plots; // filled by prepare()

    bool QRBand1BeforePrint(report::Band& band, report::PrintContext& context);
    bool QRBand2BeforePrint(report::Band& band, report::PrintContext& context);
    bool PageFooterBand1BeforePrint(report::Band& band, report::PrintContext& context);

    report::Report QuickRep;

private:
    void build();
    void readPlots();

    data::TDM_System& dm_;
    xyplot::XYPlotLibrary library_;
    std::vector<QPicture> pictures_;
};

// The plant-operation checks in print: the summary of every check (a result
// other than "OK" and "N/A" in red with a bold description), then the
// details of the report work table Tab_QRPlantOpDetail, left out when it
// holds no rows.
class TQR_PlantOp {
public:
    explicit TQR_PlantOp(data::TDM_System& dm);
    report::PreparedReport prepare();

    struct SummaryRow {
        QString description;
        QString result;
    };
    struct DetailRow {
        QString description, condition, actualText, checklist, normalText;
    };
    std::vector<SummaryRow> summary;
    std::vector<DetailRow> details;

    bool QRBand1BeforePrint(report::Band& band, report::PrintContext& context);
    bool QRBand_GroupDetailBeforePrint(report::Band& band, report::PrintContext& context);
    bool QRSubDetail_SummaryBeforePrint(report::Band& band, report::PrintContext& context);
    bool PageFooterBand1BeforePrint(report::Band& band, report::PrintContext& context);

    report::Report QuickRep;

private:
    void build();
    void readRows();

    data::TDM_System& dm_;
    int section_ = 0; // 0 summary, 1 details
    int row_ = 0;
};

} // namespace zet::reports
