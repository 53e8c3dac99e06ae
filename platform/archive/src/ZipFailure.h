#pragma once

#include "zet/archive/ZipResult.h"
#include "zet/common/Error.h"

namespace zet::archive {

// Ends a zip or unzip run inside this layer; zip() and unzip() turn it into
// their result and keep the detail for errorDescription().
class ZipFailure : public Error {
public:
    ZipFailure(ZipResult result, QString detail);
    ZipResult result() const { return result_; }

private:
    ZipResult result_;
};

} // namespace zet::archive
