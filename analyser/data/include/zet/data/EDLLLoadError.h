#pragma once

#include "zet/common/Error.h"

namespace zet::data {

// The ship calculation library could not be loaded at start-up.
class EDLLLoadError : public zet::Error {
public:
    using zet::Error::Error;
};

} // namespace zet::data
