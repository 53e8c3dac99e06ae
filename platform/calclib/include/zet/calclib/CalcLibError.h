#pragma once

#include "zet/common/Error.h"

namespace zet::calclib {

// A call into the ship calculation library that cannot be made: no library
// is loaded, or the library lacks the export. The message names the export
// and the library file.
class CalcLibError : public Error {
public:
    using Error::Error;
};

} // namespace zet::calclib
