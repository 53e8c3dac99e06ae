#pragma once

#include <zet/common/Error.h>

namespace zet::paradox {

// Any failure of the table file layer. The message names the file and what
// is wrong with it, as a sentence a user can act on.
class ParadoxError : public zet::Error {
public:
    using zet::Error::Error;
};

// A record whose primary key equals that of a record already in the table.
class KeyViolationError : public ParadoxError {
public:
    using ParadoxError::ParadoxError;
};

} // namespace zet::paradox
