#pragma once

#include "zet/report/Report.h"

class QPrinter;
class QWidget;

namespace zet::db {
class Table;
}

namespace zet::config {

// "ZET - Variable Configuration Printout": every group of the group table
// in table order, each followed by its variables (the variable table made
// the detail of the group table while the report is prepared), A4
// landscape; limits are printed as displayed text, in the variable's
// displayed unit. Prints its headers also when there is no group. The
// variable table's selection is switched off while preparing and on again
// afterwards; the cursors of both tables move. The tables must outlive the
// report.
class TQR_Variables {
public:
    TQR_Variables(db::Table& groups, db::Table& variables, db::Table& options);

    report::PreparedReport prepare();
    // Prepares and prints at once on `printer` with a progress window.
    bool print(QPrinter& printer, QWidget* parent);

    // Before the report prints: PrepareVariableReport, and a message when
    // it fails (the print goes on).
    void QRNumericBeforePrint();
    // After printing or a preview: the master link is removed and the
    // variable selection switched on again.
    void QRNumericAfterPrint();
    // Sets the print time into the page header.
    bool QRBand1BeforePrint(report::Band& band, report::PrintContext& context);
    // Makes the variable table the detail of the group table; false when
    // that failed (the message is in linkError()).
    bool PrepareVariableReport();
    const QString& linkError() const { return linkError_; }

    report::Report QuickRep;

private:
    void build();

    db::Table& groups_;
    db::Table& variables_;
    db::Table& options_;
    QString linkError_;
};

} // namespace zet::config
