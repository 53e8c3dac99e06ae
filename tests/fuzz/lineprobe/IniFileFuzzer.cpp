// Any bytes as a settings file: reading never fails, and the settings read
// are read again unchanged after writing them back.
#include "zet/serialtool/IniFile.h"
#include "zet/serialtool/SettingsFile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace zet::serialtool;
    IniFile ini =
        IniFile::fromBytes(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    const LineprobeSettings settings = SettingsFile::fromIni(ini);
    SettingsFile::toIni(settings, ini);
    const IniFile again = IniFile::fromBytes(ini.toBytes());
    if (!(SettingsFile::fromIni(again) == settings))
        std::abort();
    return 0;
}
