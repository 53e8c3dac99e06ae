#pragma once

#include "zet/common/Error.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <span>

namespace zet::calclib {

// A library file whose exports cannot be listed.
class DLLToolsError : public Error {
public:
    using Error::Error;
};

// Receives one exported name with its address (the symbol's value: its place
// in the library's image) and the context given to the lister; answers false
// to end the walk.
using TDLLExportCallback = std::function<bool(void* context, const QString& name, std::uint64_t address)>;

// Lists the exported names of the library file `fileName` (a relative name is
// taken from the current folder) without loading or running it: the ELF
// dynamic symbol table is read from the file. Every defined, visible global or
// weak symbol is delivered in the table's order. Throws DLLToolsError when the
// file does not exist ("ListDLLExports: DLL <name> does not exist!"), cannot
// be read, is no ELF shared library, or has tables outside the file.
void ListDLLExports(const QString& fileName, const TDLLExportCallback& callback, void* context);

// The walk of ListDLLExports over an image held in memory; `fileName` only
// names the file in messages. Every offset and size read from the image is
// checked against it.
void WalkExportNames(std::span<const unsigned char> image, const TDLLExportCallback& callback, void* context,
                     const QString& fileName);

} // namespace zet::calclib
