#pragma once

#include <QString>

namespace zet::db {

class Table;

enum class BatchMode {
    Copy,  // the destination is created anew with the source's fields and key, then filled
    Append // the source's rows are added to the existing destination, fields matched by name
};

// Moves the rows of one table into another (the data module's BatchMove_
// components). The rows are those the source cursor shows (its filter and
// master link apply): all of them from the first, or, with recordCount > 0,
// that many from the source's current row on. The destination table object
// may be open; its cursors see the new rows at once.
//
// An appended row whose key the destination already holds is not stored; it
// is counted in keyViolCount() instead (a copy never has any).
class BatchMove {
public:
    BatchMove() = default;
    BatchMove(Table* source, Table* destination, BatchMode mode)
        : source(source), destination(destination), mode(mode)
    {
    }

    Table* source = nullptr;
    Table* destination = nullptr;
    BatchMode mode = BatchMode::Append;
    int recordCount = 0;

    // Returns the number of rows moved. Throws DbError (a missing table or
    // field type that cannot be converted) with the destination unchanged
    // for a copy, or holding the rows moved so far for an append.
    int execute();
    int movedCount() const { return moved_; }
    int keyViolCount() const { return keyViolations_; }

private:
    int moved_ = 0;
    int keyViolations_ = 0;
};

} // namespace zet::db
