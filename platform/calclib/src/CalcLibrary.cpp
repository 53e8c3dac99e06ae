/*
 * Holds at most one ship calculation library, opened with dlopen and closed with dlclose, and
 * turns named exports into typed calls. Every wrapper goes through bind, then require, then find,
 * so each call resolves its export with dlsym at that moment. load opens the new module before
 * release closes the old one, and the release in the destructor and in move assignment is the only
 * place the module is closed. Moving hands the handle over and leaves the source with none, so
 * only one object ever closes a given handle.
 */
#include "zet/calclib/CalcLibrary.h"

#include "zet/calclib/ZETLibShip.h"
#include "zet/common/Folders.h"

#include <QFile>

#include <dlfcn.h>
#include <utility>

namespace zet::calclib {

CalcLibrary::~CalcLibrary()
{
    release();
}

// std::exchange nulls the source's handle, so the source's destructor cannot dlclose the module
// that is now held here; its path is cleared so it reports no file either.
CalcLibrary::CalcLibrary(CalcLibrary&& other) noexcept
    : module_(std::exchange(other.module_, nullptr)), filePath_(std::move(other.filePath_)),
      loadError_(std::move(other.loadError_))
{
    other.filePath_.clear();
}

CalcLibrary& CalcLibrary::operator=(CalcLibrary&& other) noexcept
{
    // Without this guard, self-assignment would unload the module and then take back a null
    // handle.
    if (this != &other) {
        release();
        module_ = std::exchange(other.module_, nullptr);
        filePath_ = std::exchange(other.filePath_, QString());
        loadError_ = std::exchange(other.loadError_, QString());
    }
    return *this;
}

bool CalcLibrary::load(const QString& folder)
{
    // A success must leave loadError() empty, so the old reason is dropped before anything can
    // fail.
    loadError_.clear();
    const QString path = ResolveFileIgnoringCase(IncludeTrailingSeparator(folder), LibraryFileName);
    const QByteArray nativePath = QFile::encodeName(path);
    // RTLD_NOW: a library with unresolved references fails here, not at a
    // later call. RTLD_LOCAL: two vessels' libraries never resolve into each
    // other. The new module is opened before the old one is closed, so
    // loading the same file again keeps the module and its arrays.
    void* module = ::dlopen(nativePath.constData(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        const char* reason = ::dlerror(); // valid only until the next dl call
        // The system's text is copied into a QString before release(), because the dlclose inside
        // release may replace the pending dlerror message.
        const QString error =
            reason != nullptr ? QString::fromLocal8Bit(reason) : QStringLiteral("unknown error");
        release();
        loadError_ = error;
        return false;
    }
    // Reached only after dlopen succeeded, so a failed load never closes the old module before a
    // new handle is held.
    release();
    module_ = module;
    filePath_ = path;
    return true;
}

void CalcLibrary::release()
{
    if (module_ != nullptr)
        ::dlclose(module_);
    module_ = nullptr;
    filePath_.clear();
}

void* CalcLibrary::find(const char* name) const
{
    if (module_ == nullptr)
        return nullptr;
    ::dlerror();
    // The dlerror() call just before clears any stale error, so a later dlerror reports only this
    // lookup.
    return ::dlsym(module_, name);
}

void* CalcLibrary::require(const char* name) const
{
    // Checking the handle here, and not only the result of find, lets the message say whether the
    // library is missing or only the export is.
    if (module_ == nullptr)
        throw CalcLibError(QStringLiteral("Unable to call \"%1\": the calculation library %2 is not loaded.")
                               .arg(QString::fromLatin1(name), QString::fromLatin1(LibraryFileName)));
    void* address = find(name);
    if (address == nullptr)
        throw CalcLibError(
            QStringLiteral("Unable to call \"%1\": the calculation library %2 has no such "
                           "export.\n\nLibrary file: %3")
                .arg(QString::fromLatin1(name), QString::fromLatin1(LibraryFileName), filePath_));
    return address;
}

void CalcLibrary::InitiateArrays() const
{
    // bind bit_casts the looked-up void* to the pointer type declared in ZETLibShip.h; a missing
    // export throws before anything is called.
    bind<ZETLib_InitiateArrays>("InitiateArrays")();
}

void CalcLibrary::PutAValueIntoArray(char letter, std::int32_t index, double value) const
{
    bind<ZETLib_PutAValueIntoArray>("PutAValueIntoArray")(letter, index, value);
}

double CalcLibrary::ReturnAValueFromArray(char letter, std::int32_t index) const
{
    return bind<ZETLib_ReturnAValueFromArray>("ReturnAValueFromArray")(letter, index);
}

void CalcLibrary::ZETCalcs() const
{
    bind<ZETLib_Calculation>("ZETCalcs")();
}

void CalcLibrary::BoilerCalc() const
{
    bind<ZETLib_Calculation>("BoilerCalc")();
}

void CalcLibrary::SteamPlantCalc() const
{
    bind<ZETLib_Calculation>("SteamPlantCalc")();
}

void CalcLibrary::ShowArrays() const
{
    bind<ZETLib_ShowArrays>("ShowArrays")();
}

bool CalcLibrary::CallReferenceCurve(const QString& name, double x, double& y) const
{
    const QByteArray exportName = name.toUtf8();
    // With no library, require is called only for its not-loaded exception; with a library, a
    // missing export returns false without throwing.
    if (module_ == nullptr)
        require(exportName.constData());
    void* address = find(exportName.constData());
    if (address == nullptr)
        return false;
    // result starts as y, so an export that never writes *Y leaves y with its old value.
    double result = y;
    std::bit_cast<ZETLib_ReferenceCurve>(address)(x, &result);
    y = result;
    return true;
}

} // namespace zet::calclib
