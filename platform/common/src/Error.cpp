/*
 * Error keeps its message both as a QString and as a UTF-8 std::string. ExceptionClassName gives
 * an exception's runtime type name, demangled where possible and without its namespaces.
 */
#include "zet/common/Error.h"
#include "zet/common/ExceptionName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace zet {

Error::Error(QString message) : message_(std::move(message)), utf8_(message_.toStdString()) {}

QString ExceptionClassName(const std::exception& e)
{
    const char* mangled = typeid(e).name();
    int status = 0;
    const std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                           std::free);
    // If demangling fails, the raw name from typeid is used as it stands.
    QString name = QString::fromLatin1(status == 0 && demangled ? demangled.get() : mangled);
    // The namespaces go; those inside template arguments stay.
    const int arguments = name.indexOf(QLatin1Char('<'));
    // Searching backwards from the first '<' gives, for example, "C<x::y>" from "a::b::C<x::y>".
    const int scope = name.lastIndexOf(QStringLiteral("::"), arguments < 0 ? -1 : arguments);
    if (scope >= 0)
        name = name.mid(scope + 2);
    return name;
}

} // namespace zet
