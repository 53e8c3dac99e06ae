#pragma once

#include "zet/data/TDM_System.h"
#include "zet/report/Report.h"

#include <QImage>

namespace zet::heatbalance {

// The heat-balance report, A4 landscape: the key values of Tab_HBKeyValues
// (refreshed from the library when the title band prints), the legend with
// the units of Tab_HBUnits, and the picture of the diagram on a page of its
// own. The tables must outlive the report.
class TQR_HeatBalance {
public:
    // The picture's height in report pixels (96 per inch).
    static constexpr int PictureHeight = 650;

    explicit TQR_HeatBalance(data::TDM_System& dm);

    // QRImage1: the picture is drawn at 96 pixels per inch from the item's
    // top left.
    report::Item& QRImage1();
    report::PreparedReport prepare();

    bool TitleBand1BeforePrint(report::Band& band, report::PrintContext& context);
    bool ChildBand1BeforePrint(report::Band& band, report::PrintContext& context);
    bool PageFooterBand1BeforePrint(report::Band& band, report::PrintContext& context);

    report::Report QuickRep;

private:
    void build();

    data::TDM_System& dm_;
};

} // namespace zet::heatbalance
