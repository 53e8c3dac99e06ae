#pragma once

#include "zet/report/Report.h"
#include "zet/trend/TrendPlot.h"

class QPrinter;
class QWidget;

namespace zet::db {
class Table;
}

namespace zet::trend {

// "QUB - Trend Snapshot": the trend chart on one A4 page under the ship's
// header. The page header holds the logo of the options row (stretched into
// 69 x 65 pixels), "Orvel Steam Analyzer : Trend Data", "Vessel : " with the
// ShipName and a 2-pixel rule at its foot; the detail the chart (661 x 851
// pixels), the trend model drawn again in print style; the page footer a
// rule and "Report printed : " with the time of printing. The model is
// copied; the options table is only read and must outlive the report.
class TQR_Trend {
public:
    TQR_Trend(const TrendPlot& plot, db::Table& options);

    report::PreparedReport prepare();
    // Prints at once on `printer` with the progress window; false when
    // cancelled or the printer could not start.
    bool print(QPrinter& printer, QWidget* parent);

    // Sets the footer's date label to the current time, "dd-mmm-yyyy  hh:nn".
    bool PageHeaderBand1BeforePrint(report::Band& band, report::PrintContext& context);

    report::Report QuickRep;

private:
    void build();
    void readOptions();

    TrendPlot plot_;
    db::Table& options_;
};

} // namespace zet::trend
