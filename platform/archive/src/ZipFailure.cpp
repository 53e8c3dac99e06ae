/*
 * Keeps the result code beside the detail text held by Error.
 */
#include "ZipFailure.h"

namespace zet::archive {

ZipFailure::ZipFailure(ZipResult result, QString detail) : Error(std::move(detail)), result_(result) {}

} // namespace zet::archive
