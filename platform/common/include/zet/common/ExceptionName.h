#pragma once

#include <QString>

#include <exception>

namespace zet {

// The class name of an exception as a person reads it: the name its
// source gives the class, without the namespaces ("DbError", "bad_alloc").
QString ExceptionClassName(const std::exception& e);

} // namespace zet
