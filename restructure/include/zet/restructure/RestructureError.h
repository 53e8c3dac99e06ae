#pragma once

#include "zet/common/Error.h"

namespace zet::restructure {

// A restructure the tool refuses before calling the engine (table closed, not
// exclusive, not a Paradox table).
class RestructureError : public zet::Error {
public:
    using zet::Error::Error;
};

} // namespace zet::restructure
