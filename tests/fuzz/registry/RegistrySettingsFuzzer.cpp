/*
 * Parses any bytes as settings text, then reads the program mode and one value back; only a
 * zet::Error from reading the mode is caught.
 */
#include "zet/common/Error.h"
#include "zet/data/RegistrySettings.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto settings = zet::data::RegistrySettings::parse(
        QByteArrayView(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    try {
        (void)zet::data::ReadProgramMode(settings);
    } catch (const zet::Error&) {
    }
    (void)settings.value(QStringLiteral("Software"), QStringLiteral(""));
    return 0;
}
