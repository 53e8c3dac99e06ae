#pragma once

#include <QString>

namespace zet::paradox {

// The physical settings of a table as shown by the table utility window and
// the restructure tool.
struct TableProperties {
    int fieldCount = 0;
    int recordSize = 0;
    int indexCount = 0; // primary index (when keyed) plus secondary indexes
    int validityCheckCount = 0;
    int referentialCheckCount = 0;
    int restructureVersion = 0;
    int auxPasswordCount = 0;
    int codePage = 0;
    int blockSize = 0; // bytes
    int level = 0;     // 3, 4, 5 or 7
    QString tableType = QStringLiteral("PARADOX");
    bool strictIntegrity = false;
    int recordCount = 0;
    int keyFieldCount = 0;
};

} // namespace zet::paradox
