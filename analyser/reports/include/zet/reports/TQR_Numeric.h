#pragma once

#include "zet/data/TDM_System.h"
#include "zet/report/Report.h"
#include "zet/reports/ReportPageFrame.h"

#include <QString>

#include <array>
#include <vector>

namespace zet::reports {

// One printed line of a numeric report: a layout row with a label.
struct NumericLine {
    int varNo = 0; // counts the labelled lines of its tab, from 1
    QString varGroup;
    QString varName;
    QString label;
    QString unit;    // displayed unit text; empty for a missing variable
    QString varType; // of the variable; empty when it is missing
    bool varFound = false;
    int numColumns = 0; // of the line's group; 0 when it is missing
    std::array<QString, 4> values{};
};

// One tab of the layout whose first row's group exists.
struct NumericTab {
    int tabNo = 0; // position among all tabs of the screen, from 1
    QString tabName;
    std::array<QString, 4> headings{}; // the group's column captions
    std::vector<NumericLine> lines;
};

// Reads the rows of a numeric report from the screen layout of `screen`
// ("InputGroups" or "Results") as it is now. With `withValues` every used
// cell of a found variable gets its library value in the displayed unit
// (index 0 gives 0); otherwise no library call is made. Throws on a table or
// library error; moves the cursors of the layout, variable, group and unit
// tables and leaves the layout unfiltered.
std::vector<NumericTab> BuildNumericRows(data::TDM_System& dm, const QString& screen, bool withValues);

// The data input form ("InputGroups") or the numeric results ("Results") in
// print, chosen by NumericReportKind when the rows are built. The report
// runs in two passes: the measuring pass (MeasurePass) records every tab's
// height, the printing pass starts a new page before a tab that would not
// fit in the space left above the footer.
class TQR_Numeric {
public:
    explicit TQR_Numeric(data::TDM_System& dm);

    // Builds the rows for NumericReportKind, loading the shown trial's inputs
    // into the library first when the input form needs values the library
    // does not hold. Throws zet::Error (also for an unknown kind).
    void BuildRows();

    bool MeasurePass = false;
    std::vector<double> GroupHeights; // mm, one per printed tab
    int GroupIndex = 0;
    double FooterHeight = 0;
    std::vector<NumericTab> tabs;

    bool inputForm() const { return kind_ == QLatin1String("InputGroups"); }
    report::PreparedReport prepare(); // one pass
    void SumPageFooterHeight();
    void ClearGroupHeights() { GroupHeights.clear(); }

    // The band handlers.
    void QuickRepBeforePrint();
    bool QRBand1BeforePrint(report::Band& band, report::PrintContext& context);
    bool GroupHeaderBand1BeforePrint(report::Band& band, report::PrintContext& context);
    void GroupHeaderBand1AfterPrint(report::Band& band, report::PrintContext& context);
    bool QRSubDetail1BeforePrint(report::Band& band, report::PrintContext& context);
    void QRSubDetail1AfterPrint(report::Band& band, report::PrintContext& context);
    bool PageFooterBand1BeforePrint(report::Band& band, report::PrintContext& context);

    report::Report QuickRep;

private:
    void build();
    void frameValueCell(report::Item& cell, const NumericLine& line, bool used) const;
    QString cellText(const NumericLine& line, int column) const;

    data::TDM_System& dm_;
    PageHeaderData header_; // read once per pass: every page shows the same
    QString kind_;
    int tab_ = 0;
    int line_ = 0;
    int bodyTopPage_ = 0;
    double bodyTopMm_ = 0;
};

// The steps of the numeric print action for NumericReportKind: the rows,
// the measuring pass, the printing pass, then DeliverReport. A failure to
// build the rows is shown ("En error occurred while generating numeric
// report:" and the NOT-successful line) and nothing is printed or handed
// over.
void PrintNumericReport(data::TDM_System& dm);

} // namespace zet::reports
