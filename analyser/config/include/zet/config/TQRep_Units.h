#pragma once

#include "zet/report/Report.h"

class QPrinter;
class QWidget;

namespace zet::db {
class Table;
}

namespace zet::config {

// "List of Units": one line per row of the units table in table order, A4
// portrait, under the vessel's name and logo (options table, first row).
// Nothing is printed when the units table is empty. Preparing walks the
// units table's cursor and leaves it after its last row. Both tables must
// outlive the report.
class TQRep_Units {
public:
    TQRep_Units(db::Table& units, db::Table& options);

    report::PreparedReport prepare();
    // Prepares and prints at once on `printer` with a progress window; false
    // when cancelled, when there is nothing to print or the printer could
    // not start.
    bool print(QPrinter& printer, QWidget* parent);

    report::Report QuickRep;

private:
    void build();
    void readOptions();

    db::Table& units_;
    db::Table& options_;
};

} // namespace zet::config
