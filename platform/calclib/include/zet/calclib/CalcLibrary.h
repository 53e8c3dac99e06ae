#pragma once

#include "zet/calclib/CalcLibError.h"

#include <QString>

#include <bit>
#include <cstdint>

namespace zet::calclib {

// The fixed file name of every ship calculation library.
inline constexpr char LibraryFileName[] = "ZETLibShip.dll";

// A ship calculation library loaded into the process, or none.
//
// Exports are looked up by their exact name at every call, never cached, so a
// library replaced or released between two calls is never called through a
// stale address. A call when no library is loaded, or of an export the
// library lacks, throws CalcLibError naming the export and the library; no
// call goes through a null address.
//
// Move-only. Releasing, replacing or destroying the object unloads the module;
// the caller must not hold addresses obtained from find() across that.
class CalcLibrary {
public:
    CalcLibrary() = default;
    ~CalcLibrary();
    CalcLibrary(CalcLibrary&& other) noexcept;
    CalcLibrary& operator=(CalcLibrary&& other) noexcept;
    CalcLibrary(const CalcLibrary&) = delete;
    CalcLibrary& operator=(const CalcLibrary&) = delete;

    // Loads "ZETLibShip.dll" from `folder` (the file is found ignoring letter
    // case) and returns true. The module held before is released in any case
    // (loading the same file again keeps its module and values); on failure
    // none is loaded afterwards and loadError() tells why. Loading runs the
    // library's initialisation code.
    bool load(const QString& folder);
    // Unloads the module, if any; the object then holds none.
    void release();

    bool isLoaded() const { return module_ != nullptr; }
    // The file of the loaded module; empty when none is loaded.
    const QString& filePath() const { return filePath_; }
    // The system's reason for the last failed load; empty after a success.
    const QString& loadError() const { return loadError_; }

    // The address of the export `name`, or nullptr when no library is loaded
    // or it has no such export.
    void* find(const char* name) const;
    // The export `name` as a function of type Fn; throws CalcLibError.
    template <typename Fn> Fn bind(const char* name) const { return std::bit_cast<Fn>(require(name)); }

    // Typed calls of the library's exports; each looks its export up and
    // throws CalcLibError when that is not possible.
    void InitiateArrays() const;
    void PutAValueIntoArray(char letter, std::int32_t index, double value) const;
    double ReturnAValueFromArray(char letter, std::int32_t index) const;
    void ZETCalcs() const;
    void BoilerCalc() const;
    void SteamPlantCalc() const;
    void ShowArrays() const;
    // Calls the reference-curve export `name` with X and returns true with its
    // Y; returns false, and leaves y alone, when the library lacks the export
    // (the caller then skips the curve). Throws when no library is loaded.
    bool CallReferenceCurve(const QString& name, double x, double& y) const;

private:
    void* require(const char* name) const;

    void* module_ = nullptr;
    QString filePath_;
    QString loadError_;
};

} // namespace zet::calclib
