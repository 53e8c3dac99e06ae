#pragma once

#include <zet/common/Error.h>

namespace zet::db {

// Any failure of the table engine: a missing alias, table or field, an
// operation in the wrong state, a file error passed up from the file layer.
// The message is a sentence a user can act on and names the table.
class DbError : public zet::Error {
public:
    using zet::Error::Error;
};

// A post whose primary key already belongs to another row.
class KeyViolationError : public DbError {
public:
    using DbError::DbError;
};

// The table is opened exclusively elsewhere, or is open elsewhere while an
// exclusive open, a create or a delete was asked for.
class TableBusyError : public DbError {
public:
    using DbError::DbError;
};

// The row that an edit or post is for was deleted or changed by another
// program (or another cursor) since this cursor read it; nothing was written.
class RowChangedError : public DbError {
public:
    using DbError::DbError;
};

} // namespace zet::db
