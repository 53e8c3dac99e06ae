#pragma once

#include "zet/report/Report.h"

class QPrinter;
class QWidget;

namespace zet::db {
class Table;
}

namespace zet::config {

// "ZET - System Constants": the rows of the constants table in table order
// under the vessel's name and logo, A4 portrait. The page header shows
// "Vessel : " with the options row's ShipName, the logo stretched, the
// headings and a red rule; the page footer the page number and the time of
// printing. Preparing walks the constants table's cursor (a pending edit is
// posted, an unchanged new row dropped) and leaves it after its last row;
// the options table is only read. Both tables must outlive the report.
class TQR_SystemConstants {
public:
    TQR_SystemConstants(db::Table& constants, db::Table& options);

    // Lays the report out into pages; handlers run now.
    report::PreparedReport prepare();
    // Prepares and prints at once on `printer`, with a progress window that
    // can cancel. False when cancelled or the printer could not start (then
    // nothing is printed).
    bool print(QPrinter& printer, QWidget* parent);

    // Sets the date label to the current time, "dd-mmm-yyyy  hh:nn".
    bool PageFooterBand1BeforePrint(report::Band& band, report::PrintContext& context);

    report::Report QuickRep;

private:
    void build();
    void readOptions();

    db::Table& constants_;
    db::Table& options_;
};

} // namespace zet::config
