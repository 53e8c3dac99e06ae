#include "zet/common/Error.h"

namespace zet {

Error::Error(QString message) : message_(std::move(message)), utf8_(message_.toStdString()) {}

} // namespace zet
