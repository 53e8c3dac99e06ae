#pragma once

#include "zet/restructure/TableEngine.h"

#include <memory>

namespace zet::restructure {

// The engine of the program: the tables of the table layer, the aliases of
// the database configuration and the default session.
std::shared_ptr<TableEngine> makeDefaultTableEngine();

} // namespace zet::restructure
